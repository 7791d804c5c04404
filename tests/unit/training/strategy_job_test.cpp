/*
 * Runs staking simulations through a background job and checks its limits, its progress figures
 * and its ways of ending. A run is started, polled until it stops running, and then read through
 * its report. The finished report is compared with a direct call of the engine on equal settings,
 * which works because both start from one fixed seed. Timing matters in the cancel case, which
 * waits for the first coups before it asks the run to stop.
 */
#include "training/strategy_job.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// The fixed seed makes a second run of equal settings repeat the first. The bankroll is 200 units
// of 1000, and the band points follow the size of the run.
StrategySettings settings(StakingSystem system, qint32 sessions, qint32 coups)
{
    StrategySettings s;
    s.system = system;
    s.side = BetSide::Player;
    s.sessions = sessions;
    s.coups = coups;
    s.bankroll = 200000;
    s.unit = 1000;
    s.seed = 4242;
    s.bandPoints = strategy_band_points(sessions, coups);
    return s;
}

// Waits for the run to end; the test's own time limit catches a run that never does.
void wait_for_end(const StrategyJob& job)
{
    while (job.running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace

TEST(StrategyRunProblem, TheTrainingCentresBoundsInKorean)
{
    const auto problem = [](auto change) {
        StrategySettings s = settings(StakingSystem::Flat, 1000, 1000);
        change(s);
        return strategy_run_problem(s);
    };
    EXPECT_EQ(problem([](StrategySettings&) {}), QString());
    EXPECT_EQ(problem([](StrategySettings& s) { s.sessions = kMostStrategySessions + 1; }),
              QStringLiteral("세션 수는 100000 이하여야 합니다."));
    EXPECT_EQ(problem([](StrategySettings& s) { s.coups = kMostStrategyCoups + 1; }),
              QStringLiteral("세션당 게임 수는 100000 이하여야 합니다."));
    // Each figure is within its own limit here, so it is the product that is refused: 201 × 100000
    // is 20,100,000 coups, while 200 × 100000, exactly 20,000,000, still passes.
    EXPECT_TRUE(problem([](StrategySettings& s) { s.sessions = 201, s.coups = 100000; }).startsWith(u"세션 수 × "));
    EXPECT_EQ(problem([](StrategySettings& s) { s.sessions = 200, s.coups = 100000; }), QString());
    // The Counter has a tighter bound: 201 sessions of 1000 coups are refused, though the flat
    // plan above may play 1000 such sessions.
    EXPECT_TRUE(problem([](StrategySettings& s) {
                    s.system = StakingSystem::Counter;
                    s.sessions = 201;
                }).contains(u"카운터"));
    StrategySettings oddUnit = settings(StakingSystem::Flat, 1000, 1000);
    oddUnit.unit = 1500;
    EXPECT_EQ(problem([](StrategySettings& s) { s.unit = 1500; }),
              QString::fromStdString(strategy_settings_problem(oddUnit)))
        << "the engine's own checks come first";
    // The engine itself would run this and report sessions ruined before their first coup; the
    // training centre refuses it beforehand.
    EXPECT_EQ(problem([](StrategySettings& s) { s.bankroll = 999, s.unit = 1000; }),
              QStringLiteral("단위 금액이 시작 금액보다 커서 첫 게임부터 배팅할 수 없습니다."));
}

TEST(StrategyRunProblem, BandPointsStayFewForManySessions)
{
    EXPECT_EQ(strategy_band_points(1000, 200), 100);
    // There are never more points than coups, so 40 coups give 40 points, not 100.
    EXPECT_EQ(strategy_band_points(1000, 40), 40);
    EXPECT_EQ(strategy_band_points(100000, 200), 20);
    EXPECT_EQ(strategy_band_points(1, 1), 1);
}

TEST(StrategyJob, PlaysOnAWorkerAndReportsWhatTheEngineDoes)
{
    const StrategySettings s = settings(StakingSystem::Martingale, 40, 300);
    StrategyJob job;
    EXPECT_FALSE(job.report());
    job.start(s);
    wait_for_end(job);
    const auto report = job.report();
    ASSERT_TRUE(report);
    const StrategyReport same = run_strategy(s);
    EXPECT_FALSE(report->cancelled);
    EXPECT_EQ(final_bankrolls(*report), final_bankrolls(same));
    EXPECT_EQ(report->staked, same.staked);
    EXPECT_EQ(report->bands.size(), same.bands.size());
    EXPECT_EQ(job.progress().sessions, 40);
    EXPECT_EQ(strategy_permille(job.progress(), s), 1000);

    // Started again, the job forgets the last report until the new run ends.
    job.start(settings(StakingSystem::Flat, 5, 10));
    wait_for_end(job);
    ASSERT_TRUE(job.report());
    EXPECT_EQ(job.report()->sessions.size(), 5u);
}

TEST(StrategyJob, ACancelledRunEndsWithTheSessionsItFinished)
{
    const StrategySettings s = settings(StakingSystem::Flat, kMostStrategySessions, 200);
    StrategyJob job;
    job.start(s);
    // Cancelling before the first report could stop a run that has played nothing, so the test
    // waits until coups are counted.
    while (job.progress().coups == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    job.cancel();
    wait_for_end(job);
    const auto report = job.report();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->cancelled);
    EXPECT_LT(report->sessions.size(), std::size_t(kMostStrategySessions));
    EXPECT_EQ(job.progress().sessions, qint32(report->sessions.size()));
    EXPECT_LT(strategy_permille(job.progress(), s), 1000);
}

TEST(StrategyJob, EndingTheJobStopsItsRun)
{
    // A run of 20 million coups would hold the test far past its limit if not stopped.
    StrategyJob job;
    // Nothing cancels or waits here: the job is destroyed at the closing brace, and that alone has
    // to end the run.
    job.start(settings(StakingSystem::Flat, 200, 100000));
}

TEST(StrategyJob, PermilleCountsTheSessionBeingPlayed)
{
    const StrategySettings s = settings(StakingSystem::Flat, 4, 200);
    EXPECT_EQ(strategy_permille({0, 0, 0}, s), 0);
    // One session is finished and 100 of the next one's 200 coups are played: 1.5 of 4 sessions,
    // or 375 per mille.
    EXPECT_EQ(strategy_permille({1, 300, 100}, s), 375);
    EXPECT_EQ(strategy_permille({4, 800, 0}, s), 1000);
}

/*
 * Checks the staking plans and the simulation that plays them over many sessions. A plan turns
 * each win, loss or tie into the number of units for the next coup; that number is capped at the
 * table maximum and played against a bankroll until the coups run out or the next stake is not
 * covered. The tests go from the plans and the settings checks to whole runs, whose totals must
 * agree with their sessions. Fixed seeds make the runs repeatable, so some checks need a seed that
 * shows both outcomes, such as ruined and surviving sessions.
 */
#include "training/strategy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace {

// The units staked before each coup, for outcomes written W (win), L (loss) and T (tie).
std::vector<qint64> units_for(StakingSystem system, std::string_view outcomes)
{
    StakePlan plan(system);
    // The list opens with the stake before any result, so n outcomes give n + 1 entries.
    std::vector<qint64> units{plan.units()};
    for (char c : outcomes) {
        // Any letter other than W or L is recorded as a tie.
        plan.record(c == 'W' ? BetOutcome::Win : (c == 'L' ? BetOutcome::Loss : BetOutcome::Tie));
        units.push_back(plan.units());
    }
    return units;
}

// The unit is fixed at 1000, so a bankroll of 100000 means 100 units. Fields not set here, such as
// the side and the band points, keep their defaults.
StrategySettings settings(StakingSystem system, qint32 sessions, qint32 coups, qint64 bankroll, quint32 seed)
{
    StrategySettings s;
    s.system = system;
    s.sessions = sessions;
    s.coups = coups;
    s.bankroll = bankroll;
    s.unit = 1000;
    s.seed = seed;
    return s;
}

}  // namespace

// A tie leaves the stake as it was in each system. Paroli doubles after a win but returns to 1
// after the third in a row: 1, 2, 4, 1. Fibonacci moves one step on after a loss and two back
// after a win: after five losses it stakes 8, and a win takes it to 3. It cannot go back past the
// start, so further wins stay at 1. One-three-two-six starts over after its fourth win or after a
// loss.
TEST(StakePlan, EachSystemsStakesAfterWinsLossesAndTies)
{
    const struct {
        StakingSystem system;
        std::string_view outcomes;
        std::vector<qint64> units;
    } cases[] = {
        {StakingSystem::Flat, "LLWTL", {1, 1, 1, 1, 1, 1}},
        {StakingSystem::Martingale, "LLTLW", {1, 2, 4, 4, 8, 1}},
        {StakingSystem::Martingale, "WWL", {1, 1, 1, 2}},
        {StakingSystem::Paroli, "WWWW", {1, 2, 4, 1, 2}},
        {StakingSystem::Paroli, "WTWL", {1, 2, 2, 4, 1}},
        {StakingSystem::DAlembert, "LLLWWWW", {1, 2, 3, 4, 3, 2, 1, 1}},
        {StakingSystem::DAlembert, "LTW", {1, 2, 2, 1}},
        {StakingSystem::Fibonacci, "LLLLLW", {1, 1, 2, 3, 5, 8, 3}},
        {StakingSystem::Fibonacci, "LLLWWW", {1, 1, 2, 3, 1, 1, 1}},
        {StakingSystem::Fibonacci, "LTL", {1, 1, 1, 2}},
        {StakingSystem::OneThreeTwoSix, "WWWWW", {1, 3, 2, 6, 1, 3}},
        {StakingSystem::OneThreeTwoSix, "WWLWT", {1, 3, 2, 1, 3, 3}},
        {StakingSystem::Counter, "LLW", {1, 1, 1, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(units_for(c.system, c.outcomes), c.units) << staking_system_name(c.system) << ' ' << c.outcomes;
}

TEST(StakePlan, AStakeAboveTheTableMaximumIsPlacedAtTheMaximum)
{
    EXPECT_EQ(placed_stake(3, 10000, 1000000), 30000);
    // 100 units of 10000 meet the maximum exactly; 101 would be 1,010,000 and are cut to the same
    // 1,000,000.
    EXPECT_EQ(placed_stake(100, 10000, 1000000), 1000000);
    EXPECT_EQ(placed_stake(101, 10000, 1000000), 1000000);
    // A long losing run saturates the doubling instead of overflowing.
    StakePlan martingale(StakingSystem::Martingale);
    StakePlan fibonacci(StakingSystem::Fibonacci);
    // Two hundred doublings would need far more than 64 bits, so the plans must stop growing at
    // some bound.
    for (int i = 0; i < 200; ++i) {
        martingale.record(BetOutcome::Loss);
        fibonacci.record(BetOutcome::Loss);
    }
    // The unit equals the maximum here, so a wrapped or negative product would show up as another
    // amount.
    EXPECT_EQ(placed_stake(martingale.units(), 1000000, 1000000), 1000000);
    EXPECT_EQ(placed_stake(fibonacci.units(), 1000000, 1000000), 1000000);
    // The plan keeps its own count above what the table takes; the cap is applied when the stake
    // is placed.
    EXPECT_GT(fibonacci.units(), 1000000);
}

TEST(StakingSystemNames, ReadBackAndRefuseOthers)
{
    // Reading a name back must give the entry it came from, so two systems cannot share a name.
    for (const StakingSystemEntry& entry : kStakingSystems)
        EXPECT_EQ(staking_system_named(staking_system_name(entry.system)), entry.system);
    EXPECT_EQ(staking_system_named("1326"), StakingSystem::OneThreeTwoSix);
    // Names are matched with their case, and an unknown or empty name gives no value instead of a
    // default.
    EXPECT_FALSE(staking_system_named("Flat"));
    EXPECT_FALSE(staking_system_named(""));
    EXPECT_EQ(bet_side_named("player"), BetSide::Player);
    EXPECT_FALSE(bet_side_named("tie"));
}

TEST(StrategySettings, RefuseWhatTheTableWouldRefuse)
{
    // Each case changes the default settings and nothing else. The unchanged defaults must pass
    // first, or the refusals below would prove nothing.
    const auto problem = [](auto change) {
        StrategySettings s;
        change(s);
        return strategy_settings_problem(s);
    };
    EXPECT_TRUE(problem([](StrategySettings&) {}).empty());
    EXPECT_FALSE(problem([](StrategySettings& s) { s.unit = 500; }).empty());      // below the minimum bet
    EXPECT_FALSE(problem([](StrategySettings& s) { s.unit = 1500; }).empty());     // not a sum of chips
    EXPECT_FALSE(problem([](StrategySettings& s) { s.unit = 2000000; }).empty());  // above the maximum
    EXPECT_FALSE(problem([](StrategySettings& s) { s.sessions = 0; }).empty());
    EXPECT_FALSE(problem([](StrategySettings& s) { s.coups = 0; }).empty());
    EXPECT_FALSE(problem([](StrategySettings& s) { s.bankroll = 0; }).empty());
    // The unit of 10000 is fine for the main bets but above the side bet maximum of 5000, which
    // matters because the Counter bets on side boxes.
    EXPECT_FALSE(problem([](StrategySettings& s) {
                     s.system = StakingSystem::Counter;
                     s.maxSideBet = 5000;
                     s.unit = 10000;
                 }).empty());
}

TEST(Percentiles, InterpolateBetweenRanks)
{
    // The values are ranked first, then read at rank p × (n - 1). With five values p5 lies at rank
    // 0.2, so 10 + 0.2 × 10 = 12, and p95 at rank 3.8, so 40 + 0.8 × 10 = 48. A single value is
    // each of its own percentiles.
    const Percentiles p = percentiles_of({50, 10, 30, 20, 40});
    EXPECT_DOUBLE_EQ(p.p5, 12);
    EXPECT_DOUBLE_EQ(p.p25, 20);
    EXPECT_DOUBLE_EQ(p.p50, 30);
    EXPECT_DOUBLE_EQ(p.p75, 40);
    EXPECT_DOUBLE_EQ(p.p95, 48);
    EXPECT_DOUBLE_EQ(percentiles_of({7}).p95, 7);
}

TEST(RunStrategy, SessionsEndRuinedOnlyWhenTheNextStakeIsNotCovered)
{
    // Martingale from 100 units: seven losses in a row ruin it.
    const StrategyReport r = run_strategy(settings(StakingSystem::Martingale, 40, 400, 100000, 3));
    ASSERT_EQ(r.sessions.size(), 40u);
    qint64 coups = 0, result = 0, ruined = 0;
    for (const SessionResult& s : r.sessions) {
        coups += s.coups;
        result += s.result;
        ruined += s.ruined;
        EXPECT_EQ(s.finalBankroll, 100000 + s.result);
        EXPECT_GE(s.finalBankroll, 0);
        // The starting bankroll counts as a point of the session, so one that never falls below it
        // has 100000 as its lowest.
        EXPECT_LE(s.lowestBankroll, std::min<qint64>(s.finalBankroll, 100000));
        // Ruin is what ends a session early. A session that plays its 400th coup is not ruined
        // even if that coup leaves too little for another stake.
        EXPECT_EQ(s.ruined, s.coups < 400);
    }
    // The seed must give both kinds of session, or the check of ruin against the coup count would
    // cover one side only.
    EXPECT_GT(ruined, 0);
    EXPECT_LT(ruined, 40);
    EXPECT_EQ(r.coups, coups);
    EXPECT_EQ(r.result, result);
    EXPECT_EQ(r.ruined, ruined);

    // A bankroll below one unit is ruined before the first coup.
    const StrategyReport broke = run_strategy(settings(StakingSystem::Flat, 2, 10, 999, 3));
    for (const SessionResult& s : broke.sessions)
        EXPECT_TRUE(s.ruined && s.coups == 0 && s.finalBankroll == 999);

    // A bankroll of exactly one unit still plays its coup.
    const StrategyReport oneUnit = run_strategy(settings(StakingSystem::Flat, 10, 1, 1000, 3));
    // A lost coup leaves 0 here, yet the session is not ruined, because no further stake was due.
    for (const SessionResult& s : oneUnit.sessions)
        EXPECT_TRUE(!s.ruined && s.coups == 1) << s.finalBankroll;
}

TEST(RunStrategy, AFirstCoupLostIsTheSessionsDrawdown)
{
    const StrategyReport r = run_strategy(settings(StakingSystem::Flat, 40, 1, 100000, 5));
    int lost = 0;
    for (const SessionResult& s : r.sessions) {
        // With a single coup the lowest point is known exactly: the smaller of start and end. A
        // low taken before the coup was settled would miss the loss.
        EXPECT_EQ(s.lowestBankroll, std::min<qint64>(s.finalBankroll, 100000));
        lost += s.result < 0;
    }
    // Without a lost session the check above would hold even if the low were never updated.
    EXPECT_GT(lost, 0);
}

TEST(RunStrategy, TheSameSeedGivesTheSameSessions)
{
    const auto finals = [](quint32 seed) {
        std::vector<qint64> values;
        for (const SessionResult& s : run_strategy(settings(StakingSystem::Paroli, 5, 300, 1000000, seed)).sessions)
            values.push_back(s.finalBankroll);
        return values;
    };
    EXPECT_EQ(finals(11), finals(11));
    EXPECT_NE(finals(11), finals(12));
}

TEST(RunStrategy, ProgressHearsEverySessionAndCancels)
{
    std::vector<qint32> heard;
    const StrategyReport r = run_strategy(settings(StakingSystem::Flat, 10, 50, 1000000, 1),
                                          [&](const StrategyProgress& p) {
                                              heard.push_back(p.sessions);
                                              // 50 flat stakes cost at most 50 of the 1000 units,
                                              // so no session is ruined and each adds exactly 50
                                              // coups.
                                              EXPECT_EQ(p.coups, 50 * p.sessions);
                                              // Returning false stops the run. The fourth call
                                              // does so after its session has ended, so that
                                              // session stays in the report and four are kept.
                                              return p.sessions < 4;
                                          });
    EXPECT_EQ(heard, (std::vector<qint32>{1, 2, 3, 4}));
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.sessions.size(), 4u);

    const StrategyReport whole = run_strategy(settings(StakingSystem::Flat, 3, 50, 1000000, 1),
                                              [](const StrategyProgress& p) { return p.sessions < 3; });
    EXPECT_FALSE(whole.cancelled) << "stopping after the last session cancels nothing";
}

TEST(RunStrategy, AStopInsideASessionGivesTheFiguresOfTheSessionsEnded)
{
    // The third session is stopped at its second report inside it: the run is then a run of two.
    for (const StakingSystem system : {StakingSystem::Martingale, StakingSystem::Counter}) {
        // Two full report intervals and 10 coups more give three reports a session: two inside it
        // and one at its end. Calls 1 to 3 belong to the first session, 4 to 6 to the second, and
        // 7 and 8 fall inside the third.
        StrategySettings s = settings(system, 5, 2 * int(kCoupsBetweenReports) + 10, 50000000, 77);
        s.bandPoints = 8;
        std::vector<StrategyProgress> heard;
        const StrategyReport stopped = run_strategy(s, [&](const StrategyProgress& p) {
            heard.push_back(p);
            return heard.size() < 8;
        });
        // The same seed with two sessions planned must play the same two sessions, so the number
        // planned may not influence the draws.
        s.sessions = 2;
        const StrategyReport two = run_strategy(s);
        const std::string name(staking_system_name(system));
        ASSERT_EQ(heard.size(), 8u) << name;
        EXPECT_EQ(heard[6].sessions, 2) << name;
        // While a session is being played its coups count in the progress, though the report later
        // leaves them out.
        EXPECT_EQ(heard[6].coups, two.coups + kCoupsBetweenReports) << name;
        EXPECT_EQ(heard[6].sessionCoups, kCoupsBetweenReports) << name;
        EXPECT_EQ(heard[5].sessionCoups, 0) << name;
        EXPECT_TRUE(stopped.cancelled);
        ASSERT_EQ(stopped.sessions.size(), 2u) << name;
        EXPECT_EQ(final_bankrolls(stopped), final_bankrolls(two)) << name;
        EXPECT_EQ(stopped.coups, two.coups) << name;
        EXPECT_EQ(stopped.shoes, two.shoes) << name;
        EXPECT_EQ(stopped.staked, two.staked) << name;
        EXPECT_EQ(stopped.result, two.result) << name;
        // This is compared for equality, without a tolerance, so the stopped session may not leave
        // even a rounding trace in the weighted edge.
        EXPECT_EQ(stopped.edgeExact, two.edgeExact) << name;
        EXPECT_EQ(stopped.bets, two.bets) << name;
        EXPECT_EQ(stopped.positiveCoups, two.positiveCoups) << name;
        EXPECT_EQ(stopped.boxBets.all(), two.boxBets.all()) << name;
        ASSERT_EQ(stopped.bands.size(), two.bands.size()) << name;
        for (std::size_t i = 0; i < two.bands.size(); ++i)
            EXPECT_EQ(stopped.bands[i].p25, two.bands[i].p25) << name << " point " << i;
    }
}

// The span from the lowest to the highest value is cut into equal ranges, and a value on a
// boundary goes to the upper one. For 0 to 100 in four ranges, 25 opens the second, and 100 itself
// is kept in the last. From -30 to 10 in two ranges the boundary is -10, which counts in the
// upper. Equal values give a single range whatever number was asked for, and no values give no
// ranges.
TEST(Histogram, CountsEachValueInItsRange)
{
    const struct {
        std::vector<qint64> values;
        int ranges;
        qint64 low, high;
        std::vector<qint64> counts;
    } cases[] = {
        {{}, 4, 0, 0, {}},
        {{500, 500, 500}, 4, 500, 500, {3}},
        {{0, 100}, 4, 0, 100, {1, 0, 0, 1}},
        {{0, 24, 25, 49, 50, 74, 75, 99, 100}, 4, 0, 100, {2, 2, 2, 3}},
        {{-30, -10, 10}, 2, -30, 10, {1, 2}},
        {{7, 3}, 1, 3, 7, {2}},
    };
    for (const auto& c : cases) {
        const Histogram h = histogram_of(c.values, c.ranges);
        EXPECT_EQ(h.low, c.low);
        EXPECT_EQ(h.high, c.high);
        EXPECT_EQ(h.counts, c.counts) << c.values.size() << " values";
    }
}

TEST(RunStrategy, BandsStartAtTheBankrollAndKeepARuinedSessionsEnd)
{
    // 15 units cover just four Martingale losses from the start, 1 + 2 + 4 + 8, so ruin comes
    // easily in this run.
    StrategySettings s = settings(StakingSystem::Martingale, 30, 200, 15000, 9);
    s.bandPoints = 4;
    const StrategyReport r = run_strategy(s);
    // Four band points give five bands, because the starting bankroll is a point of its own.
    ASSERT_EQ(r.bands.size(), 5u);
    EXPECT_DOUBLE_EQ(r.bands.front().p5, 15000);
    EXPECT_DOUBLE_EQ(r.bands.front().p95, 15000);
    // The last band must match the final bankrolls of the whole set. Dropping ruined sessions from
    // later points would shift these percentiles upwards.
    const Percentiles last = percentiles_of(final_bankrolls(r));
    EXPECT_DOUBLE_EQ(r.bands.back().p5, last.p5);
    EXPECT_DOUBLE_EQ(r.bands.back().p50, last.p50);
    EXPECT_DOUBLE_EQ(r.bands.back().p95, last.p95);
}

TEST(RunStrategy, NoStakingPlanMovesTheObservedEdgeFromTheExactEdge)
{
    // Sessions are independent (each starts a new shoe), so the spread of their results
    // bounds the observed edge: within 4 standard errors of the exact edge.
    const struct {
        StakingSystem system;
        BetSide side;
        double edge;  // the exact edge of a fresh eight-deck shoe
    } cases[] = {{StakingSystem::Flat, BetSide::Banker, 0.014581044639718807},
                 {StakingSystem::Martingale, BetSide::Player, 0.012350813289166138}};
    for (const auto& c : cases) {
        // The bankroll outlasts the worst case: the table refuses a unit of 2,000,000, so 400 lost
        // coups cost less than 800,000,000.
        StrategySettings s = settings(c.system, 250, 400, 2000000000, 2024);
        s.side = c.side;
        const StrategyReport r = run_strategy(s);
        ASSERT_EQ(r.ruined, 0);
        EXPECT_NEAR(r.edgeExact, c.edge, 1e-14);
        // Each session's loss over the mean stake of a session: the observed edge is their mean.
        const double n = static_cast<double>(r.sessions.size());
        const double meanStaked = static_cast<double>(r.staked) / n;
        double sum = 0, squares = 0;
        for (const SessionResult& session : r.sessions) {
            // The sign is turned so that a loss counts as a positive edge. Dividing by the mean
            // stake, not by the session's own, makes the mean of x equal to the total loss over
            // the total staked.
            const double x = -static_cast<double>(session.result) / meanStaked;
            sum += x;
            squares += x * x;
        }
        const double mean = sum / n;
        // The mean of the squares less the square of the mean is the variance; dividing it by n -
        // 1 gives the squared standard error of the mean.
        const double standardError = std::sqrt((squares / n - mean * mean) / (n - 1));
        EXPECT_NEAR(r.edgeObserved(), r.edgeExact, 4 * standardError) << staking_system_name(c.system);
    }
}

TEST(RunStrategy, TheCounterBetsOnlyWhereTheExactExpectationIsPositive)
{
    // Seed 6 reaches the late coups of a shoe where some side bets turn positive.
    const StrategyReport r = run_strategy(settings(StakingSystem::Counter, 1, 100, 1000000, 6));
    EXPECT_GT(r.bets, 0);
    const PerBox<qint64>& b = r.boxBets;
    // Each bet is counted in exactly one of the seven boxes.
    EXPECT_EQ(b.player + b.banker + b.tie + b.super6 + b.player_pair + b.banker_pair + b.picture, r.bets);
    // One coup can carry several bets, so the coups with a positive bet cannot outnumber the bets.
    EXPECT_LE(r.positiveCoups, r.bets);
    EXPECT_LE(r.positiveCoups, r.coups);
    // The Counter does not raise its stake: each bet is one unit of 1000.
    EXPECT_EQ(r.staked, r.bets * 1000);
    // Every bet it placed had a positive expectation, so their weighted edge favours it.
    EXPECT_LT(r.edgeExact, 0);
    EXPECT_GT(r.shoes, 0);
}

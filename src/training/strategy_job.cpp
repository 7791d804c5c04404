/*
 * Runs one strategy test at a time on a worker thread and decides beforehand whether its settings
 * may run. start() hands a copy of the settings to the worker, whose listener stores each progress
 * report under the mutex and answers with the stop flag. finish() publishes the report before it
 * clears running_, so whoever sees running() turn false finds the results in place.
 */
#include "training/strategy_job.h"

#include <algorithm>
#include <chrono>

QString strategy_run_problem(const StrategySettings& s)
{
    const QString problem = QString::fromStdString(strategy_settings_problem(s));
    if (!problem.isEmpty())
        return problem;
    if (s.sessions > kMostStrategySessions)
        return QStringLiteral("세션 수는 %1 이하여야 합니다.").arg(kMostStrategySessions);
    if (s.coups > kMostStrategyCoups)
        return QStringLiteral("세션당 게임 수는 %1 이하여야 합니다.").arg(kMostStrategyCoups);
    const bool counter = s.system == StakingSystem::Counter;
    const qint64 most = counter ? kMostCounterWork : kMostStrategyWork;
    // Widened before multiplying, since 100000 × 100000 overflows 32 bits. 1000 sessions of 1000
    // coups pass for flat staking but exceed the counter's 200000.
    if (qint64{s.sessions} * s.coups > most)
        return QStringLiteral(
                   "세션 수 × 세션당 게임 수가 %1입니다. 한 번에 %2게임까지%3 실행할 수 있으니 세션이나 게임 "
                   "수를 줄이세요.")
            .arg(qint64{s.sessions} * s.coups)
            .arg(most)
            .arg(counter ? QStringLiteral("(카운터는 게임마다 정확한 확률을 계산하므로)") : QString());
    if (s.unit > s.bankroll)
        return QStringLiteral("단위 금액이 시작 금액보다 커서 첫 게임부터 배팅할 수 없습니다.");
    return {};
}

int strategy_band_points(qint32 sessions, qint32 coups)
{
    constexpr qint64 kMostSamples = 2000000;
    // 1000 sessions give 2000, clamped to 100 points; 100000 sessions give 20. A session of 5
    // coups gets 5.
    const qint64 points = std::clamp<qint64>(kMostSamples / std::max(sessions, 1), 10, 100);
    return int(std::min<qint64>(points, coups));
}

int strategy_permille(const StrategyProgress& p, const StrategySettings& s)
{
    if (s.sessions < 1 || s.coups < 1)
        return 0;
    // With 2 of 5 sessions done and 50 of 100 coups into the third, 2.5 sessions give 500.
    const double sessions = p.sessions + double(p.sessionCoups) / s.coups;
    return std::clamp(int(sessions * 1000 / s.sessions), 0, 1000);
}

StrategyJob::~StrategyJob()
{
    // Destroying a joinable std::thread terminates the program, so the worker is stopped and
    // joined first.
    cancel();
    if (worker_.joinable())
        worker_.join();
}

void StrategyJob::start(const StrategySettings& settings)
{
    if (worker_.joinable())
        worker_.join();  // the last run has ended: running() is false
    settings_ = settings;
    // Cleared only after the join; a cancel left from the last run would stop this one at its
    // first report.
    stop_ = false;
    {
        const std::lock_guard lock(mutex_);
        progress_ = {};
        report_.reset();
        seconds_ = 0;
    }
    // Set before the thread exists, or a very short run could clear it first and leave it stuck at
    // true.
    running_ = true;
    worker_ = std::thread([this, settings] {
        const auto start = std::chrono::steady_clock::now();
        StrategyReport report = run_strategy(settings, [this](const StrategyProgress& p) {
            const std::lock_guard lock(mutex_);
            progress_ = p;
            return !stop_.load();
        });
        finish(std::move(report), std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    });
}

void StrategyJob::finish(StrategyReport report, double seconds)
{
    {
        const std::lock_guard lock(mutex_);
        // Read from the report before it is moved away. Coups of an unfinished session drop out
        // here.
        progress_ = {qint32(report.sessions.size()), report.coups, 0};
        report_ = std::make_shared<const StrategyReport>(std::move(report));
        seconds_ = seconds;
    }
    running_ = false;
}

void StrategyJob::cancel()
{
    stop_ = true;
}

StrategyProgress StrategyJob::progress() const
{
    const std::lock_guard lock(mutex_);
    return progress_;
}

std::shared_ptr<const StrategyReport> StrategyJob::report() const
{
    const std::lock_guard lock(mutex_);
    return report_;
}

double StrategyJob::seconds() const
{
    const std::lock_guard lock(mutex_);
    return seconds_;
}

#pragma once

#include "training/strategy.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

// The most a run started from the training centre may play, so that no one starts a run of
// hours by mistake: sessions, coups a session, and coups in all (far fewer for the counter,
// whose every coup is an exact calculation).
inline constexpr qint32 kMostStrategySessions = 100000;
inline constexpr qint32 kMostStrategyCoups = 100000;
inline constexpr qint64 kMostStrategyWork = 20000000;
inline constexpr qint64 kMostCounterWork = 200000;

// Why the training centre cannot start a run of these settings, in Korean; empty when it can.
QString strategy_run_problem(const StrategySettings& settings);

// The percentile bands' sample points for a run: up to 100, fewer when there are many sessions,
// so the samples stay a few megabytes.
int strategy_band_points(qint32 sessions, qint32 coups);

// How far a run has gone, from 0 to 1000.
int strategy_permille(const StrategyProgress& progress, const StrategySettings& settings);

// A strategy run on a worker thread, so the window and the table go on while it plays. The
// interface thread starts, cancels and reads it; the worker only plays and reports.
class StrategyJob {
public:
    StrategyJob() = default;
    StrategyJob(const StrategyJob&) = delete;
    StrategyJob& operator=(const StrategyJob&) = delete;
    // Stops a run that is going on and waits for its worker.
    ~StrategyJob();

    // Starts a run. Precondition: none is running, strategy_settings_problem is empty.
    void start(const StrategySettings& settings);
    // Asks the run to stop; it does at its next report (every few dozen coups).
    void cancel();

    bool running() const { return running_.load(); }
    // How far the run going on, or the last one, went.
    StrategyProgress progress() const;
    // The settings of the run started last.
    const StrategySettings& settings() const { return settings_; }
    // The report of the last run once it has ended, cancelled or not; none before.
    std::shared_ptr<const StrategyReport> report() const;
    // How long the last run that ended took.
    double seconds() const;

private:
    void finish(StrategyReport report, double seconds);

    StrategySettings settings_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;  // guards the members below
    StrategyProgress progress_;
    std::shared_ptr<const StrategyReport> report_;
    double seconds_ = 0;
    std::thread worker_;
};

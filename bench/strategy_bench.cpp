// tovix-sim strategy against the plain fast simulator of the team's shared folder, measured
// side by side in one run: each iteration runs both programs for the same number of coups and
// reports both rates and their ratio (strategy / baseline). Both rates are timed around the
// programs' own loops, as each reports it (the baseline prints its rate, strategy its
// "seconds"), so starting a process weighs on neither. Then flat staking in-process with each
// of the shuffle's instructions forced in turn, against the baseline. The counter's cost per
// coup (its exact odds before every coup) is measured in-process, with the exact odds alone
// beside it. The processor's name and family stand beside every ratio.
#include "game/odds.h"
#include "processor.h"
#include "training/strategy.h"

#include <chrono>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr long kSessions = 5000;
constexpr long kCoupsPerSession = 1000;
constexpr long kCoups = kSessions * kCoupsPerSession;

// Runs `command` and returns its first output line ("" when it cannot run).
std::string first_line(const std::string& command)
{
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    return read ? std::string(line) : std::string();
}

// The baseline's rate for kCoups coups, as it prints it (0 without the baseline).
double baseline_rate()
{
#ifdef TOVIX_BASELINE
    return std::strtod(first_line(std::string(TOVIX_BASELINE) + " " + std::to_string(kCoups) + " 2>/dev/null").c_str(),
                       nullptr);
#else
    return 0;
#endif
}

void BM_StrategyAgainstBaseline(benchmark::State& state)
{
    const std::string system = state.range(0) == 0 ? "flat" : "martingale";
    const std::string command = std::string(TOVIX_SIM) + " strategy --system " + system + " --side banker --sessions " +
                                std::to_string(kSessions) + " --coups " + std::to_string(kCoupsPerSession) +
                                " --bankroll 2000000000 --unit 1000 --seed 7 2>/dev/null";
    double strategyRate = 0, baselineRate = 0;
    for (auto _ : state) {
        const std::string json = first_line(command);
        const std::size_t seconds = json.find("\"seconds\":");
        if (seconds == std::string::npos) {
            state.SkipWithError("tovix-sim did not run");
            return;
        }
        strategyRate += kCoups / std::strtod(json.c_str() + seconds + 10, nullptr);
        // The baseline prints its own rate, measured around its loop.
        baselineRate += baseline_rate();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["strategy_coups_per_s"] = strategyRate / runs;
    if (baselineRate > 0) {
        state.counters["baseline_coups_per_s"] = baselineRate / runs;
        state.counters["ratio"] = strategyRate / baselineRate;
    }
    state.SetLabel(system + "; " + processor_description());
}
BENCHMARK(BM_StrategyAgainstBaseline)->DenseRange(0, 1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// Flat staking in-process with each of the shuffle's instructions, and the baseline in turn.
void BM_FlatInProcess(benchmark::State& state)
{
    constexpr const char* kNames[] = {"fastest", "without bit deposit", "without 256-bit vectors", "portable"};
    StrategySettings s;
    s.sessions = kSessions;
    s.coups = kCoupsPerSession;
    s.bankroll = 2000000000;
    s.unit = 1000;
    s.seed = 7;
    s.shuffle = static_cast<ShoeShuffle::Instructions>(state.range(0));
    double strategyRate = 0, baselineRate = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(run_strategy(s));
        strategyRate += kCoups / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        baselineRate += baseline_rate();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["strategy_coups_per_s"] = strategyRate / runs;
    if (baselineRate > 0) {
        state.counters["baseline_coups_per_s"] = baselineRate / runs;
        state.counters["ratio"] = strategyRate / baselineRate;
    }
    state.SetLabel(std::string(kNames[state.range(0)]) + "; " + processor_description());
}
BENCHMARK(BM_FlatInProcess)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One session of the counter: the time per coup, its exact odds included.
void BM_CounterPerCoup(benchmark::State& state)
{
    StrategySettings s;
    s.system = StakingSystem::Counter;
    s.sessions = 1;
    s.coups = 2000;
    s.bankroll = 100000000;
    s.unit = 1000;
    for (auto _ : state) {
        ++s.seed;
        benchmark::DoNotOptimize(run_strategy(s));
    }
    state.SetItemsProcessed(state.iterations() * s.coups);
}
BENCHMARK(BM_CounterPerCoup)->Unit(benchmark::kMillisecond);

void BM_ExactOddsMidShoe(benchmark::State& state)
{
    const RankCounts counts{12, 20, 17, 19, 15, 16, 18, 21, 14, 17, 19, 15, 18};
    for (auto _ : state)
        benchmark::DoNotOptimize(exact_odds(counts));
}
BENCHMARK(BM_ExactOddsMidShoe)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

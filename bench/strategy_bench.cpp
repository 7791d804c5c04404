// tovix-sim strategy against the plain fast simulator of the team's shared folder, measured
// side by side in one run: each iteration runs both programs for the same number of coups and
// reports both rates and their ratio (strategy / baseline). Both rates are timed around the
// programs' own loops, as each reports it (the baseline prints its rate, strategy its
// "seconds"), so starting a process weighs on neither. The counter's cost per coup (its
// exact odds before every coup) is measured in-process, with the exact odds alone beside it.
#include "game/odds.h"
#include "training/strategy.h"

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

void BM_StrategyAgainstBaseline(benchmark::State& state)
{
    const std::string command = std::string(TOVIX_SIM) + " strategy --system martingale --side banker --sessions " +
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
#ifdef TOVIX_BASELINE
        // The baseline prints its own rate, measured around its loop.
        baselineRate += std::strtod(
            first_line(std::string(TOVIX_BASELINE) + " " + std::to_string(kCoups) + " 2>/dev/null").c_str(), nullptr);
#endif
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["strategy_coups_per_s"] = strategyRate / runs;
    if (baselineRate > 0) {
        state.counters["baseline_coups_per_s"] = baselineRate / runs;
        state.counters["ratio"] = strategyRate / baselineRate;
    }
}
BENCHMARK(BM_StrategyAgainstBaseline)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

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

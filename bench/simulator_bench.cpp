// tovix-sim simulate against the plain fast simulator of the team's shared folder, measured
// side by side in one run: each iteration runs both programs for the same number of coups and
// reports both rates and their ratio (tovix-sim / baseline). Without the baseline (not built
// when its source is missing) only tovix-sim's rate is reported. Also the engine in-process.
#include "game/simulation.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr long kCoups = 5000000;

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `command` and returns its first output line ("" when it cannot run).
std::string first_line(const std::string& command)
{
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return {};
    char line[512] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    return read ? std::string(line) : std::string();
}

void BM_SimulatorAgainstBaseline(benchmark::State& state)
{
    const std::string coups = std::to_string(kCoups);
    double simRate = 0, baselineRate = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (first_line(std::string(TOVIX_SIM) + " simulate --coups " + coups + " --seed 7 2>/dev/null").empty()) {
            state.SkipWithError("tovix-sim did not run");
            return;
        }
        simRate += kCoups / seconds_since(start);
#ifdef TOVIX_BASELINE
        // The baseline prints its own rate, measured around its loop.
        baselineRate += std::strtod(first_line(std::string(TOVIX_BASELINE) + " " + coups + " 2>/dev/null").c_str(),
                                    nullptr);
#endif
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["tovix_sim_coups_per_s"] = simRate / runs;
    if (baselineRate > 0) {
        state.counters["baseline_coups_per_s"] = baselineRate / runs;
        state.counters["ratio"] = simRate / baselineRate;
    }
}
BENCHMARK(BM_SimulatorAgainstBaseline)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SimulateCoupsInProcess(benchmark::State& state)
{
    Mt19937Block rng(7);
    for (auto _ : state)
        benchmark::DoNotOptimize(simulate_coups(kCoups, kDecksPerShoe, rng));
    state.SetItemsProcessed(state.iterations() * kCoups);
}
BENCHMARK(BM_SimulateCoupsInProcess)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// tovix-sim simulate against the plain fast simulator of the team's shared folder, measured
// side by side in one run: each iteration runs both programs for the same number of coups and
// reports both rates and their ratio (tovix-sim / baseline). Without the baseline (not built
// when its source is missing) only tovix-sim's rate is reported. Then each of the shuffle's
// instructions forced in turn (the same shoes; a processor without fast bit deposit or without
// 256-bit vectors takes the slower ones), in-process against the baseline's own loop. Also
// each engine command as a whole process, from its start to its exit. The processor's name and
// family stand beside every ratio.
#include "game/bit_select.h"
#include "game/simulation.h"
#include "processor.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// The baseline's rate for `coups` coups, as it prints it (0 without the baseline).
double baseline_rate([[maybe_unused]] long coups)
{
#ifdef TOVIX_BASELINE
    return std::strtod(first_line(std::string(TOVIX_BASELINE) + " " + std::to_string(coups) + " 2>/dev/null").c_str(),
                       nullptr);
#else
    return 0;
#endif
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
        // The baseline prints its own rate, measured around its loop.
        baselineRate += baseline_rate(kCoups);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["tovix_sim_coups_per_s"] = simRate / runs;
    if (baselineRate > 0) {
        state.counters["baseline_coups_per_s"] = baselineRate / runs;
        state.counters["ratio"] = simRate / baselineRate;
    }
    state.SetLabel(processor_description() + (bit_deposit_is_fast() ? "; bit deposit" : "; broadword select"));
}
BENCHMARK(BM_SimulatorAgainstBaseline)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The simulator in-process with each of the shuffle's instructions, and the baseline in turn.
void BM_SimulateCoupsInProcess(benchmark::State& state)
{
    const auto instructions = static_cast<ShoeShuffle::Instructions>(state.range(0));
    constexpr const char* kNames[] = {"fastest", "without bit deposit", "without 256-bit vectors", "portable"};
    Mt19937Block rng(7);
    double simRate = 0, baselineRate = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(simulate_coups(kCoups, kDecksPerShoe, rng, instructions));
        simRate += kCoups / seconds_since(start);
        baselineRate += baseline_rate(kCoups);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["coups_per_s"] = simRate / runs;
    if (baselineRate > 0) {
        state.counters["baseline_coups_per_s"] = baselineRate / runs;
        state.counters["ratio"] = simRate / baselineRate;
    }
    state.SetLabel(std::string(kNames[state.range(0)]) + "; " + processor_description());
}
BENCHMARK(BM_SimulateCoupsInProcess)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs `args` as a process with its output thrown away; true when it exited with status 0.
bool run_quietly(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An engine command as a whole process: what a script that calls tovix-sim waits for. The
// exact odds of a full eight-deck shoe, a one-coup simulation and a ten-coup strategy session.
void BM_EngineCommandAsAProcess(benchmark::State& state)
{
    const std::vector<std::vector<std::string>> commands{
        {TOVIX_SIM, "exact", "--decks", "8"},
        {TOVIX_SIM, "simulate", "--coups", "1", "--seed", "7"},
        {TOVIX_SIM, "strategy", "--system", "flat", "--side", "banker", "--sessions", "1", "--coups", "10",
         "--bankroll", "100000", "--unit", "1000", "--seed", "7"}};
    const auto& command = commands.at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(command[1]);
    for (auto _ : state)
        if (!run_quietly(command)) {
            state.SkipWithError("tovix-sim did not run");
            return;
        }
}
BENCHMARK(BM_EngineCommandAsAProcess)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

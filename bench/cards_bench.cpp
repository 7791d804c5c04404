// How long the shoe, burn and deal handlers keep the window from painting: the longest
// stretch of work between two turns of the message loop (or a pause) in one handler call.
#include "app/tform1.h"
#include "platform/desktop.h"

#include "offscreen_main.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

// Wall-clock and this thread's CPU time, in nanoseconds.
struct Instant {
    double wall;
    double cpu;
};

Instant now()
{
    timespec wall{};
    timespec cpu{};
    clock_gettime(CLOCK_MONOTONIC, &wall);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return {wall.tv_sec * 1e9 + static_cast<double>(wall.tv_nsec), cpu.tv_sec * 1e9 + static_cast<double>(cpu.tv_nsec)};
}

// A desktop that times the work between the handler's turns of the message loop; its pauses
// return at once, since only the work between them blocks painting. CPU time leaves out the
// moments another process had the processor.
class TimingDesktop : public Desktop {
public:
    void start()
    {
        last_ = now();
        longest_ = {0, 0};
    }
    // Closes the last stretch of the handler call.
    void finish() { mark(); }
    // The longest stretch of this call, in microseconds.
    Instant longest() const { return {longest_.wall / 1000.0, longest_.cpu / 1000.0}; }
    int turns = 0;

    void showMessage(const QString&) override {}
    void showError(const QString&) override {}
    Answer askYesNo(const QString&) override { return Answer::No; }
    bool askYesCancel(const QString&) override { return false; }
    QString askText(const QString&, const QString&, bool) override { return {}; }
    void processMessages() override { turn(); }
    void pause(int) override { turn(); }
    bool openUrl(const QString&) override { return true; }
    bool openFile(const QString&) override { return true; }
    void setClipboardText(const QString&) override {}
    QString clipboardText() const override { return {}; }
    QSize screenSize() const override { return {1920, 1080}; }
    bool isMainWindowActive() const override { return true; }
    void endProcess() override {}

private:
    void turn()
    {
        ++turns;
        mark();
    }
    void mark()
    {
        const Instant t = now();
        longest_.wall = std::max(longest_.wall, t.wall - last_.wall);
        longest_.cpu = std::max(longest_.cpu, t.cpu - last_.cpu);
        last_ = t;
    }

    Instant last_{};
    Instant longest_{};
};

struct Table {
    TimingDesktop desktop;
    TForm1 form{desktop, QString()};
    std::vector<double> longestPerCallUs;  // wall clock
    double longestCpuUs = 0;
    long timedTurns = 0;
    std::uint32_t seed = 1;

    Table()
    {
        form.seedSource = [this] { return seed++; };
    }

    // Runs one handler call under the timer.
    void timed(void (TForm1::*handler)())
    {
        const int turnsBefore = desktop.turns;
        desktop.start();
        (form.*handler)();
        desktop.finish();
        timedTurns += desktop.turns - turnsBefore;
        longestPerCallUs.push_back(desktop.longest().wall);
        longestCpuUs = std::max(longestCpuUs, desktop.longest().cpu);
    }

    // The longest step of the first call, of the median, 99th-percentile and worst call, and
    // the longest step counted in CPU time.
    void report(benchmark::State& state) const
    {
        std::vector<double> sorted = longestPerCallUs;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](double share) {
            return sorted[static_cast<std::size_t>(share * static_cast<double>(sorted.size() - 1))] / 1000.0;
        };
        state.counters["first_ms"] = longestPerCallUs.front() / 1000.0;
        state.counters["median_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = sorted.back() / 1000.0;
        state.counters["cpu_max_ms"] = longestCpuUs / 1000.0;
        state.counters["turns_per_call"] = benchmark::Counter(static_cast<double>(timedTurns),
                                                              benchmark::Counter::kAvgIterations);
    }
};

void BM_SpeedButton1Click(benchmark::State& state)
{
    Table table;
    for (auto _ : state)
        table.timed(&TForm1::SpeedButton1Click);
    table.report(state);
}
BENCHMARK(BM_SpeedButton1Click)->Unit(benchmark::kMillisecond);

void BM_BitBtn1Click(benchmark::State& state)
{
    Table table;
    for (auto _ : state) {
        state.PauseTiming();
        table.form.SpeedButton1Click();
        state.ResumeTiming();
        table.timed(&TForm1::BitBtn1Click);
    }
    table.report(state);
}
BENCHMARK(BM_BitBtn1Click)->Unit(benchmark::kMillisecond);

// Coups dealt through a whole shoe; the shoe is rebuilt, untimed, when it runs out.
void BM_Button1Click_coup(benchmark::State& state)
{
    Table table;
    TableState& s = table.form.state;
    for (auto _ : state) {
        state.PauseTiming();
        if (s.ListBox3.size() < 7) {
            table.form.SpeedButton1Click();
            table.form.BitBtn1Click();
        }
        state.ResumeTiming();
        table.timed(&TForm1::Button1Click);
    }
    table.report(state);
}
BENCHMARK(BM_Button1Click_coup)->Unit(benchmark::kMicrosecond);

// The deal at the end of a shoe: it builds and shuffles the next one.
void BM_Button1Click_endOfShoe(benchmark::State& state)
{
    Table table;
    TableState& s = table.form.state;
    for (auto _ : state) {
        state.PauseTiming();
        s.ListBox3 = s.ListBox3.mid(0, 6);
        state.ResumeTiming();
        table.timed(&TForm1::Button1Click);
    }
    table.report(state);
}
BENCHMARK(BM_Button1Click_endOfShoe)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return run_offscreen_benchmarks(argc, argv);
}

// One game save (flushed to disk), one restore, and coups per second of `tovix-sim play`.
#include "app/tform1.h"
#include "platform/quiet_desktop.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "offscreen_main.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

// A table in the middle of a shoe: sixty coups of records, a shoe, cards and road marks.
void fill_table(TForm1& form)
{
    TableState& s = form.state;
    for (int i = 0; i < 60; ++i) {
        s.card1 = 13, s.card2 = 23, s.card3 = 0, s.card4 = 14, s.card5 = 24, s.card6 = 0;
        s.Ptotal = 6, s.Btotal = 8;
        s.mycash = 1000000;
        s.Image31_36[0].image = QImage(84, 112, QImage::Format_RGB32);
        s.Image31_36[0].image.fill(Qt::white);
        form.Button18Click();
    }
    for (int i = 0; i < 300; ++i)
        s.ListBox3.append(QString::number(10 + i % 40));
}

double process_cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Wall time per save (with the flushes to disk) and the process's CPU time beside it.
void BM_GameSave(benchmark::State& state)
{
    QTemporaryDir folder;
    QuietDesktop desktop;
    TForm1 form(desktop, folder.path());
    fill_table(form);
    double cpu = 0;
    for (auto _ : state) {
        // A coup changes the records, the shoe and the cards, as a real save after a coup.
        form.state.gameListBox.prepend(QStringLiteral("B"));
        form.state.ListBox3.removeFirst();
        form.state.card1 = form.state.card1 == 13 ? 14 : 13;
        const double before = process_cpu_seconds();
        form.savefClick();
        cpu += process_cpu_seconds() - before;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GameSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GameRestore(benchmark::State& state)
{
    QTemporaryDir folder;
    QuietDesktop desktop;
    TForm1 form(desktop, folder.path());
    fill_table(form);
    form.savefClick();
    form.save_picClick();
    for (auto _ : state) {
        TForm1 restored(desktop, folder.path());
        restored.openfClick();
        benchmark::DoNotOptimize(restored.state.ListBox3.size());
    }
}
BENCHMARK(BM_GameRestore)->Unit(benchmark::kMillisecond)->UseRealTime();

// Whole coups of the real table without pauses, each saved as the table does.
void BM_PlayCoups(benchmark::State& state)
{
    constexpr int kCoups = 200;
    double coups = 0;
    for (auto _ : state) {
        QTemporaryDir folder;
        QProcess play;
        play.start(QStringLiteral(TOVIX_SIM),
                   {QStringLiteral("play"), QStringLiteral("--folder"), folder.path(), QStringLiteral("--new"),
                    QStringLiteral("--coups"), QString::number(kCoups), QStringLiteral("--bankroll"),
                    QStringLiteral("100000000")});
        if (!play.waitForFinished(600000) || play.exitCode() != 0) {
            state.SkipWithError("tovix-sim play failed");
            return;
        }
        coups += kCoups;
    }
    state.counters["coups_per_s"] = benchmark::Counter(coups, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayCoups)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    return run_offscreen_benchmarks(argc, argv);
}

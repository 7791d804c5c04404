// From process start to the main window's first paint, and the memory the program holds at
// the table once the game-mode question is answered. Each run starts this program again as a
// child (`--child`), which builds the real Program as the program entry does, reports and
// exits. Also the cost of the view's sync, which runs before every turn of the message loop.
// Needs an X server (xvfb-run).
#include "app/program.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

const char* const kSpawnedAt = "TOVIX_BENCH_SPAWNED_AT_NS";
constexpr int kSettleMs = 1000;  // time at the table before the memory is read

qint64 monotonic_ns()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long status_kb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(key)),
                                  QRegularExpression::MultilineOption);
    const auto match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

// Notes the end of the first paint of the watched window.
class FirstPaint : public QObject {
public:
    qint64 paintedAtNs = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && paintedAtNs == 0)
            QTimer::singleShot(0, this, [this] {
                if (paintedAtNs == 0)
                    paintedAtNs = monotonic_ns();
            });
        return false;
    }
};

// The child: the real program on a temporary game folder; continues the saved game.
int run_child(int argc, char** argv)
{
    QApplication app(argc, argv);
    Program::setUpApplication();
    const qint64 appReadyAt = monotonic_ns();
    QTemporaryDir folder;
    qputenv("TOVIX_GAME_FOLDER", QFile::encodeName(folder.path()));
    Program program(folder.path());
    const qint64 programReadyAt = monotonic_ns();
    FirstPaint firstPaint;
    program.window.installEventFilter(&firstPaint);

    bool answered = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->buttons().isEmpty())
            return;
        QAbstractButton* no = box->button(QMessageBox::No);
        (no ? no : box->buttons().first())->click();
        answered = true;
    });
    answer.start(20);

    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        if (firstPaint.paintedAtNs == 0 || !answered)
            return;
        report.stop();
        QTimer::singleShot(kSettleMs, [&] {
            const qint64 spawnedAt = qEnvironmentVariable(kSpawnedAt).toLongLong();
            std::printf("first_paint_ns=%lld rss_kb=%ld hwm_kb=%ld app_ns=%lld program_ns=%lld\n",
                        static_cast<long long>(firstPaint.paintedAtNs - spawnedAt), status_kb("VmRSS"),
                        status_kb("VmHWM"), static_cast<long long>(appReadyAt - spawnedAt),
                        static_cast<long long>(programReadyAt - appReadyAt));
            std::fflush(stdout);
            std::_Exit(0);
        });
    });
    report.start(20);

    program.start();
    return QApplication::exec();
}

void BM_StartUpToFirstPaint(benchmark::State& state)
{
    double rssMb = 0;
    double peakMb = 0;
    double appMs = 0;
    double programMs = 0;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const qint64 spawnedAt = monotonic_ns();
        environment.insert(QLatin1String(kSpawnedAt), QString::number(spawnedAt));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        if (!child.waitForFinished(60000)) {
            state.SkipWithError("the program did not reach the table");
            return;
        }
        const QString output = QString::fromLatin1(child.readAllStandardOutput());
        const auto match = QRegularExpression(
                               QStringLiteral(
                                   "first_paint_ns=(\\d+) rss_kb=(\\d+) hwm_kb=(\\d+) app_ns=(\\d+) program_ns=(\\d+)"))
                               .match(output);
        if (!match.hasMatch()) {
            state.SkipWithError("no report from the child");
            return;
        }
        state.SetIterationTime(match.captured(1).toDouble() / 1e9);
        rssMb = match.captured(2).toDouble() / 1024;
        peakMb = match.captured(3).toDouble() / 1024;
        appMs += match.captured(4).toDouble() / 1e6;
        programMs += match.captured(5).toDouble() / 1e6;
    }
    state.counters["rss_MB"] = rssMb;
    state.counters["peak_MB"] = peakMb;
    // Where the time goes: process start to a ready QApplication, then building the Program.
    state.counters["app_ms"] = appMs / static_cast<double>(state.iterations());
    state.counters["program_ms"] = programMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartUpToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A shown table whose first show is over (its question answered No).
struct ShownTable {
    QTemporaryDir folder;
    Program program{folder.path()};
    ShownTable()
    {
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->button(QMessageBox::No)->click();
        });
        answer.start(20);
        program.start();
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        program.form.state.Timer1.enabled = false;
        program.window.sync();
    }
};

// Nothing changed since the last sync: what every turn of the message loop pays.
void BM_SyncUnchanged(benchmark::State& state)
{
    ShownTable table;
    for (auto _ : state)
        table.program.window.sync();
}
BENCHMARK(BM_SyncUnchanged)->Unit(benchmark::kMicrosecond);

// One bet placed: the bankroll and one amount box change.
void BM_SyncAfterABet(benchmark::State& state)
{
    ShownTable table;
    TableState& s = table.program.form.state;
    for (auto _ : state) {
        s.b1cash = s.b1cash == 0 ? 1000 : 0;
        s.Panel29 = QString::number(s.b1cash);
        s.cash1 = QString::number(1000000 - s.b1cash);
        table.program.window.sync();
    }
}
BENCHMARK(BM_SyncAfterABet)->Unit(benchmark::kMicrosecond);

// A line added to the game log, as most steps of the round cycle do.
void BM_SyncAfterALogLine(benchmark::State& state)
{
    ShownTable table;
    TableState& s = table.program.form.state;
    for (int i = 0; i < 300; ++i)
        s.ListBox5.append(QStringLiteral("배팅타임 - 배팅이가능한 상태입니다."));
    table.program.window.sync();
    for (auto _ : state) {
        s.ListBox5.append(QStringLiteral("첫카드 뽑고 제거 작업시작..."));
        table.program.window.sync();
        state.PauseTiming();
        s.ListBox5.removeLast();
        table.program.window.sync();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SyncAfterALogLine)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--child")
        return run_child(argc, argv);
    QApplication app(argc, argv);
    Program::setUpApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The training centre's costs: the odds refresh when betting opens, the panel's repaint (the
// strategy tab with a run's results), the per-coup work over a full log, and one coup's save
// after 100 and after 100,000 logged coups.
#include "app/main_window.h"
#include "app/tform1.h"
#include "app/training_panel.h"
#include "game/cards.h"
#include "platform/quiet_desktop.h"
#include "storage/file_io.h"
#include "training/statistics.h"
#include "training/unseen.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWindow>

#include <chrono>
#include <thread>

#include "offscreen_main.h"

#include <benchmark/benchmark.h>

namespace {

// A coup as the log keeps it, with the odds of a shoe `coup` coups in.
CoupRecord record(qint32 shoe, qint32 coup)
{
    CoupRecord r;
    r.shoe = shoe;
    r.coup = coup;
    r.player = {13, 24, 0};
    r.banker = {14, 25, 0};
    r.playerTotal = 7;
    r.bankerTotal = 9;
    r.result = coup % 3 == 0 ? 'P' : 'B';
    r.bets = {0, 10000, 0, 0, 1000, 0, 0};
    r.staked = 11000;
    r.returned = r.result == 'B' ? 20000 : 0;
    r.bankrollAfter = 1'000'000 + coup * 10;
    static const RankCounts unseen = [] {
        RankCounts counts = deck_rank_counts(8);
        for (int i = 0; i < kRanks; ++i)
            counts[std::size_t(i)] -= i % 4;
        return counts;
    }();
    static const CoupOdds odds = exact_odds(unseen);
    r.unseen = unseen;
    r.odds = odds;
    return r;
}

std::vector<CoupRecord> full_log(int coups)
{
    std::vector<CoupRecord> records;
    records.reserve(std::size_t(coups));
    for (int i = 0; i < coups; ++i)
        records.push_back(record(1 + i / 70, 1 + i % 70));
    return records;
}

// The exact odds at the opening of betting: the unseen cards from the seen ones, then the engine.
void BM_OddsRefresh(benchmark::State& state)
{
    QList<int> seen;
    for (int code : master_deck())
        seen.append(code);
    seen = seen.mid(0, int(state.range(0)));
    for (auto _ : state) {
        const RankCounts unseen = unseen_counts(seen);
        benchmark::DoNotOptimize(exact_odds(unseen));
    }
}
BENCHMARK(BM_OddsRefresh)->Arg(0)->Arg(40)->Unit(benchmark::kMillisecond);

// The training work of one coup with a full log: the record, its line, the statistics of the
// shoe and the session, and the chart's path.
void BM_PerCoupWork(benchmark::State& state)
{
    CoupLog log;
    log.load(std::nullopt);
    for (const CoupRecord& r : full_log(int(state.range(0))))
        log.append(r);
    log.written(*log.pendingWrite());
    qint32 coup = 1;
    for (auto _ : state) {
        log.append(record(5000, coup++));
        const auto write = log.pendingWrite();
        log.written(*write);
        const std::span<const CoupRecord> all(log.records());
        benchmark::DoNotOptimize(coup_statistics(coups_of_shoe(all, 5000)));
        benchmark::DoNotOptimize(coup_statistics(coups_since(all, 0, 0)));
        benchmark::DoNotOptimize(bankroll_path(all));
    }
}
BENCHMARK(BM_PerCoupWork)->Arg(100)->Arg(99'000)->Unit(benchmark::kMillisecond);

// One coup's announcement with its save (flushed to disk) after `range(0)` logged coups.
void BM_CoupSave(benchmark::State& state)
{
    QTemporaryDir folder;
    QByteArray log = coup_csv::header();
    for (const CoupRecord& r : full_log(int(state.range(0))))
        log += coup_csv::row(r);
    file_io::replace_file(QDir(folder.path()).filePath(QStringLiteral("coups.csv")), log);
    QuietDesktop desktop;
    TForm1 form(desktop, folder.path());
    form.openfClick();
    TableState& s = form.state;
    for (auto _ : state) {
        s.card1 = 13, s.card2 = 23, s.card3 = 0, s.card4 = 14, s.card5 = 24, s.card6 = 0;
        s.Ptotal = 6, s.Btotal = 8;
        s.mycash = 1000000;
        form.Button18Click();
    }
    state.counters["logged"] = double(form.training.log.records().size());
}
BENCHMARK(BM_CoupSave)->Arg(100)->Arg(99'000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The panel on one tab with a full log, shown in a window with the table's style sheet, so a
// repaint paints into the window's backing store as on screen.
struct ShownPanel {
    explicit ShownPanel(int tab)
    {
        form.training.log.load(std::nullopt);
        for (const CoupRecord& r : full_log(100'000))
            form.training.log.append(r);
        form.training.odds = record(1, 1).odds;
        form.training.panelOpen = true;
        form.training.tab = tab;
        // The strategy tab shows a run's results once its run has ended.
        StrategySettings run;
        run.system = StakingSystem::Martingale;
        form.strategyRunClick(run);
        while (form.training.strategy.running())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        window.setStyleSheet(table_style());
        window.resize(1920, 1080);
        panel.setGeometry(1199, 328, 721, 410);
        window.show();
        for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        panel.sync();
        QCoreApplication::processEvents();
        panel.installEventFilter(&panelPaints);
        for (QWidget* widget : panel.findChildren<QWidget*>())
            widget->installEventFilter(&widgetPaints);
    }
    // Fails the benchmark unless every repaint painted the panel; counts the widgets painted.
    void check(benchmark::State& state) const
    {
        if (panelPaints.paints < int(state.iterations()))
            state.SkipWithError("the panel was not painted at every repaint");
        state.counters["widgets"] = double(widgetPaints.paints) / double(state.iterations());
        state.SetLabel(training_tabs()[std::size_t(state.range(0))].objectName);
    }

    QTemporaryDir folder;
    QuietDesktop desktop;
    TForm1 form{desktop, folder.path()};
    QWidget window;
    TrainingPanel panel{form, [](const std::function<void()>& f) { f(); }, &window};
    PaintCounter panelPaints, widgetPaints;
};

// The panel's repaint of each tab, its figures in place.
void BM_PanelRepaint(benchmark::State& state)
{
    ShownPanel shown(int(state.range(0)));
    for (auto _ : state)
        shown.panel.repaint();
    shown.check(state);
}
BENCHMARK(BM_PanelRepaint)->DenseRange(0, int(training_tabs().size()) - 1)->Unit(benchmark::kMillisecond);

// A coup logged while the panel is open: the tab redraws its figures, the window runs what that
// asked for, and the whole panel repaints.
void BM_PanelAfterCoup(benchmark::State& state)
{
    ShownPanel shown(int(state.range(0)));
    qint32 coup = 1;
    for (auto _ : state) {
        shown.form.training.log.append(record(5000, coup++));
        ++shown.form.training.revision;
        shown.panel.sync();
        // The view's deferred work (layouts, the updates it asked for), then a whole repaint.
        QCoreApplication::processEvents();
        shown.panel.repaint();
    }
    shown.check(state);
}
BENCHMARK(BM_PanelAfterCoup)->DenseRange(0, int(training_tabs().size()) - 1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return run_offscreen_benchmarks<QApplication>(argc, argv);
}

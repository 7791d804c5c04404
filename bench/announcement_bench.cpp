// The work of one announcement outside its pauses, with and without the road pictures' save.
#include "app/tform1.h"
#include "game/coup_fields.h"
#include "platform/quiet_desktop.h"

#include <QTemporaryDir>

#include "offscreen_main.h"

#include <benchmark/benchmark.h>

namespace {

// A Banker win with a Player pair, bets on every box, in the middle of a shoe's records.
void deal_a_settled_coup(TableState& s)
{
    s.card1 = 13, s.card2 = 23, s.card3 = 0, s.card4 = 14, s.card5 = 24, s.card6 = 0;
    s.Ptotal = 6, s.Btotal = 8;
    store_bets(s, Bets::on_every_box(1000));
    s.mycash = 1000000;
}

// Keeps the records at their size between iterations.
void drop_newest_lines(TableState& s)
{
    for (QStringList* list : {&s.gameListBox, &s.winListbox, &s.mycashListBox, &s.mainbox, &s.mainbox2, &s.subbox,
                              &s.subbox2, &s.subboxx, &s.subbox22, &s.subboxxx, &s.subbox222})
        while (list->size() > 60)
            list->removeFirst();
    while (s.ListBox5.size() > 400)
        s.ListBox5.removeFirst();
}

void BM_Announcement(benchmark::State& state)
{
    QTemporaryDir folder;
    QuietDesktop desktop;
    TForm1 form(desktop, folder.path());
    for (int i = 0; i < 30; ++i) {
        deal_a_settled_coup(form.state);
        form.Button18Click();
    }
    for (auto _ : state) {
        deal_a_settled_coup(form.state);
        form.Button18Click();
        drop_newest_lines(form.state);
    }
}
BENCHMARK(BM_Announcement)->Unit(benchmark::kMillisecond);

void BM_RoadPictureSave(benchmark::State& state)
{
    QTemporaryDir folder;
    QuietDesktop desktop;
    TForm1 form(desktop, folder.path());
    for (auto _ : state)
        form.save_picClick();
}
BENCHMARK(BM_RoadPictureSave)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return run_offscreen_benchmarks(argc, argv);
}

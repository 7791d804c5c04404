// The cost of recording one coup on the scoreboards, and of saving the five road pictures.
#include "app/tform1.h"
#include "platform/quiet_desktop.h"
#include "roads/road_fields.h"

#include <QTemporaryDir>

#include "offscreen_main.h"

#include <benchmark/benchmark.h>

namespace {

// A table in the middle of a shoe: every road holds a run, and the main road has more than 15
// marks, so a main-road entry feeds all three derived roads and the six-row road.
void place_mid_shoe(TableState& s)
{
    store_cursor(s, kMainRoadCursor, {20, 3, 3, 40});
    store_cursor(s, kSixRowCursor, {6, 3, 3, 40});
    s.SpinEdit111 = s.SpinEdit1111 = s.SpinEdit11111 = 15;
    s.SpinEdit222 = s.SpinEdit2222 = s.SpinEdit22222 = 2;
    s.SpinEdit333 = s.SpinEdit3333 = s.SpinEdit33333 = 2;
    s.SpinEdit444 = s.SpinEdit4444 = s.SpinEdit44444 = 30;
    s.SpinEdit5 = s.SpinEdit55 = s.SpinEdit555 = 1;
    s.RG1 = s.RG2 = kBankerSide;
    s.rg3 = s.rg4 = s.rg5 = s.rg6 = s.rg7 = s.rg8 = kBankerSide;
}

// Keeps the coordinate and code lists at their size between iterations.
void drop_newest_lines(TableState& s)
{
    for (QStringList* list :
         {&s.mainbox, &s.mainbox2, &s.subbox, &s.subbox2, &s.subboxx, &s.subbox22, &s.subboxxx, &s.subbox222})
        list->removeFirst();
}

// One Banker result: main road, derived roads 1 to 3 and the six-row road, stamping included.
void BM_MainRoadEntry(benchmark::State& state)
{
    QuietDesktop desktop;
    TForm1 form(desktop, QString());
    for (auto _ : state) {
        place_mid_shoe(form.state);
        form.Button4Click();
        drop_newest_lines(form.state);
    }
}
BENCHMARK(BM_MainRoadEntry)->Unit(benchmark::kMicrosecond);

void BM_save_picClick(benchmark::State& state)
{
    QTemporaryDir folder;
    QuietDesktop desktop;
    TForm1 form(desktop, folder.path());
    form.windowResized(1920, 1080);
    place_mid_shoe(form.state);
    for (const char* result = "BBPPBSBBBBBBBBBBPBPBPPPPPPBBBBPBPSB"; *result; ++result)
        *result == 'P' ? form.Button5Click() : form.Button4Click();
    for (auto _ : state)
        form.save_picClick();
}
BENCHMARK(BM_save_picClick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return run_offscreen_benchmarks(argc, argv);
}

/*
 * Handles an entry on the main road and passes it on to the other roads. mainRoadEntry() takes a
 * snapshot, moves the main cursor and stamps the symbol, and its closing step then feeds the
 * derived roads and the six-row road through their click handlers. RG1 holds the side of the entry
 * and RG2 that of the one before, so RG2 is updated last.
 */
#include "app/tform1.h"
#include "assets/artwork.h"
#include "base/errors.h"
#include "roads/road_fields.h"

using artwork::Symbol;
using artwork::road_symbol;

namespace {
// The derived roads 1..3 are fed once the main road's mark count exceeds these.
constexpr qint32 kDerivedRoadThresholds[3] = {6, 10, 15};
}  // namespace

void TForm1::Button4Click()
{
    mainRoadEntry(kBankerSide, road_symbol(Symbol::Image1));
}

void TForm1::Button5Click()
{
    mainRoadEntry(kPlayerSide, road_symbol(Symbol::Image2));
}

void TForm1::Button8Click()
{
    // Differs from Button4Click() only in the main road's symbol: the closing step still stamps
    // Image1 on the six-row road.
    mainRoadEntry(kBankerSide, road_symbol(Symbol::Image9));
}

void TForm1::Button9Click()
{
    mainRoadEntry(kTieEntry, road_symbol(Symbol::Image15));
}

void TForm1::Button6Click()
{
    sixRowEntry(road_symbol(Symbol::Image1));
}

void TForm1::Button7Click()
{
    sixRowEntry(road_symbol(Symbol::Image2));
}

void TForm1::Button10Click()
{
    sixRowEntry(road_symbol(Symbol::Image15));
}

void TForm1::mainRoadEntry(int side, const QImage& symbol)
{
    run_with_closing(
        [&] {
            takeCoordinateSnapshot();
            processMessages();
            advanceMainRoad(side, symbol);
            state.mainbox.prepend(coordinate_line(last_cell(state, kMainRoadCursor)));
            processMessages();
        },
        [&] { closeMainRoadEntry(side); });
}

void TForm1::advanceMainRoad(int side, const QImage& symbol)
{
    // A tie leaves RG1 alone, so after a completed entry RG1 equals RG2 and the tie doesn't count
    // as a change of side.
    if (side != kTieEntry)
        state.RG1 = side;
    const RoadCursor cursor = main_road_step(load_cursor(state, kMainRoadCursor), state.RG1 != state.RG2,
                                             side == kPlayerSide);
    store_cursor(state, kMainRoadCursor, cursor);
    processMessages();
    stamp_cell(state.DrawGrid1, cursor.column, cursor.row, symbol);
    processMessages();
}

void TForm1::closeMainRoadEntry(int side)
{
    // A tie goes to the six-row road only; the derived roads aren't fed and RG2 keeps the last
    // side.
    if (side == kTieEntry) {
        Button10Click();
        return;
    }
    const Handler bankerEntries[3] = {&TForm1::Button11Click, &TForm1::Button13Click, &TForm1::Button15Click};
    const Handler playerEntries[3] = {&TForm1::Button12Click, &TForm1::Button14Click, &TForm1::Button16Click};
    const Handler* entries = side == kBankerSide ? bankerEntries : playerEntries;
    for (int road = 0; road < 3; ++road) {
        // The comparison is strict: at 11 marks the first two roads are fed (above 6 and 10), the
        // third not until 16.
        if (state.SpinEdit4 > kDerivedRoadThresholds[road])
            (this->*entries[road])();
        processMessages();
    }
    if (side == kBankerSide)
        Button6Click();
    else
        Button7Click();
    processMessages();
    state.RG2 = side;
}

void TForm1::sixRowEntry(const QImage& symbol)
{
    advanceSixRow(symbol);
    // Comes after the advance, since last_cell() works from the stored cursor.
    state.mainbox2.prepend(coordinate_line(last_cell(state, kSixRowCursor)));
    processMessages();
    state.Label1 = QStringLiteral("%1/%2-%3").arg(state.SpinEdit11).arg(state.SpinEdit22).arg(state.SpinEdit33);
}

void TForm1::advanceSixRow(const QImage& symbol)
{
    // The step gets no side, so the next cell depends on the cursor alone.
    const RoadCursor cursor = six_row_step(load_cursor(state, kSixRowCursor));
    store_cursor(state, kSixRowCursor, cursor);
    stamp_cell(state.DrawGrid2, cursor.column, cursor.row, symbol);
    processMessages();
}

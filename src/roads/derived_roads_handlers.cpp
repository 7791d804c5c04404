/*
 * Advances the three derived roads, each described by a row of kRoads, so one set of methods
 * serves them all. An entry sets the current side, counts a repeat if it equals the previous one,
 * may swap the road's two symbols, then moves the cursor and stamps a cell. The closing step
 * stores the side as previous for the next entry to compare with. A blank advance takes the same
 * path with an empty picture and its own swap points.
 */
#include "app/tform1.h"
#include "assets/artwork.h"
#include "base/errors.h"
#include "roads/road_fields.h"

using artwork::Symbol;

namespace {
// The fields and rules of one derived road.
struct DerivedRoad {
    // Member pointers let a method reach the road's fields in whichever state it is given, as
    // state.*fields.current.
    RoadSurface TableState::*grid;
    qint32 TableState::*current;   // side of the current entry
    qint32 TableState::*previous;  // side of the previous entry
    qint32 TableState::*repeats;   // repeats since the last swap
    qint32 swapPeriod;
    CursorFields cursor;
    Symbol symbolA;  // red, on the Banker side in the start position
    Symbol symbolB;  // blue
    const char* codeA;
    const char* codeB;
    QStringList TableState::*coordinates;
    QStringList TableState::*codes;
    // The blank advance's own swap points.
    qint32 blankToPlayerAt;
    qint32 blankToBankerAt;
};

// The index is the road number that the click handlers pass, and it also selects the road's entry
// in indicatorTag and its pair in Image24_29.
const DerivedRoad kRoads[3] = {
    {&TableState::DrawGrid3,
     &TableState::rg3,
     &TableState::rg4,
     &TableState::SpinEdit5,
     5,
     {&TableState::SpinEdit111, &TableState::SpinEdit222, &TableState::SpinEdit333, &TableState::SpinEdit444},
     Symbol::Image18,
     Symbol::Image19,
     "18",
     "19",
     &TableState::subbox2,
     &TableState::subbox,
     5,
     6},
    {&TableState::DrawGrid4,
     &TableState::rg5,
     &TableState::rg6,
     &TableState::SpinEdit55,
     7,
     {&TableState::SpinEdit1111, &TableState::SpinEdit2222, &TableState::SpinEdit3333, &TableState::SpinEdit4444},
     Symbol::Image20,
     Symbol::Image21,
     "20",
     "21",
     &TableState::subbox22,
     &TableState::subboxx,
     6,
     7},
    {&TableState::DrawGrid5,
     &TableState::rg7,
     &TableState::rg8,
     &TableState::SpinEdit555,
     9,
     {&TableState::SpinEdit11111, &TableState::SpinEdit22222, &TableState::SpinEdit33333, &TableState::SpinEdit44444},
     Symbol::Image22,
     Symbol::Image23,
     "22",
     "23",
     &TableState::subbox222,
     &TableState::subboxxx,
     8,
     9},
};

// indicatorTag is compared with kStartTag only, so any other text counts as swapped.
const QString kStartTag = QStringLiteral("banker");
const QString kSwappedTag = QStringLiteral("player");

// The Banker indicator of road `road` in `Image24_29`; the Player indicator follows it.
int banker_indicator(int road)
{
    // Road 2 owns pictures 4 and 5. Callers add the side as an offset, which needs Banker to be 0
    // and Player 1.
    return 2 * road;
}
}  // namespace

void TForm1::Button11Click()
{
    derivedRoadEntry(0, kBankerSide);
}

void TForm1::Button12Click()
{
    derivedRoadEntry(0, kPlayerSide);
}

void TForm1::Button13Click()
{
    derivedRoadEntry(1, kBankerSide);
}

void TForm1::Button14Click()
{
    derivedRoadEntry(1, kPlayerSide);
}

void TForm1::Button15Click()
{
    derivedRoadEntry(2, kBankerSide);
}

void TForm1::Button16Click()
{
    derivedRoadEntry(2, kPlayerSide);
}

void TForm1::china1Click()
{
    derivedBlankAdvance(0);
}

void TForm1::china2Click()
{
    derivedBlankAdvance(1);
}

void TForm1::china3Click()
{
    derivedBlankAdvance(2);
}

void TForm1::derivedRoadEntry(int road, int side)
{
    const DerivedRoad& fields = kRoads[road];
    run_with_closing(
        [&] {
            // Must be set before countDerivedRepeat(), which compares it with the previous side.
            state.*fields.current = side;
            processMessages();
            // The count is a side effect of the left operand, so the order matters. On road 0 with
            // 4 repeats, another entry on the same side makes 5, swaps the symbols and sets the
            // count back to 0.
            if (countDerivedRepeat(road) && state.*fields.repeats == fields.swapPeriod)
                swapRoadSymbols(road, state.indicatorTag[road] == kStartTag);
            // The indicator's picture is drawn, while the code follows the tag: the two differ
            // after a restart from a game saved with swapped symbols.
            advanceDerivedRoad(road, state.Image24_29[banker_indicator(road) + side]);
            (state.*fields.coordinates).prepend(coordinate_line(last_cell(state, fields.cursor)));
            // Read again after the possible swap, so the code belongs to the new position.
            const bool startPosition = state.indicatorTag[road] == kStartTag;
            // Banker in the start position and Player in the swapped one both give codeA; on road
            // 0 that is "18", and the other two cases give "19".
            const bool codeA = (side == kBankerSide) == startPosition;
            (state.*fields.codes).prepend(QString::fromLatin1(codeA ? fields.codeA : fields.codeB));
        },
        [&] {
            state.*fields.previous = side;
            processMessages();
        });
}

void TForm1::derivedBlankAdvance(int road)
{
    const DerivedRoad& fields = kRoads[road];
    run_with_closing(
        [&] {
            // A blank counts as a Player entry, both here and as the previous side afterwards, but
            // adds no coordinates and no code.
            state.*fields.current = kPlayerSide;
            processMessages();
            if (countDerivedRepeat(road)) {
                const qint32 repeats = state.*fields.repeats;
                // On road 0 the fifth repeat swaps from the start position. In the swapped
                // position the fifth passes and the sixth swaps back.
                if (repeats == fields.blankToPlayerAt && state.indicatorTag[road] == kStartTag)
                    swapRoadSymbols(road, true);
                else if (repeats == fields.blankToBankerAt)
                    swapRoadSymbols(road, false);
            }
            advanceDerivedRoad(road, artwork::road_symbol(Symbol::empty_img));
        },
        [&] {
            state.*fields.previous = kPlayerSide;
            processMessages();
        });
}

bool TForm1::countDerivedRepeat(int road)
{
    const DerivedRoad& fields = kRoads[road];
    // A change of side leaves the count as it is, so repeats add up over several columns until a
    // swap clears them.
    if (state.*fields.current != state.*fields.previous)
        return false;
    state.*fields.repeats = wrapping_increment(state.*fields.repeats);
    processMessages();
    return true;
}

void TForm1::swapRoadSymbols(int road, bool towardsPlayer)
{
    const DerivedRoad& fields = kRoads[road];
    state.*fields.repeats = 0;
    state.indicatorTag[road] = towardsPlayer ? kSwappedTag : kStartTag;
    // The two indicators exchange pictures, and derivedRoadEntry() draws from them, so the entry
    // that triggers a swap is already stamped with the new symbol.
    state.Image24_29[banker_indicator(road)] = artwork::road_symbol(towardsPlayer ? fields.symbolB : fields.symbolA);
    state.Image24_29[banker_indicator(road) + 1] = artwork::road_symbol(towardsPlayer ? fields.symbolA
                                                                                      : fields.symbolB);
    // The swap starts a new column: the side counts as changed.
    state.*fields.previous = kBankerSide;
    // Only the difference between the two fields matters to advanceDerivedRoad(); the caller's
    // closing step then puts the entry's real side into previous.
    state.*fields.current = kPlayerSide;
    processMessages();
}

void TForm1::advanceDerivedRoad(int road, const QImage& symbol)
{
    const DerivedRoad& fields = kRoads[road];
    // Evaluated after any swap, which forces it to true.
    const bool sideChanged = state.*fields.current != state.*fields.previous;
    const RoadCursor cursor = derived_road_step(load_cursor(state, fields.cursor), sideChanged);
    // Stored before the caller records coordinates, because last_cell() reads the cursor from the
    // state.
    store_cursor(state, fields.cursor, cursor);
    processMessages();
    stamp_cell(state.*fields.grid, cursor.column, cursor.row, symbol);
    processMessages();
}

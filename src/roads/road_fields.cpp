/*
 * Copies road counters between `TableState` and the value type `RoadCursor`, with a `CursorFields`
 * of member pointers choosing which road is meant. A loaded cursor is detached: stepping it
 * changes nothing in the table until `store_cursor` writes it back. The surfaces are handed out as
 * pointers into the same state, and the resets act on that state directly.
 */
#include "roads/road_fields.h"

RoadCursor load_cursor(const TableState& state, const CursorFields& fields)
{
    // The order must follow the members of `RoadCursor`; all four are `qint32`, so a swap would
    // still compile.
    return {state.*fields.column, state.*fields.row, state.*fields.depth, state.*fields.count};
}

void store_cursor(TableState& state, const CursorFields& fields, const RoadCursor& cursor)
{
    state.*fields.column = cursor.column;
    state.*fields.row = cursor.row;
    state.*fields.depth = cursor.depth;
    state.*fields.count = cursor.count;
}

// After a reset this gives (0, 0), the same as after a first mark there; only the count tells the
// two apart.
RoadCell last_cell(const TableState& state, const CursorFields& fields)
{
    return {state.*fields.column, state.*fields.row};
}

std::array<RoadSurface*, 5> road_surfaces(TableState& state)
{
    // Position matters: `save_picClick` numbers the picture files by it, so `DrawGrid1` gets
    // number 1.
    return {&state.DrawGrid1, &state.DrawGrid2, &state.DrawGrid3, &state.DrawGrid4, &state.DrawGrid5};
}

void clear_road_surfaces(TableState& state)
{
    for (RoadSurface* surface : road_surfaces(state))
        clear_surface(*surface);
}

void reset_road_counters(TableState& state)
{
    // A count of 0 is what the step functions take for an empty road, so the next mark restarts
    // the position by itself.
    for (qint32 TableState::*counter :
         {&TableState::SpinEdit1,     &TableState::SpinEdit2,     &TableState::SpinEdit3,    &TableState::SpinEdit4,
          &TableState::SpinEdit5,     &TableState::SpinEdit11,    &TableState::SpinEdit22,   &TableState::SpinEdit33,
          &TableState::SpinEdit44,    &TableState::SpinEdit55,    &TableState::SpinEdit111,  &TableState::SpinEdit222,
          &TableState::SpinEdit333,   &TableState::SpinEdit444,   &TableState::SpinEdit555,  &TableState::SpinEdit1111,
          &TableState::SpinEdit2222,  &TableState::SpinEdit3333,  &TableState::SpinEdit4444, &TableState::SpinEdit11111,
          &TableState::SpinEdit22222, &TableState::SpinEdit33333, &TableState::SpinEdit44444})
        state.*counter = 0;
    for (qint32 TableState::*side : {&TableState::RG1, &TableState::RG2, &TableState::rg3, &TableState::rg4,
                                     &TableState::rg5, &TableState::rg6, &TableState::rg7, &TableState::rg8})
        state.*side = 0;
}

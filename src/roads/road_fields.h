#pragma once

#include "app/table_state.h"
#include "roads/run_placement.h"

#include <array>

// Side indices of the radio groups: `RG1`, `RG2` ("Banker", "Player") and `rg3`..`rg8` ("b", "p").
inline constexpr int kBankerSide = 0;
inline constexpr int kPlayerSide = 1;
// A main-road tie, which takes no side.
inline constexpr int kTieEntry = -1;

// The four counters of one road in the table state.
struct CursorFields {
    qint32 TableState::*column;
    qint32 TableState::*row;
    qint32 TableState::*depth;
    qint32 TableState::*count;
};

inline constexpr CursorFields kMainRoadCursor{&TableState::SpinEdit1, &TableState::SpinEdit2, &TableState::SpinEdit3,
                                              &TableState::SpinEdit4};
inline constexpr CursorFields kSixRowCursor{&TableState::SpinEdit11, &TableState::SpinEdit22, &TableState::SpinEdit33,
                                            &TableState::SpinEdit44};

RoadCursor load_cursor(const TableState& state, const CursorFields& fields);
void store_cursor(TableState& state, const CursorFields& fields, const RoadCursor& cursor);
// The cell of the road's last mark.
RoadCell last_cell(const TableState& state, const CursorFields& fields);

// The five road surfaces, main road first.
std::array<RoadSurface*, 5> road_surfaces(TableState& state);
void clear_road_surfaces(TableState& state);

// The start position of every road: all road counters 0, `RG1`, `RG2` on Banker and
// `rg3`..`rg8` on "b". Lists, surfaces, indicators and their tags stay as they are.
void reset_road_counters(TableState& state);

/*
 * Works out the cell of each road's next mark and converts cells to and from their text lines. The
 * step functions take a cursor by value and return the new one, so the caller has to keep the
 * result. The main and derived roads first settle the empty state and then share `run_placement`;
 * the six-row road has its own simpler rule. Only the count tells whether a road is empty.
 */
#include "roads/run_placement.h"

#include "base/number_text.h"

namespace {
constexpr int kMainRoadRows = 9;
constexpr int kDerivedRoadRows = 6;
constexpr int kSixRowRows = 6;
constexpr qsizetype kRowTextLimit = 100;

// An empty road starts before cell (0, 0), and its first mark counts as a change of side.
bool restart_if_empty(RoadCursor& cursor)
{
    if (cursor.count != 0)
        return false;
    // With the forced change of side, `run_placement` raises column and row from -1 to 0, so the
    // first mark lands on (0, 0).
    cursor.column = cursor.row = cursor.depth = -1;
    return true;
}

// Counts a mark one row further down.
RoadCursor step_down(RoadCursor cursor)
{
    cursor.count = wrapping_increment(cursor.count);
    cursor.row = wrapping_increment(cursor.row);
    cursor.depth = wrapping_increment(cursor.depth);
    return cursor;
}
}  // namespace

qint32 wrapping_increment(qint32 value)
{
    // Goes through unsigned because signed overflow is undefined in C++: 2147483647 becomes
    // -2147483648.
    return static_cast<qint32>(static_cast<quint32>(value) + 1u);
}

RoadCursor run_placement(RoadCursor cursor, bool sideChanged, int rows)
{
    // Steps first, so the depth tested below already includes the new mark.
    cursor = step_down(cursor);
    if (cursor.depth >= rows) {
        // With 9 rows, marks 10 and 11 of a run that began at (0, 0) go to (1, 8) and (2, 8). A
        // change of side then starts at (3, 0), right of the tail.
        cursor.row = sideChanged ? 0 : rows - 1;
        cursor.column = wrapping_increment(cursor.column);
        // A depth left at the bottom row makes the next mark of the same side turn right again.
        cursor.depth = cursor.row;
    } else if (sideChanged) {
        cursor.row = 0;
        cursor.column = wrapping_increment(cursor.column);
        cursor.depth = 0;
    }
    return cursor;
}

RoadCursor main_road_step(RoadCursor cursor, bool sideChanged, bool player)
{
    // Unlike an empty road, the new-shoe state keeps the caller's `sideChanged`: a Banker entry
    // without a change starts at (0, 0).
    if (restart_if_empty(cursor)) {
        sideChanged = true;
    } else if (cursor.count == -1) {
        // A Player entry starts one column to the left; its change of side brings it to 0.
        cursor.column = player ? -1 : 0;
        cursor.row = cursor.depth = -1;
        cursor.count = 0;
    }
    return run_placement(cursor, sideChanged, kMainRoadRows);
}

RoadCursor derived_road_step(RoadCursor cursor, bool sideChanged)
{
    if (restart_if_empty(cursor))
        sideChanged = true;
    return run_placement(cursor, sideChanged, kDerivedRoadRows);
}

RoadCursor six_row_step(RoadCursor cursor)
{
    if (cursor.count == 0) {
        // Starts at column 0, not -1, because no change of side adds a column here. Marks 1 to 6
        // fill column 0, and the seventh goes to (1, 0).
        cursor.column = 0;
        cursor.row = cursor.depth = -1;
    }
    cursor = step_down(cursor);
    if (cursor.depth >= kSixRowRows) {
        cursor.row = 0;
        cursor.column = wrapping_increment(cursor.column);
        cursor.depth = 0;
    }
    return cursor;
}

QString coordinate_line(RoadCell cell)
{
    return QString::number(cell.column) + u',' + QString::number(cell.row);
}

CoordinateText split_coordinate_line(const QString& line)
{
    const qsizetype comma = line.indexOf(u',');
    const QString column = comma < 0 ? QString() : line.left(comma);
    // Without a comma the index is -1, so the text is taken from 0 and the whole line becomes the
    // row. "12,3,4" gives "12" and "3,4".
    return {column, line.mid(comma + 1, kRowTextLimit).trimmed()};
}

RoadCell parse_coordinate_line(const QString& line)
{
    const CoordinateText text = split_coordinate_line(line);
    return {to_int32(text.column), to_int32(text.row)};
}

#pragma once

#include <QString>

// Where a road stands: the cell of its last mark, the depth that decides when a run turns
// right (it moves with the row), and the number of marks.
struct RoadCursor {
    qint32 column = 0;
    qint32 row = 0;
    qint32 depth = 0;
    qint32 count = 0;
    bool operator==(const RoadCursor&) const = default;
};

// A cell of a road, as written in its coordinate line.
struct RoadCell {
    qint32 column = 0;
    qint32 row = 0;
    bool operator==(const RoadCell&) const = default;
};

// Counters are 32-bit and never clamped: an increment past the maximum wraps around.
qint32 wrapping_increment(qint32 value);

// The run placement of a road with `rows` rows, shared by the main road and the derived
// roads: counts the mark, goes one row down, turns right along the bottom row when the run
// is as deep as the road, and starts the next column at row 0 when the side changed.
RoadCursor run_placement(RoadCursor cursor, bool sideChanged, int rows);

// One main-road mark (9 rows). `player` is true for a Player entry; a mark count of 0 is an
// empty road and -1 the new-shoe state.
RoadCursor main_road_step(RoadCursor cursor, bool sideChanged, bool player);
// One derived-road mark (6 rows); a mark count of 0 is an empty road.
RoadCursor derived_road_step(RoadCursor cursor, bool sideChanged);
// One six-row mark: every column filled top to bottom, whatever the side.
RoadCursor six_row_step(RoadCursor cursor);

// "column,row" in decimal, as the coordinate lists hold a cell.
QString coordinate_line(RoadCell cell);
// A coordinate line split at its first ",": the column text and the row text (at most 100
// characters, surrounding spaces removed); a line without "," has an empty column text.
struct CoordinateText {
    QString column;
    QString row;
};
CoordinateText split_coordinate_line(const QString& line);
// The cell of a coordinate line; throws ConversionError when a part is not an integer.
RoadCell parse_coordinate_line(const QString& line);

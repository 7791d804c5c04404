/*
 * Pins down the cursor steps that place entries on the roads and the text form of a cell's
 * coordinates. A cursor goes in as four numbers, which the expected values show to be column, row,
 * depth of the current run and entries so far, and the step returns the next cursor. The placement
 * table covers the general rule, the step tests cover the special starts, and the last tests cover
 * writing, splitting and parsing "column,row" lines.
 */
#include "roads/run_placement.h"

#include "base/errors.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct PlacementCase {
    const char* name;
    RoadCursor before;
    // True starts a new column at row 0; false continues the current run.
    bool sideChanged;
    int rows;
    RoadCursor after;
};

class RunPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(RunPlacement, MovesTheCursor)
{
    const PlacementCase& c = GetParam();
    EXPECT_EQ(run_placement(c.before, c.sideChanged, c.rows), c.after);
}

// With 9 rows the bottom row is 8, so a run at depth 8 moves one column right and keeps its depth.
// DeepRun shows that the depth decides, not the row: row 0 with depth 20 lands on row 5 of 6, and
// the depth drops to 5.
INSTANTIATE_TEST_SUITE_P(Roads, RunPlacement,
                         ::testing::Values(PlacementCase{"SameSideGoesDown", {2, 3, 3, 7}, false, 9, {2, 4, 4, 8}},
                                           PlacementCase{"ChangeStartsNextColumn", {2, 3, 3, 7}, true, 9, {3, 0, 0, 8}},
                                           PlacementCase{"BottomTurnsRight", {2, 8, 8, 7}, false, 9, {3, 8, 8, 8}},
                                           PlacementCase{"ChangeAtBottom", {4, 8, 8, 7}, true, 9, {5, 0, 0, 8}},
                                           PlacementCase{"SixRowsBottom", {0, 5, 5, 6}, false, 6, {1, 5, 5, 7}},
                                           // A depth beyond the road keeps turning right along the bottom row.
                                           PlacementCase{"DeepRun", {1, 0, 20, 6}, false, 6, {2, 5, 5, 7}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoadSteps, EmptyRoadStartsAtTheFirstCellWhateverTheSide)
{
    // A count of 0 marks an empty road, so the stale 7, 4, 4 must not leak into the result.
    for (bool changed : {false, true}) {
        EXPECT_EQ(main_road_step({7, 4, 4, 0}, changed, false), (RoadCursor{0, 0, 0, 1}));
        EXPECT_EQ(main_road_step({7, 4, 4, 0}, changed, true), (RoadCursor{0, 0, 0, 1}));
        EXPECT_EQ(derived_road_step({7, 4, 4, 0}, changed), (RoadCursor{0, 0, 0, 1}));
    }
}

// A count of -1 also yields 1 after the step, so it restarts the count instead of adding to it.
TEST(RoadSteps, NewShoeStateGivesPlayerTheColumnBefore)
{
    EXPECT_EQ(main_road_step({7, 4, 4, -1}, false, false), (RoadCursor{0, 0, 0, 1}));
    EXPECT_EQ(main_road_step({7, 4, 4, -1}, true, true), (RoadCursor{0, 0, 0, 1}));
    // Without a change of side a Player entry stays left of the road.
    EXPECT_EQ(main_road_step({7, 4, 4, -1}, false, true), (RoadCursor{-1, 0, 0, 1}));
}

TEST(RoadSteps, SixRowFillsColumnsRegardlessOfSide)
{
    EXPECT_EQ(six_row_step({9, 9, 9, 0}), (RoadCursor{0, 0, 0, 1}));
    EXPECT_EQ(six_row_step({0, 4, 4, 5}), (RoadCursor{0, 5, 5, 6}));
    EXPECT_EQ(six_row_step({0, 5, 5, 6}), (RoadCursor{1, 0, 0, 7}));
}

TEST(RoadSteps, CountersWrapInsteadOfOverflowing)
{
    constexpr qint32 max = std::numeric_limits<qint32>::max();
    EXPECT_EQ(wrapping_increment(max), std::numeric_limits<qint32>::min());
    // A change of side adds one to the column, which wraps just as the counter does.
    EXPECT_EQ(run_placement({max, 0, 0, max}, true, 9).column, std::numeric_limits<qint32>::min());
}

TEST(CoordinateLines, WriteAndRead)
{
    EXPECT_EQ(coordinate_line({12, 8}), "12,8");
    EXPECT_EQ(coordinate_line({-1, 0}), "-1,0");
    EXPECT_EQ(parse_coordinate_line("-1,0"), (RoadCell{-1, 0}));
    EXPECT_EQ(parse_coordinate_line("3, 5 "), (RoadCell{3, 5}));
    // Only the first "," splits.
    EXPECT_THROW(parse_coordinate_line("3,5,1"), ConversionError);
    // Without a comma the whole text becomes the row and the column stays empty, which is no
    // number.
    EXPECT_THROW(parse_coordinate_line("35"), ConversionError);
    EXPECT_THROW(parse_coordinate_line(",5"), ConversionError);
    EXPECT_THROW(parse_coordinate_line("3,"), ConversionError);
    EXPECT_THROW(parse_coordinate_line("3,99999999999"), ConversionError);
}

TEST(CoordinateLines, RowTextIsCutAtOneHundredCharacters)
{
    // The text is 101 characters long, so the cut drops the 2 and trimming the spaces leaves "1".
    const QString row = QString(99, u' ') + "12";
    EXPECT_EQ(split_coordinate_line("1," + row).row, "1");
    EXPECT_EQ(split_coordinate_line("7").column, "");
    EXPECT_EQ(split_coordinate_line("7").row, "7");
}

}  // namespace

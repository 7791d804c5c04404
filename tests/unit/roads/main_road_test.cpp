/*
 * Plays result strings through the form and checks where the marks land on the main road and the
 * six-row road, and when the derived roads begin to fill. The main road has nine rows and opens a
 * column when the side changes; the six-row road ignores sides and fills column after column. Each
 * entry moves shared counters and previous sides in the table state, prepends its coordinate to
 * the lists and then stamps the picture, so lists and drawings are compared separately. Most tests
 * call start_new_shoe first, since the position of a mark depends on those counters.
 */
#include "road_test_support.h"
#include "table_fixture.h"

using artwork::Symbol;

namespace {

// One sequence and the cell each of its results should take, in the same order.
struct MainRoadCase {
    const char* name;
    const char* results;  // oldest first
    std::vector<Cell> cells;
};

class MainRoadSequences : public TableFixture, public ::testing::WithParamInterface<MainRoadCase> {};

TEST_P(MainRoadSequences, MarksLandInTheirCellsAndAreRecorded)
{
    start_new_shoe(s);
    play(form, QString::fromLatin1(GetParam().results));

    const std::vector<Cell>& expected = GetParam().cells;
    EXPECT_EQ(cells_oldest_first(s.mainbox), expected);
    // The drawing has no order, so it is compared as a set. Equality also proves that no extra
    // cell was painted.
    EXPECT_EQ(drawn_cells(s.DrawGrid1), std::set<Cell>(expected.begin(), expected.end()));
}

// A run goes down to row 8, then right along it: ten Bankers end at (1, 8), and a following Player
// opens column 2. A tie takes the next cell of the current run and leaves its side alone, so "BTB"
// stays in column 0 while "BTP" changes column. Super six counts as Banker, so "BS" is one run.
INSTANTIATE_TEST_SUITE_P(
    Roads, MainRoadSequences,
    ::testing::Values(
        MainRoadCase{"Banker", "B", {{0, 0}}}, MainRoadCase{"Player", "P", {{0, 0}}},
        MainRoadCase{"SuperSix", "S", {{0, 0}}}, MainRoadCase{"Tie", "T", {{0, 0}}},
        MainRoadCase{"RunsAndChanges", "BBPPB", {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}}},
        MainRoadCase{"PlayerRunFirst", "PPB", {{0, 0}, {0, 1}, {1, 0}}},
        MainRoadCase{"LongRunTurnsRight",
                     "BBBBBBBBBBP",
                     {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {1, 8}, {2, 0}}},
        MainRoadCase{"TieInsideRun", "BTB", {{0, 0}, {0, 1}, {0, 2}}},
        MainRoadCase{"TieThenChange", "BTP", {{0, 0}, {0, 1}, {1, 0}}},
        MainRoadCase{"TieAfterFirstPlayer", "PTTB", {{0, 0}, {0, 1}, {0, 2}, {1, 0}}},
        MainRoadCase{"TieOnBottomRowGoesRight",
                     "BBBBBBBBBTB",
                     {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {1, 8}, {2, 8}}},
        MainRoadCase{"SuperSixIsBanker", "BSPS", {{0, 0}, {0, 1}, {1, 0}, {2, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs with each of the four results, because the first mark has no predecessor and must not open
// a second column whatever its side.
class FirstMark : public TableFixture, public ::testing::WithParamInterface<char> {};

// An empty road (a reset without a burn step) starts at (0, 0) as the new-shoe state does.
TEST_P(FirstMark, LandsInTheFirstCellOfAnEmptyRoad)
{
    reset_road_counters(s);
    play(form, QString(QChar::fromLatin1(GetParam())));
    EXPECT_EQ(s.mainbox, QStringList{"0,0"});
    EXPECT_EQ(s.mainbox2, QStringList{"0,0"});
    EXPECT_EQ(drawn_cells(s.DrawGrid1), (std::set<Cell>{{0, 0}}));
    EXPECT_EQ(drawn_cells(s.DrawGrid2), (std::set<Cell>{{0, 0}}));
}

TEST_P(FirstMark, LandsInTheFirstCellAfterTheBurnStep)
{
    start_new_shoe(s);
    play(form, QString(QChar::fromLatin1(GetParam())));
    EXPECT_EQ(s.mainbox, QStringList{"0,0"});
    EXPECT_EQ(s.mainbox2, QStringList{"0,0"});
    EXPECT_EQ(s.SpinEdit4, 1);
}

INSTANTIATE_TEST_SUITE_P(Roads, FirstMark, ::testing::Values('B', 'P', 'S', 'T'));

using MainRoad = TableFixture;

TEST_F(MainRoad, SuperSixShowsTheSixDiscOnTheMainRoadAndAPlainDiscOnTheSixRowRoad)
{
    start_new_shoe(s);
    form.Button8Click();

    // The two roads use different symbols and cell sizes for the same result: Image9 at 30 pixels
    // here, Image1 at 20 pixels on the six-row road.
    EXPECT_EQ(cell_image(s.DrawGrid1, 0, 0), stamped_cell(Symbol::Image9, 30));
    EXPECT_EQ(cell_image(s.DrawGrid2, 0, 0), stamped_cell(Symbol::Image1, 20));
    EXPECT_EQ(s.RG1, kBankerSide);
    EXPECT_EQ(s.RG2, kBankerSide);
}

TEST_F(MainRoad, EachEntryStampsItsSymbol)
{
    start_new_shoe(s);
    play(form, "BPTS");
    EXPECT_EQ(cell_image(s.DrawGrid1, 0, 0), stamped_cell(Symbol::Image1, 30));
    EXPECT_EQ(cell_image(s.DrawGrid1, 1, 0), stamped_cell(Symbol::Image2, 30));
    // The tie sits below the Player mark in column 1, and the super six after it is a change of
    // side, so it opens column 2.
    EXPECT_EQ(cell_image(s.DrawGrid1, 1, 1), stamped_cell(Symbol::Image15, 30));
    EXPECT_EQ(cell_image(s.DrawGrid1, 2, 0), stamped_cell(Symbol::Image9, 30));
    EXPECT_EQ(cell_image(s.DrawGrid2, 0, 1), stamped_cell(Symbol::Image2, 20));
    EXPECT_EQ(cell_image(s.DrawGrid2, 0, 2), stamped_cell(Symbol::Image15, 20));
}

TEST_F(MainRoad, TieLeavesBothSidesAsTheyWere)
{
    start_new_shoe(s);
    play(form, "P");
    play(form, "T");
    // A tie that overwrote the side would make the next Player entry look like a change. Only the
    // mark count goes on, to 2.
    EXPECT_EQ(s.RG1, kPlayerSide);
    EXPECT_EQ(s.RG2, kPlayerSide);
    EXPECT_EQ(s.SpinEdit4, 2);
}

TEST_F(MainRoad, EntryRecordsNoResultLetter)
{
    start_new_shoe(s);
    form.Button5Click();
    // The handler writes only the road lists. Results entered through play do appear in
    // gameListBox, so code that calls a handler directly has no letter to redraw or erase.
    EXPECT_TRUE(s.gameListBox.isEmpty());
    EXPECT_EQ(s.mainbox.size(), 1);
}

TEST_F(MainRoad, MarkBeyondTheLastColumnIsRecordedButNotDrawn)
{
    start_new_shoe(s);
    play(form, "B");
    s.SpinEdit1 = 99;
    // With Player as the previous side, the Banker entry below is a change and must leave column
    // 99.
    s.RG1 = s.RG2 = kPlayerSide;
    const QImage before = s.DrawGrid1.picture;

    form.Button4Click();

    EXPECT_EQ(s.mainbox.first(), "100,0");
    // The counters advance even though nothing is drawn, so list and counters stay in step.
    EXPECT_EQ(s.SpinEdit1, 100);
    EXPECT_EQ(s.SpinEdit4, 2);
    EXPECT_EQ(s.DrawGrid1.picture, before);
    // The six-row road still takes its mark.
    EXPECT_EQ(s.mainbox2.first(), "0,1");
}

TEST_F(MainRoad, SixRowRoadFillsColumnsTopToBottom)
{
    start_new_shoe(s);
    play(form, "BTPSBTP");

    // Seven mixed results fill one column of six and start the next: the seventh mark has index 6,
    // which is column 1, row 0.
    const std::vector<Cell> expected{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 0}};
    EXPECT_EQ(cells_oldest_first(s.mainbox2), expected);
    EXPECT_EQ(drawn_cells(s.DrawGrid2), std::set<Cell>(expected.begin(), expected.end()));
    EXPECT_EQ(s.Label1, "1/0-0");
}

TEST_F(MainRoad, SixRowLabelShowsColumnRowAndDepth)
{
    start_new_shoe(s);
    play(form, "BBPPBBPPBB");
    // The tenth mark has index 9: 9 / 6 gives column 1 and the remainder 3 gives the row.
    EXPECT_EQ(s.Label1, "1/3-3");
}

// A sequence with the number of marks it should leave on each derived road.
struct ThresholdCase {
    const char* name;
    const char* results;
    int road1, road2, road3;  // marks on the derived roads
};

class DerivedThresholds : public TableFixture, public ::testing::WithParamInterface<ThresholdCase> {};

// Ties count towards the thresholds but never reach a derived road.
TEST_P(DerivedThresholds, DerivedRoadsStartAboveTheirMarkCounts)
{
    start_new_shoe(s);
    play(form, QString::fromLatin1(GetParam().results));
    EXPECT_EQ(s.subbox2.size(), GetParam().road1);
    EXPECT_EQ(s.subbox22.size(), GetParam().road2);
    EXPECT_EQ(s.subbox222.size(), GetParam().road3);
    // Every derived mark writes a code and a coordinate, so the two lists of a road must have
    // equal length. The counters checked after them must agree as well.
    EXPECT_EQ(s.subbox.size(), s.subbox2.size());
    EXPECT_EQ(s.subboxx.size(), s.subbox22.size());
    EXPECT_EQ(s.subboxxx.size(), s.subbox222.size());
    EXPECT_EQ(s.SpinEdit444, GetParam().road1);
    EXPECT_EQ(s.SpinEdit4444, GetParam().road2);
    EXPECT_EQ(s.SpinEdit44444, GetParam().road3);
}

// The roads start with the 7th, 11th and 16th main-road mark. Sixteen marks without ties give 16 -
// 6 = 10, 16 - 10 = 6 and 16 - 15 = 1. In "BBBBBBT" the seventh mark is a tie and adds nothing,
// but the Player after it is the eighth and does. Fifteen ties open all three roads for the one
// Banker that follows.
INSTANTIATE_TEST_SUITE_P(Roads, DerivedThresholds,
                         ::testing::Values(ThresholdCase{"SixMarks", "BBBBBB", 0, 0, 0},
                                           ThresholdCase{"SeventhMark", "BBBBBBB", 1, 0, 0},
                                           ThresholdCase{"SeventhIsTie", "BBBBBBT", 0, 0, 0},
                                           ThresholdCase{"NextAfterTie", "BBBBBBTP", 1, 0, 0},
                                           ThresholdCase{"TenMarks", "PBPBPBPBPB", 4, 0, 0},
                                           ThresholdCase{"EleventhMark", "PBPBPBPBPBP", 5, 1, 0},
                                           ThresholdCase{"FifteenMarks", "BBBBBBBBBBBBBBB", 9, 5, 0},
                                           ThresholdCase{"SixteenthMark", "BBBBBBBBBBBBBBBP", 10, 6, 1},
                                           ThresholdCase{"TiesCount", "TTTTTTTTTTTTTTTB", 1, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainRoad, SuperSixFeedsTheDerivedRoadsAsBanker)
{
    start_new_shoe(s);
    // Six Players stay below the first threshold, so the super six is the only mark on road 1 and
    // its code shows the side alone.
    play(form, "PPPPPPS");
    EXPECT_EQ(s.subbox, QStringList{"18"});
    EXPECT_EQ(s.rg4, kBankerSide);
}

TEST_F(MainRoad, PlayerFeedsTheDerivedRoadsAsPlayer)
{
    start_new_shoe(s);
    // Sixteen alternating results reach all three roads, the last one with a single mark.
    // Alternation keeps repeats too few for a swap, so the codes are the plain Player ones.
    play(form, "BPBPBPBPBPBPBPBP");
    EXPECT_EQ(s.subbox.first(), "19");
    EXPECT_EQ(s.subboxx.first(), "21");
    EXPECT_EQ(s.subboxxx, QStringList{"23"});
}

}  // namespace

/*
 * Enters marks straight into the three derived roads, without the main road that normally feeds
 * them, and checks cells, codes, symbols and swaps. A road counts entries that repeat the previous
 * side; at its own count it exchanges its two symbols, flips its tag between "banker" and "player"
 * and starts a new column. The lists are kept newest first, so first() is the latest mark. All
 * tests start from reset counters, where the previous side is "b", so a first Banker entry already
 * counts as a repeat and a first Player entry does not.
 */
#include "road_test_support.h"
#include "table_fixture.h"

#include <functional>

using artwork::Symbol;
using artwork::road_symbol;

namespace {

// Derived-road entries driven directly, from the start position (previous sides "b").
class DerivedRoads : public TableFixture {
protected:
    DerivedRoads() { reset_road_counters(s); }

    // 'B' and 'P' entries on road 1, oldest first.
    void road1(const char* sides)
    {
        // Any character other than 'B' is entered as Player, and the handlers run one by one, so
        // each entry sees the counters the one before it left.
        for (const char* side = sides; *side; ++side)
            *side == 'B' ? form.Button11Click() : form.Button12Click();
    }
};

TEST_F(DerivedRoads, FifthRepeatSwapsTheSymbolsAndStartsANewColumn)
{
    road1("BBBB");
    EXPECT_EQ(s.indicatorTag[0], "banker");
    road1("B");

    // The road has six rows, so the fifth mark would still fit at (0, 4). It lands at (1, 0)
    // because the swap opens a new column.
    EXPECT_EQ(cells_oldest_first(s.subbox2), (std::vector<Cell>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}}));
    // The entry that triggers the swap already uses the new symbols: the fifth Banker is recorded
    // as "19", the four before it as "18".
    EXPECT_EQ(s.subbox, (QStringList{"19", "18", "18", "18", "18"}));
    EXPECT_EQ(s.indicatorTag[0], "player");
    EXPECT_EQ(s.Image24_29[0], road_symbol(Symbol::Image19));
    EXPECT_EQ(s.Image24_29[1], road_symbol(Symbol::Image18));
    EXPECT_EQ(cell_image(s.DrawGrid3, 0, 3), stamped_cell(Symbol::Image18, 15));
    EXPECT_EQ(cell_image(s.DrawGrid3, 1, 0), stamped_cell(Symbol::Image19, 15));
    // The swap sets the repeat count back to zero, so the next period is counted from here.
    EXPECT_EQ(s.SpinEdit5, 0);
    // The other roads keep their start position.
    EXPECT_EQ(s.indicatorTag[1], "banker");
    EXPECT_EQ(s.Image24_29[2], road_symbol(Symbol::Image20));
}

TEST_F(DerivedRoads, RepeatsNeedNotBeConsecutive)
{
    // From the start side "b", the entries B B P P B B score repeats at the 1st, 2nd, 4th and 6th.
    // A change of side adds nothing but does not reset the count, which gives 4; one more B makes
    // the fifth repeat.
    road1("BBPPBB");
    EXPECT_EQ(s.indicatorTag[0], "banker");
    EXPECT_EQ(s.SpinEdit5, 4);
    road1("B");

    EXPECT_EQ(s.indicatorTag[0], "player");
    EXPECT_EQ(cells_oldest_first(s.subbox2),
              (std::vector<Cell>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}}));
    EXPECT_EQ(s.subbox, (QStringList{"19", "18", "18", "19", "19", "18", "18"}));
}

TEST_F(DerivedRoads, AfterTheSwapTheSidesDrawTheOtherColours)
{
    road1("BBBBB");
    road1("PB");
    // Newest first, "19" is the Banker and "18" the Player, the reverse of the codes before the
    // swap. Each of the two entries changes side, so they open columns 2 and 3 after the swap mark
    // in column 1.
    EXPECT_EQ(s.subbox.mid(0, 2), (QStringList{"19", "18"}));
    EXPECT_EQ(cell_image(s.DrawGrid3, 2, 0), stamped_cell(Symbol::Image18, 15));
    EXPECT_EQ(cell_image(s.DrawGrid3, 3, 0), stamped_cell(Symbol::Image19, 15));
}

TEST_F(DerivedRoads, AlternatingSidesGiveOneMarkPerColumnAndNeverSwap)
{
    // The first Banker entry follows the start side "b": a repeat, but only one.
    road1("BPBPBPBPBPBP");
    std::vector<Cell> expected;
    QStringList codes;
    for (int column = 0; column < 12; ++column) {
        expected.emplace_back(column, 0);
        // Codes are prepended because the road's list is newest first, while the expected cells
        // run oldest first. Even columns hold Banker ("18"), odd ones Player ("19").
        codes.prepend(column % 2 ? "19" : "18");
    }
    EXPECT_EQ(cells_oldest_first(s.subbox2), expected);
    EXPECT_EQ(s.subbox, codes);
    EXPECT_EQ(s.indicatorTag[0], "banker");
}

TEST_F(DerivedRoads, RoadThreeTurnsRightAtTheBottomThenSwapsAtTheNinthRepeat)
{
    for (int i = 0; i < 8; ++i)
        form.Button15Click();
    // Row 5 is the last row, so the seventh and eighth marks go right along it to columns 1 and 2.
    EXPECT_EQ(cells_oldest_first(s.subbox222),
              (std::vector<Cell>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 5}, {2, 5}}));
    EXPECT_EQ(s.indicatorTag[2], "banker");

    form.Button15Click();
    // The new column starts to the right of the run's tail, not of its first column: the tail
    // ended in column 2, so the mark goes to column 3.
    EXPECT_EQ(s.subbox222.first(), "3,0");
    EXPECT_EQ(s.subboxxx.first(), "23");
    EXPECT_EQ(s.subboxxx.mid(1), QStringList(8, "22"));
    EXPECT_EQ(cell_image(s.DrawGrid5, 3, 0), stamped_cell(Symbol::Image23, 15));
    EXPECT_EQ(s.indicatorTag[2], "player");
}

TEST_F(DerivedRoads, RoadTwoSwapsAtTheSeventhRepeat)
{
    for (int i = 0; i < 6; ++i)
        form.Button14Click();  // the first follows "b": no repeat
    EXPECT_EQ(s.indicatorTag[1], "banker");
    // The seventh click is only the sixth repeat, so the tag holds. The eighth click is the
    // seventh repeat and swaps.
    form.Button14Click();
    EXPECT_EQ(s.indicatorTag[1], "banker");
    form.Button14Click();
    EXPECT_EQ(s.indicatorTag[1], "player");
    EXPECT_EQ(s.subboxx.first(), "20");
    // Seven marks fill (0, 0) to (0, 5) and then (1, 5), so the swap mark opens column 2.
    EXPECT_EQ(s.subbox22.first(), "2,0");
    EXPECT_EQ(s.Image24_29[3], road_symbol(Symbol::Image20));
}

TEST_F(DerivedRoads, EachRoadSwapsBackAfterItsSecondPeriod)
{
    // One side entered again and again: the clicks to the first swap (the first entry of road 2's
    // side is no repeat of the start side), then the road's period of repeats to swap back.
    const struct {
        int road;
        void (TForm1::*enter)();
        int toFirstSwap;
        int period;
    } roads[] = {
        {0, &TForm1::Button11Click, 5, 5}, {1, &TForm1::Button14Click, 8, 7}, {2, &TForm1::Button15Click, 9, 9}};
    for (const auto& r : roads) {
        SCOPED_TRACE(testing::Message() << "road " << r.road);
        // Each road owns two neighbouring symbols, Banker's at 2 * road and Player's after it:
        // road 1 uses indexes 2 and 3. They are copied before the first click so that the second
        // swap can be shown to restore both.
        const QImage bankerSymbol = s.Image24_29[2 * r.road], playerSymbol = s.Image24_29[2 * r.road + 1];
        for (int i = 0; i < r.toFirstSwap; ++i)
            (form.*r.enter)();
        EXPECT_EQ(s.indicatorTag[r.road], "player");
        // Stops one entry short of the period, to show that the road does not swap back early. For
        // road 1 the full count is 8 + 7 = 15 clicks.
        for (int i = 0; i < r.period - 1; ++i)
            (form.*r.enter)();
        EXPECT_EQ(s.indicatorTag[r.road], "player");
        (form.*r.enter)();
        EXPECT_EQ(s.indicatorTag[r.road], "banker");
        EXPECT_EQ(s.Image24_29[2 * r.road], bankerSymbol);
        EXPECT_EQ(s.Image24_29[2 * r.road + 1], playerSymbol);
    }
}

// A game saved with swapped symbols comes back with the tag "banker": the pictures are drawn
// as shown, the codes recorded as if unswapped, until the next swap sets both straight.
TEST_F(DerivedRoads, RestoredSwappedPicturesAreDrawnWhileCodesFollowTheTag)
{
    s.Image24_29[0] = road_symbol(Symbol::Image19);
    s.Image24_29[1] = road_symbol(Symbol::Image18);

    form.Button11Click();
    EXPECT_EQ(cell_image(s.DrawGrid3, 0, 0), stamped_cell(Symbol::Image19, 15));
    EXPECT_EQ(s.subbox, QStringList{"18"});

    // The swap sets the pictures from the new tag and does not merely exchange them. An exchange
    // would turn the restored Image19 back into Image18 here.
    road1("BBBB");  // fifth repeat
    EXPECT_EQ(s.indicatorTag[0], "player");
    EXPECT_EQ(s.Image24_29[0], road_symbol(Symbol::Image19));
    EXPECT_EQ(s.subbox.first(), "19");
}

TEST_F(DerivedRoads, MarkBeyondTheLastColumnIsRecordedButNotDrawn)
{
    form.Button11Click();
    // Moves the column counter to the last column, 99, so that the following change of side asks
    // for column 100.
    s.SpinEdit111 = 99;
    const QImage before = s.DrawGrid3.picture;
    form.Button12Click();
    EXPECT_EQ(s.subbox2.first(), "100,0");
    EXPECT_EQ(s.subbox.first(), "19");
    EXPECT_EQ(s.DrawGrid3.picture, before);
}

// One blank-advance handler with its limits: the tag still reads "banker" after toPlayerAt
// advances and flips on the next one, then flips back after toBankerAt more.
struct BlankAdvanceCase {
    const char* name;
    TForm1::Handler advance;
    int road;
    int toPlayerAt;
    int toBankerAt;
    // A pointer to member, so one test body can read whichever counter belongs to the road under
    // test.
    qint32 TableState::*markCount;
};

class BlankAdvance : public TableFixture, public ::testing::WithParamInterface<BlankAdvanceCase> {
protected:
    BlankAdvance() { reset_road_counters(s); }
    void advance(int times)
    {
        for (int i = 0; i < times; ++i)
            (form.*GetParam().advance)();
    }
};

// The first blank advance follows the start side "b", so repeats begin with the second.
TEST_P(BlankAdvance, SwapsAtItsOwnCountsAndRecordsNothing)
{
    const BlankAdvanceCase& c = GetParam();
    // For china1, five advances hold four repeats and the sixth brings the fifth, which swaps; six
    // more swap back. For china2 and china3 the swaps come after 6 and 7, and after 8 and 9
    // repeats, so these counts are not simply those of the marked entries.
    advance(c.toPlayerAt);
    EXPECT_EQ(s.indicatorTag[c.road], "banker");
    advance(1);
    EXPECT_EQ(s.indicatorTag[c.road], "player");
    advance(c.toBankerAt - 1);
    EXPECT_EQ(s.indicatorTag[c.road], "player");
    advance(1);
    EXPECT_EQ(s.indicatorTag[c.road], "banker");

    // Every advance moves the mark counter although no list gains a line: china1 ends at 5 + 1 + 6
    // = 12.
    EXPECT_EQ(s.*c.markCount, c.toPlayerAt + 1 + c.toBankerAt);
    EXPECT_TRUE(s.subbox.isEmpty() && s.subbox2.isEmpty() && s.subboxx.isEmpty() && s.subbox22.isEmpty() &&
                s.subboxxx.isEmpty() && s.subbox222.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Roads, BlankAdvance,
    ::testing::Values(BlankAdvanceCase{"china1", &TForm1::china1Click, 0, 5, 6, &TableState::SpinEdit444},
                      BlankAdvanceCase{"china2", &TForm1::china2Click, 1, 6, 7, &TableState::SpinEdit4444},
                      BlankAdvanceCase{"china3", &TForm1::china3Click, 2, 8, 9, &TableState::SpinEdit44444}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DerivedRoads, BlankAdvanceDrawsTheBlankPictureAndCountsAsPlayer)
{
    road1("B");
    form.china1Click();
    EXPECT_EQ(cell_image(s.DrawGrid3, 1, 0), stamped_cell(Symbol::empty_img, 15));
    EXPECT_EQ(s.rg4, kPlayerSide);
    // The Player entry goes below the blank cell at (1, 0), which shows that the advance moved the
    // position and the previous side as a real Player mark would.
    road1("P");
    EXPECT_EQ(s.subbox2.first(), "1,1");
}

}  // namespace

/*
 * Checks what happens to the five road pictures and their lists after the marks are entered:
 * redraw, erase, clear, blank advance, save and restore. Redraw wipes all five surfaces and
 * repaints the main road alone, pairing the letters in gameListBox with the coordinates in
 * mainbox, oldest first. Erase shortens the lists and redraws but leaves the position counters
 * untouched, so later entries continue from the erased mark. Saving writes the grids as shown, and
 * a saved picture can be painted back onto its surface.
 */
#include "road_test_support.h"
#include "table_fixture.h"

#include "base/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using artwork::Symbol;

namespace {

class RoadPictures : public TableFixture {
protected:
    RoadPictures() { start_new_shoe(s); }

    // Proves both halves of a redraw: the main road shows exactly these cells, and the other four
    // surfaces are blank even if their lists still hold marks.
    void expect_only_main_road_cells(const std::set<Cell>& cells)
    {
        EXPECT_EQ(drawn_cells(s.DrawGrid1), cells);
        for (RoadSurface* surface : {&s.DrawGrid2, &s.DrawGrid3, &s.DrawGrid4, &s.DrawGrid5})
            EXPECT_TRUE(is_blank(*surface));
    }
};

TEST_F(RoadPictures, RedrawWithoutResultsClearsEveryRoad)
{
    play(form, "BBBBBBBBPPPPPPPPBBBB");
    // Only the letters go; the coordinates stay in mainbox. Redraw is driven by the letters, so it
    // has nothing to paint.
    s.gameListBox.clear();
    form.draw_allClick();
    for (RoadSurface* surface : road_surfaces(s))
        EXPECT_TRUE(is_blank(*surface));
}

TEST_F(RoadPictures, RedrawPaintsTheMainRoadFromItsLists)
{
    play(form, "BBP");
    ASSERT_EQ(s.gameListBox, (QStringList{"P", "B", "B"}));
    ASSERT_EQ(s.mainbox, (QStringList{"1,0", "0,1", "0,0"}));

    form.draw_allClick();

    expect_only_main_road_cells({{0, 0}, {0, 1}, {1, 0}});
    EXPECT_EQ(cell_image(s.DrawGrid1, 0, 0), stamped_cell(Symbol::Image1, 30));
    EXPECT_EQ(cell_image(s.DrawGrid1, 0, 1), stamped_cell(Symbol::Image1, 30));
    EXPECT_EQ(cell_image(s.DrawGrid1, 1, 0), stamped_cell(Symbol::Image2, 30));
}

TEST_F(RoadPictures, RedrawUsesEachLettersSymbolAndSkipsOtherText)
{
    s.gameListBox = {"X", "T", "S"};
    // Blanks around the numbers are tolerated, so the second line reads as (1, 1). "X" has no
    // symbol, so (2, 0) stays empty without raising an error.
    s.mainbox = {"2,0", " 1 ,  1 ", "0,0"};
    form.draw_allClick();
    EXPECT_EQ(drawn_cells(s.DrawGrid1), (std::set<Cell>{{0, 0}, {1, 1}}));
    EXPECT_EQ(cell_image(s.DrawGrid1, 0, 0), stamped_cell(Symbol::Image9, 30));
    EXPECT_EQ(cell_image(s.DrawGrid1, 1, 1), stamped_cell(Symbol::Image15, 30));
}

TEST_F(RoadPictures, RedrawStopsAtABadCoordinateLineKeepingEarlierMarks)
{
    s.gameListBox = {"B", "B", "B"};
    // The lists are walked from the last line to the first. (0, 0) is therefore painted before
    // "0,x" stops the redraw, and (0, 2) is never reached.
    s.mainbox = {"0,2", "0,x", "0,0"};
    EXPECT_THROW(form.draw_allClick(), ConversionError);
    EXPECT_EQ(drawn_cells(s.DrawGrid1), (std::set<Cell>{{0, 0}}));

    // A line without a comma fails in the same way as one with a bad number.
    s.mainbox = {"0,2", "1", "0,0"};
    EXPECT_THROW(form.draw_allClick(), ConversionError);
}

TEST_F(RoadPictures, RedrawWithAShortCoordinateListClearsAndDrawsNothing)
{
    play(form, "BBP");
    // Leaves three letters but two coordinates. The walk starts at the oldest letter, index 2,
    // which has no partner, so it fails before the first mark but after the surfaces were cleared.
    s.mainbox.removeLast();
    EXPECT_THROW(form.draw_allClick(), ListIndexError);
    for (RoadSurface* surface : road_surfaces(s))
        EXPECT_TRUE(is_blank(*surface));
}

// The entry made after the erase and the cell it should take.
struct EraseFollowUp {
    const char* name;
    const char* next;
    const char* cell;
};

class EraseThenEnter : public RoadPictures, public ::testing::WithParamInterface<EraseFollowUp> {};

// The counters still describe the erased mark, so its cell stays empty.
TEST_P(EraseThenEnter, NextEntryGoesAfterTheErasedCell)
{
    play(form, "BBP");
    form.Button24Click();

    EXPECT_EQ(s.gameListBox, (QStringList{"B", "B"}));
    EXPECT_EQ(s.mainbox, (QStringList{"0,1", "0,0"}));
    EXPECT_EQ(s.mainbox2, (QStringList{"0,1", "0,0"}));
    // The erase repaints as a redraw does, so the six-row picture is blank although its list still
    // holds two marks.
    expect_only_main_road_cells({{0, 0}, {0, 1}});

    // The counters still say column 1, row 0, side Player. Another Player therefore goes below, to
    // (1, 1), and a Banker opens column 2; neither fills the gap at (1, 0).
    play(form, GetParam().next);
    EXPECT_EQ(s.mainbox.first(), GetParam().cell);
    EXPECT_EQ(drawn_cells(s.DrawGrid1).count({1, 0}), 0u);
}

INSTANTIATE_TEST_SUITE_P(Roads, EraseThenEnter,
                         ::testing::Values(EraseFollowUp{"Player", "P", "1,1"}, EraseFollowUp{"Banker", "B", "2,0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoadPictures, EraseOfATieLeavesTheDerivedRoadLists)
{
    // The seventh and eighth Banker reach road 1, which gives it two marks. The tie adds none, so
    // erasing it must not take one away.
    play(form, "BBBBBBBBT");
    const QStringList derived[] = {s.subbox, s.subbox2, s.subboxx, s.subbox22, s.subboxxx, s.subbox222};
    ASSERT_EQ(s.subbox.size(), 2);

    form.Button24Click();

    EXPECT_EQ(s.gameListBox.size(), 8);
    EXPECT_EQ(s.mainbox.size(), 8);
    EXPECT_EQ(s.mainbox2.size(), 8);
    const QStringList after[] = {s.subbox, s.subbox2, s.subboxx, s.subbox22, s.subboxxx, s.subbox222};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(after[i], derived[i]);
}

TEST_F(RoadPictures, EraseOfABankerOrPlayerResultShortensEveryRoadList)
{
    play(form, "BBBBBBBBBBBBBBBBBP");  // three marks on each derived road
    ASSERT_EQ(s.subbox222.size(), 3);
    form.Button24Click();
    EXPECT_EQ(s.gameListBox.first(), "B");
    // Seventeen Bankers remain: nine down column 0, then eight to the right along the bottom row,
    // ending at (8, 8).
    EXPECT_EQ(s.mainbox.first(), "8,8");
    EXPECT_EQ(s.mainbox2.size(), 17);
    // Eighteen results gave the derived roads 18 - 6 = 12, 18 - 10 = 8 and 18 - 15 = 3 marks. Each
    // loses one, in its code list and its coordinate list alike.
    EXPECT_EQ(s.subbox.size(), 11);
    EXPECT_EQ(s.subbox2.size(), 11);
    EXPECT_EQ(s.subboxx.size(), 7);
    EXPECT_EQ(s.subbox22.size(), 7);
    EXPECT_EQ(s.subbox222.size(), 2);
    EXPECT_EQ(s.subboxxx.size(), 2);
}

TEST_F(RoadPictures, EraseKeepsTheLastLineOfEachList)
{
    play(form, "B");
    form.Button24Click();
    // A list with a single line is not shortened, so the only result survives the erase and is
    // painted again.
    EXPECT_EQ(s.gameListBox, QStringList{"B"});
    EXPECT_EQ(s.mainbox, QStringList{"0,0"});
    EXPECT_EQ(s.mainbox2, QStringList{"0,0"});
    EXPECT_EQ(drawn_cells(s.DrawGrid1), (std::set<Cell>{{0, 0}}));
}

TEST_F(RoadPictures, EraseOfAnEmptyRecordChangesNothing)
{
    play(form, "BP");
    s.gameListBox.clear();
    const QImage before = s.DrawGrid1.picture;
    // The missing letter is noticed before any list or picture is touched, so a failed erase
    // leaves the coordinates and the drawing as they were.
    EXPECT_THROW(form.Button24Click(), ListIndexError);
    EXPECT_EQ(s.mainbox.size(), 2);
    EXPECT_EQ(s.mainbox2.size(), 2);
    EXPECT_EQ(s.DrawGrid1.picture, before);
}

TEST_F(RoadPictures, ClearingTheListsKeepsSurfacesAndCounters)
{
    play(form, "BBBBBBBBBBBBBBBBP");
    const QImage before = s.DrawGrid3.picture;
    form.Button25Click();
    for (const QStringList* list : {&s.gameListBox, &s.mainbox, &s.mainbox2, &s.subbox, &s.subbox2, &s.subboxx,
                                    &s.subbox22, &s.subboxxx, &s.subbox222})
        EXPECT_TRUE(list->isEmpty());
    EXPECT_EQ(s.DrawGrid3.picture, before);
    // With the count still at 17, a later entry would be placed and fed to the derived roads as
    // the eighteenth mark, not as the first of a new record.
    EXPECT_EQ(s.SpinEdit4, 17);
}

TEST_F(RoadPictures, MainRoadBlankAdvanceMovesLikeAPlayerEntryWithoutALine)
{
    play(form, "B");
    form.draw_mainClick();
    EXPECT_EQ(s.mainbox, QStringList{"0,0"});
    EXPECT_EQ(s.RG2, kPlayerSide);
    EXPECT_EQ(cell_image(s.DrawGrid1, 1, 0), stamped_cell(Symbol::empty_img, 30));
    // The six-row road takes no part in this advance; it has its own, draw_sixClick.
    EXPECT_EQ(s.mainbox2.size(), 1);
    play(form, "P");
    // The blank took (1, 0) as a Player, so a real Player continues that column instead of opening
    // one.
    EXPECT_EQ(s.mainbox.first(), "1,1");
}

TEST_F(RoadPictures, SixRowBlankAdvanceMovesWithoutALine)
{
    play(form, "B");
    form.draw_sixClick();
    EXPECT_EQ(s.mainbox2, QStringList{"0,0"});
    // The label still describes the first mark: the blank advance moves the position but does not
    // refresh the text.
    EXPECT_EQ(s.Label1, "0/0-0");
    EXPECT_EQ(cell_image(s.DrawGrid2, 0, 1), stamped_cell(Symbol::empty_img, 20));
    play(form, "B");
    EXPECT_EQ(s.mainbox2.first(), "0,2");
}

TEST_F(RoadPictures, NewestCoordinateGoesIntoTheTestCaption)
{
    s.mainbox = {"12, 8 ", "0,0"};
    form.Button26Click();
    // Only the first line is used, and its blanks are dropped: "12, 8 " becomes "12,8".
    EXPECT_EQ(s.Button26Caption, "12,8");
    s.mainbox.clear();
    EXPECT_THROW(form.Button26Click(), ListIndexError);
}

TEST_F(RoadPictures, SavedPicturesReadBackAsTheGridsShowThem)
{
    play(form, "BBPPTSBBBBBBBBBBBBPBPPPP");
    form.save_picClick();
    const char* files[] = {"grd1.bmp", "grd2.bmp", "grd3.bmp", "grd4.bmp", "grd5.bmp"};
    const auto surfaces = road_surfaces(s);
    for (int k = 0; k < 5; ++k) {
        const QImage saved(form.gameFile(files[k]));
        ASSERT_FALSE(saved.isNull()) << files[k];
        // Reading a file may yield another pixel format, so both sides are brought to RGB32 before
        // comparing. The file must match the visible grid with its lines, not the wider surface
        // behind it.
        EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), grid_picture(*surfaces[k])) << files[k];
    }
}

TEST_F(RoadPictures, SavingOverEarlierPicturesReplacesThem)
{
    form.save_picClick();
    QFile larger(form.gameFile("grd2.bmp"));
    ASSERT_TRUE(larger.open(QIODevice::WriteOnly));
    // Writes 4 MiB of filler, far more than the picture needs, so that a save which overwrote only
    // the beginning would leave a long tail.
    larger.write(QByteArray(4 << 20, 'x'));
    larger.close();

    play(form, "P");
    form.save_picClick();
    EXPECT_EQ(QImage(form.gameFile("grd1.bmp")).convertToFormat(QImage::Format_RGB32), grid_picture(s.DrawGrid1));
    EXPECT_EQ(QImage(form.gameFile("grd2.bmp")).convertToFormat(QImage::Format_RGB32), grid_picture(s.DrawGrid2));
    // Reading the picture back could miss leftover bytes after the image data; the size check
    // catches them.
    EXPECT_LT(QFileInfo(form.gameFile("grd2.bmp")).size(), 1 << 20);
}

// The five pictures are saved together: one that cannot be written fails them all.
TEST_F(RoadPictures, PictureThatCannotBeWrittenFailsTheWholeSave)
{
    // A folder with the picture's name blocks the write for every user, where a missing permission
    // would not stop an administrator.
    ASSERT_TRUE(QDir(form.gameFolder()).mkdir("grd3.bmp"));
    try {
        form.save_picClick();
        // Reached only if nothing was thrown. The try block is used because the message has to be
        // examined as well.
        ADD_FAILURE() << "the save went on";
    } catch (const TovixError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("파일을 저장할 수 없습니다: grd3.bmp ("))) << e.what();
    }
    // The first two pictures come before the blocked one in the order of names, yet they must not
    // be left behind either.
    EXPECT_FALSE(QFile::exists(form.gameFile("grd1.bmp")));
    EXPECT_FALSE(QFile::exists(form.gameFile("grd2.bmp")));
    EXPECT_FALSE(QFile::exists(form.gameFile("grd4.bmp")));
    EXPECT_FALSE(QFile::exists(form.gameFile("grd5.bmp")));
}

TEST_F(RoadPictures, RestoredPictureIsPaintedStretchedOverTheGrid)
{
    play(form, "BBPPB");
    form.save_picClick();
    const QImage saved(form.gameFile("grd1.bmp"));
    clear_surface(s.DrawGrid1);
    paint_stretched(s.DrawGrid1, saved);
    // The saved picture already contains the dotted lines. It is painted at its own size and the
    // grid draws its lines over the same pixels, so the result is identical.
    EXPECT_EQ(grid_picture(s.DrawGrid1), saved.convertToFormat(QImage::Format_RGB32));
}

}  // namespace

/*
 * Tests the drawing layer below the roads, without a form: a surface of 100 columns is stamped
 * cell by cell, cleared, shown through a grid of its own size and painted over with a stored
 * picture. Two helpers build a symbol with a transparent corner and the cell it should produce, so
 * that scaling, placement and background are compared pixel by pixel. Surface and grid sizes are
 * independent: the grid may show less than the surface or reach beyond it.
 */
#include "road_test_support.h"
#include "table_fixture.h"

#include <QPainter>

namespace {

// A 30 x 30 symbol with a transparent corner and two colours, so scaling and placement show.
QImage test_symbol()
{
    QImage symbol(30, 30, QImage::Format_ARGB32_Premultiplied);
    symbol.fill(Qt::transparent);
    QPainter painter(&symbol);
    painter.fillRect(0, 0, 15, 30, Qt::red);
    // Starts at row 10, which leaves the upper right 15 x 10 pixels transparent. That corner
    // reveals what lies under the symbol.
    painter.fillRect(15, 10, 15, 20, Qt::blue);
    return symbol;
}

// What a cell of `size` pixels shows for `symbol`: smoothly scaled over white.
QImage expected_cell(const QImage& symbol, int size)
{
    QImage cell(size, size, QImage::Format_RGB32);
    // White stands for a blank cell, and the transparent corner must show it after scaling.
    cell.fill(Qt::white);
    QPainter painter(&cell);
    painter.drawImage(0, 0, symbol.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return cell;
}

class SurfaceStamping : public ::testing::TestWithParam<int> {
protected:
    // The plain TEST cases below have no fixture and make this call themselves.
    void SetUp() override { ensure_qt_app(); }
};

TEST_P(SurfaceStamping, SymbolFillsExactlyItsCell)
{
    const int size = GetParam();
    RoadSurface surface = make_road_surface(6, size, {300, 6 * size});
    stamp_cell(surface, 3, 2, test_symbol());

    EXPECT_EQ(cell_image(surface, 3, 2), expected_cell(test_symbol(), size));
    // The neighbours must stay untouched, so a symbol scaled one pixel too large would fail here.
    EXPECT_EQ(drawn_cells(surface), (std::set<Cell>{{3, 2}}));
}

// These are the cell sizes of the roads. At 30 the symbol keeps its size; 20 and 15 shrink it.
INSTANTIATE_TEST_SUITE_P(Roads, SurfaceStamping, ::testing::Values(15, 20, 30));

TEST(RoadSurface, StampReplacesWhatTheCellHeld)
{
    ensure_qt_app();
    RoadSurface surface = make_road_surface(6, 20, {549, 120});
    QImage full(30, 30, QImage::Format_RGB32);
    full.fill(Qt::black);
    // A black cell comes first, so black would shine through the transparent corner if stamping
    // did not blank the cell beforehand.
    stamp_cell(surface, 0, 0, full);
    stamp_cell(surface, 0, 0, test_symbol());
    EXPECT_EQ(cell_image(surface, 0, 0), expected_cell(test_symbol(), 20));
}

TEST(RoadSurface, NonSquareSymbolIsCentred)
{
    ensure_qt_app();
    RoadSurface surface = make_road_surface(1, 30, {30, 30});
    QImage bar(30, 10, QImage::Format_RGB32);
    bar.fill(Qt::green);
    stamp_cell(surface, 0, 0, bar);
    // The 30 x 10 bar keeps its proportions and covers rows 10 to 19, so row 15 is green while
    // rows 5 and 25 stay white.
    EXPECT_EQ(surface.picture.pixel(15, 15), qRgb(0, 255, 0));
    EXPECT_EQ(surface.picture.pixel(15, 5), qRgb(255, 255, 255));
    EXPECT_EQ(surface.picture.pixel(15, 25), qRgb(255, 255, 255));
}

TEST(RoadSurface, CellsOutsideTheSurfaceAreNotDrawn)
{
    ensure_qt_app();
    RoadSurface surface = make_road_surface(6, 15, {904, 90});
    // Covers one step outside each edge, since valid columns are 0 to 99 and valid rows 0 to 5.
    // Such cells are ignored without an error.
    for (const Cell& cell : {Cell{-1, 0}, Cell{100, 0}, Cell{0, -1}, Cell{0, 6}, Cell{1000, 1000}})
        stamp_cell(surface, cell.first, cell.second, test_symbol());
    EXPECT_TRUE(is_blank(surface));

    stamp_cell(surface, 99, 5, test_symbol());
    EXPECT_EQ(drawn_cells(surface), (std::set<Cell>{{99, 5}}));
}

TEST(RoadSurface, ClearBlanksEveryCell)
{
    ensure_qt_app();
    RoadSurface surface = make_road_surface(9, 30, {1483, 278});
    stamp_cell(surface, 5, 5, test_symbol());
    clear_surface(surface);
    EXPECT_TRUE(is_blank(surface));
}

TEST(RoadSurface, GridPictureShowsTheLeftmostPartWithDottedCellLines)
{
    ensure_qt_app();
    RoadSurface surface = make_road_surface(6, 20, {549, 125});
    stamp_cell(surface, 1, 0, test_symbol());
    // Column 40 starts at x = 800, to the right of the 549 pixels shown.
    stamp_cell(surface, 40, 0, test_symbol());  // beyond the visible width
    const QImage picture = grid_picture(surface);

    ASSERT_EQ(picture.size(), QSize(549, 125));
    // The mark's inside is copied; the right and bottom cell edges carry every other dot.
    EXPECT_EQ(picture.copy(20, 0, 19, 19), cell_image(surface, 1, 0).copy(0, 0, 19, 19));
    const QRgb blank = qRgb(255, 255, 255);
    // x = 19 is the last pixel of column 0. The dot at y = 1 is set and the one at y = 2 is not;
    // the bottom edge follows the same pattern.
    EXPECT_NE(picture.pixel(19, 1), blank);
    EXPECT_EQ(picture.pixel(19, 2), blank);
    EXPECT_NE(picture.pixel(1, 19), blank);
    EXPECT_EQ(picture.pixel(2, 19), blank);
    EXPECT_EQ(picture.pixel(5, 5), blank);
    // Below the last row the grid is empty.
    for (int x = 0; x < 549; ++x)
        ASSERT_EQ(picture.pixel(x, 122), blank) << x;
}

TEST(RoadSurface, GridWiderThanTheSurfaceShowsBlankBeyondIt)
{
    ensure_qt_app();
    // A hundred columns of 30 pixels make a surface 3000 wide, so x = 3050 lies inside the grid
    // but past the surface.
    RoadSurface surface = make_road_surface(9, 30, {3100, 278});
    const QImage picture = grid_picture(surface);
    EXPECT_EQ(picture.pixel(3050, 100), qRgb(255, 255, 255));
}

TEST(RoadSurface, RestoredPictureIsStretchedOverTheGridOnly)
{
    ensure_qt_app();
    RoadSurface surface = make_road_surface(6, 15, {904, 90});
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(Qt::blue);
    paint_stretched(surface, small);
    EXPECT_EQ(surface.picture.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(surface.picture.pixel(903, 89), qRgb(0, 0, 255));
    // The surface is 1500 pixels wide, the grid 904. The stretched picture ends at x = 903, and
    // the hidden part keeps its white.
    EXPECT_EQ(surface.picture.pixel(904, 0), qRgb(255, 255, 255));

    paint_stretched(surface, QImage());  // an empty picture file paints nothing
    EXPECT_EQ(surface.picture.pixel(0, 0), qRgb(0, 0, 255));
}

}  // namespace

/*
 * Checks the drawn pictures through their pixels: size, clear corners, colours, differences from
 * one another, and reuse of a picture already made. hue_of reduces a pixel to a clear colour or
 * none, and the counting and measuring helpers build on it to turn a picture into numbers. The
 * side felt tests take the 449 x 288 felt as their reference and hold the other sizes to its edge,
 * corners and caption shape. Inputs that name no picture, or an empty size, must give a null
 * image.
 */
#include "assets/artwork.h"
#include "game/cards.h"
#include "table_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
using artwork::Symbol;

enum class Hue { Red, Green, Blue, None };

// The hue a pixel clearly shows, or None for white, grey, black and faint pixels.
Hue hue_of(QRgb pixel)
{
    // Leaves out the half-transparent pixels that smoothing puts along an outline.
    if (qAlpha(pixel) < 200)
        return Hue::None;
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    // Red must lead both other channels by more than 60. A gold such as (200, 150, 40) fails,
    // since 200 is not above 150 + 60, and it matches neither green nor blue, so it counts as
    // None.
    if (r > g + 60 && r > b + 60)
        return Hue::Red;
    // The margin over blue is smaller than the one over red, so a bluish green such as (0, 100,
    // 60) still counts as green: 100 > 50 and 100 > 90.
    if (g > r + 50 && g > b + 30)
        return Hue::Green;
    if (b > r + 60 && b > g + 30)
        return Hue::Blue;
    return Hue::None;
}

int count_hue(const QImage& image, Hue hue, QRect area)
{
    int count = 0;
    // QRect's bottom and right are the last row and column inside it, hence <=. The area has to
    // lie within the image, as nothing here clips it.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += hue_of(image.pixel(x, y)) == hue;
    return count;
}

Hue dominant_hue(const QImage& image)
{
    Hue best = Hue::None;
    int most = 0;
    for (Hue hue : {Hue::Red, Hue::Green, Hue::Blue}) {
        const int count = count_hue(image, hue, image.rect());
        // A tie keeps the earlier colour in the order red, green, blue, and a picture without
        // clear colour stays None.
        if (count > most) {
            most = count;
            best = hue;
        }
    }
    return best;
}

bool is_red_suit(int code)
{
    // The suit is the leading digit in both code forms: 35 gives 3 and 203 gives 2, both red,
    // while 40 gives 4 and is black.
    const int suit = code >= 100 ? code / 100 : code / 10;
    return suit == 2 || suit == 3;
}

class ArtworkTest : public ::testing::Test {
protected:
    void SetUp() override { ensure_qt_app(); }
};

TEST_F(ArtworkTest, EveryFaceIsCardSizedWithClearCornersAndDiffersFromAllOthersAndTheBack)
{
    const QImage back = artwork::card_back();
    ASSERT_EQ(back.size(), QSize(84, 112));
    std::vector<QImage> faces;
    for (int code : master_deck()) {
        const QImage face = artwork::card_face(code);
        ASSERT_EQ(face.size(), QSize(84, 112)) << code;
        EXPECT_EQ(qAlpha(face.pixel(0, 0)), 0) << code;
        // The middle of the top edge, just inside the card; qRgb sets full alpha, so the paper
        // must be opaque as well as white.
        EXPECT_EQ(face.pixel(42, 3), qRgb(255, 255, 255)) << code;
        EXPECT_NE(face, back) << code;
        // Comparing with all earlier faces covers every pair. It also means a code listed twice in
        // master_deck would fail.
        for (const QImage& earlier : faces)
            EXPECT_NE(face, earlier) << code;
        faces.push_back(face);
    }
}

TEST_F(ArtworkTest, PipCardsPrintHeartsAndDiamondsRedAndClubsAndSpadesBlack)
{
    for (int code : master_deck()) {
        // Court cards have three-digit codes such as 203 and are left out, so this test sets no
        // rule for the colours of their pictures.
        if (code > 100)
            continue;
        const int red = count_hue(artwork::card_face(code), Hue::Red, QRect(0, 0, 84, 112));
        if (is_red_suit(code)) {
            EXPECT_GT(red, 150) << code;
        } else {
            EXPECT_EQ(red, 0) << code;
        }
    }
}

TEST_F(ArtworkTest, CodesThatNameNoCardHaveNoFace)
{
    // The values sit just outside the valid codes: 9 is below the first suit's 10, 50 and 500
    // would be a fifth suit, and 104 and 404 come one after the third court card.
    for (int code : {0, 9, 50, 100, 104, 404, -11, 110, 500})
        EXPECT_TRUE(artwork::card_face(code).isNull()) << code;
}

TEST_F(ArtworkTest, PicturesAreMadeOnceAndSharedAfterwards)
{
    // A QImage drawn anew gets a new cache key even when its pixels are identical, so equal keys
    // prove that both calls returned the same shared data and not merely equal pictures.
    EXPECT_EQ(artwork::card_face(35).cacheKey(), artwork::card_face(35).cacheKey());
    EXPECT_EQ(artwork::card_back().cacheKey(), artwork::card_back().cacheKey());
    EXPECT_EQ(artwork::road_symbol(Symbol::Image9).cacheKey(), artwork::road_symbol(Symbol::Image9).cacheKey());
    EXPECT_EQ(artwork::chip(10'000, 40).cacheKey(), artwork::chip(10'000, 40).cacheKey());
    EXPECT_EQ(artwork::grade_badge(4).cacheKey(), artwork::grade_badge(4).cacheKey());
    EXPECT_EQ(artwork::player_felt({449, 248}).cacheKey(), artwork::player_felt({449, 248}).cacheKey());
}

struct SymbolCase {
    Symbol symbol;
    Hue hue;
    // True demands the symbol's hue at the middle pixel. False only skips that check; the clear
    // middle of Image18 and Image19 is tested in RingsAreOpenInTheMiddle.
    bool filledCentre;
};

const SymbolCase kSymbols[] = {
    {Symbol::Image1, Hue::Red, true},    {Symbol::Image2, Hue::Blue, true},  {Symbol::Image9, Hue::Red, false},
    {Symbol::Image15, Hue::Green, true}, {Symbol::Image18, Hue::Red, false}, {Symbol::Image19, Hue::Blue, false},
    {Symbol::Image20, Hue::Red, true},   {Symbol::Image21, Hue::Blue, true}, {Symbol::Image22, Hue::Red, true},
    {Symbol::Image23, Hue::Blue, true},
};

TEST_F(ArtworkTest, RoadSymbolsShowTheirColourOnAClearBackground)
{
    for (const SymbolCase& c : kSymbols) {
        const QImage image = artwork::road_symbol(c.symbol);
        // Printed on failure in place of the symbol, because an enum class has no stream output of
        // its own.
        const int index = static_cast<int>(c.symbol);
        ASSERT_EQ(image.size(), QSize(30, 30)) << index;
        EXPECT_EQ(dominant_hue(image), c.hue) << index;
        if (c.filledCentre) {
            EXPECT_EQ(hue_of(image.pixel(15, 15)), c.hue) << index;
        }
        for (QPoint corner : {QPoint(0, 0), QPoint(29, 0), QPoint(0, 29), QPoint(29, 29)})
            EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << index;
    }
}

TEST_F(ArtworkTest, RingsAreOpenInTheMiddle)
{
    for (Symbol ring : {Symbol::Image18, Symbol::Image19}) {
        EXPECT_EQ(qAlpha(artwork::road_symbol(ring).pixel(15, 15)), 0);
    }
}

TEST_F(ArtworkTest, TheBlankSymbolIsAnOpaqueWhiteSquare)
{
    // QImage's comparison takes the format into account too, so the expected square has to be
    // created in the same format as the symbol.
    QImage expected(30, 30, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    EXPECT_EQ(artwork::road_symbol(Symbol::empty_img), expected);
}

TEST_F(ArtworkTest, RoadSymbolsDifferFromEachOther)
{
    // Starting with the blank symbol makes the loop compare the coloured ones against it as well.
    std::vector<QImage> seen{artwork::road_symbol(Symbol::empty_img)};
    for (const SymbolCase& c : kSymbols) {
        const QImage image = artwork::road_symbol(c.symbol);
        for (const QImage& earlier : seen)
            EXPECT_NE(image, earlier) << static_cast<int>(c.symbol);
        seen.push_back(image);
    }
}

TEST_F(ArtworkTest, FeltsTakeTheAskedSize)
{
    EXPECT_EQ(artwork::player_felt({449, 248}).size(), QSize(449, 248));
    EXPECT_EQ(artwork::banker_felt({448, 710}).size(), QSize(448, 710));
    EXPECT_EQ(artwork::burn_felt({560, 520}).size(), QSize(560, 520));
    EXPECT_EQ(artwork::cut_picture({240, 120}).size(), QSize(240, 120));
    EXPECT_EQ(artwork::player_felt({200, 100}).size(), QSize(200, 100));
    // One pixel is the smallest size that still yields a picture; AnEmptySizeGivesNoFelt covers
    // what lies below it.
    EXPECT_EQ(artwork::cut_picture({1, 1}).size(), QSize(1, 1));
}

struct Side {
    // A plain function pointer lets the same checks run over both felts. `other` is the opposite
    // side's colour, which must not appear in the caption area.
    QImage (*felt)(QSize);
    Hue hue;
    Hue other;
};

const Side kSides[] = {{artwork::player_felt, Hue::Blue, Hue::Red}, {artwork::banker_felt, Hue::Red, Hue::Blue}};

// The side panels' sizes: low and wide windows, the designed one, full HD, narrow screens.
const QSize kSideSizes[] = {{440, 240}, {449, 248}, {449, 288}, {448, 410}, {449, 710}, {460, 760}, {700, 400}};

// How many pixels of `hue` run from `from` in steps of `step`.
int run_of(const QImage& image, Hue hue, QPoint from, QPoint step)
{
    int length = 0;
    // The bounds are tested before the pixel is read, so a run reaching the border simply ends
    // there. A start of another hue gives 0, and the step must not be zero or the loop would not
    // end.
    for (QPoint at = from; image.rect().contains(at) && hue_of(image.pixel(at)) == hue; at += step)
        ++length;
    return length;
}

// The edge's thickness on the left, right, top and bottom, measured where only baize is inside.
std::vector<int> edge_widths(const QImage& image, Hue hue)
{
    // The left and right edges are probed at three quarters of the height, below the caption: row
    // 216 on a felt 288 high. The top and bottom are probed at the middle column, where the run
    // stops at the first pixel of another hue.
    const int w = image.width(), h = image.height();
    return {run_of(image, hue, {0, h * 3 / 4}, {1, 0}), run_of(image, hue, {w - 1, h * 3 / 4}, {-1, 0}),
            run_of(image, hue, {w / 2, 0}, {0, 1}), run_of(image, hue, {w / 2, h - 1}, {0, -1})};
}

// Along the diagonal from each corner: the pixels before the rounded edge starts, and its width there.
std::vector<int> corner_profile(const QImage& image, Hue hue)
{
    const int right = image.width() - 1, bottom = image.height() - 1;
    const std::pair<QPoint, QPoint> diagonals[] = {
        {{0, 0}, {1, 1}}, {{right, 0}, {-1, 1}}, {{0, bottom}, {1, -1}}, {{right, bottom}, {-1, -1}}};
    std::vector<int> profile;
    // The pair is copied, so moving `at` leaves the table alone, and run_of continues from where
    // the gap ended. If the hue is missing along the whole diagonal, the gap reaches the far
    // border and the width is 0.
    for (auto [at, step] : diagonals) {
        int gap = 0;
        for (; image.rect().contains(at) && hue_of(image.pixel(at)) != hue; at += step)
            ++gap;
        profile.push_back(gap);
        profile.push_back(run_of(image, hue, at, step));
    }
    return profile;
}

TEST_F(ArtworkTest, SideFeltsKeepTheSameEdgeAndCornersAtEverySize)
{
    for (const Side& side : kSides) {
        const QImage designed = side.felt({449, 288});
        const std::vector<int> widths = edge_widths(designed, side.hue);
        const std::vector<int> corners = corner_profile(designed, side.hue);
        // Anchors the reference itself. Without these bounds, felts drawn with no edge at all
        // would measure 0 everywhere and still agree with each other.
        EXPECT_GE(widths[0], 4);
        EXPECT_LE(widths[0], 8);
        for (QSize size : kSideSizes) {
            const QImage felt = side.felt(size);
            EXPECT_EQ(edge_widths(felt, side.hue), widths) << size.width() << "x" << size.height();
            EXPECT_EQ(corner_profile(felt, side.hue), corners) << size.width() << "x" << size.height();
        }
    }
}

// The bounds of the caption's lettering: the pixels of its side colour inside the edge.
QRect caption_ink(const QImage& felt, Hue hue, QRect area)
{
    // Uniting a null QRect with another gives the other one, so the first matching pixel sets the
    // bounds. If nothing matches, the result stays null.
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (hue_of(felt.pixel(x, y)) == hue)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

TEST_F(ArtworkTest, SideFeltsShowTheirCaptionUnsqueezedAboveAPlainCardRow)
{
    for (const Side& side : kSides) {
        // Starting 12 pixels in keeps the edge out, which has the same colour as the lettering;
        // the width of 425 is 449 less 12 on either side.
        const QRect designedInk = caption_ink(side.felt({449, 288}), side.hue, QRect(12, 12, 425, 120));
        const double designedShape = double(designedInk.width()) / designedInk.height();
        for (QSize size : kSideSizes) {
            const QImage felt = side.felt(size);
            const int w = size.width(), h = size.height();
            // For 449 x 288 the caption area covers rows 12 to 134 (135 - 12 = 123 rows) and the
            // card area rows 141 to 275. The few rows between them are left unchecked.
            const QRect top(12, 12, w - 24, h * 47 / 100 - 12);
            const QRect cards(12, h * 49 / 100, w - 24, h - 12 - h * 49 / 100);
            EXPECT_GT(count_hue(felt, side.hue, top), 1500) << w << "x" << h;
            EXPECT_EQ(count_hue(felt, side.other, top), 0) << w << "x" << h;
            // The count must equal the whole area, so a single pixel of lettering or edge among
            // the cards fails.
            EXPECT_EQ(count_hue(felt, Hue::Green, cards), cards.width() * cards.height()) << w << "x" << h;

            const QRect ink = caption_ink(felt, side.hue, top);
            // An unchanged ratio of width to height shows that the caption was scaled evenly, not
            // stretched with the panel. The 8 percent leaves room for rounding to whole pixels.
            EXPECT_NEAR(double(ink.width()) / ink.height(), designedShape, designedShape * 0.08) << w << "x" << h;
            EXPECT_NEAR(ink.center().x(), w / 2, 3) << w << "x" << h;
        }
    }
}

TEST_F(ArtworkTest, AnEmptySizeGivesNoFelt)
{
    EXPECT_TRUE(artwork::player_felt({0, 248}).isNull());
    EXPECT_TRUE(artwork::banker_felt({449, 0}).isNull());
    // A default QSize is -1 x -1, so this covers an invalid size next to the zero and negative
    // ones.
    EXPECT_TRUE(artwork::burn_felt({}).isNull());
    EXPECT_TRUE(artwork::cut_picture({-5, 10}).isNull());
}

TEST_F(ArtworkTest, TheFiveChipsDifferAndOtherValuesHaveNone)
{
    std::vector<QImage> chips;
    for (int value : {1'000, 10'000, 100'000, 1'000'000, 10'000'000}) {
        const QImage image = artwork::chip(value, 36);
        ASSERT_EQ(image.size(), QSize(36, 36)) << value;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << value;
        for (const QImage& earlier : chips)
            EXPECT_NE(image, earlier) << value;
        chips.push_back(image);
    }
    EXPECT_EQ(artwork::chip(1'000, 64).size(), QSize(64, 64));
    // 5'000 lies between two real chips, so a value must match exactly and is not rounded to the
    // nearest one.
    for (int value : {0, 500, 5'000, -1'000})
        EXPECT_TRUE(artwork::chip(value, 36).isNull()) << value;
    EXPECT_TRUE(artwork::chip(1'000, 0).isNull());
}

TEST_F(ArtworkTest, TheTenBadgesDifferAndOtherLevelsHaveNone)
{
    std::vector<QImage> badges;
    for (int level = 1; level <= 10; ++level) {
        const QImage image = artwork::grade_badge(level);
        ASSERT_EQ(image.size(), QSize(52, 38)) << level;
        for (const QImage& earlier : badges)
            EXPECT_NE(image, earlier) << level;
        badges.push_back(image);
    }
    EXPECT_TRUE(artwork::grade_badge(0).isNull());
    EXPECT_TRUE(artwork::grade_badge(11).isNull());
}
}  // namespace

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
    if (qAlpha(pixel) < 200)
        return Hue::None;
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    if (r > g + 60 && r > b + 60)
        return Hue::Red;
    if (g > r + 50 && g > b + 30)
        return Hue::Green;
    if (b > r + 60 && b > g + 30)
        return Hue::Blue;
    return Hue::None;
}

int count_hue(const QImage& image, Hue hue, QRect area)
{
    int count = 0;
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
        if (count > most) {
            most = count;
            best = hue;
        }
    }
    return best;
}

bool is_red_suit(int code)
{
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
        EXPECT_EQ(face.pixel(42, 3), qRgb(255, 255, 255)) << code;
        EXPECT_NE(face, back) << code;
        for (const QImage& earlier : faces)
            EXPECT_NE(face, earlier) << code;
        faces.push_back(face);
    }
}

TEST_F(ArtworkTest, PipCardsPrintHeartsAndDiamondsRedAndClubsAndSpadesBlack)
{
    for (int code : master_deck()) {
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
    for (int code : {0, 9, 50, 100, 104, 404, -11, 110, 500})
        EXPECT_TRUE(artwork::card_face(code).isNull()) << code;
}

TEST_F(ArtworkTest, PicturesAreMadeOnceAndSharedAfterwards)
{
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
    bool filledCentre;
};

const SymbolCase kSymbols[] = {
    {Symbol::Image1, Hue::Red, true},    {Symbol::Image2, Hue::Blue, true},
    {Symbol::Image9, Hue::Red, false},   {Symbol::Image15, Hue::Green, true},
    {Symbol::Image18, Hue::Red, false},  {Symbol::Image19, Hue::Blue, false},
    {Symbol::Image20, Hue::Red, true},   {Symbol::Image21, Hue::Blue, true},
    {Symbol::Image22, Hue::Red, true},   {Symbol::Image23, Hue::Blue, true},
};

TEST_F(ArtworkTest, RoadSymbolsShowTheirColourOnAClearBackground)
{
    for (const SymbolCase& c : kSymbols) {
        const QImage image = artwork::road_symbol(c.symbol);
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
    QImage expected(30, 30, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    EXPECT_EQ(artwork::road_symbol(Symbol::empty_img), expected);
}

TEST_F(ArtworkTest, RoadSymbolsDifferFromEachOther)
{
    std::vector<QImage> seen{artwork::road_symbol(Symbol::empty_img)};
    for (const SymbolCase& c : kSymbols) {
        const QImage image = artwork::road_symbol(c.symbol);
        for (const QImage& earlier : seen)
            EXPECT_NE(image, earlier) << static_cast<int>(c.symbol);
        seen.push_back(image);
    }
}

TEST_F(ArtworkTest, FeltsTakeTheAskedSizeAndCarryTheirSideColourInTheCaption)
{
    const QSize side(449, 248);
    const QImage player = artwork::player_felt(side);
    const QImage banker = artwork::banker_felt(side);
    ASSERT_EQ(player.size(), side);
    ASSERT_EQ(banker.size(), side);
    const QRect caption(60, 20, 330, 60);
    EXPECT_GT(count_hue(player, Hue::Blue, caption), 2000);
    EXPECT_EQ(count_hue(player, Hue::Red, caption), 0);
    EXPECT_GT(count_hue(banker, Hue::Red, caption), 2000);
    EXPECT_EQ(count_hue(banker, Hue::Blue, caption), 0);

    EXPECT_EQ(artwork::burn_felt({560, 520}).size(), QSize(560, 520));
    EXPECT_EQ(artwork::cut_picture({240, 120}).size(), QSize(240, 120));
    EXPECT_EQ(artwork::player_felt({200, 100}).size(), QSize(200, 100));
    EXPECT_EQ(artwork::cut_picture({1, 1}).size(), QSize(1, 1));
}

TEST_F(ArtworkTest, AnEmptySizeGivesNoFelt)
{
    EXPECT_TRUE(artwork::player_felt({0, 248}).isNull());
    EXPECT_TRUE(artwork::banker_felt({449, 0}).isNull());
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

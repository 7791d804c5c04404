#include "game/coup.h"
#include "game/third_card.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Row P2 = 0..9, column B2 = 0..9: D draws, S stands.
const char* const kPlayerRule[10] = {
    "DDDDDDDDSS", "DDDDDDDDSS", "DDDDDDDDSS", "DDDDDDDDSS", "DDDDDDDDSS",
    "DDDDDDDDSS", "SSSSSSSSSS", "SSSSSSSSSS", "SSSSSSSSSS", "SSSSSSSSSS"};

// The Banker after the Player drew: row B2 = 0..7, column P3 = 0..9.
const char* const kBankerAfterPlayerDrew[8] = {
    "DDDDDDDDDD", "DDDDDDDDDD", "DDDDDDDDDD", "DDDDDDDDSD",
    "SSDDDDDDSS", "SSSSDDDDSS", "SSSSSSDDSS", "SSSSSSSSSS"};

}  // namespace

TEST(PlayerRule, EveryTwoCardTotalPair)
{
    for (int p2 = 0; p2 < 10; ++p2)
        for (int b2 = 0; b2 < 10; ++b2)
            EXPECT_EQ(player_draws(p2, b2), kPlayerRule[p2][b2] == 'D') << "P2 " << p2 << " B2 " << b2;
}

TEST(BankerRule, EveryCellAfterThePlayerDrew)
{
    // The Player draws only on 0..5, and then its own total does not matter to the Banker.
    for (int p2 = 0; p2 <= 5; ++p2)
        for (int b2 = 0; b2 <= 7; ++b2)
            for (int p3 = 0; p3 < 10; ++p3)
                EXPECT_EQ(banker_draws(p2, b2, p3), kBankerAfterPlayerDrew[b2][p3] == 'D')
                    << "P2 " << p2 << " B2 " << b2 << " P3 " << p3;
}

TEST(BankerRule, PlayerStoodOnSixOrSeven)
{
    for (int p2 : {6, 7})
        for (int b2 = 0; b2 < 10; ++b2)
            EXPECT_EQ(banker_draws(p2, b2, -1), b2 <= 5) << "P2 " << p2 << " B2 " << b2;
}

TEST(BankerRule, NaturalsEndTheDrawing)
{
    for (int other = 0; other < 10; ++other)
        for (int natural : {8, 9}) {
            EXPECT_FALSE(banker_draws(natural, other, -1));  // Player natural
            EXPECT_FALSE(banker_draws(other, natural, -1));  // Banker natural
            EXPECT_FALSE(player_draws(natural, other));
            EXPECT_FALSE(player_draws(other, natural));
            for (int p3 = 0; p3 < 10; ++p3)
                EXPECT_FALSE(banker_draws(other, natural, p3));
        }
}

// The drawing decisions inside real deals: cards in shoe order card1, card4, card2, card5,
// then the third cards.
struct DrawCase {
    const char* name;
    std::vector<int> shoe;
    bool playerDraws;
    bool bankerDraws;
};

class DrawInDeal : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawInDeal, TakesTheThirdCardsTheRulesSay)
{
    const DrawCase& c = GetParam();
    std::deque<int> shoe(c.shoe.begin(), c.shoe.end());
    Coup coup;
    deal_coup([&] { const int code = shoe.front(); shoe.pop_front(); return code; }, coup);
    EXPECT_EQ(coup.cards[2] != 0, c.playerDraws);
    EXPECT_EQ(coup.cards[5] != 0, c.bankerDraws);
    const std::size_t used = 4 + (c.playerDraws ? 1 : 0) + (c.bankerDraws ? 1 : 0);
    EXPECT_EQ(shoe.size(), c.shoe.size() - used);
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DrawInDeal,
    ::testing::Values(
        // P: 2+3 = 5, B: 3+4 = 7.
        DrawCase{"p5_b7_player_only", {12, 13, 23, 24, 39, 45}, true, false},
        // P: 2+4 = 6, B: 10+5 = 5.
        DrawCase{"p6_b5_banker_only", {12, 10, 24, 15, 39, 45}, false, true},
        // P: 3+4 = 7, B: 2+4 = 6.
        DrawCase{"p7_b6_both_stand", {13, 12, 14, 24, 39, 45}, false, false},
        // P: 2+2 = 4, B: 4+4 = 8.
        DrawCase{"p4_b8_banker_natural", {12, 14, 22, 44, 39, 45}, false, false},
        // P: 4+5 = 9, B: 10+K = 0.
        DrawCase{"p9_b0_player_natural", {14, 10, 15, 403, 39, 45}, false, false},
        // P: 2+3 = 5 draws an ace; B: 2+2 = 4 stands on P3 = 1.
        DrawCase{"p3_ace_b4_stands", {12, 12, 13, 22, 11, 45}, true, false},
        // P: 1+2 = 3 draws a three; B: 2+3 = 5 stands on P3 = 3.
        DrawCase{"p3_three_b5_stands", {11, 12, 12, 13, 23, 45}, true, false},
        // P: 1+1 = 2 draws an eight; B: 1+2 = 3 stands on P3 = 8.
        DrawCase{"p3_eight_b3_stands", {11, 11, 21, 12, 18, 45}, true, false},
        // The same with a nine: the Banker draws.
        DrawCase{"p3_nine_b3_draws", {11, 11, 21, 12, 19, 45}, true, true},
        // P: 10+J = 0 draws a king (P3 = 0); B: 2+2 = 4 stands.
        DrawCase{"p3_king_b4_stands", {10, 12, 101, 22, 403, 45}, true, false}),
    [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

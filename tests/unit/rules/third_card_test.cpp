#include "game/third_card.h"

#include <gtest/gtest.h>

// The drawing decisions, cell by cell; their use inside whole deals is tabled in coup_test.cpp.
namespace {

// Row P2 = 0..9, column B2 = 0..9: D draws, S stands.
const char* const kPlayerRule[10] = {"DDDDDDDDSS", "DDDDDDDDSS", "DDDDDDDDSS", "DDDDDDDDSS", "DDDDDDDDSS",
                                     "DDDDDDDDSS", "SSSSSSSSSS", "SSSSSSSSSS", "SSSSSSSSSS", "SSSSSSSSSS"};

// The Banker after the Player drew: row B2 = 0..7, column P3 = 0..9.
const char* const kBankerAfterPlayerDrew[8] = {"DDDDDDDDDD", "DDDDDDDDDD", "DDDDDDDDDD", "DDDDDDDDSD",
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

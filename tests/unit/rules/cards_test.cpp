/*
 * Fixes the numbering of cards that the rest of the game relies on: the value of a code, the order
 * of the master deck, and the split of a code into suit and rank. Two-digit codes are suit times
 * ten plus pips, with 0 for the ten, and court cards are suit times a hundred plus 1 to 3.
 */
#include "game/cards.h"

#include <gtest/gtest.h>

#include <set>

TEST(CardValue, EveryCodeOfTheDeck)
{
    // Per suit: the ten, the ace, the pips, then jack, queen and king.
    for (int suit = 1; suit <= 4; ++suit) {
        SCOPED_TRACE(suit);
        EXPECT_EQ(card_value(suit * 10), 0);
        EXPECT_EQ(card_value(suit * 10 + 1), 1);
        for (int pips = 2; pips <= 9; ++pips)
            EXPECT_EQ(card_value(suit * 10 + pips), pips);
        for (int court = 1; court <= 3; ++court)
            EXPECT_EQ(card_value(suit * 100 + court), 0);
    }
    EXPECT_EQ(card_value(49), 9);
    EXPECT_EQ(card_value(0), 0);  // no card
}

TEST(CardValue, CodesOfNineOrLessAreWorthThemselves)
{
    for (int code = 0; code <= 9; ++code)
        EXPECT_EQ(card_value(code), code);
}

// Damaged saved games can hold any number where a card belongs: the value rule covers them
// all, on both sides of the looked-up range.
TEST(CardValue, CodesOutsideTheDeck)
{
    // Below 100 the value is the remainder by ten with its sign kept, so -7 stays -7 and 57 gives
    // 7. From 100 up it is 0 whatever the last digit, as 1009 shows.
    const struct {
        int code;
        int value;
    } cases[] = {{-7, -7}, {-1, -1}, {57, 7}, {99, 9}, {100, 0}, {101, 0}, {400, 0}, {403, 0}, {404, 0}, {1009, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(card_value(c.code), c.value) << c.code;
}

TEST(MasterDeck, HasTheFixedOrder)
{
    const QStringList expected{"32",  "33", "34", "35", "303", "401", "36",  "37",  "38",  "39", "40",  "17",  "18",
                               "19",  "20", "21", "22", "43",  "44",  "103", "201", "202", "23", "24",  "25",  "26",
                               "10",  "30", "31", "41", "42",  "203", "301", "45",  "46",  "47", "48",  "49",  "101",
                               "102", "11", "12", "13", "14",  "15",  "16",  "27",  "28",  "29", "302", "402", "403"};
    EXPECT_EQ(master_deck_lines(), expected);
    // Ties the numeric deck to the text deck, position by position.
    for (int i = 0; i < kDeckSize; ++i)
        EXPECT_EQ(QString::number(master_deck()[static_cast<std::size_t>(i)]), expected.at(i));
}

TEST(MasterDeck, HoldsEveryCardOnce)
{
    std::set<int> codes(master_deck().begin(), master_deck().end());
    // The set drops duplicates, so a repeated card would make it smaller than the deck.
    EXPECT_EQ(codes.size(), std::size_t{kDeckSize});
    for (int code : codes)
        EXPECT_TRUE(is_card_code(code)) << code;
}

TEST(CardCode, RankAndSuitNameEveryCard)
{
    for (int code : master_deck()) {
        // Court codes start at 101, so 303 gives suit 3 by hundreds and 40 gives suit 4 by tens.
        // Ranks count from 0 for the ace through 9 for the ten to 12 for the king.
        const int suit = code > 100 ? code / 100 : code / 10;
        EXPECT_EQ(card_code(suit, card_rank(code)), code);
    }
    EXPECT_EQ(card_rank(11), 0);
    EXPECT_EQ(card_rank(49), 8);
    EXPECT_EQ(card_rank(40), 9);
    EXPECT_EQ(card_rank(101), 10);
    EXPECT_EQ(card_rank(403), 12);
}

TEST(CardCode, RejectsWhatIsNoCard)
{
    // The near misses matter here: 50 and 501 would need a fifth suit, and 104 lies one past the
    // king.
    for (int code : {0, 1, 9, 50, 99, 100, 104, 200, 500, 501, -11})
        EXPECT_FALSE(is_card_code(code)) << code;
}

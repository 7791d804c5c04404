/*
 * Checks how many cards a first card burns and how many cards are trimmed from the back of a shoe.
 * Burn counts are compared with a table and with card_value over the whole deck; trimming is run
 * over many seeds, on number and text lists alike.
 */
#include "game/burn.h"

#include "base/errors.h"
#include "game/cards.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <random>

#include <set>
#include <vector>

TEST(BurnCount, EveryRank)
{
    // In these codes the second digit gives the count, with 0 meaning ten: 45 burns 5, while 40
    // and 101 burn 10.
    const struct {
        int code;
        int burnt;
    } cases[] = {{11, 1}, {41, 1}, {12, 2},  {23, 3},  {34, 4},   {45, 5},   {16, 6},   {27, 7},
                 {38, 8}, {49, 9}, {10, 10}, {40, 10}, {101, 10}, {202, 10}, {303, 10}, {403, 10}};
    for (const auto& c : cases)
        EXPECT_EQ(burn_count(c.code), c.burnt) << c.code;
}

TEST(BurnCount, EveryCardOfTheDeckBurnsItsValueOrTen)
{
    for (int code : master_deck()) {
        const int value = card_value(code);
        EXPECT_EQ(burn_count(code), value == 0 ? 10 : value) << code;
    }
}

TEST(BurnCount, OneDigitCodeIsAConversionError)
{
    for (int code : {0, 1, 5, 9})
        EXPECT_THROW(burn_count(code), ConversionError) << code;
}

TEST(TrimShoeBack, RemovesOneToNineFromTheEnd)
{
    std::set<int> removedCounts;
    // Fixed seeds keep the run repeatable while giving enough draws to meet all nine counts.
    for (unsigned seed = 0; seed < 200; ++seed) {
        std::mt19937 rng(seed);
        std::vector<int> shoe(50);
        for (int i = 0; i < 50; ++i)
            shoe[std::size_t(i)] = i;
        const int removed = trim_shoe_back(shoe, rng);
        ASSERT_GE(removed, 1);
        ASSERT_LE(removed, 9);
        ASSERT_EQ(shoe.size(), std::size_t(50 - removed));
        for (int i = 0; i < int(shoe.size()); ++i)
            ASSERT_EQ(shoe[std::size_t(i)], i);  // the front is untouched
        removedCounts.insert(removed);
    }
    // The asserts above confine the counts to 1..9, so nine distinct values leave none out.
    EXPECT_EQ(removedCounts.size(), 9u);  // every count 1..9 occurs
}

TEST(TrimShoeBack, TextListAndCodesLoseTheSameCount)
{
    for (unsigned seed = 0; seed < 20; ++seed) {
        // Two engines with one seed give both overloads the same draws; a shared engine would have
        // moved on before the second call.
        std::mt19937 a(seed), b(seed);
        QStringList lines(20, QStringLiteral("11"));
        std::vector<int> codes(20, 11);
        EXPECT_EQ(trim_shoe_back(lines, a), trim_shoe_back(codes, b));
        EXPECT_EQ(std::size_t(lines.size()), codes.size());
    }
}

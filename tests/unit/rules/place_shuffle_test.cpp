#include "game/place_shuffle.h"
#include "game/cards.h"
#include "game/mt19937_block.h"
#include "game/random_below.h"
#include "game/shoe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

// The simulator's shuffle: its generator, its index draw and its places agree with the table's list shuffle.
TEST(Mt19937Block, GivesTheNumbersOfStdMt19937)
{
    for (std::uint32_t seed : {0u, 1u, 5489u, 0xFFFFFFFFu}) {
        std::mt19937 reference(seed);
        Mt19937Block block(seed);
        for (int i = 0; i < 3 * 624 + 5; ++i)
            ASSERT_EQ(block(), reference()) << "seed " << seed << " number " << i;
    }
}

TEST(RandomBelow, DrawsWhatTheStandardDistributionDraws)
{
    // Ranges near 2^32 reject a quarter or more of the numbers, so the redraw is exercised.
    for (std::uint32_t n : {1u, 9u, 416u, 1248u, 0x80000001u, 0xC0000000u, 0xFFFFFFFFu}) {
        std::mt19937 a(n), b(n);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(random_below(a, n), std::uniform_int_distribution<std::uint64_t>(0, n - 1)(b)) << n;
        EXPECT_EQ(a, b) << "the same count of numbers used";
    }
}

TEST(PlaceShuffle, OrdersPlacesAsTheListShuffleForEveryDeckCount)
{
    // 1 and 8 decks fill one vector of word counts, 10 decks two and 24 decks three.
    for (int decks : {1, 8, 10, 24}) {
        // With 8 decks, seeds 6726 and 68001 draw a number that may be rejected (its product's low
        // half below the range), which the four-at-once draw leaves to the one-by-one draw.
        for (std::uint32_t seed : {3u, 40u, 6726u, 68001u}) {
            SCOPED_TRACE(testing::Message() << decks << " decks, seed " << seed);
            std::vector<std::uint8_t> list, work;
            for (int d = 0; d < decks; ++d)
                for (int place = 0; place < kDeckSize; ++place)
                    list.push_back(static_cast<std::uint8_t>(place));
            std::vector<std::uint8_t> places = list;
            std::mt19937 listRng(seed);
            shuffle_shoe(list, work, listRng, [] {});
            for (auto search : {PlaceShuffle::BitSearch::Fastest, PlaceShuffle::BitSearch::Portable}) {
                std::vector<std::uint8_t> shuffled = places;
                Mt19937Block rng(seed);
                PlaceShuffle(search).shuffle(shuffled.data(), static_cast<int>(shuffled.size()), rng);
                EXPECT_EQ(shuffled, list);
                std::mt19937 after = listRng;
                EXPECT_EQ(rng(), after()) << "the same count of numbers used";
            }
        }
    }
}

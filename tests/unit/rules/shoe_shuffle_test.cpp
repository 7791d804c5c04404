#include "game/shoe_shuffle.h"
#include "game/bit_select.h"
#include "game/cards.h"
#include "game/mt19937_block.h"
#include "game/random_below.h"
#include "game/shoe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string_view>
#include <vector>

// The shuffle's generator, its index draw and the shoes it gives, card for card.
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

namespace {
// FNV-1a over the codes of a shoe: one number that changes with any card of it.
std::uint64_t shoe_digest(const std::vector<int>& shoe)
{
    std::uint64_t digest = 14695981039346656037u;
    for (int code : shoe) {
        digest ^= static_cast<std::uint64_t>(code);
        digest *= 1099511628211u;
    }
    return digest;
}
}  // namespace

TEST(ShoeShuffle, GivesThePinnedShoesCardForCard)
{
    // Shoes of the list shuffle that moved one card at a time (three extraction passes and the
    // return pass, each index from random_below): the digest of every card and the generator's
    // next number, which shows the same count of numbers used. 1 and 8 decks fill one vector of
    // word counts, 10 decks two and 24 decks three; with 8 decks, seeds 6726 and 68001 draw a
    // number that may be rejected (its product's low half below the range).
    const struct {
        int decks;
        std::uint32_t seed;
        std::uint64_t digest;
        std::uint32_t next;
    } shoes[] = {
        {1, 0, 0x84ed1081da691469, 1860958064},     {1, 7, 0x24e8f52bfd9b86f9, 4052633246},
        {1, 6726, 0x90e41f55138baa43, 726150735},   {1, 0xFFFFFFFF, 0xa8d93a2c01d1fee1, 3764826245},
        {8, 0, 0xa212b28803c50435, 2848928768},     {8, 7, 0x726bc7f81c1e5249, 1225209308},
        {8, 2024, 0xf198c3dc9cf03b3d, 3372004958},  {8, 6726, 0x1d868b9799105461, 2076630962},
        {8, 68001, 0x9256970a9c05a5e1, 1062706199}, {8, 0xFFFFFFFF, 0xce53ae5c4b8be2fb, 3523539677},
        {10, 7, 0x0dbfaa53cd591589, 1055589905},    {10, 68001, 0xe5229677331cca91, 2204721092},
        {24, 2024, 0x50b0e193eda1e45b, 2951958863}, {24, 0xFFFFFFFF, 0x4cfd90fcc19baf4b, 4063565953},
    };
    for (const auto& pinned : shoes) {
        SCOPED_TRACE(testing::Message() << pinned.decks << " decks, seed " << pinned.seed);
        Mt19937Block rng(pinned.seed);
        EXPECT_EQ(shoe_digest(new_shoe(rng, pinned.decks)), pinned.digest);
        EXPECT_EQ(rng(), pinned.next);

        // Without the bit deposit, without 256-bit vectors and without SSE4.1 too, the same
        // cards are taken.
        const int cards = pinned.decks * kDeckSize;
        ShoeShuffle fastest(ShoeShuffle::Instructions::Fastest);
        Mt19937Block a(pinned.seed);
        const auto expected = fastest.order(cards, a);
        for (const auto instructions : ShoeShuffle::kEveryInstructions) {
            ShoeShuffle other(instructions);
            Mt19937Block b(pinned.seed);
            const auto order = other.order(cards, b);
            EXPECT_TRUE(std::equal(order.begin(), order.end(), expected.begin(), expected.end()))
                << "instructions " << static_cast<int>(instructions);
        }
    }
    Mt19937Block rng(2024);
    const std::vector<int> shoe = new_shoe(rng, kDecksPerShoe);
    EXPECT_EQ(std::vector<int>(shoe.begin(), shoe.begin() + 16),
              (std::vector<int>{27, 403, 32, 14, 41, 20, 203, 27, 46, 103, 38, 41, 44, 12, 25, 34}));
}

TEST(BitSelect, BothWaysFindEveryBitOfRandomWords)
{
    // Sparse, dense and even words, and the edges: one bit, all bits, the top bit alone.
    std::mt19937_64 rng(33);
    std::vector<std::uint64_t> words{
        1, ~std::uint64_t{0}, std::uint64_t{1} << 63, 0x8000000000000001u, 0x00ff00ff00ff00ffu, 0xff00000000000000u};
    for (int i = 0; i < 3000; ++i) {
        const std::uint64_t x = rng();
        words.push_back(i % 3 == 0 ? x & rng() & rng() : (i % 3 == 1 ? x | rng() : x));
    }
    for (const std::uint64_t x : words) {
        unsigned rank = 0;
        for (int bit = 0; bit < 64; ++bit) {
            if (!(x >> bit & 1))
                continue;
            const std::uint64_t expected = std::uint64_t{1} << bit;
            ASSERT_EQ(select_bit_portable(x, rank), expected) << std::hex << x << " rank " << std::dec << rank;
#if defined(__x86_64__) && defined(__GNUC__)
            if (__builtin_cpu_supports("bmi2")) {
                ASSERT_EQ(select_bit_deposit(x, rank), expected) << std::hex << x << " rank " << std::dec << rank;
            }
#endif
            ++rank;
        }
    }
}

TEST(ShoeShuffle, EveryInstructionsTakeTheSameCardsOfRandomShoes)
{
    // Every place each pass takes shows in the order: shoes of every size of vector, full words
    // and a part word, from random seeds.
    std::mt19937 seeds(34);
    for (const int cards : {6, 64, 65, 300, 416, 448, 449, 511, 512, 513, 520, 1100, ShoeShuffle::kMaxCards})
        for (int i = 0; i < 40; ++i) {
            const std::uint32_t seed = seeds();
            ShoeShuffle fastest(ShoeShuffle::Instructions::Fastest);
            Mt19937Block a(seed);
            const auto expected = fastest.order(cards, a);
            for (const auto instructions : ShoeShuffle::kEveryInstructions) {
                ShoeShuffle other(instructions);
                Mt19937Block b(seed);
                const auto order = other.order(cards, b);
                ASSERT_TRUE(std::equal(order.begin(), order.end(), expected.begin(), expected.end()))
                    << cards << " cards, seed " << seed << ", instructions " << static_cast<int>(instructions);
            }
        }
}

TEST(ShoeShuffle, LaysOutPlaceByPlaceTheOrderOfRandomShoes)
{
    // Laid out straight, each place gets the card of the kept order, in turn, with each of the
    // instructions, and the generator is left where the kept order leaves it.
    std::mt19937 seeds(35);
    for (const auto instructions : ShoeShuffle::kEveryInstructions)
        for (const int cards : {0, 1, 6, 65, 416, 512, 513, 1100, ShoeShuffle::kMaxCards})
            for (int i = 0; i < 10; ++i) {
                const std::uint32_t seed = seeds();
                SCOPED_TRACE(testing::Message() << "instructions " << static_cast<int>(instructions) << ", " << cards
                                                << " cards, seed " << seed);
                ShoeShuffle kept(instructions), straight(instructions);
                Mt19937Block a(seed), b(seed);
                const auto order = kept.order(cards, a);
                std::vector<std::uint16_t> laidOut;
                straight.layOut(cards, b, [&](std::size_t place, std::uint16_t card) {
                    ASSERT_EQ(place, laidOut.size());
                    laidOut.push_back(card);
                });
                ASSERT_EQ(laidOut, std::vector<std::uint16_t>(order.begin(), order.end()));
                ASSERT_EQ(a(), b());
            }
    ShoeShuffle shuffle;
    Mt19937Block rng(1);
    EXPECT_THROW(shuffle.layOut(ShoeShuffle::kMaxCards + 1, rng, [](std::size_t, std::uint16_t) {}),
                 std::invalid_argument);
}

TEST(ShoeShuffle, EveryInstructionsAgreeOnIndicesThatEmptyWholeWords)
{
    // Indices that take the places from one end or both empty whole 64-place words early, so
    // the search meets empty words beside full ones; always the first gives every pass, and the
    // order, unchanged.
    struct Source {
        const char* name;
        std::uint32_t (*below)(std::uint32_t n, int draw);
    };
    const Source sources[] = {
        {"first", [](std::uint32_t, int) { return 0u; }},
        {"last", [](std::uint32_t n, int) { return n - 1; }},
        {"first and last in turn", [](std::uint32_t n, int draw) { return draw % 2 == 0 ? 0u : n - 1; }},
        {"middle", [](std::uint32_t n, int) { return n / 2; }},
        {"64 from the end", [](std::uint32_t n, int) { return n > 64 ? n - 65 : 0u; }},
    };
    for (const Source& source : sources)
        for (const int cards : {1, 64, 65, 416, 448, 511, 512, 513, 1100}) {
            SCOPED_TRACE(testing::Message() << source.name << ", " << cards << " cards");
            std::vector<std::vector<std::uint16_t>> orders;
            for (const auto instructions : ShoeShuffle::kEveryInstructions) {
                ShoeShuffle shuffle(instructions);
                int draw = 0;
                const auto order = shuffle.order(cards, [&](std::uint32_t n) { return source.below(n, draw++); });
                orders.emplace_back(order.begin(), order.end());
            }
            for (std::size_t other = 1; other < orders.size(); ++other)
                EXPECT_EQ(orders[other], orders[0]) << "instructions " << other;
            if (std::string_view(source.name) == "first") {
                std::vector<std::uint16_t> unchanged(static_cast<std::size_t>(cards));
                std::iota(unchanged.begin(), unchanged.end(), std::uint16_t{0});
                EXPECT_EQ(orders[0], unchanged);
            }
        }
}

TEST(ShoeShuffle, AnotherSourceOfTheSameIndicesGivesTheSameOrder)
{
    for (int cards : {1, kDeckSize, kShoeSize, 24 * kDeckSize}) {
        SCOPED_TRACE(cards);
        ShoeShuffle fromGenerator, fromSource;
        Mt19937Block a(68001), b(68001);
        int draws = 0;
        const auto expected = fromGenerator.order(cards, a);
        const auto order = fromSource.order(cards, [&](std::uint32_t n) {
            ++draws;
            return random_below(b, n);
        });
        EXPECT_TRUE(std::equal(order.begin(), order.end(), expected.begin(), expected.end()));
        EXPECT_EQ(draws, 4 * cards - 1);  // the return pass takes its first card without a draw
        EXPECT_EQ(a(), b());
    }
}

TEST(ShoeShuffle, MovesEveryCardOncePerPassAndStopsWhereAMoveThrows)
{
    ShoeShuffle shuffle;
    Mt19937Block rng(3);
    int moves = 0;
    shuffle.order(kShoeSize, rng, [&] { ++moves; });
    EXPECT_EQ(moves, 4 * kShoeSize);

    moves = 0;
    const auto stopAt = [&] {
        if (++moves == 1000)
            throw 1000;
    };
    EXPECT_THROW(shuffle.order(kShoeSize, rng, stopAt), int);
    EXPECT_EQ(moves, 1000);
}

TEST(ShoeShuffle, RefusesMoreCardsThanItHolds)
{
    ShoeShuffle shuffle;
    Mt19937Block rng(1);
    EXPECT_THROW(shuffle.order(ShoeShuffle::kMaxCards + 1, rng), std::invalid_argument);
    EXPECT_TRUE(shuffle.order(0, rng).empty());
}

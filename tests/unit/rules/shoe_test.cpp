/*
 * Checks the shoes new_shoe deals out, first by what they hold and then by their order. Contents
 * are compared with copies of master_deck, and order by running new_shoe from equal and different
 * seeds. The seeds are fixed, so a failure repeats on the next run.
 */
#include "game/shoe.h"
#include "game/cards.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <algorithm>
#include <map>

namespace {

std::vector<int> unshuffled(int decks)
{
    std::vector<int> codes;
    for (int d = 0; d < decks; ++d)
        codes.insert(codes.end(), master_deck().begin(), master_deck().end());
    return codes;
}

template <class List>
void expect_eight_of_each(const List& shoe)
{
    // With the size settled first, the full count of each master code leaves no room for a foreign
    // code.
    ASSERT_EQ(shoe.size(), kShoeSize);
    std::map<QString, int> counts;
    for (const auto& entry : shoe)
        ++counts[QVariant(entry).toString()];
    for (int code : master_deck())
        EXPECT_EQ(counts[QString::number(code)], kDecksPerShoe) << code;
}

}  // namespace

TEST(NewShoe, HoldsEightOfEachCodeWhateverTheSeed)
{
    for (unsigned seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        Mt19937Block rng(seed);
        expect_eight_of_each(new_shoe(rng, kDecksPerShoe));
    }
}

TEST(NewShoe, OtherDeckCounts)
{
    Mt19937Block rng(5);
    std::vector<int> one = new_shoe(rng, 1);
    // Sorting both sides leaves only the contents to compare, duplicates included.
    std::sort(one.begin(), one.end());
    std::vector<int> deck(master_deck().begin(), master_deck().end());
    std::sort(deck.begin(), deck.end());
    EXPECT_EQ(one, deck);
    EXPECT_EQ(new_shoe(rng, 3).size(), std::size_t{3 * kDeckSize});
}

TEST(ShuffleShoe, SameSeedSameShoeOtherSeedOtherShoe)
{
    // new_shoe advances its generator, so repeating a shoe takes a second generator with the same
    // seed.
    Mt19937Block a(99), b(99), c(100);
    const std::vector<int> first = new_shoe(a, kDecksPerShoe);
    EXPECT_EQ(new_shoe(b, kDecksPerShoe), first);
    EXPECT_NE(new_shoe(c, kDecksPerShoe), first);
    EXPECT_NE(first, unshuffled(kDecksPerShoe));
}

TEST(ShuffleShoe, EveryPlaceIsReachedByACard)
{
    // A card of the first deck must be able to end anywhere: over many shuffles the ace of
    // clubs of one deck visits every place of a one-deck shoe.
    std::vector<int> seen(kDeckSize, 0);
    for (unsigned seed = 0; seed < 3000; ++seed) {
        Mt19937Block rng(seed);
        const std::vector<int> shoe = new_shoe(rng, 1);
        ++seen[std::size_t(std::find(shoe.begin(), shoe.end(), 11) - shoe.begin())];
    }
    // 3000 / 52 is 57.7 with a standard deviation near 7.5, so 20 lies about five deviations
    // below.
    for (int place = 0; place < kDeckSize; ++place)
        EXPECT_GT(seen[std::size_t(place)], 20) << place;  // about 58 expected in each
}

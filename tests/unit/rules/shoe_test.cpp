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
        std::mt19937 rng(seed);
        expect_eight_of_each(new_shoe(rng, kDecksPerShoe));
    }
}

TEST(NewShoe, DealsTheShuffleOfTheMasterDecks)
{
    for (unsigned seed : {1u, 77u, 4000000000u}) {
        std::mt19937 a(seed), b(seed);
        std::vector<int> shoe = unshuffled(kDecksPerShoe), work;
        shuffle_shoe(shoe, work, a, [] {});
        EXPECT_EQ(new_shoe(b, kDecksPerShoe), shoe) << seed;
    }
}

TEST(NewShoe, OtherDeckCounts)
{
    std::mt19937 rng(5);
    std::vector<int> one = new_shoe(rng, 1);
    std::sort(one.begin(), one.end());
    std::vector<int> deck(master_deck().begin(), master_deck().end());
    std::sort(deck.begin(), deck.end());
    EXPECT_EQ(one, deck);
    EXPECT_EQ(new_shoe(rng, 3).size(), std::size_t{3 * kDeckSize});
}

TEST(ShuffleShoe, TextListsAndCodesGiveTheSameOrder)
{
    for (unsigned seed = 0; seed < 10; ++seed) {
        SCOPED_TRACE(seed);
        QStringList lines, linesWork;
        for (int d = 0; d < kDecksPerShoe; ++d)
            lines += master_deck_lines();
        int moves = 0;
        std::mt19937 textRng(seed);
        shuffle_shoe(lines, linesWork, textRng, [&] { ++moves; });

        expect_eight_of_each(lines);
        EXPECT_TRUE(linesWork.isEmpty());
        EXPECT_EQ(moves, 4 * kShoeSize);  // three extraction passes and the return pass

        std::vector<int> codes = unshuffled(kDecksPerShoe), codesWork;
        std::mt19937 codeRng(seed);
        shuffle_shoe(codes, codesWork, codeRng, [] {});
        ASSERT_EQ(codes.size(), std::size_t(lines.size()));
        for (qsizetype i = 0; i < lines.size(); ++i)
            ASSERT_EQ(lines.at(i), QString::number(codes[std::size_t(i)])) << i;
        EXPECT_EQ(textRng, codeRng);  // both used the same number of draws
    }
}

TEST(ShuffleShoe, SameSeedSameShoeOtherSeedOtherShoe)
{
    std::mt19937 a(99), b(99), c(100);
    const std::vector<int> first = new_shoe(a, kDecksPerShoe);
    EXPECT_EQ(new_shoe(b, kDecksPerShoe), first);
    EXPECT_NE(new_shoe(c, kDecksPerShoe), first);
    EXPECT_NE(first, unshuffled(kDecksPerShoe));
}

TEST(ShuffleShoe, PinnedOrderForOneSeed)
{
    // Simulator runs rely on a seed meaning the same shoe in every build (libstdc++'s distribution).
    std::mt19937 rng(2024);
    const std::vector<int> shoe = new_shoe(rng, kDecksPerShoe);
    const std::vector<int> front(shoe.begin(), shoe.begin() + 12);
    EXPECT_EQ(front, (std::vector<int>{27, 403, 32, 14, 41, 20, 203, 27, 46, 103, 38, 41}));
}

TEST(ShuffleShoe, EveryPlaceIsReachedByACard)
{
    // A card of the first deck must be able to end anywhere: over many shuffles the ace of
    // clubs of one deck visits every place of a one-deck shoe.
    std::vector<int> seen(kDeckSize, 0);
    for (unsigned seed = 0; seed < 3000; ++seed) {
        std::mt19937 rng(seed);
        const std::vector<int> shoe = new_shoe(rng, 1);
        ++seen[std::size_t(std::find(shoe.begin(), shoe.end(), 11) - shoe.begin())];
    }
    for (int place = 0; place < kDeckSize; ++place)
        EXPECT_GT(seen[std::size_t(place)], 20) << place;  // about 58 expected in each
}

/*
 * Checks the fast simulation against a slow replay of the same shoes. The replay takes a list from
 * new_shoe, passes it through cut_and_burn and deals it card by card with deal_coup, while the
 * simulation starts from a generator of the same seed. Both must draw their random numbers in the
 * same order, or the shoes part. The remaining tests take the steps singly: the burn, the search
 * for coups and the tally with its returns.
 */
#include "game/simulation.h"

#include "game/burn.h"
#include "game/shoe.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

TEST(CutAndBurn, BurnsTheFirstCardAndItsCountThenTrimsTheBack)
{
    // leaveFront is the burned card itself plus its count: 17 burns seven more, so place 8 leads,
    // while 10, 40, 101 and 403 count ten and give 11.
    const struct {
        int first;
        int leaveFront;
    } cases[] = {{11, 2}, {41, 2}, {17, 8}, {39, 10}, {10, 11}, {40, 11}, {101, 11}, {403, 11}};
    for (const auto& c : cases) {
        for (unsigned seed = 0; seed < 10; ++seed) {
            std::vector<int> shoe(416);
            // Each card carries its own place as 1000 + i, so the ends of the trimmed shoe tell
            // what was removed. Only the first needs a real code, since it sets the burn.
            for (int i = 0; i < 416; ++i)
                shoe[std::size_t(i)] = 1000 + i;
            shoe[0] = c.first;
            std::mt19937 rng(seed);
            cut_and_burn(shoe, rng);
            ASSERT_FALSE(shoe.empty());
            EXPECT_EQ(shoe.front(), 1000 + c.leaveFront) << c.first;
            // What is missing beyond the burn came off the back: with 17 first and 400 cards left,
            // 416 - 8 - 400 = 8, and the last card must be 1407.
            const int back = 416 - c.leaveFront - int(shoe.size());
            EXPECT_GE(back, 1) << c.first;
            EXPECT_LE(back, 9) << c.first;
            EXPECT_EQ(shoe.back(), 1000 + 415 - back);
        }
    }
}

namespace {
// Every count and return of `t` is the one of `expected` (the shoes aside).
void expect_same_counts(const SimulationTotals& t, const SimulationTotals& expected)
{
    EXPECT_EQ(t.coups, expected.coups);
    const PerOutcome<qint64>& a = t;
    const PerOutcome<qint64>& b = expected;
    EXPECT_EQ(std::tie(a.player, a.banker, a.banker6, a.tie, a.player_pair, a.banker_pair, a.picture),
              std::tie(b.player, b.banker, b.banker6, b.tie, b.player_pair, b.banker_pair, b.picture));
    const BoxReturns& r = t.returns;
    const BoxReturns& s = expected.returns;
    EXPECT_EQ(std::tie(r.player, r.banker, r.tie, r.super6, r.player_pair, r.banker_pair, r.picture),
              std::tie(s.player, s.banker, s.tie, s.super6, s.player_pair, s.banker_pair, s.picture));
}
}  // namespace

TEST(Simulation, PlaysEachShoeDownToTheEnd)
{
    // Replays the first shoe by hand: its coups end when fewer than 7 cards are left.
    for (unsigned seed : {3u, 8u, 21u}) {
        Mt19937Block rng(seed);
        std::vector<int> shoe = new_shoe(rng, kDecksPerShoe);
        cut_and_burn(shoe, rng);
        std::size_t next = 0;
        SimulationTotals byHand;
        // Seven cards left still start a coup and six do not. A coup takes at most six, so next
        // stays inside the shoe.
        while (shoe.size() - next >= 7) {
            Coup coup;
            deal_coup([&] { return shoe[next++]; }, coup);
            tally_coup(coup, byHand);
        }
        // Each instruction set finds the shoe's coups its own way (every place at once, or one
        // by one as the deal comes to them).
        for (const auto instructions : ShoeShuffle::kEveryInstructions) {
            Mt19937Block a(seed), b(seed);
            // Asking for exactly the coups of the replay must use one shoe, and one coup more must
            // open a second. Together they pin the end of the shoe from both sides: stopping early
            // fails the first, dealing on fails the second.
            const SimulationTotals oneShoe = simulate_coups(byHand.coups, kDecksPerShoe, a, instructions);
            EXPECT_EQ(oneShoe.shoes, 1);
            expect_same_counts(oneShoe, byHand);
            const SimulationTotals twoShoes = simulate_coups(byHand.coups + 1, kDecksPerShoe, b, instructions);
            EXPECT_EQ(twoShoes.shoes, 2);
            EXPECT_EQ(twoShoes.coups, byHand.coups + 1);
        }
    }
}

TEST(Simulation, DealsTheCoupsOfTheDrawingRulesCardForCard)
{
    for (const auto instructions : {ShoeShuffle::Instructions::Fastest, ShoeShuffle::Instructions::Portable})
        for (const int decks : {1, 3, 8}) {
            // Three generators with one seed must stay in step across the three shoes. A number
            // too many or too few in one shoe shows in the cards of the next.
            Mt19937Block rng(decks), byHandRng(decks), totalsRng(decks);
            SimulatedShoe shoe(decks, rng, instructions), byTotals(decks, totalsRng, instructions);
            for (int shoes = 0; shoes < 3; ++shoes) {
                shoe.open();
                byTotals.open();
                std::vector<int> cards = new_shoe(byHandRng, decks);
                cut_and_burn(cards, byHandRng);
                std::size_t next = 0;
                while (cards.size() - next >= std::size_t{kEndOfShoe}) {
                    // can_deal must agree with the replay before every coup, and again after the
                    // loop, when too few cards are left.
                    ASSERT_TRUE(shoe.can_deal());
                    Coup expected, dealt;
                    deal_coup([&] { return cards[next++]; }, expected);
                    shoe.deal(dealt);
                    ASSERT_EQ(dealt.cards, expected.cards) << decks << " decks";
                    ASSERT_EQ(std::tie(dealt.ptotal, dealt.btotal), std::tie(expected.ptotal, expected.btotal));
                    // Both totals packed in one number: Player 7 and Banker 5 give 75. byTotals
                    // must also move past the same cards as shoe, or its next coup differs.
                    ASSERT_EQ(byTotals.deal_totals(), expected.ptotal * 10 + expected.btotal);
                }
                EXPECT_FALSE(shoe.can_deal());
            }
        }
}

TEST(CoupStarts, FindsEveryPlaceAtOnceAsOneByOne)
{
    if (!ShoeShuffle().usesWideVectors())
        GTEST_SKIP() << "no 256-bit vectors here";
    // Random values and marks (every pair class, pictures or not), so that every place starts a
    // coup of its own, not only those a deal comes to.
    std::mt19937 rng(5);
    constexpr std::size_t kPlaces = 300;
    // The lists run kReadPast entries beyond the 300 places, left at zero, as room for reads that
    // go past the last coup.
    std::vector<int> cards(kPlaces + CoupStarts::kReadPast);
    std::vector<std::uint8_t> values(cards.size()), marks(cards.size());
    for (std::size_t i = 0; i < kPlaces; ++i) {
        cards[i] = 1000 + int(i);
        values[i] = std::uint8_t(rng() % 10);
        // The low part is a pair class from 0 to 12, and the picture mark is set on top of it at
        // random, independent of the value.
        marks[i] = std::uint8_t(rng() % 13 | (rng() % 2 ? CoupStarts::kPictureMark : 0));
    }
    const std::size_t first = 3;
    // From this place on kEndOfShoe cards remain, the fewest with which a coup still starts.
    const std::size_t last = kPlaces - kEndOfShoe;
    CoupStarts atOnce, oneByOne;
    atOnce.find(values.data(), marks.data(), first, last, true);
    // With false, a place's results are read only after findAt has been called for it, as the loop
    // below does. With true, the single call covers the whole range.
    oneByOne.find(values.data(), marks.data(), first, last, false);
    for (std::size_t place = first; place <= last; ++place) {
        oneByOne.findAt(cards.data(), values.data(), marks.data(), place);
        ASSERT_EQ(std::make_tuple(atOnce.cards(place), atOnce.totals(place), atOnce.settling(place),
                                  atOnce.playerDraws(place), atOnce.bankerDraws(place)),
                  std::make_tuple(oneByOne.cards(place), oneByOne.totals(place), oneByOne.settling(place),
                                  oneByOne.playerDraws(place), oneByOne.bankerDraws(place)))
            << "place " << place;
    }
}

TEST(Simulation, CountsAddUp)
{
    Mt19937Block rng(7);
    const SimulationTotals t = simulate_coups(5000, kDecksPerShoe, rng);
    EXPECT_EQ(t.coups, 5000);
    EXPECT_EQ(t.player + t.banker + t.tie, t.coups);
    EXPECT_LE(t.banker6, t.banker);
    // A shoe of 396..413 cards gives between 390 / 6 and 413 / 4 coups.
    EXPECT_GE(t.shoes, 5000 / 103);
    // 5000 / 65 rounds down to 76, and the last shoe may be played only in part, hence one more:
    // 77 at most.
    EXPECT_LE(t.shoes, 5000 / 65 + 1);
    const BoxReturns& r = t.returns;
    // Returns include the stake: 1000 gives it back, as a tie does to Player and Banker, and 2000
    // adds as much again. A Banker win with six returns 1500, so those wins are taken out of the
    // 2000 group first.
    EXPECT_EQ(r.player, 2000 * t.player + 1000 * t.tie);
    EXPECT_EQ(r.banker, 2000 * (t.banker - t.banker6) + 1500 * t.banker6 + 1000 * t.tie);
    EXPECT_EQ(r.tie, 9000 * t.tie);
    EXPECT_EQ(r.super6, 13000 * t.banker6);
    EXPECT_EQ(r.player_pair, 12000 * t.player_pair);
    EXPECT_EQ(r.banker_pair, 12000 * t.banker_pair);
    EXPECT_EQ(r.picture, 9000 * t.picture);
}

TEST(Simulation, TallyCoup)
{
    // The first three entries are the Player's hand and the last three the Banker's, with 0 where
    // no third card was dealt.
    Coup coup;
    // The totals are given; the cards decide the pairs (aces, not king and two) and the picture.
    coup.cards = {11, 21, 0, 403, 12, 302};
    coup.ptotal = 2;
    coup.btotal = 6;
    SimulationTotals t;
    tally_coup(coup, t);
    EXPECT_EQ(t.coups, 1);
    // A Banker win with six counts in banker and in banker6 too, so banker6 is a part of banker
    // and not a separate outcome.
    EXPECT_EQ(t.banker, 1);
    EXPECT_EQ(t.banker6, 1);
    EXPECT_EQ(t.player_pair, 1);
    EXPECT_EQ(t.banker_pair, 0);
    EXPECT_EQ(t.picture, 1);
    EXPECT_EQ(t.returns.banker, 1500);
    EXPECT_EQ(t.returns.super6, 13000);
    EXPECT_EQ(t.returns.player_pair, 12000);
    EXPECT_EQ(t.returns.picture, 9000);
    EXPECT_EQ(t.returns.player, 0);
}

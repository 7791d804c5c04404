#include "game/simulation.h"

#include "game/burn.h"
#include "game/shoe.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

TEST(CutAndBurn, BurnsTheFirstCardAndItsCountThenTrimsTheBack)
{
    const struct {
        int first;
        int leaveFront;
    } cases[] = {{11, 2}, {41, 2}, {17, 8}, {39, 10}, {10, 11}, {40, 11}, {101, 11}, {403, 11}};
    for (const auto& c : cases) {
        for (unsigned seed = 0; seed < 10; ++seed) {
            std::vector<int> shoe(416);
            for (int i = 0; i < 416; ++i)
                shoe[std::size_t(i)] = 1000 + i;
            shoe[0] = c.first;
            std::mt19937 rng(seed);
            cut_and_burn(shoe, rng);
            ASSERT_FALSE(shoe.empty());
            EXPECT_EQ(shoe.front(), 1000 + c.leaveFront) << c.first;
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
        while (shoe.size() - next >= 7) {
            Coup coup;
            deal_coup([&] { return shoe[next++]; }, coup);
            tally_coup(coup, byHand);
        }
        Mt19937Block a(seed), b(seed);
        const SimulationTotals oneShoe = simulate_coups(byHand.coups, kDecksPerShoe, a);
        EXPECT_EQ(oneShoe.shoes, 1);
        expect_same_counts(oneShoe, byHand);
        const SimulationTotals twoShoes = simulate_coups(byHand.coups + 1, kDecksPerShoe, b);
        EXPECT_EQ(twoShoes.shoes, 2);
        EXPECT_EQ(twoShoes.coups, byHand.coups + 1);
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
    EXPECT_LE(t.shoes, 5000 / 65 + 1);
    const BoxReturns& r = t.returns;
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
    Coup coup;
    // The totals are given; the cards decide the pairs (aces, not king and two) and the picture.
    coup.cards = {11, 21, 0, 403, 12, 302};
    coup.ptotal = 2;
    coup.btotal = 6;
    SimulationTotals t;
    tally_coup(coup, t);
    EXPECT_EQ(t.coups, 1);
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

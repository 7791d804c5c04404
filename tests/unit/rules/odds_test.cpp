#include "game/odds.h"

#include <gtest/gtest.h>

namespace {

RankCounts only(int rank, int count)
{
    RankCounts counts{};
    counts[std::size_t(rank)] = count;
    return counts;
}

}  // namespace

TEST(ExactOdds, EightDecks)
{
    const CoupOdds o = exact_odds(deck_rank_counts(8));
    EXPECT_EQ(o.cards, 416);
    EXPECT_NEAR(o.banker, 0.458597, 5e-7);
    EXPECT_NEAR(o.player, 0.446247, 5e-7);
    EXPECT_NEAR(o.tie, 0.095156, 5e-7);
    EXPECT_NEAR(o.player + o.banker + o.tie, 1.0, 1e-15);
    // Two cards of one rank: 31 of the 415 cards left match the first.
    EXPECT_NEAR(o.player_pair, 31.0 / 415.0, 1e-16);
    EXPECT_NEAR(o.banker_pair, 31.0 / 415.0, 1e-16);
}

TEST(ExactOdds, EdgesFollowFromTheProbabilities)
{
    for (const RankCounts& counts :
         {deck_rank_counts(1), deck_rank_counts(8), RankCounts{3, 0, 1, 0, 2, 5, 0, 1, 0, 4, 1, 0, 2}}) {
        const CoupOdds o = exact_odds(counts);
        const BoxFigures& e = o.edge;
        EXPECT_NEAR(e.player, 1 - (2 * o.player + o.tie), 1e-14);
        EXPECT_NEAR(e.banker, 1 - (2 * (o.banker - o.banker6) + 1.5 * o.banker6 + o.tie), 1e-14);
        EXPECT_NEAR(e.tie, 1 - 9 * o.tie, 1e-14);
        EXPECT_NEAR(e.super6, 1 - 13 * o.banker6, 1e-14);
        EXPECT_NEAR(e.player_pair, 1 - 12 * o.player_pair, 1e-14);
        EXPECT_NEAR(e.banker_pair, 1 - 12 * o.banker_pair, 1e-14);
        EXPECT_NEAR(e.picture, 1 - 9 * o.picture, 1e-14);
    }
}

TEST(ExactOdds, ShoesOfOneRank)
{
    // Tens or kings only: both hands draw to 0 and tie, and every hand pairs.
    const CoupOdds tens = exact_odds(only(9, 6));
    EXPECT_EQ(tens.tie, 1.0);
    EXPECT_EQ(tens.player_pair, 1.0);
    EXPECT_EQ(tens.banker_pair, 1.0);
    EXPECT_EQ(tens.picture, 0.0);
    const CoupOdds kings = exact_odds(only(12, 7));
    EXPECT_EQ(kings.tie, 1.0);
    EXPECT_EQ(kings.picture, 1.0);
    EXPECT_NEAR(kings.edge.picture, -8.0, 1e-15);
    // Sixes only: 2 against 2, both draw, 8 against 8.
    const CoupOdds sixes = exact_odds(only(5, 6));
    EXPECT_EQ(sixes.tie, 1.0);
    EXPECT_EQ(sixes.banker6, 0.0);
}

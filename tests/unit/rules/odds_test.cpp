#include "game/odds.h"

#include "game/cards.h"
#include "game/payout.h"
#include "game/third_card.h"

#include <gtest/gtest.h>

#include <array>

namespace {

RankCounts only(int rank, int count)
{
    RankCounts counts{};
    counts[std::size_t(rank)] = count;
    return counts;
}

// The odds the plain way: every coup dealt card by card from the counts, its chance the product
// of each card's share of what is left, settled by the payout rule with a stake on every box.
struct DealtOdds {
    long double player = 0, banker = 0, banker6 = 0, tie = 0, playerPair = 0, bankerPair = 0, picture = 0;
    std::array<long double, 7> returned{};
};

class CoupDealer {
public:
    explicit CoupDealer(RankCounts counts) : counts_(counts)
    {
        for (int c : counts_)
            left_ += c;
    }

    DealtOdds deal()
    {
        draw(1, [&](int p1, long double c1) {
            draw(c1, [&](int b1, long double c2) {
                draw(c2, [&](int p2, long double c3) {
                    draw(c3, [&](int b2, long double c4) { finish({p1, p2, b1, b2}, c4); });
                });
            });
        });
        return odds_;
    }

private:
    static int code(int rank) { return card_code(1, rank); }
    static int value(int rank) { return card_value(code(rank)); }

    // Calls `then` with each rank still in the shoe and the chance so far times its share.
    template <class Then>
    void draw(long double chance, const Then& then)
    {
        for (int r = 0; r < kRanks; ++r) {
            const int count = counts_[std::size_t(r)];
            if (count == 0)
                continue;
            const long double share = chance * count / left_;
            --counts_[std::size_t(r)];
            --left_;
            then(r, share);
            ++counts_[std::size_t(r)];
            ++left_;
        }
    }

    void finish(const std::array<int, 4>& ranks, long double chance)
    {
        const int p2 = (value(ranks[0]) + value(ranks[1])) % 10;
        const int b2 = (value(ranks[2]) + value(ranks[3])) % 10;
        const auto bankerTurn = [&](int playerTotal, int p3, long double c) {
            if (banker_draws(p2, b2, p3))
                draw(c, [&](int b3, long double c6) { settle(ranks, playerTotal, (b2 + value(b3)) % 10, b3, c6); });
            else
                settle(ranks, playerTotal, b2, -1, c);
        };
        if (player_draws(p2, b2))
            draw(chance, [&](int p3, long double c5) { bankerTurn((p2 + value(p3)) % 10, value(p3), c5); });
        else
            bankerTurn(p2, -1, chance);
    }

    void settle(const std::array<int, 4>& ranks, int ptotal, int btotal, int b3, long double chance)
    {
        const CoupCards cards{ptotal,         btotal,         code(ranks[0]),       code(ranks[1]),
                              code(ranks[2]), code(ranks[3]), b3 < 0 ? 0 : code(b3)};
        const CoupReturns r = coup_returns(cards, Bets::on_every_box(1000));
        odds_.player += r.letter == 'P' ? chance : 0;
        odds_.banker += r.letter == 'B' || r.letter == 'S' ? chance : 0;
        odds_.banker6 += r.letter == 'S' ? chance : 0;
        odds_.tie += r.letter == 'T' ? chance : 0;
        odds_.playerPair += r.playerPair ? chance : 0;
        odds_.bankerPair += r.bankerPair ? chance : 0;
        odds_.picture += r.picture ? chance : 0;
        const auto boxes = r.boxes().all();
        for (std::size_t i = 0; i < boxes.size(); ++i)
            odds_.returned[i] += chance * boxes[i] / 1000.0L;
    }

    RankCounts counts_;
    int left_ = 0;
    DealtOdds odds_;
};

}  // namespace

TEST(ExactOdds, EqualTheCoupsDealtCardByCard)
{
    // Small shoes of every kind of value: pictures and tens, naturals, many draws, one pair
    // short of the fewest cards, ranks missing, every rank.
    const RankCounts shoes[] = {
        {3, 0, 1, 0, 2, 5, 0, 1, 0, 4, 1, 0, 2},
        {1, 2, 0, 0, 3, 0, 2, 0, 4, 0, 0, 3, 0},
        {2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 3, 3, 3, 0, 0, 2, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 4, 4, 1, 1, 1, 1},
        {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1},
        // Every rank, so every pair of values a hand can hold.
        {1, 1, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1},
    };
    for (const RankCounts& counts : shoes) {
        SCOPED_TRACE(testing::Message() << "shoe of " << counts[0] << "," << counts[1] << "," << counts[2] << "...");
        const CoupOdds o = exact_odds(counts);
        const DealtOdds d = CoupDealer(counts).deal();
        EXPECT_NEAR(o.player, d.player, 1e-12);
        EXPECT_NEAR(o.banker, d.banker, 1e-12);
        EXPECT_NEAR(o.banker6, d.banker6, 1e-12);
        EXPECT_NEAR(o.tie, d.tie, 1e-12);
        EXPECT_NEAR(o.player_pair, d.playerPair, 1e-12);
        EXPECT_NEAR(o.banker_pair, d.bankerPair, 1e-12);
        EXPECT_NEAR(o.picture, d.picture, 1e-12);
        const auto edges = o.edge.all();
        for (std::size_t box = 0; box < edges.size(); ++box)
            EXPECT_NEAR(edges[box], 1 - d.returned[box], 1e-12) << "box " << box;
    }
}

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

#include "game/odds.h"

#include "game/cards.h"
#include "game/payout.h"
#include "game/third_card.h"

#include <cassert>

namespace {

// Every weight counts ordered draws of six cards (a shorter coup is followed by all ways to
// draw the unused cards), so all weights share one denominator and stay whole numbers.
using Weight = std::uint64_t;

// One code per rank; every suit of a rank settles alike.
constexpr int rank_code(int rank)
{
    return card_code(1, rank);
}
constexpr int rank_value(int rank)
{
    return card_value(rank_code(rank));
}

// Where a coup ends: the pair flags of both hands, both totals and the Banker's third card
// (0 none, otherwise its rank + 1).
struct Tally {
    static constexpr int kCard6Slots = kRanks + 1;
    std::array<Weight, 2 * 2 * 10 * 10 * kCard6Slots> bins{};

    static int index(int playerPair, int bankerPair, int ptotal, int btotal, int card6Slot)
    {
        return (((playerPair * 2 + bankerPair) * 10 + ptotal) * 10 + btotal) * kCard6Slots + card6Slot;
    }
};

// The weight of every start, pair flags and totals fixed by the first four cards.
struct Start {
    int p2 = 0;
    int b2 = 0;
    int playerPair = 0;
    int bankerPair = 0;
    Weight weight = 0;
};

// Adds every way the third cards can follow a start. `rem` holds the `left` cards after it.
void add_third_cards(const Start& s, const RankCounts& rem, Weight left, Tally& tally)
{
    const auto add = [&](int ptotal, int btotal, int card6Slot, Weight w) {
        tally.bins[static_cast<std::size_t>(Tally::index(s.playerPair, s.bankerPair, ptotal, btotal, card6Slot))] += w;
    };
    if (!player_draws(s.p2, s.b2)) {
        if (!banker_draws(s.p2, s.b2, -1)) {
            add(s.p2, s.b2, 0, s.weight * left * (left - 1));
            return;
        }
        for (int r = 0; r < kRanks; ++r)
            if (rem[r] > 0)
                add(s.p2, (s.b2 + rank_value(r)) % 10, r + 1, s.weight * Weight(rem[r]) * (left - 1));
        return;
    }
    std::array<Weight, 10> byValue{};
    for (int r = 0; r < kRanks; ++r)
        byValue[rank_value(r)] += Weight(rem[r]);
    for (int p3 = 0; p3 < 10; ++p3) {
        if (byValue[p3] == 0)
            continue;
        const int ptotal = (s.p2 + p3) % 10;
        if (!banker_draws(s.p2, s.b2, p3)) {
            add(ptotal, s.b2, 0, s.weight * byValue[p3] * (left - 1));
            continue;
        }
        // The Player's card is any rank of value p3; it is not there for the Banker to draw.
        for (int r = 0; r < kRanks; ++r) {
            const Weight others = byValue[p3] - (rank_value(r) == p3 ? 1 : 0);
            if (rem[r] > 0 && others > 0)
                add(ptotal, (s.b2 + rank_value(r)) % 10, r + 1, s.weight * Weight(rem[r]) * others);
        }
    }
}

// Pair flags by rank, and one pair of codes for each flag, both from the payout rule.
struct PairTable {
    std::array<std::array<int, kRanks>, kRanks> flag{};
    std::array<std::array<int, 2>, 2> example{};
};

PairTable pair_table()
{
    PairTable t;
    for (int a = 0; a < kRanks; ++a)
        for (int b = 0; b < kRanks; ++b) {
            const int pair = codes_pair(rank_code(a), rank_code(b)) ? 1 : 0;
            t.flag[std::size_t(a)][std::size_t(b)] = pair;
            t.example[std::size_t(pair)] = {rank_code(a), rank_code(b)};
        }
    return t;
}

// Enumerates the first four cards by rank, each hand's two cards unordered (both orders
// deal the same coup), and the third cards from what they leave.
Tally tally_coups(const RankCounts& counts, int cards, const PairTable& pairs)
{
    Tally tally;
    for (int r1 = 0; r1 < kRanks; ++r1)
        for (int r2 = r1; r2 < kRanks; ++r2)
            for (int r4 = 0; r4 < kRanks; ++r4)
                for (int r5 = r4; r5 < kRanks; ++r5) {
                    RankCounts rem = counts;
                    Weight w = 1;
                    for (int r : {r1, r2, r4, r5}) {
                        if (rem[std::size_t(r)] <= 0) {
                            w = 0;
                            break;
                        }
                        w *= Weight(rem[std::size_t(r)]--);
                    }
                    if (w == 0)
                        continue;
                    Start s;
                    s.p2 = (rank_value(r1) + rank_value(r2)) % 10;
                    s.b2 = (rank_value(r4) + rank_value(r5)) % 10;
                    s.playerPair = pairs.flag[std::size_t(r1)][std::size_t(r2)];
                    s.bankerPair = pairs.flag[std::size_t(r4)][std::size_t(r5)];
                    s.weight = w * (r1 == r2 ? 1 : 2) * (r4 == r5 ? 1 : 2);
                    add_third_cards(s, rem, Weight(cards - 4), tally);
                }
    return tally;
}

// Long double holds every 64-bit weight exactly, so the quotient is rounded once.
double ratio(Weight part, Weight whole)
{
    return static_cast<double>(static_cast<long double>(part) / static_cast<long double>(whole));
}

// Weights of the events and the returns of a stake of 1,000 on each box, over all coups.
struct Sums {
    Weight total = 0, player = 0, banker = 0, banker6 = 0, tie = 0, playerPair = 0, bankerPair = 0, picture = 0;
    std::array<long double, 7> returned{};

    void add(const CoupReturns& r, Weight w)
    {
        total += w;
        player += r.letter == 'P' ? w : 0;
        banker += r.letter == 'B' || r.letter == 'S' ? w : 0;
        banker6 += r.letter == 'S' ? w : 0;
        tie += r.letter == 'T' ? w : 0;
        playerPair += r.playerPair ? w : 0;
        bankerPair += r.bankerPair ? w : 0;
        picture += r.picture ? w : 0;
        const qint64 boxes[7] = {r.player,           r.banker,           r.tie,          r.super6,
                                 r.playerPairReturn, r.bankerPairReturn, r.pictureReturn};
        for (std::size_t i = 0; i < 7; ++i)
            returned[i] += static_cast<long double>(w) * boxes[i];
    }
};

// Settles one coup of every kind the tally holds by the payout rule.
Sums settle(const Tally& tally, const PairTable& pairs)
{
    const Bets bets = Bets::on_every_box(1000);
    Sums sums;
    for (int pp = 0; pp < 2; ++pp)
        for (int bp = 0; bp < 2; ++bp)
            for (int pt = 0; pt < 10; ++pt)
                for (int bt = 0; bt < 10; ++bt)
                    for (int slot = 0; slot < Tally::kCard6Slots; ++slot) {
                        const Weight w = tally.bins[std::size_t(Tally::index(pp, bp, pt, bt, slot))];
                        if (w == 0)
                            continue;
                        const auto& player = pairs.example[std::size_t(pp)];
                        const auto& banker = pairs.example[std::size_t(bp)];
                        const CoupCards cc{
                            pt, bt, player[0], player[1], banker[0], banker[1], slot == 0 ? 0 : rank_code(slot - 1)};
                        // Each box's return depends on its own bet only, so one call settles all seven.
                        sums.add(coup_returns(cc, bets), w);
                    }
    return sums;
}

}  // namespace

RankCounts deck_rank_counts(int decks)
{
    RankCounts counts;
    counts.fill(0);
    for (int code : master_deck())
        counts[static_cast<std::size_t>(card_rank(code))] += decks;
    return counts;
}

CoupOdds exact_odds(const RankCounts& counts)
{
    int cards = 0;
    for (int c : counts)
        cards += c;
    assert(cards >= kOddsMinCards && cards <= kOddsMaxCards);

    const PairTable pairs = pair_table();
    const Sums sums = settle(tally_coups(counts, cards, pairs), pairs);
    [[maybe_unused]] Weight draws = 1;
    for (int i = 0; i < 6; ++i)
        draws *= Weight(cards - i);
    assert(sums.total == draws);

    CoupOdds odds;
    odds.cards = cards;
    odds.player = ratio(sums.player, sums.total);
    odds.banker = ratio(sums.banker, sums.total);
    odds.banker6 = ratio(sums.banker6, sums.total);
    odds.tie = ratio(sums.tie, sums.total);
    odds.player_pair = ratio(sums.playerPair, sums.total);
    odds.banker_pair = ratio(sums.bankerPair, sums.total);
    odds.picture = ratio(sums.picture, sums.total);
    const auto edge = [&](std::size_t box) {
        return static_cast<double>(1.0L - sums.returned[box] / (1000.0L * static_cast<long double>(sums.total)));
    };
    odds.edge = {edge(0), edge(1), edge(2), edge(3), edge(4), edge(5), edge(6)};
    return odds;
}

/*
 * Turns recorded coups into totals set beside their exact expectations, and into a bankroll path
 * that separates luck from expectation. Each coup is measured against its own odds or, lacking
 * them, the fresh shoe's, which are computed once and shared. The streaks, the drawdown and the
 * path depend on coups being in log order. The two span functions narrow the log without copying,
 * so the log must outlive their results.
 */
#include "training/statistics.h"

#include "game/cards.h"

#include <algorithm>

namespace {
// The Player's third card is not passed on; it counts only through playerTotal.
CoupCards cards_of(const CoupRecord& r)
{
    return {r.playerTotal, r.bankerTotal, r.player[0], r.player[1], r.banker[0], r.banker[1], r.banker[2]};
}

Bets bets_of(const PerBox<qint32>& b)
{
    return {b.player, b.banker, b.tie, b.super6, b.player_pair, b.banker_pair, b.picture};
}

// A hand that reaches 8 or 9 with its third card does not count, so only the first two cards are
// read.
bool natural(const std::array<int, 3>& hand)
{
    return (card_value(hand[0]) + card_value(hand[1])) % 10 >= 8;
}

void count_streak(Streaks& s, char letter)
{
    if (letter == 'T')
        return;
    // 'S' counts as a Banker win. P, P, T, P makes a run of 3, and a following S starts a Banker
    // run at 1.
    const char side = letter == 'P' ? 'P' : 'B';
    s.current = s.currentSide == side ? s.current + 1 : 1;
    s.currentSide = side;
    int& longest = side == 'P' ? s.longestPlayer : s.longestBanker;
    longest = std::max(longest, s.current);
}

// The expected net of a coup: minus each box's stake times its edge.
double expected_net(const CoupRecord& r)
{
    // Stakes and edges are paired by index, so both all() lists must give the boxes in the same
    // order. A stake of 1000 at an edge of 0.01 lowers the net by 10; a negative edge raises it.
    const auto stakes = r.bets.all();
    const auto edges = odds_of(r).edge.all();
    double net = 0;
    for (std::size_t i = 0; i < stakes.size(); ++i)
        net -= stakes[i] * edges[i];
    return net;
}
}  // namespace

const CoupOdds& fresh_shoe_odds()
{
    static const CoupOdds odds = exact_odds(deck_rank_counts(kDecksPerShoe));
    return odds;
}

const CoupOdds& odds_of(const CoupRecord& record)
{
    // The reference may point into the record, so it must not outlive it.
    return record.odds ? *record.odds : fresh_shoe_odds();
}

CoupStatistics coup_statistics(std::span<const CoupRecord> coups)
{
    CoupStatistics s;
    qint64 peak = 0;
    bool started = false;
    for (const CoupRecord& r : coups) {
        ++s.coups;
        const CoupOdds& odds = odds_of(r);
        const int letter = int(std::find(std::begin(kResultLetters), std::end(kResultLetters), r.result) -
                               std::begin(kResultLetters));
        // A letter not in the list gives index 4 and is left out of the results, though the coup
        // still counts.
        if (letter < 4)
            ++s.results[std::size_t(letter)];
        s.expectedResults[0] += odds.player;
        // The Banker's probability includes wins with 6, which have their own entry: 0.46 with
        // 0.05 for 6 gives 0.41 here.
        s.expectedResults[1] += odds.banker - odds.banker6;
        s.expectedResults[2] += odds.banker6;
        s.expectedResults[3] += odds.tie;
        s.naturals += natural(r.player) || natural(r.banker) ? 1 : 0;
        s.playerPairs += r.playerPair ? 1 : 0;
        s.bankerPairs += r.bankerPair ? 1 : 0;
        s.pictures += r.picture ? 1 : 0;
        s.expectedPlayerPairs += odds.player_pair;
        s.expectedBankerPairs += odds.banker_pair;
        s.expectedPictures += odds.picture;
        count_streak(s.streaks, r.result);

        s.staked += r.staked;
        s.net += r.net();
        s.expectedNet += expected_net(r);
        s.biggestWin = std::max(s.biggestWin, r.net());
        s.biggestLoss = std::min(s.biggestLoss, r.net());

        // The record keeps only the total returned, so each box's share is settled again from the
        // cards.
        const CoupReturns returns = coup_returns(cards_of(r), bets_of(r.bets));
        const auto plus = [](auto sum, auto figure) { return sum + figure; };
        s.boxStaked = s.boxStaked.with(r.bets, plus);
        s.boxReturned = s.boxReturned.with(returns.boxes(), plus);
        const auto expectedReturn = r.bets.with(odds.edge,
                                                [](qint32 stake, double edge) { return stake * (1.0 - edge); });
        s.boxExpectedReturn = s.boxExpectedReturn.with(expectedReturn, plus);

        // The bankroll before the first coup is its first high.
        if (!started) {
            peak = r.bankrollAfter - r.net();
            started = true;
        }
        // Raising the peak first keeps the fall from going negative. A bankroll of 1000, 1200,
        // 900, 1100 has a largest drawdown of 300.
        peak = std::max<qint64>(peak, r.bankrollAfter);
        s.largestDrawdown = std::max(s.largestDrawdown, peak - r.bankrollAfter);
    }
    return s;
}

std::vector<PathPoint> bankroll_path(std::span<const CoupRecord> coups)
{
    std::vector<PathPoint> path;
    path.reserve(coups.size());
    double luck = 0;
    qint32 shoe = 0;
    for (const CoupRecord& r : coups) {
        luck += r.net() - expected_net(r);
        path.push_back({r.bankrollAfter, r.bankrollAfter - luck, !path.empty() && r.shoe != shoe});
        shoe = r.shoe;
    }
    return path;
}

std::span<const CoupRecord> coups_since(std::span<const CoupRecord> coups, qint32 fromShoe, qint32 fromCoup)
{
    // The log is in order of shoe and coup.
    const auto after = std::partition_point(coups.begin(), coups.end(), [&](const CoupRecord& r) {
        // The coup named by the arguments is itself left out: after shoe 3, coup 10, the span
        // starts at coup 11 or the next shoe.
        return r.shoe < fromShoe || (r.shoe == fromShoe && r.coup <= fromCoup);
    });
    return coups.subspan(std::size_t(after - coups.begin()));
}

std::span<const CoupRecord> coups_of_shoe(std::span<const CoupRecord> coups, qint32 shoe)
{
    auto first = coups.end();
    // Walks back from the end, so the span is empty when the last coup belongs to another shoe.
    while (first != coups.begin() && (first - 1)->shoe == shoe)
        --first;
    return coups.subspan(std::size_t(first - coups.begin()));
}

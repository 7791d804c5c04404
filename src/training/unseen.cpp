/*
 * Works out per rank how many cards the player has not seen, and tests whether a remaining shoe
 * could be drawn from those counts.
 */
#include "training/unseen.h"

#include "game/cards.h"

#include <algorithm>

namespace {
// The cut takes 1 to 9 cards off the back; a coup lies face down with up to 6.
constexpr int kMostUnseenOutsideShoe = 9 + 6;
}  // namespace

RankCounts unseen_counts(const QList<int>& seen)
{
    RankCounts counts = deck_rank_counts(kDecksPerShoe);
    for (int code : seen)
        if (is_card_code(code)) {
            int& count = counts[static_cast<std::size_t>(card_rank(code))];
            // Stopping at 0 means a rank listed more often than the decks hold it cannot make the
            // count negative.
            count = std::max(0, count - 1);
        }
    return counts;
}

bool unseen_fits_shoe(const RankCounts& unseen, const QStringList& shoe)
{
    RankCounts inShoe{};
    for (const QString& line : shoe) {
        bool ok = false;
        const int code = line.toInt(&ok);
        if (!ok || !is_card_code(code))
            return false;
        ++inShoe[static_cast<std::size_t>(card_rank(code))];
    }
    for (int r = 0; r < kRanks; ++r)
        if (inShoe[std::size_t(r)] > unseen[std::size_t(r)])
            return false;
    // Each rank fits by now, so the difference is never negative: 400 unseen against 385 in the
    // shoe passes with 15, against 384 fails.
    return card_total(unseen) - shoe.size() <= kMostUnseenOutsideShoe;
}

int card_total(const RankCounts& counts)
{
    int total = 0;
    for (int c : counts)
        total += c;
    return total;
}

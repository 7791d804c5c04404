#pragma once

#include "game/odds.h"

#include <QList>
#include <QStringList>

// The cards of a shoe the player has not seen, by rank: every card of the eight decks less the
// cards shown face up (the first card, the burnt cards, the dealt cards turned over). Counts
// never go below 0.
RankCounts unseen_counts(const QList<int>& seen);

// Whether a shoe's remaining cards can be what is left of `unseen`: each rank at most its
// unseen count, and no more unseen cards beyond them than the cut-off cards (1 to 9) and the
// cards face down on the table (up to 6). A check of the seen cards only, never a source of
// figures.
bool unseen_fits_shoe(const RankCounts& unseen, const QStringList& shoe);

int card_total(const RankCounts& counts);

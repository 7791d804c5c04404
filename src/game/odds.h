#pragma once

#include "game/payout.h"

#include <array>
#include <cstdint>

// Cards left in a shoe by rank: ace, two..nine, ten, jack, queen, king (the order of
// `card_rank`).
inline constexpr int kRanks = 13;
using RankCounts = std::array<int, kRanks>;

// Fewest cards that always complete a coup (the largest coup takes 6).
inline constexpr int kOddsMinCards = 6;
// Most cards whose count of ordered 6-card draws still fits 63 bits, so the odds stay exact.
inline constexpr int kOddsMaxCards = 1448;

// Per bet box, as in the returns of `coup_returns`.
using BoxFigures = PerBox<double>;

// The exact odds of the next coup dealt from a shoe.
struct CoupOdds : PerOutcome<double> {
    int cards = 0;
    // 1 minus the expected return per coin staked on that box alone.
    BoxFigures edge;
};

// `decks` full decks by rank.
RankCounts deck_rank_counts(int decks);

// Enumerates every way the next coup can be dealt from a shoe of these counts, without
// replacement. Precondition: no count negative, total kOddsMinCards..kOddsMaxCards.
CoupOdds exact_odds(const RankCounts& counts);

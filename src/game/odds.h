#pragma once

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
struct BoxFigures {
    double player = 0;
    double banker = 0;
    double tie = 0;
    double super6 = 0;
    double player_pair = 0;
    double banker_pair = 0;
    double picture = 0;
};

// The exact odds of the next coup dealt from a shoe.
struct CoupOdds {
    int cards = 0;
    double player = 0;
    double banker = 0;  // every Banker win, with 6 included
    double banker6 = 0;
    double tie = 0;
    double player_pair = 0;
    double banker_pair = 0;
    double picture = 0;
    // 1 minus the expected return per coin staked on that box alone.
    BoxFigures edge;
};

// `decks` full decks by rank.
RankCounts deck_rank_counts(int decks);

// Enumerates every way the next coup can be dealt from a shoe of these counts, without
// replacement. Precondition: no count negative, total kOddsMinCards..kOddsMaxCards.
CoupOdds exact_odds(const RankCounts& counts);

#pragma once

#include "training/coup_record.h"

#include <span>
#include <vector>

// A run of coups on one side: ties neither extend nor break it.
struct Streaks {
    int longestPlayer = 0;
    int longestBanker = 0;  // Banker wins with 6 included
    char currentSide = 0;   // 'P', 'B' or 0 before any
    int current = 0;
};

// The figures of a span of coups, each beside what exact chance gave it.
struct CoupStatistics {
    int coups = 0;
    // Results by letter (P, B without 6, S, T) and their expected counts: the sum of each coup's
    // shown probabilities (the fresh shoe's for a coup without them).
    std::array<int, 4> results{};
    std::array<double, 4> expectedResults{};
    int naturals = 0;  // either hand 8 or 9 on two cards
    int playerPairs = 0, bankerPairs = 0, pictures = 0;
    double expectedPlayerPairs = 0, expectedBankerPairs = 0, expectedPictures = 0;
    Streaks streaks;
    qint64 staked = 0;
    qint64 net = 0;
    // Per box: coins staked, coins returned and the return the edges give those stakes.
    PerBox<qint64> boxStaked;
    PerBox<qint64> boxReturned;
    PerBox<double> boxExpectedReturn;
    double expectedNet = 0;      // - sum of stakes times their edges
    qint64 biggestWin = 0;       // best coup's net, 0 when none won
    qint64 biggestLoss = 0;      // worst coup's net, 0 when none lost
    qint64 largestDrawdown = 0;  // deepest fall of the bankroll from an earlier high
};

// The result letters in the order of `results`.
inline constexpr char kResultLetters[4] = {'P', 'B', 'S', 'T'};

CoupStatistics coup_statistics(std::span<const CoupRecord> coups);

// The odds a coup's figures are measured against: those shown, or the fresh shoe's.
const CoupOdds& odds_of(const CoupRecord& record);
const CoupOdds& fresh_shoe_odds();

// One point of the bankroll chart.
struct PathPoint {
    qint32 bankroll = 0;   // after the coup
    double expected = 0;   // the bankroll had every coup returned its expectation
    bool newShoe = false;  // the first coup of a shoe
};
// The bankroll and its expected path over the coups. Coins that reach the bankroll between coups
// (a recharge, a wallet move) move both lines alike, so their gap is luck alone.
std::vector<PathPoint> bankroll_path(std::span<const CoupRecord> coups);

// The coups after the statistics were last reset: those after coup `fromCoup` of shoe
// `fromShoe` (0, 0: all of them).
std::span<const CoupRecord> coups_since(std::span<const CoupRecord> coups, qint32 fromShoe, qint32 fromCoup);
// The coups of shoe `shoe` at the log's end.
std::span<const CoupRecord> coups_of_shoe(std::span<const CoupRecord> coups, qint32 shoe);

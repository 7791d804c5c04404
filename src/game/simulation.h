#pragma once

#include "game/coup.h"
#include "game/payout.h"

#include <random>
#include <vector>

// The stake the simulator puts on every box in every coup.
inline constexpr qint32 kSimulationStake = 1000;

// What a stake of kSimulationStake on one box in every coup returned in all.
using BoxReturns = PerBox<qint64>;

// Counts over simulated coups.
struct SimulationTotals : PerOutcome<qint64> {
    qint64 coups = 0;
    qint64 shoes = 0;
    BoxReturns returns;
};

// Opens a new shoe as the table does: the first card and as many as its rank burns leave
// the front, then 1 to 9 cards leave the back. Precondition: more than 11 cards.
void cut_and_burn(std::vector<int>& shoe, std::mt19937& rng);

// The cards of a dealt coup, as the payout rule reads them.
CoupCards coup_cards(const Coup& coup);

// Settles one coup with kSimulationStake on every box and adds it to `totals`.
void tally_coup(const Coup& coup, SimulationTotals& totals);

// Plays shoes of `decks` decks the way the table does (new shoe, cut and burn, coups while
// at least kEndOfShoe cards remain) until `coups` coups are dealt.
SimulationTotals simulate_coups(qint64 coups, int decks, std::mt19937& rng);

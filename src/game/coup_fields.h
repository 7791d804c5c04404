#pragma once

#include "app/table_state.h"
#include "game/coup.h"
#include "game/payout.h"

// The coup as the table state holds it: the six card fields card1..card6 with the totals,
// and the seven bet boxes. One place packs and unpacks them for the deal, the settlement and
// the simulator.

// The cards and totals of the state's coup.
Coup coup_of(const TableState& state);
// Writes the coup's six cards into card1..card6 (the totals are the deal's to set).
void store_cards(TableState& state, const Coup& coup);
// The seven bet boxes.
Bets bets_of(const TableState& state);
void store_bets(TableState& state, const Bets& bets);

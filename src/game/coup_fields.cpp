/*
 * Converts between the table state's separate fields and the Coup and Bets values, reaching the
 * bet boxes through the stake member pointers in kBetBoxes.
 */
#include "game/coup_fields.h"

#include "app/tform1.h"

Coup coup_of(const TableState& state)
{
    Coup coup;
    coup.cards = {state.card1, state.card2, state.card3, state.card4, state.card5, state.card6};
    coup.ptotal = state.Ptotal;
    coup.btotal = state.Btotal;
    return coup;
}

void store_cards(TableState& state, const Coup& coup)
{
    state.card1 = coup.cards[0];
    state.card2 = coup.cards[1];
    state.card3 = coup.cards[2];
    state.card4 = coup.cards[3];
    state.card5 = coup.cards[4];
    state.card6 = coup.cards[5];
}

Bets bets_of(const TableState& state)
{
    return TForm1::kBetBoxes.map([&](const TForm1::BetBox& box) { return state.*box.stake; });
}

// Writes the stakes only; the boxes' amount texts and the bankroll stay unchanged.
void store_bets(TableState& state, const Bets& bets)
{
    const auto stakes = TForm1::kBetBoxes.all();
    const auto amounts = bets.all();
    // Pairs by position, so both lists must hold the boxes in the same order.
    for (std::size_t i = 0; i < stakes.size(); ++i)
        state.*stakes[i].stake = amounts[i];
}

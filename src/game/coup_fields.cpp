#include "game/coup_fields.h"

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
    return {state.p1cash, state.b1cash, state.p2cash, state.b2cash, state.p3cash, state.b3cash, state.picture_cash};
}

void store_bets(TableState& state, const Bets& bets)
{
    state.p1cash = bets.p1cash;
    state.b1cash = bets.b1cash;
    state.p2cash = bets.p2cash;
    state.b2cash = bets.b2cash;
    state.p3cash = bets.p3cash;
    state.b3cash = bets.b3cash;
    state.picture_cash = bets.picture_cash;
}

CoupCards coup_cards(const Coup& coup)
{
    CoupCards c;
    c.ptotal = coup.ptotal;
    c.btotal = coup.btotal;
    c.card1 = coup.cards[0];
    c.card2 = coup.cards[1];
    c.card4 = coup.cards[3];
    c.card5 = coup.cards[4];
    c.card6 = coup.cards[5];
    return c;
}

#include "game/simulation.h"

#include "game/cards.h"
#include "game/coup_fields.h"
#include "game/place_shuffle.h"

#include <cstdint>

void tally_coup(const Coup& coup, SimulationTotals& totals)
{
    Bets bets;
    bets.p1cash = bets.b1cash = bets.p2cash = bets.b2cash = kSimulationStake;
    bets.p3cash = bets.b3cash = bets.picture_cash = kSimulationStake;
    // Each box's return depends on its own bet only, so one settlement serves all seven.
    const CoupReturns r = coup_returns(coup_cards(coup), bets);
    ++totals.coups;
    totals.player += r.letter == 'P';
    totals.banker += r.letter == 'B' || r.letter == 'S';
    totals.banker6 += r.letter == 'S';
    totals.tie += r.letter == 'T';
    totals.player_pair += r.playerPair;
    totals.banker_pair += r.bankerPair;
    totals.picture += r.picture;
    BoxReturns& sum = totals.returns;
    sum.player += r.player;
    sum.banker += r.banker;
    sum.tie += r.tie;
    sum.super6 += r.super6;
    sum.player_pair += r.playerPairReturn;
    sum.banker_pair += r.bankerPairReturn;
    sum.picture += r.pictureReturn;
}

SimulationTotals simulate_coups(qint64 coups, int decks, Mt19937Block& rng)
{
    SimulationTotals totals;
    PlaceShuffle shuffle;
    const auto& deck = master_deck();
    std::vector<std::uint8_t> places(static_cast<std::size_t>(decks) * kDeckSize);
    std::vector<int> shoe;
    shoe.reserve(places.size());
    Coup coup;
    while (totals.coups < coups) {
        for (std::size_t i = 0; i < places.size(); ++i)
            places[i] = static_cast<std::uint8_t>(i % kDeckSize);
        shuffle.shuffle(places.data(), static_cast<int>(places.size()), rng);
        shoe.clear();
        for (std::uint8_t place : places)
            shoe.push_back(deck[place]);
        ++totals.shoes;
        cut_and_burn(shoe, rng);
        std::size_t next = 0;
        const auto nextCard = [&] { return shoe[next++]; };
        while (totals.coups < coups && shoe.size() - next >= std::size_t{kEndOfShoe}) {
            deal_coup(nextCard, coup);
            tally_coup(coup, totals);
        }
    }
    return totals;
}

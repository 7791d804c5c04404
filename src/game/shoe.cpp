/*
 * Builds a shuffled shoe by mapping shuffled places onto repeated master decks.
 */
#include "game/shoe.h"

#include "game/cards.h"
#include "game/shoe_shuffle.h"

#include <memory>

std::vector<int> new_shoe(Mt19937Block& rng, int decks)
{
    const auto& deck = master_deck();
    const int count = decks * kDeckSize;
    const auto shuffle = std::make_unique<ShoeShuffle>();
    std::vector<int> shoe;
    shoe.reserve(static_cast<std::size_t>(count));
    // Places run through the decks in turn: with 52 cards, place 60 is deck index 8.
    for (std::uint16_t index : shuffle->order(count, rng))
        shoe.push_back(deck[index % kDeckSize]);
    return shoe;
}

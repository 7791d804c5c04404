#include "game/shoe.h"

#include "game/cards.h"

#include <cstdint>

std::vector<int> new_shoe(std::mt19937& rng, int decks)
{
    // Shuffles places in the master deck rather than codes: the same draws give the same
    // order, and each removal moves a quarter of the bytes.
    std::vector<std::uint8_t> places;
    places.reserve(static_cast<std::size_t>(decks) * kDeckSize);
    for (int d = 0; d < decks; ++d)
        for (int place = 0; place < kDeckSize; ++place)
            places.push_back(static_cast<std::uint8_t>(place));
    std::vector<std::uint8_t> work;
    work.reserve(places.size());
    shuffle_shoe(places, work, rng, [] {});

    const auto& deck = master_deck();
    std::vector<int> shoe;
    shoe.reserve(places.size());
    for (std::uint8_t place : places)
        shoe.push_back(deck[place]);
    return shoe;
}

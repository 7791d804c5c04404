#include "game/shoe.h"

#include "game/cards.h"

std::vector<int> new_shoe(std::mt19937& rng, int decks)
{
    std::vector<int> shoe;
    shoe.reserve(static_cast<std::size_t>(decks) * kDeckSize);
    for (int d = 0; d < decks; ++d)
        shoe.insert(shoe.end(), master_deck().begin(), master_deck().end());
    std::vector<int> work;
    work.reserve(shoe.size());
    shuffle_shoe(shoe, work, rng, [] {});
    return shoe;
}

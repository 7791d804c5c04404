#pragma once

#include "game/random_below.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

// The shuffle of a new shoe, written once for the table's text lists and for the
// simulator's integer lists, so both produce the same shoe from the same generator.
namespace shoe_detail {
template <class T>
void remove_at(std::vector<T>& list, std::size_t index)
{
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}
inline void remove_at(QStringList& list, qsizetype index)
{
    list.removeAt(index);
}

template <class List, class Rng>
auto random_index(const List& list, Rng& rng)
{
    using Index = decltype(list.size());
    return static_cast<Index>(random_below(rng, static_cast<std::uint32_t>(list.size())));
}
}  // namespace shoe_detail

// Three extraction passes and the return pass. Precondition: `shoe` holds the unshuffled
// cards and `work` is empty. Afterwards `shoe` holds the same cards shuffled and `work` is
// empty. `onMove` runs after every single move of a card.
template <class List, class Rng, class OnMove>
void shuffle_shoe(List& shoe, List& work, Rng& rng, OnMove&& onMove)
{
    using shoe_detail::random_index;
    using shoe_detail::remove_at;
    for (int pass = 0; pass < 3; ++pass) {
        const auto count = shoe.size();
        for (decltype(shoe.size()) i = 0; i < count; ++i) {
            const auto k = random_index(shoe, rng);
            work.push_back(shoe[k]);
            remove_at(shoe, k);
            onMove();
        }
        if (pass < 2)
            std::swap(shoe, work);  // `shoe` is empty here, so `work` starts the next pass empty
    }
    shoe.clear();
    if (work.empty())
        return;
    shoe.push_back(work[0]);
    remove_at(work, 0);
    onMove();
    while (!work.empty()) {
        const auto k = random_index(work, rng);
        shoe.push_back(work[k]);
        remove_at(work, k);
        onMove();
    }
}

// A new shoe of `decks` master decks, shuffled, as card codes (the simulator's form).
std::vector<int> new_shoe(std::mt19937& rng, int decks);

#pragma once

#include "game/random_below.h"

// How many cards the first card of a shoe burns: 10 for a code above 90 (a jack, queen or
// king), otherwise the second digit of its decimal text, a 0 there counting 10. Throws
// ConversionError when the text has no second digit.
int burn_count(int firstCard);

// Removes 1 to 9 cards (uniformly chosen) from the end of the shoe, one at a time; returns
// how many it removed. Works on the table's text list and on the simulator's codes alike.
template <class List, class Rng>
int trim_shoe_back(List& shoe, Rng& rng)
{
    const int count = static_cast<int>(random_below(rng, 9)) + 1;
    for (int i = 0; i < count && !shoe.empty(); ++i)
        shoe.pop_back();
    return count;
}

#pragma once

#include "game/mt19937_block.h"

#include <vector>

// A new shoe of `decks` master decks, shuffled as the table shuffles it, as card codes.
// Precondition: 1 to 29 decks.
std::vector<int> new_shoe(Mt19937Block& rng, int decks);

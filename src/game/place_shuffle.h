#pragma once

#include "game/mt19937_block.h"

#include <array>
#include <cstdint>

// The shuffle of a new shoe (the three extraction passes and the return pass of
// shuffle_shoe) done on places in the master deck, without removing entries from the middle
// of a list: each pass draws its indices first, then takes the k-th remaining entry from an
// order-statistics set. The same numbers give the same order as shuffle_shoe.
class PlaceShuffle {
public:
    static constexpr int kMaxPlaces = 1536;

    // How a bit is found in a word: with the processor's bit deposit where it has one, or
    // with plain arithmetic everywhere (the same result).
    enum class BitSearch { Fastest, Portable };

    explicit PlaceShuffle(BitSearch search = BitSearch::Fastest) : search_(search) {}

    // Shuffles places[0..count). Precondition: count is at most kMaxPlaces.
    void shuffle(std::uint8_t* places, int count, Mt19937Block& rng);

private:
    void drawIndices(int first, int count, Mt19937Block& rng);

    BitSearch search_;
    std::array<std::uint8_t, kMaxPlaces> work_{};
    std::array<std::uint32_t, kMaxPlaces> draws_{};
};

#pragma once

#include <cstdint>

// A uniform index in 0..n-1 (n at least 1) from a generator of 32-bit numbers: the product of
// a number and n, with the rare numbers that would favour some indices drawn again. This is
// the method of libstdc++'s std::uniform_int_distribution for such generators, so an index
// drawn here equals the one the distribution draws from the same numbers.
template <class Rng>
std::uint32_t random_below(Rng& rng, std::uint32_t n)
{
    std::uint64_t product = std::uint64_t{static_cast<std::uint32_t>(rng())} * n;
    std::uint32_t low = static_cast<std::uint32_t>(product);
    if (low < n) {
        const std::uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            product = std::uint64_t{static_cast<std::uint32_t>(rng())} * n;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

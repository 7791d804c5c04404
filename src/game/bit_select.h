#pragma once

#include <array>
#include <cstdint>

// Set bit number `rank` (from 0) of a word, alone in a word: the shuffle's k-th free place.
// Two ways that give the same bit: a broadword select of the byte counts with a small table,
// which every processor runs, and the processor's bit deposit (PDEP), which only some run fast.

namespace bit_select_detail {
// The position of each set bit of a byte, by its rank among them.
inline constexpr auto kByteSelect = [] {
    std::array<std::array<std::uint8_t, 8>, 256> table{};
    for (int byte = 0; byte < 256; ++byte)
        for (int bit = 0, rank = 0; bit < 8; ++bit)
            if (byte >> bit & 1)
                table[static_cast<std::size_t>(byte)][static_cast<std::size_t>(rank++)] = static_cast<std::uint8_t>(
                    bit);
    return table;
}();
}  // namespace bit_select_detail

// Precondition: `x` has more than `rank` set bits. The byte is found from running byte
// counts, the bit from a table.
inline std::uint64_t select_bit_portable(std::uint64_t x, unsigned rank)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    std::uint64_t counts = x - ((x >> 1) & 0x5555555555555555u);
    counts = (counts & 0x3333333333333333u) + ((counts >> 2) & 0x3333333333333333u);
    counts = (counts + (counts >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    const std::uint64_t upTo = counts * kOnes;  // byte b: set bits in bytes 0..b
    const std::uint64_t passed = ((rank * kOnes | kHigh) - upTo) & kHigh;
    const unsigned byte = static_cast<unsigned>(((passed >> 7) * kOnes) >> 56);
    const unsigned before = static_cast<unsigned>((upTo << 8) >> (8 * byte)) & 0xffu;
    return std::uint64_t{1} << (8 * byte + bit_select_detail::kByteSelect[(x >> (8 * byte)) & 0xffu][rank - before]);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same with the bit deposit. Precondition: bit_deposit_is_fast() (or at least the
// processor has BMI2).
inline std::uint64_t select_bit_deposit(std::uint64_t x, unsigned rank)
{
    std::uint64_t bit;
    asm("pdepq %2, %1, %0" : "=r"(bit) : "r"(std::uint64_t{1} << rank), "rm"(x));
    return bit;
}
#endif

// Whether this processor has the bit deposit and runs it in a cycle or so: Intel's, and AMD's
// from family 25 (Zen 3) on. AMD's families 21 to 24 (and Hygon's, of the same design) run it
// in microcode, some 60 ns for one, so the broadword select is faster there.
bool bit_deposit_is_fast();

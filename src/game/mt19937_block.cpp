/*
 * Expands one seed into 624 state words, then on each refill advances the whole state in place and
 * tempers it into a block of outputs. Construction makes no numbers; the first read does.
 */
#include "game/mt19937_block.h"

namespace {
constexpr int kShift = 397;
constexpr std::uint32_t kMatrix = 0x9908b0dfu;

constexpr std::uint32_t twist(std::uint32_t word, std::uint32_t next)
{
    const std::uint32_t y = (word & 0x80000000u) | (next & 0x7fffffffu);
    return (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
}
}  // namespace

Mt19937Block::Mt19937Block(result_type seed)
{
    state_[0] = seed;
    for (int i = 1; i < kStateSize; ++i)
        state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
}

// Built twice where the compiler can, once for processors with 256-bit vectors; the loader
// picks the one this processor runs.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void Mt19937Block::refill()
{
    std::uint32_t* x = state_.data();
    int i = 0;
    for (; i < kStateSize - kShift; ++i)
        x[i] = x[i + kShift] ^ twist(x[i], x[i + 1]);
    // From word 227 on, the word 397 ahead wraps round to i - 227, which the loop above has
    // already renewed, as the recurrence needs.
    for (; i < kStateSize - 1; ++i)
        x[i] = x[i + kShift - kStateSize] ^ twist(x[i], x[i + 1]);
    x[kStateSize - 1] = x[kShift - 1] ^ twist(x[kStateSize - 1], x[0]);
    for (i = 0; i < kStateSize; ++i) {
        // Tempering works on a copy, because the next refill must start from the untempered state.
        std::uint32_t y = x[i];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        numbers_[i] = y;
    }
    next_ = 0;
}

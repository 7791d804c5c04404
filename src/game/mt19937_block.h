#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The numbers of std::mt19937 for the same seed, made 624 at a time in loops the compiler
// turns into vector code: the simulator's generator, several times faster per number.
class Mt19937Block {
public:
    using result_type = std::uint32_t;

    explicit Mt19937Block(result_type seed);

    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xffffffffu; }

    result_type operator()()
    {
        if (next_ == kStateSize)
            refill();
        return numbers_[next_++];
    }

    // The numbers of the current block not returned yet (a new block when none are left), for
    // loops that read several at once; `skip` then passes over the ones they used.
    std::span<const std::uint32_t> pending()
    {
        if (next_ == kStateSize)
            refill();
        return std::span<const std::uint32_t>(numbers_).subspan(static_cast<std::size_t>(next_));
    }
    void skip(int used) { next_ += used; }

private:
    static constexpr int kStateSize = 624;

    void refill();

    std::array<std::uint32_t, kStateSize> state_;
    std::array<std::uint32_t, kStateSize> numbers_;
    int next_ = kStateSize;
};

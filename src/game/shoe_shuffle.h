#pragma once

#include "game/mt19937_block.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>

// The shuffle of a new shoe, for the table and the simulator alike. Three extraction passes
// and the return pass each take every card of the shoe once, one at a time, and lay them out
// in the order taken: each card is the k-th of those not taken yet in the pass, for k drawn
// uniformly with random_below, except the return pass's first card, the first one, taken
// without a draw. The indices of all four passes are drawn first; the cards they take are then
// found in an order-statistics set for each pass.
class ShoeShuffle {
public:
    static constexpr int kMaxCards = 1536;
    static constexpr int kPasses = 4;

    // Which instructions draw the indices and find the cards: the fastest this processor has
    // (256-bit vectors, and the bit deposit where it is fast), those without the bit deposit
    // (as on a processor that runs it slowly), those without 256-bit vectors either (128-bit
    // vectors with SSE4.1, as on a processor without AVX2), or those every processor has. Each
    // falls back to the next where the processor lacks it. The same result.
    enum class Instructions { Fastest, WithoutBitDeposit, WithoutWideVectors, Portable };
    static constexpr std::array<Instructions, 4> kEveryInstructions{
        Instructions::Fastest, Instructions::WithoutBitDeposit, Instructions::WithoutWideVectors,
        Instructions::Portable};

    explicit ShoeShuffle(Instructions instructions = Instructions::Fastest) : instructions_(instructions) {}

    // Whether these instructions include 256-bit vectors on this processor.
    bool usesWideVectors() const;

    // The shuffled order of a shoe of `count` cards: entry i is the index, in the unshuffled
    // shoe, of the card that ends at place i. `onMove`, when given, runs after every move of
    // a card (four per card) and may throw to stop the shuffle. Throws std::invalid_argument
    // for a count above kMaxCards.
    std::span<const std::uint16_t> order(int count, Mt19937Block& rng, const std::function<void()>& onMove = {});
    // The same passes with every index drawn by `below`, which returns a uniform index in
    // 0..n-1 for its n (a cryptographic source, say): the same indices give the same order.
    std::span<const std::uint16_t> order(int count, const std::function<std::uint32_t(std::uint32_t)>& below,
                                         const std::function<void()>& onMove = {});
    // The same shuffle as the first `order`, with place(i, card) called for each place i in
    // turn and the index of its card in the unshuffled shoe, instead of the order kept: the
    // simulator lays its cards out straight from the passes.
    template <class Place>
    void layOut(int count, Mt19937Block& rng, Place&& place)
    {
        drawAll(count, rng);
        takeCards(count, {});
        compose(count, place);
    }

private:
    using Indices = std::array<std::uint32_t, kMaxCards>;
    using Places = std::array<std::uint16_t, kMaxCards>;

    // The first index `pass` draws, after setting the ones it takes without a draw. Throws
    // std::invalid_argument for a count above kMaxCards.
    int startPass(std::size_t pass, int count);
    // The indices of all four passes.
    void drawAll(int count, Mt19937Block& rng);
    void drawIndices(Indices& draws, int first, int count, Mt19937Block& rng);
    void takeCards(int count, const std::function<void()>& onMove);
    // The order from the indices drawn for all four passes.
    std::span<const std::uint16_t> layOut(int count, const std::function<void()>& onMove);
    // Each pass lays out the cards of the one before it in the order it took them.
    template <class Place>
    void compose(int count, Place& place) const
    {
        for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
            place(i, taken_[0][taken_[1][taken_[2][taken_[3][i]]]]);
    }

    Instructions instructions_;
    std::array<Indices, kPasses> draws_{};
    std::array<Places, kPasses> taken_{};  // per pass: the place, in the pass's cards, of each card taken
    Places order_{};
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The coup each place of a laid-out shoe would start, found for every place at once: dealing a
// shoe then waits on one load a coup, where the drawing rules would make it wait on the cards'
// values, the rules and the third cards one after another.
//
// A card's mark is its pair class in the low 7 bits (two cards pair when their classes are
// equal) and kPictureMark for a picture. A coup's settling bits are what settles it besides its
// totals: kPlayerPairBit, kBankerPairBit and kPictureBit (the Banker's third card a picture).
class CoupStarts {
public:
    static constexpr std::uint8_t kPictureMark = 0x80;
    static constexpr int kPlayerPairBit = 4;
    static constexpr int kBankerPairBit = 2;
    static constexpr int kPictureBit = 1;
    // How far past the last place found `values` and `marks` are read (zeros will do).
    static constexpr int kReadPast = 40;

    // Makes room for places 0..last and, with 256-bit vectors when `wide`, finds the coups
    // starting at places first..last (inclusive) from each card's value and mark. Without
    // them, findAt finds each coup as the deal comes to it: one by one, finding every place
    // would cost more than it saves.
    void find(const std::uint8_t* values, const std::uint8_t* marks, std::size_t first, std::size_t last, bool wide);
    // Finds the coup starting at `place` from the cards' codes too, and returns how many cards
    // it takes.
    int findAt(const int* cards, const std::uint8_t* values, const std::uint8_t* marks, std::size_t place);

    // Of the coup starting at `place`: how many cards it takes (4 to 6), its totals (the
    // Player's times 10 plus the Banker's), its settling bits, and whether the Player and the
    // Banker draw.
    int cards(std::size_t place) const { return cards_[place]; }
    int totals(std::size_t place) const { return totals_[place]; }
    int settling(std::size_t place) const { return shape_[place] >> 2; }
    bool playerDraws(std::size_t place) const { return shape_[place] & 1; }
    bool bankerDraws(std::size_t place) const { return shape_[place] & 2; }

private:
    void resize(std::size_t places);

    std::vector<std::uint8_t> cards_;
    std::vector<std::uint8_t> totals_;
    std::vector<std::uint8_t> shape_;  // the settling bits above the Player's draw (1) and the Banker's (2)
};

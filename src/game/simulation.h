#pragma once

#include "game/burn.h"
#include "game/coup.h"
#include "game/coup_starts.h"
#include "game/mt19937_block.h"
#include "game/payout.h"
#include "game/shoe_shuffle.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The stake the simulator puts on every box in every coup.
inline constexpr qint32 kSimulationStake = 1000;

// What a stake of kSimulationStake on one box in every coup returned in all.
using BoxReturns = PerBox<qint64>;

// Counts over simulated coups.
struct SimulationTotals : PerOutcome<qint64> {
    qint64 coups = 0;
    qint64 shoes = 0;
    BoxReturns returns;
};

// Opens a new shoe as the table does: the first card and as many as its rank burns leave
// the front, then 1 to 9 cards leave the back. Precondition: more than 11 cards.
template <class Rng>
void cut_and_burn(std::vector<int>& shoe, Rng& rng)
{
    const int burnt = burn_count(shoe.front());
    shoe.erase(shoe.begin(), shoe.begin() + burnt + 1);
    trim_shoe_back(shoe, rng);
}

// Shoes of `decks` decks dealt one after another as the table deals them: each one shuffled
// from a std::mt19937 in the generator's state (the table's order for that state), its first
// card and the cards that card burns taken from the front, then 1 to 9 cards from the back.
// Precondition: 1 to 29 decks.
class SimulatedShoe {
public:
    // With 256-bit vectors the shoe finds every place's coup when it opens (CoupStarts), so
    // that deal and deal_kind read each coup whole; without them, each coup is found as the
    // deal comes to it.
    SimulatedShoe(int decks, Mt19937Block& rng,
                  ShoeShuffle::Instructions instructions = ShoeShuffle::Instructions::Fastest);

    // Shuffles, opens and burns a new shoe.
    void open();
    // Whether the shoe still deals a coup rather than being replaced.
    bool can_deal() const { return cards_.size() - next_ >= std::size_t{kEndOfShoe}; }
    // The first card and the cards it burnt: seen by the player before the first coup.
    std::span<const int> opening() const { return std::span<const int>(cards_).first(opened_); }
    // Deals the next coup. Precondition: can_deal().
    void deal(Coup& coup)
    {
        if (!startsFound_) {
            next_ += static_cast<std::size_t>(deal_coup_from(cards_.data() + next_, values_.data() + next_, coup));
            return;
        }
        coup = coup_at(pass_next_coup());
    }
    // Deals the next coup without its cards and returns its kind: its totals (the Player's times
    // 10 plus the Banker's) times 8 plus its settling bits (CoupStarts). Precondition: can_deal().
    int deal_kind()
    {
        const std::size_t at = pass_next_coup();
        return starts_.totals(at) * 8 + starts_.settling(at);
    }
    // Deals the next coup without its cards and returns its totals: the Player's times 10 plus
    // the Banker's. Precondition: can_deal().
    int deal_totals() { return starts_.totals(pass_next_coup()); }
    // The place of the next coup's first card, and the coup that starts at a place deal_kind
    // has come to (or any place the next coup can start at, with 256-bit vectors).
    std::size_t next_place() const { return next_; }
    Coup coup_at(std::size_t place) const
    {
        const int* const c = cards_.data() + place;
        const int playerDraws = starts_.playerDraws(place) ? 1 : 0;
        const int bankerDraws = starts_.bankerDraws(place) ? 1 : 0;
        Coup coup;
        coup.cards = {c[0], c[2], c[4] & -playerDraws, c[1], c[3], c[4 + playerDraws] & -bankerDraws};
        const int totals = starts_.totals(place);
        coup.ptotal = totals / 10;
        coup.btotal = totals % 10;
        return coup;
    }

private:
    // Moves past the next coup, found first where the shoe's coups are not, and returns the
    // place of its first card.
    std::size_t pass_next_coup()
    {
        const std::size_t at = next_;
        next_ += static_cast<std::size_t>(
            startsFound_ ? starts_.cards(at) : starts_.findAt(cards_.data(), values_.data(), marks_.data(), at));
        return at;
    }

    Mt19937Block& rng_;
    std::unique_ptr<ShoeShuffle> shuffle_;
    std::vector<std::uint32_t> unshuffled_;  // each card of the unshuffled shoe: its code, value << 16, mark << 24
    std::vector<std::uint32_t> packed_;      // the same of the shuffled shoe
    std::vector<int> cards_;
    std::vector<std::uint8_t> values_;  // of cards_, and the marks (CoupStarts), read past the end
    std::vector<std::uint8_t> marks_;
    CoupStarts starts_;
    const bool startsFound_;  // at every place when the shoe opens: with 256-bit vectors
    std::size_t opened_ = 0;
    std::size_t next_ = 0;
};

// Settles one coup with kSimulationStake on every box and adds it `times` times to `totals`.
void tally_coup(const Coup& coup, SimulationTotals& totals, qint64 times = 1);

// Plays shoes of `decks` decks the way the table does (new shoe, cut and burn, coups while
// at least kEndOfShoe cards remain) until `coups` coups are dealt. Each shoe is the one the
// table shuffles from a std::mt19937 in the generator's state (with any of the shuffle's
// instructions: the same shoes). Precondition: 1 to 29 decks.
SimulationTotals simulate_coups(qint64 coups, int decks, Mt19937Block& rng,
                                ShoeShuffle::Instructions instructions = ShoeShuffle::Instructions::Fastest);

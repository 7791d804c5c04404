#include "game/simulation.h"

#include "game/cards.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace {

// Each master-deck card's mark (CoupStarts): its pair class, the first card of the deck it
// pairs with, and whether it is a picture as the payout rule sees a Banker's third card.
const std::array<std::uint8_t, kDeckSize>& deck_marks()
{
    static const auto marks = [] {
        const auto& deck = master_deck();
        std::array<std::uint8_t, kDeckSize> m{};
        for (int p = 0; p < kDeckSize; ++p) {
            int pairClass = 0;
            while (!codes_pair(deck[pairClass], deck[p]))
                ++pairClass;
            CoupCards third;
            third.card6 = deck[p];
            const bool picture = coup_returns(third, Bets{}).picture;
            m[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(pairClass |
                                                                       (picture ? CoupStarts::kPictureMark : 0));
        }
        return m;
    }();
    return marks;
}

// A coup's returns depend on its cards only through its kind (SimulatedShoe::deal_kind):
// coups are counted by kind, and each kind is settled once, with one of its coups.
class CoupKinds {
public:
    // Counts coup number `coup` of kind `kind`, which starts at `place` of `shoe`.
    void add(qint64 coup, int kind, const SimulatedShoe& shoe, std::size_t place)
    {
        // Coups in turn count in different copies: a kind that comes again at once then
        // does not wait for its count's last write. The copy follows the coup's number, kept
        // in a register by the caller, not a turn counter of its own in memory.
        qint64& count = counts_[static_cast<std::size_t>(coup) % kCopies][static_cast<std::size_t>(kind)];
        if (count++ == 0 && !sampled_[static_cast<std::size_t>(kind)]) {
            samples_[static_cast<std::size_t>(kind)] = shoe.coup_at(place);
            sampled_[static_cast<std::size_t>(kind)] = true;
        }
    }

    void settle(SimulationTotals& totals) const
    {
        for (std::size_t kind = 0; kind < kKinds; ++kind) {
            qint64 count = 0;
            for (const auto& copy : counts_)
                count += copy[kind];
            if (count > 0)
                tally_coup(samples_[kind], totals, count);
        }
    }

private:
    static constexpr std::size_t kKinds = 100 * 8;
    static constexpr std::size_t kCopies = 4;
    std::array<std::array<qint64, kKinds>, kCopies> counts_{};
    std::array<bool, kKinds> sampled_{};
    std::array<Coup, kKinds> samples_{};
};

}  // namespace

void tally_coup(const Coup& coup, SimulationTotals& totals, qint64 times)
{
    // Each box's return depends on its own bet only, so one settlement serves all seven.
    const CoupReturns r = coup_returns(coup_cards(coup), Bets::on_every_box(kSimulationStake));
    totals.coups += times;
    totals.player += times * (r.letter == 'P');
    totals.banker += times * (r.letter == 'B' || r.letter == 'S');
    totals.banker6 += times * (r.letter == 'S');
    totals.tie += times * (r.letter == 'T');
    totals.player_pair += times * r.playerPair;
    totals.banker_pair += times * r.bankerPair;
    totals.picture += times * r.picture;
    BoxReturns& sum = totals.returns;
    sum.player += times * r.player;
    sum.banker += times * r.banker;
    sum.tie += times * r.tie;
    sum.super6 += times * r.super6;
    sum.player_pair += times * r.playerPairReturn;
    sum.banker_pair += times * r.bankerPairReturn;
    sum.picture += times * r.pictureReturn;
}

SimulatedShoe::SimulatedShoe(int decks, Mt19937Block& rng, ShoeShuffle::Instructions instructions)
    : rng_(rng),
      shuffle_(std::make_unique<ShoeShuffle>(instructions)),
      unshuffled_(static_cast<std::size_t>(decks) * kDeckSize),
      packed_(unshuffled_.size()),
      values_(unshuffled_.size() + CoupStarts::kReadPast),
      marks_(values_.size()),
      startsFound_(shuffle_->usesWideVectors())
{
    const auto& deck = master_deck();
    for (std::size_t i = 0; i < unshuffled_.size(); ++i) {
        const int code = deck[i % kDeckSize];
        unshuffled_[i] = static_cast<std::uint32_t>(code) | static_cast<std::uint32_t>(card_value(code)) << 16 |
                         static_cast<std::uint32_t>(deck_marks()[i % kDeckSize]) << 24;
    }
    cards_.reserve(unshuffled_.size());
}

namespace {

// Each card's code, value and mark apart from its packed word: the shuffle's compose then makes
// one store a card instead of three, which measured about a third faster, and this loop is
// built with 256-bit vectors where the processor has them.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void unpack_cards(const std::uint32_t* __restrict packed, std::size_t count, int* __restrict cards,
                  std::uint8_t* __restrict values, std::uint8_t* __restrict marks)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t c = packed[i];
        cards[i] = static_cast<int>(c & 0xffff);
        values[i] = static_cast<std::uint8_t>(c >> 16);
        marks[i] = static_cast<std::uint8_t>(c >> 24);
    }
}

}  // namespace

void SimulatedShoe::open()
{
    cards_.resize(unshuffled_.size());
    // Through local pointers: the stores could otherwise alias the vectors' own pointers.
    const std::uint32_t* const unshuffled = unshuffled_.data();
    std::uint32_t* const packed = packed_.data();
    shuffle_->layOut(static_cast<int>(unshuffled_.size()), rng_,
                     [=](std::size_t i, std::uint16_t card) { packed[i] = unshuffled[card]; });
    unpack_cards(packed, unshuffled_.size(), cards_.data(), values_.data(), marks_.data());
    // As cut_and_burn, with the opened cards kept in front of the next card to read them back.
    opened_ = static_cast<std::size_t>(burn_count(cards_.front())) + 1;
    next_ = opened_;
    trim_shoe_back(cards_, rng_);
    // Every place a coup can start at: kEndOfShoe cards or more from there to the end.
    const std::size_t lastStart = cards_.size() - std::min(cards_.size(), std::size_t{kEndOfShoe});
    starts_.find(values_.data(), marks_.data(), opened_, lastStart, startsFound_);
}

SimulationTotals simulate_coups(qint64 coups, int decks, Mt19937Block& rng, ShoeShuffle::Instructions instructions)
{
    const auto kinds = std::make_unique<CoupKinds>();
    SimulationTotals totals;
    SimulatedShoe shoe(decks, rng, instructions);
    qint64 played = 0;
    while (played < coups) {
        shoe.open();
        ++totals.shoes;
        for (; played < coups && shoe.can_deal(); ++played) {
            const std::size_t place = shoe.next_place();
            kinds->add(played, shoe.deal_kind(), shoe, place);
        }
    }
    kinds->settle(totals);
    return totals;
}

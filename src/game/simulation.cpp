#include "game/simulation.h"

#include "game/cards.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace {

// The place of "no card" in the tables below, after the deck's 52 places.
constexpr int kNoPlace = kDeckSize;

// What settles a coup besides its totals, by the places of its cards in the master deck:
// whether two cards pair and whether the Banker's third card is a picture. Each entry is
// asked of the payout rule once.
struct SettlementTables {
    std::array<std::uint8_t, kLargestCardCode + 1> place{};
    std::array<std::uint8_t, kDeckSize * kDeckSize> pairs{};
    std::array<std::uint8_t, kDeckSize + 1> picture{};

    SettlementTables()
    {
        const auto& deck = master_deck();
        place.fill(kNoPlace);
        for (int p = 0; p < kDeckSize; ++p) {
            place[static_cast<std::size_t>(deck[p])] = static_cast<std::uint8_t>(p);
            for (int q = 0; q < kDeckSize; ++q)
                pairs[static_cast<std::size_t>(p * kDeckSize + q)] = codes_pair(deck[p], deck[q]);
            CoupCards third;
            third.card6 = deck[p];
            picture[static_cast<std::size_t>(p)] = coup_returns(third, Bets{}).picture;
        }
    }

    bool pair(int first, int second) const
    {
        return pairs[place[static_cast<std::size_t>(first)] * std::size_t{kDeckSize} +
                     place[static_cast<std::size_t>(second)]];
    }
};

// A coup's returns depend on its cards only through the totals, the two pairs and the
// picture: coups are counted by these, and each kind is settled once, with one of its coups.
class CoupKinds {
public:
    explicit CoupKinds(const SettlementTables& tables) : tables_(tables) {}

    void add(const Coup& coup)
    {
        const auto& c = coup.cards;
        int kind = coup.ptotal * 10 + coup.btotal;
        kind = kind * 2 + tables_.pair(c[0], c[1]);
        kind = kind * 2 + tables_.pair(c[3], c[4]);
        kind = kind * 2 + tables_.picture[tables_.place[static_cast<std::size_t>(c[5])]];
        // Coups in turn count in different copies: a kind that comes again at once then
        // does not wait for its count's last write.
        qint64& count = counts_[(copy_++) % kCopies][static_cast<std::size_t>(kind)];
        if (count++ == 0 && !sampled_[static_cast<std::size_t>(kind)]) {
            samples_[static_cast<std::size_t>(kind)] = coup;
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
    static constexpr std::size_t kKinds = 10 * 10 * 2 * 2 * 2;
    static constexpr unsigned kCopies = 4;
    const SettlementTables& tables_;
    unsigned copy_ = 0;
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
      unshuffledValues_(unshuffled_.size()),
      values_(unshuffled_.size())
{
    const auto& deck = master_deck();
    for (std::size_t i = 0; i < unshuffled_.size(); ++i) {
        unshuffled_[i] = deck[i % kDeckSize];
        unshuffledValues_[i] = static_cast<std::uint8_t>(card_value(unshuffled_[i]));
    }
    cards_.reserve(unshuffled_.size());
}

void SimulatedShoe::open()
{
    cards_.resize(unshuffled_.size());
    // Through local pointers: the byte writes could otherwise alias every vector's own pointers.
    const int* const codes = unshuffled_.data();
    const std::uint8_t* const codeValues = unshuffledValues_.data();
    int* const cards = cards_.data();
    std::uint8_t* const values = values_.data();
    shuffle_->layOut(static_cast<int>(unshuffled_.size()), rng_, [=](std::size_t i, std::uint16_t card) {
        cards[i] = codes[card];
        values[i] = codeValues[card];
    });
    // As cut_and_burn, with the opened cards kept in front of the next card to read them back.
    opened_ = static_cast<std::size_t>(burn_count(cards_.front())) + 1;
    next_ = opened_;
    trim_shoe_back(cards_, rng_);
}

SimulationTotals simulate_coups(qint64 coups, int decks, Mt19937Block& rng, ShoeShuffle::Instructions instructions)
{
    static const SettlementTables tables;
    const auto kinds = std::make_unique<CoupKinds>(tables);
    SimulationTotals totals;
    SimulatedShoe shoe(decks, rng, instructions);
    Coup coup;
    qint64 played = 0;
    while (played < coups) {
        shoe.open();
        ++totals.shoes;
        for (; played < coups && shoe.can_deal(); ++played) {
            shoe.deal(coup);
            kinds->add(coup);
        }
    }
    kinds->settle(totals);
    return totals;
}

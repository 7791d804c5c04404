// Chips and the seven bet boxes.
#include "app/tform1.h"
#include "base/number_text.h"
#include "game/chips.h"
#include "game/coup_fields.h"

#include <algorithm>
#include <limits>

namespace {
// The largest bankroll a coup may leave: every credit must fit in 32 bits.
constexpr qint64 kBankrollCeiling = std::numeric_limits<qint32>::max();
}  // namespace

void TForm1::chooseChip(qint32 value)
{
    state.mybet = value;
    state.cash2 = format_limit(state.mybet);
}

void TForm1::SpeedButton4Click()
{
    chooseChip(kChipValues[0]);
}
void TForm1::SpeedButton5Click()
{
    chooseChip(kChipValues[1]);
}
void TForm1::SpeedButton6Click()
{
    chooseChip(kChipValues[2]);
}
void TForm1::SpeedButton7Click()
{
    chooseChip(kChipValues[3]);
}
void TForm1::SpeedButton8Click()
{
    chooseChip(kChipValues[4]);
}

const PerBox<TForm1::BetBox> TForm1::kBetBoxes{
    .player = {"player", &TForm1::Panel30Click, &TForm1::Panel30Click, &TableState::p1cash, &TableState::Panel30,
               &TableState::maxbet},
    .banker = {"banker", &TForm1::Panel29Click, &TForm1::Panel29Click, &TableState::b1cash, &TableState::Panel29,
               &TableState::maxbet},
    .tie = {"tie", &TForm1::Panel34Click, &TForm1::Panel34Click, &TableState::p2cash, &TableState::Panel34,
            &TableState::maxbet2},
    .super6 = {"super6", &TForm1::Panel32Click, &TForm1::Panel32Click, &TableState::b2cash, &TableState::Panel32,
               &TableState::maxbet2},
    .player_pair = {"player_pair", &TForm1::Panel38Click, &TForm1::Panel38Click, &TableState::p3cash,
                    &TableState::Panel38, &TableState::maxbet2},
    .banker_pair = {"banker_pair", &TForm1::Panel36Click, &TForm1::Panel36Click, &TableState::b3cash,
                    &TableState::Panel36, &TableState::maxbet2},
    .picture = {"picture", &TForm1::SpeedButton15Click, &TForm1::Panel56Click, &TableState::picture_cash,
                &TableState::Panel56, &TableState::maxbet2},
};

Bets TForm1::bets() const
{
    return bets_of(state);
}

// The one rule of every bet, a chip or a rebet: betting is open, the bankroll covers what is
// added, every box it adds to stays within its limit and reaches the minimum, and the coup can
// still credit its largest return, so a bet that could pay more than a 32-bit bankroll holds is
// refused like a bet beyond a limit. Adding nothing is refused.
bool TForm1::betFits(const Bets& added) const
{
    const qint64 cost = added.total();
    if (!state.Panel2 || cost <= 0 || cost > state.mycash)
        return false;
    bool fits = true;
    const Bets after = kBetBoxes.with(added, [&](const BetBox& box, qint32 add) {
        const qint64 amount = qint64{state.*box.stake} + add;
        if (add != 0 && (add < 0 || amount > state.*box.limit || amount < state.minbet))
            fits = false;
        return static_cast<qint32>(std::clamp<qint64>(amount, 0, kBankrollCeiling));
    });
    return fits && qint64{state.mycash} - cost + largest_return(after) <= kBankrollCeiling;
}

// Moves `added` from the bankroll onto the boxes, once betFits allowed it.
void TForm1::stakeBets(const Bets& added)
{
    state.mycash = checked_amount(qint64{state.mycash} - added.total());
    state.cash1 = format_money(state.mycash);
    kBetBoxes.with(added, [&](const BetBox& box, qint32 add) {
        if (add != 0) {
            state.*box.stake += add;
            state.*box.amountText = format_limit(state.*box.stake);
        }
        return 0;
    });
    state.placedChips.push_back(added);
}

// Places the selected chip on one box. A refused bet changes nothing and says nothing.
void TForm1::placeBet(const BetBox& box)
{
    const Bets added = kBetBoxes.map([&](const BetBox& each) { return &each == &box ? state.mybet : 0; });
    if (betFits(added))
        stakeBets(added);
}

void TForm1::Panel30Click()
{
    placeBet(kBetBoxes.player);
}
void TForm1::Panel29Click()
{
    placeBet(kBetBoxes.banker);
}
void TForm1::Panel34Click()
{
    placeBet(kBetBoxes.tie);
}
void TForm1::Panel32Click()
{
    placeBet(kBetBoxes.super6);
}
void TForm1::Panel38Click()
{
    placeBet(kBetBoxes.player_pair);
}
void TForm1::Panel36Click()
{
    placeBet(kBetBoxes.banker_pair);
}
void TForm1::SpeedButton15Click()
{
    placeBet(kBetBoxes.picture);
}
void TForm1::Panel56Click()
{
    SpeedButton15Click();
}

void TForm1::clearBets()
{
    for (const BetBox& box : kBetBoxes.all())
        state.*box.stake = 0;
}

void TForm1::zero_bettingClick()
{
    state.placedChips.clear();
    state.mycash = checked_amount(qint64{state.mycash} + bets().total());
    state.cash1 = format_money(state.mycash);
    for (const BetBox& box : kBetBoxes.all()) {
        state.*box.stake = 0;
        state.*box.amountText = QStringLiteral("0");
    }
}

void TForm1::Button21Click()
{
    state.Panel41Fill = true;
    state.Panel41 = true;
}

// Chips and the seven bet boxes.
#include "app/number_text.h"
#include "app/tform1.h"
#include "game/chips.h"
#include "game/coup_fields.h"

#include <limits>

namespace {
// The largest bankroll a coup may leave: every credit must fit in 32 bits.
constexpr qint64 kBankrollCeiling = std::numeric_limits<qint32>::max();
}  // namespace

// Nothing is checked here; whether the chip is affordable and within the limits is decided when it
// is placed.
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

// Collects the stakes into a separate value, so changing the result leaves the table as it was.
Bets TForm1::bets() const
{
    return bets_of(state);
}

// Places the selected chip on one box. A refused bet changes nothing and says nothing.
void TForm1::placeBet(const BetBox& box, qint32 limit)
{
    // The sum is widened so it cannot overflow. Limit and minimum apply to the box's new total,
    // not to the chip: with a minimum of 1,000, a 500 chip is refused on an empty box but accepted
    // on one holding 1,000.
    const qint64 newAmount = qint64{state.*box.field} + state.mybet;
    if (!state.Panel2 || state.mybet > state.mycash || newAmount > limit || newAmount < state.minbet)
        return;

    // The coup must be able to credit its largest return, so a bet that could pay more
    // than a 32-bit bankroll holds is refused like a bet beyond a limit.
    Bets after = bets();
    // The bet is tried on a copy, so a refusal below leaves the state untouched.
    after.*box.bet = static_cast<qint32>(newAmount);
    // With 2,147,483,000 in hand, a 1,000 chip and a largest return of 2,000, the bankroll could
    // reach 2,147,484,000, so the chip is refused.
    if (qint64{state.mycash} - state.mybet + largest_return(after) > kBankrollCeiling)
        return;

    // All checks are behind us. The chip moves from bankroll to box, so their sum is unchanged,
    // and each text is renewed with its number.
    state.mycash -= state.mybet;
    state.cash1 = format_money(state.mycash);
    state.*box.field = static_cast<qint32>(newAmount);
    state.*box.amountBox = format_limit(state.*box.field);
}

// Each entry ties a stake in the state to its displayed text and to the matching member of Bets. A
// mismatch would check one bet and book another. The list below must name every box, since
// clearing and refunding walk through it.
const TForm1::BetBox TForm1::kPlayerBox{&TableState::p1cash, &TableState::Panel30, &Bets::p1cash};
const TForm1::BetBox TForm1::kBankerBox{&TableState::b1cash, &TableState::Panel29, &Bets::b1cash};
const TForm1::BetBox TForm1::kTieBox{&TableState::p2cash, &TableState::Panel34, &Bets::p2cash};
const TForm1::BetBox TForm1::kSuper6Box{&TableState::b2cash, &TableState::Panel32, &Bets::b2cash};
const TForm1::BetBox TForm1::kPlayerPairBox{&TableState::p3cash, &TableState::Panel38, &Bets::p3cash};
const TForm1::BetBox TForm1::kBankerPairBox{&TableState::b3cash, &TableState::Panel36, &Bets::b3cash};
const TForm1::BetBox TForm1::kPictureBox{&TableState::picture_cash, &TableState::Panel56, &Bets::picture_cash};
const std::array<const TForm1::BetBox*, 7> TForm1::kBetBoxes{&kPlayerBox,     &kBankerBox,     &kTieBox,    &kSuper6Box,
                                                             &kPlayerPairBox, &kBankerPairBox, &kPictureBox};

// The player and banker boxes take maxbet; the other five share maxbet2.
void TForm1::Panel30Click()
{
    placeBet(kPlayerBox, state.maxbet);
}
void TForm1::Panel29Click()
{
    placeBet(kBankerBox, state.maxbet);
}
void TForm1::Panel34Click()
{
    placeBet(kTieBox, state.maxbet2);
}
void TForm1::Panel32Click()
{
    placeBet(kSuper6Box, state.maxbet2);
}
void TForm1::Panel38Click()
{
    placeBet(kPlayerPairBox, state.maxbet2);
}
void TForm1::Panel36Click()
{
    placeBet(kBankerPairBox, state.maxbet2);
}
void TForm1::SpeedButton15Click()
{
    placeBet(kPictureBox, state.maxbet2);
}
// Forwards to the button's handler, so both controls place the same bet under the same limit.
void TForm1::Panel56Click()
{
    SpeedButton15Click();
}

// Drops the stakes without crediting the bankroll and leaves the displayed amounts alone;
// zero_bettingClick is the one that refunds.
void TForm1::clearBets()
{
    for (const BetBox* box : kBetBoxes)
        state.*box->field = 0;
}

void TForm1::zero_bettingClick()
{
    // The refund must come before the boxes are zeroed, as the total is read from them. If the sum
    // does not fit, checked_amount throws here and both bankroll and bets stay as they were.
    state.mycash = checked_amount(qint64{state.mycash} + bets().total());
    state.cash1 = format_money(state.mycash);
    for (const BetBox* box : kBetBoxes) {
        state.*box->field = 0;
        state.*box->amountBox = QStringLiteral("0");
    }
}

void TForm1::Button21Click()
{
    state.Panel41Fill = true;
    state.Panel41 = true;
}

// Rebet, the undo of the last chip and the take-back of one box: the table's aids to betting,
// each refused as silently as a bet beyond a limit.
#include "app/tform1.h"
#include "base/number_text.h"

// Betting closed: the coup's bets, when it has any, are the ones 재배팅 places again.
void TForm1::rememberCoupBets()
{
    if (bets().total() > 0)
        state.lastCoupBets = bets();
    state.placedChips.clear();
}

void TForm1::rebetClick()
{
    if (betFits(state.lastCoupBets))
        stakeBets(state.lastCoupBets);
}

// Takes `taken` off the boxes back into the bankroll; every box must hold it.
void TForm1::unstakeBets(const Bets& taken)
{
    kBetBoxes.with(taken, [&](const BetBox& box, qint32 amount) {
        if (amount != 0) {
            state.*box.stake -= amount;
            state.*box.amountText = format_limit(state.*box.stake);
        }
        return 0;
    });
    state.mycash = checked_amount(qint64{state.mycash} + taken.total());
    state.cash1 = format_money(state.mycash);
}

void TForm1::undoChipClick()
{
    if (!state.Panel2 || state.placedChips.empty())
        return;
    const Bets last = state.placedChips.back();
    // The boxes changed beside the placements (a restore): nothing to take back safely.
    bool held = true;
    kBetBoxes.with(last, [&](const BetBox& box, qint32 amount) { return held = held && state.*box.stake >= amount; });
    if (!held) {
        state.placedChips.clear();
        return;
    }
    state.placedChips.pop_back();
    unstakeBets(last);
}

void TForm1::takeBackClick(const BetBox& box)
{
    if (!state.Panel2 || state.*box.stake == 0)
        return;
    unstakeBets(kBetBoxes.map([&](const BetBox& each) { return &each == &box ? state.*box.stake : 0; }));
    // The box's chips leave the placements too; a placement left empty goes.
    for (Bets& placed : state.placedChips)
        placed = kBetBoxes.with(placed, [&](const BetBox& each, qint32 amount) { return &each == &box ? 0 : amount; });
    std::erase_if(state.placedChips, [](const Bets& placed) { return placed.total() == 0; });
}

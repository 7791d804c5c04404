// The one-second ticks that carry a coup from betting to announcement.
#include "app/tform1.h"
#include "base/durations.h"
#include "base/logging.h"
#include "base/number_text.h"
#include "game/round_cycle.h"
#include "platform/desktop.h"

namespace {
const QString kBettingTime = QStringLiteral("배팅타임- 배팅하세요!");
}  // namespace

using namespace round_cycle;

// The round, in the order of play. A tick runs the first step of its phase that is due, applies
// and is not the last one carried out; super speed plays the rows marked `wholeCoup` in one tick.
// The call rows apply only with calls during play switched on: without them the round is the
// table's own to the tick.
const TForm1::RoundStep TForm1::kRoundSteps[] = {
    {Phase::Betting, kTableCleared, Due::FirstTick, 0, false, &TForm1::clearTable},
    {Phase::Betting, kBettingClosed, Due::AtCountOrBelow, 0, false, &TForm1::closeBetting},
    {Phase::Dealing, kDealingCountdown, Due::FirstTick, 0, false, &TForm1::startDealingCountdown},
    {Phase::Dealing, kCoupDealt, Due::AtCount, kDealingCountdownStart - 1, true, &TForm1::Button1Click},
    {Phase::Dealing, kFourRevealed, Due::AtCount, 11, true, &TForm1::revealFirstFour},
    {Phase::Dealing, kPlayerCallAsked, Due::AtCount, kPlayerCallCount, false, &TForm1::askPlayerCall,
     &TForm1::playerCallDue},
    {Phase::Dealing, kPlayerThirdDown, Due::AtCount, 10, true, &TForm1::Button3Click},
    {Phase::Dealing, kPlayerThirdRevealed, Due::AtCount, 8, true, &TForm1::cover3Click},
    {Phase::Dealing, kBankerCallAsked, Due::AtCount, kBankerCallCount, false, &TForm1::askBankerCall,
     &TForm1::bankerCallDue},
    {Phase::Dealing, kBankerThirdDown, Due::AtCount, 6, true, &TForm1::Button17Click},
    {Phase::Dealing, kBankerThirdRevealed, Due::AtCount, 5, true, &TForm1::cover6Click},
    {Phase::Dealing, kAnnounced, Due::AtCountOrBelow, 3, true, &TForm1::announceCoup},
    {Phase::Dealing, kBettingOpened, Due::AtCountOrBelow, 0, false, &TForm1::reopenBetting},
    // A call the player let run out counts as missed, and the coup goes on.
    {Phase::Calling, kCallMissed, Due::AtCountOrBelow, 0, false, &TForm1::missCall},
};

bool TForm1::cycleIdle() const
{
    return loginLeft() || storageBusy_ || !state.autogame1 || state.Panel44 || state.Panel45 ||
           !desktop.isMainWindowActive();
}

bool TForm1::stepDue(const RoundStep& step, qint32 count) const
{
    if (step.applies && !(this->*step.applies)())
        return false;
    switch (step.due) {
    case Due::FirstTick: return count == state.SpinEdit6 - 1;
    case Due::AtCount: return count == step.count;
    case Due::AtCountOrBelow: return count <= step.count;
    }
    return false;
}

// The marker is set before the step runs, so a tick arriving inside the step's pauses finds
// it done.
void TForm1::runStep(const RoundStep& step)
{
    qCDebug(logs::cycle) << "step" << step.marker;
    state.timer_i_num = step.marker;
    (this->*step.run)();
}

void TForm1::Timer1Timer()
{
    advanceRound();
    state.Timer1.interval = roundTickMs();
}

// The deal runs on the player's deal tick; betting, a call during play and the result shown
// after the announcement keep the table's second, as does super speed.
qint32 TForm1::roundTickMs() const
{
    const bool dealing = !state.Panel2 && !training.calls.pending && state.timer_i_num != kAnnounced;
    return dealing && !state.CheckBox4 ? state.settings.dealTickMs : durations::kTickMs;
}

void TForm1::advanceRound()
{
    if (cycleIdle() || holdResult())
        return;
    if (!state.ListBox5.isEmpty())
        state.ListBox5Index = static_cast<int>(state.ListBox5.size() - 1);

    const qint32 count = checked_amount(qint64{to_int32(state.cash5)} - 1);
    state.cash5 = QString::number(count);

    if (state.CheckBox4) {
        if (count < 1)
            playWholeCoup();
        return;
    }
    const Phase phase = state.Panel2 ? Phase::Betting : training.calls.pending ? Phase::Calling : Phase::Dealing;
    if (phase == Phase::Betting)
        state.guide2 = kBettingTime;
    for (const RoundStep& step : kRoundSteps)
        if (step.phase == phase && step.marker != state.timer_i_num && stepDue(step, count)) {
            runStep(step);
            return;
        }
}

void TForm1::closeBetting()
{
    state.cash5 = QString::number(state.SpinEdit6);
    state.Panel2 = false;
    rememberCoupBets();
}

// The previous coup leaves the table, its result with it.
void TForm1::clearTable()
{
    state.lastCoup = {};
    Button19Click();
}

// The result is shown on the table's second, each box's stake and return beside it. Betting
// opens three ticks later, as always; a longer result time the player chose holds the count for
// the seconds beyond those three.
void TForm1::announceCoup()
{
    if (state.card1 != 0)
        state.lastCoup = {true, bets(), coup_returns(coupCards(), bets()).boxes()};
    Button18Click();
    state.resultHoldTicks = state.CheckBox4 ? 0 : state.settings.resultSeconds - TableSettings::kResultSecondsDefault;
}

// A tick of the result's hold: the count waits.
bool TForm1::holdResult()
{
    if (state.Panel2 || state.timer_i_num != kAnnounced || state.resultHoldTicks <= 0)
        return false;
    --state.resultHoldTicks;
    return true;
}

void TForm1::reopenBetting()
{
    state.cash5 = QString::number(state.SpinEdit6);
    state.Panel2 = true;
    refreshOdds();
}

void TForm1::startDealingCountdown()
{
    state.cash5 = QString::number(kDealingCountdownStart);
    state.guide2.clear();
}

void TForm1::revealFirstFour()
{
    cover1Click();
    cover2Click();
    cover4Click();
    cover5Click();
}

// Super speed: a whole coup in one tick. A deal that ended the shoe opens the cut panel and
// leaves no coup to reveal, so the rest is skipped; a pause pressed inside the deal does not
// stop the coup half-way.
void TForm1::playWholeCoup()
{
    state.cash5 = QString::number(kSuperSpeedTicks);
    for (const RoundStep& step : kRoundSteps) {
        if (!step.wholeCoup)
            continue;
        runStep(step);
        processMessages();
        if (state.Panel44)
            return;
    }
}

void TForm1::Timer2Timer()
{
    if (loginLeft())
        return;
    if (state.CheckBox2 && state.Panel44) {
        const qint32 count = checked_amount(qint64{to_int32(state.Panel57)} - 1);
        state.Panel57 = QString::number(count);
        if (count < 1) {
            state.Panel57 = QStringLiteral("5");
            BitBtn2Click();
        }
    }
    if (state.CheckBox3 && state.Panel45 && state.SpeedButton2)
        SpeedButton2Click();
}

void TForm1::autogame1Click()
{
    const bool running = state.autogame1;
    state.autogame1 = !running;
    state.autogame11 = running;
}

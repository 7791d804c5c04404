// The one-second ticks that carry a coup from betting to announcement.
#include "app/number_text.h"
#include "app/tform1.h"
#include "platform/desktop.h"

namespace {
const QString kBettingTime = QStringLiteral("배팅타임- 배팅하세요!");

// Step markers: the code of the last step the cycle carried out.
enum Marker : qint32 {
    kBettingClosed = 111,
    kTableCleared = 222,
    kBettingOpened = 1,
    kDealingCountdown = 999,
    kCoupDealt = 14,
    kFourRevealed = 11,
    kPlayerThirdDown = 10,
    kPlayerThirdRevealed = 8,
    kBankerThirdDown = 6,
    kBankerThirdRevealed = 5,
    kAnnounced = 4,
};
}  // namespace

bool TForm1::cycleIdle() const
{
    return loginLeft() || storageBusy_ || !state.autogame1 || state.Panel44 || state.Panel45 ||
           !desktop.isMainWindowActive();
}

// Runs `step` once for this count: the marker is set first, so a tick arriving inside the
// step's pauses finds it done.
bool TForm1::stepOnce(bool due, qint32 marker, Handler step)
{
    if (!due || state.timer_i_num == marker)
        return false;
    state.timer_i_num = marker;
    (this->*step)();
    return true;
}

void TForm1::Timer1Timer()
{
    if (cycleIdle())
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
    if (state.Panel2)
        bettingTick(count);
    else
        dealingTick(count);
}

void TForm1::bettingTick(qint32 count)
{
    const qint32 wait = state.SpinEdit6;
    state.guide2 = kBettingTime;
    if (stepOnce(count < 1, kBettingClosed, &TForm1::closeBetting))
        return;
    stepOnce(count == wait - 1, kTableCleared, &TForm1::Button19Click);
}

void TForm1::dealingTick(qint32 count)
{
    const qint32 wait = state.SpinEdit6;
    stepOnce(count < 1, kBettingOpened, &TForm1::reopenBetting) ||
        stepOnce(count < 4, kAnnounced, &TForm1::Button18Click) ||
        stepOnce(count == wait - 1, kDealingCountdown, &TForm1::startDealingCountdown) ||
        stepOnce(count == 14, kCoupDealt, &TForm1::Button1Click) ||
        stepOnce(count == 11, kFourRevealed, &TForm1::revealFirstFour) ||
        stepOnce(count == 10, kPlayerThirdDown, &TForm1::Button3Click) ||
        stepOnce(count == 8, kPlayerThirdRevealed, &TForm1::cover3Click) ||
        stepOnce(count == 6, kBankerThirdDown, &TForm1::Button17Click) ||
        stepOnce(count == 5, kBankerThirdRevealed, &TForm1::cover6Click);
}

void TForm1::closeBetting()
{
    state.cash5 = QString::number(state.SpinEdit6);
    state.Panel2 = false;
}

void TForm1::reopenBetting()
{
    state.cash5 = QString::number(state.SpinEdit6);
    state.Panel2 = true;
}

void TForm1::startDealingCountdown()
{
    state.cash5 = QStringLiteral("15");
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
    state.cash5 = QStringLiteral("7");
    Button1Click();
    processMessages();
    if (state.Panel44)
        return;
    for (Handler step :
         {&TForm1::cover1Click, &TForm1::cover2Click, &TForm1::cover4Click, &TForm1::cover5Click, &TForm1::Button3Click,
          &TForm1::cover3Click, &TForm1::Button17Click, &TForm1::cover6Click, &TForm1::Button18Click}) {
        (this->*step)();
        processMessages();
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

// Calls during play: with the switch on, the round cycle asks the player after the first four
// cards whether each side draws, and waits for the answer at most as long as the betting wait
// before that side's third card. Each call is scored into the drill's progress.
#include "app/tform1.h"
#include "game/coup_fields.h"
#include "platform/desktop.h"

using namespace round_cycle;

namespace {
// Where the count goes on after a call: the next tick puts that side's third card down.
QString count_after(const DrillCell& call)
{
    return QString::number((call.question == DrillQuestion::PlayerDraws ? kPlayerCallCount : kBankerCallCount) + 1);
}
}  // namespace

// Calls are asked only with the switch on and a player there to answer them.
bool TForm1::callsAsked() const
{
    return training.calls.on && training.calls.answerable && training.drill.questions;
}

bool TForm1::playerCallDue() const
{
    return callsAsked() && !training.calls.playerAsked && is_card_code(state.card1);
}

// The Banker is asked only where she has a decision: no natural on either side.
bool TForm1::bankerCallDue() const
{
    return callsAsked() && !training.calls.bankerAsked && is_card_code(state.card1) &&
           drill_hand(coup_of(state)).cells.size() > 1;
}

void TForm1::askPlayerCall()
{
    training.calls.playerAsked = true;
    askCall(drill_hand(coup_of(state)).cells.front());
}

void TForm1::askBankerCall()
{
    training.calls.bankerAsked = true;
    askCall(drill_hand(coup_of(state)).cells.back());
}

void TForm1::askCall(const DrillCell& cell)
{
    CallState& c = training.calls;
    c.pending = cell;
    c.askedAt = desktop.nowMs();
    state.cash5 = QString::number(state.SpinEdit6);
    state.guide2 = cell.question == DrillQuestion::PlayerDraws ? QStringLiteral("콜: 플레이어가 받을까요?")
                                                               : QStringLiteral("콜: 뱅커가 받을까요?");
    ++training.drillRevision;
}

void TForm1::callAnswerClick(bool draws)
{
    if (training.calls.pending)
        endCall(draws, false);
}

void TForm1::missCall()
{
    if (training.calls.pending)
        endCall(!drill_answer(*training.calls.pending), true);
}

void TForm1::endCall(bool draws, bool missed)
{
    CallState& c = training.calls;
    const DrillCell cell = *c.pending;
    c.pending.reset();
    c.lastMillis = answerMillis(c.askedAt);
    c.last = training.drill.questions->score(cell, draws, c.lastMillis);
    c.lastMissed = missed;
    ++(missed ? c.missed : c.last->right ? c.right : c.wrong);
    state.cash5 = count_after(cell);
    ++training.drillRevision;
    inOneBatch([this] { saveTraining(); });
}

void TForm1::forgetCalls()
{
    CallState& c = training.calls;
    c.pending.reset();
    c.playerAsked = false;
    c.bankerAsked = false;
    c.last.reset();
    ++training.drillRevision;
}

void TForm1::setCalls(bool on)
{
    CallState& c = training.calls;
    if (c.on == on)
        return;
    c.on = on;
    // A call switched off while it waits is dropped unscored, and the coup goes on.
    if (!on && c.pending) {
        state.cash5 = count_after(*c.pending);
        c.pending.reset();
    }
    ++training.drillRevision;
    inOneBatch([this] { saveTraining(); });
}

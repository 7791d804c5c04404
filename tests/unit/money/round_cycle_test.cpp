/*
 * Drives the table's two timer handlers by hand, one call per tick, and checks which step of a
 * coup each tick reaches. Timer1Timer counts cash5 down and leaves the step it ran in timer_i_num;
 * Timer2Timer confirms the cut and presses start by itself. The RoundCycle tests begin with
 * betting open and compare recorded (tick, marker) pairs with the expected ones. Tests write to
 * the state directly, so one that plays several runs has to set the fields back between them.
 */
#include "table_fixture.h"

#include "game/round_cycle.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A table in play: betting open with the count at the wait, as the start button leaves it.
class RoundCycle : public TableFixture {
protected:
    // The 400 cards far exceed what a test uses: the four coups of the schedule test take at most
    // 24. Tests that need a short shoe replace this one with set_shoe.
    RoundCycle()
    {
        for (int i = 0; i < 40; ++i)
            for (int code : {13, 24, 35, 102, 41, 27, 30, 16, 203, 38})
                s.ListBox3.append(QString::number(code));
        enterPlay(15);
    }

    // Call this again before another run in the same test, since ticks leave the count, marker and
    // panels changed. The wait goes in twice: SpinEdit6 is the setting that the next opening of
    // betting reads, cash5 the running count as text. Marker 0 differs from the first step's, so
    // tick 1 is recorded as a step.
    void enterPlay(qint32 wait)
    {
        s.SpinEdit6 = wait;
        s.cash5 = QString::number(wait);
        s.timer_i_num = 0;
        s.autogame1 = true;
        s.autogame11 = false;
        s.Panel2 = true;
        s.Panel44 = false;
        s.Panel45 = false;
    }

    // Ticks `count` times and returns (tick, marker) for every tick that set a new marker.
    std::vector<std::pair<int, qint32>> tickAndRecord(int count)
    {
        // Only the markers before and after a tick are compared, so a tick that runs several steps
        // yields one pair, with the last marker. Numbering restarts at 1 in each call.
        std::vector<std::pair<int, qint32>> steps;
        for (int tick = 1; tick <= count; ++tick) {
            const qint32 before = s.timer_i_num;
            form.Timer1Timer();
            if (s.timer_i_num != before)
                steps.emplace_back(tick, s.timer_i_num);
        }
        return steps;
    }
};

using namespace round_cycle;

// The start is the tick at which betting opened, 0 for a fresh table. With wait 15 and start 0,
// betting closes at 15, the coup is dealt at 17 and announced at 28, and betting reopens at 31,
// which is wait + 16. The third-card steps keep their ticks even in a coup that draws no third
// card.
std::vector<std::pair<int, qint32>> expected_cycle(int wait, int start)
{
    const int closed = start + wait;
    return {{start + 1, kTableCleared},         {closed, kBettingClosed},        {closed + 1, kDealingCountdown},
            {closed + 2, kCoupDealt},           {closed + 5, kFourRevealed},     {closed + 6, kPlayerThirdDown},
            {closed + 8, kPlayerThirdRevealed}, {closed + 10, kBankerThirdDown}, {closed + 11, kBankerThirdRevealed},
            {closed + 13, kAnnounced},          {closed + 16, kBettingOpened}};
}

TEST_F(RoundCycle, ScheduleFollowsTheCountForShortAndLongWaits)
{
    for (int wait : {15, 60}) {
        enterPlay(wait);
        s.gameListBox.clear();
        auto expected = expected_cycle(wait, 0);
        // The second cycle counts from the tick that reopened betting: for a wait of 15 that is
        // 31, so the table clears at 32 and betting closes at 46.
        const auto second = expected_cycle(wait, wait + 16);
        expected.insert(expected.end(), second.begin(), second.end());

        const auto steps = tickAndRecord(2 * (wait + 16));
        EXPECT_EQ(steps, expected) << "wait " << wait;
        EXPECT_EQ(s.gameListBox.size(), 2) << "two coups announced";
    }
}

TEST_F(RoundCycle, BettingOpensAndClosesWithTheCount)
{
    tickAndRecord(1);
    EXPECT_EQ(s.cash5, QStringLiteral("14"));
    EXPECT_EQ(s.guide2, QStringLiteral("배팅타임- 배팅하세요!"));
    // Ticks 2 to 15 use up the wait. The count reads 15 both after this closing step and after the
    // next tick, so the text alone does not tell the two steps apart.
    tickAndRecord(14);
    EXPECT_FALSE(s.Panel2);
    EXPECT_EQ(s.cash5, QStringLiteral("15"));
    tickAndRecord(1);
    EXPECT_EQ(s.cash5, QStringLiteral("15")) << "the dealing countdown starts at 15";
    EXPECT_EQ(s.guide2, QString());
    // Ticks 17 to 31 finish the coup. The 15 shown now is the betting wait again, no longer the
    // dealing countdown.
    tickAndRecord(15);
    EXPECT_TRUE(s.Panel2);
    EXPECT_EQ(s.cash5, QStringLiteral("15"));
}

TEST_F(RoundCycle, IdleWhilePausedInactiveOrBehindAPanel)
{
    tickAndRecord(17);  // into dealing time
    ASSERT_FALSE(s.Panel2);
    const QString count = s.cash5;
    const qint32 marker = s.timer_i_num;

    form.autogame1Click();
    EXPECT_FALSE(s.autogame1);
    EXPECT_TRUE(s.autogame11);
    tickAndRecord(5);
    // The same button resumes play. Each cause is lifted before the next is set, so the inactive
    // desktop and the two panels are each tested alone.
    form.autogame1Click();
    desktop.active = false;
    tickAndRecord(5);
    desktop.active = true;
    s.Panel44 = true;
    tickAndRecord(5);
    s.Panel44 = false;
    s.Panel45 = true;
    tickAndRecord(5);
    s.Panel45 = false;

    EXPECT_EQ(s.cash5, count);
    EXPECT_EQ(s.timer_i_num, marker);
    EXPECT_FALSE(s.Panel2) << "betting stays closed while the cycle waits";
    // The 20 held ticks are not made up for: the first free tick takes just one off the count.
    tickAndRecord(1);
    EXPECT_EQ(s.cash5.toInt(), count.toInt() - 1);
}

TEST_F(RoundCycle, AWaitChangedDuringDealingTakesEffectWhenBettingOpens)
{
    tickAndRecord(20);
    ASSERT_FALSE(s.Panel2);
    s.SpinEdit6 = 40;
    // After 20 ticks the reopening at 31 is 11 away, whatever the new wait. The 40 ticks count
    // from there, so betting closes at tick 51 of this recording.
    const auto steps = tickAndRecord(11 + 40);
    ASSERT_FALSE(steps.empty());
    EXPECT_NE(std::find(steps.begin(), steps.end(), std::make_pair(11, qint32{kBettingOpened})), steps.end())
        << "betting opens";
    EXPECT_EQ(steps.back(), std::make_pair(11 + 40, qint32{kBettingClosed})) << "betting lasts 40 ticks";
}

TEST_F(RoundCycle, ATickInsideAStepsPauseNeverRunsTheStepAgain)
{
    // A long wait, so that the dealing count 14 matches no other row of the cycle.
    enterPlay(60);
    tickAndRecord(61);  // dealing countdown set to 15
    const qsizetype before = s.ListBox3.size();
    // While the deal animates, a tick arrives with the same count the deal ran at.
    desktop.duringNextPause.push_back([this] {
        s.cash5 = QStringLiteral("15");
        form.Timer1Timer();
    });
    tickAndRecord(1);
    EXPECT_EQ(s.timer_i_num, kCoupDealt);
    // A coup takes four to six cards, so a second deal inside the pause would bring the number to
    // eight or more.
    const qsizetype used = before - s.ListBox3.size();
    EXPECT_GE(used, 4);
    EXPECT_LE(used, 6) << "one coup dealt, not two";
}

TEST_F(RoundCycle, FirstTickOfAGameClearsTheTable)
{
    // Both result labels start out shown, as an announced coup leaves them, so that the clearing
    // can be seen.
    s.Pwin.visible = true;
    s.Bwin.visible = true;
    tickAndRecord(1);
    EXPECT_EQ(s.timer_i_num, kTableCleared);
    EXPECT_FALSE(s.Pwin.visible);
    EXPECT_FALSE(s.Bwin.visible);
}

TEST_F(RoundCycle, SuperSpeedPlaysAWholeCoupEverySevenTicks)
{
    s.CheckBox4 = true;
    // A count of 1 makes the very next tick play the coup.
    s.cash5 = QStringLiteral("1");
    s.gameListBox.clear();
    // Deal and announcement run inside one tick, so only the last marker is recorded. The count
    // then restarts at 7: six ticks bring nothing new and the seventh plays the next coup.
    EXPECT_EQ(tickAndRecord(1), (std::vector<std::pair<int, qint32>>{{1, kAnnounced}}));
    EXPECT_EQ(s.gameListBox.size(), 1);
    EXPECT_EQ(s.cash5, QStringLiteral("7"));
    EXPECT_TRUE(s.Panel2) << "super speed neither opens nor closes betting";
    tickAndRecord(6);
    EXPECT_EQ(s.gameListBox.size(), 1);
    tickAndRecord(1);
    EXPECT_EQ(s.gameListBox.size(), 2);
}

TEST_F(RoundCycle, SuperSpeedStopsWhenTheDealEndsTheShoe)
{
    s.CheckBox4 = true;
    s.cash5 = QStringLiteral("1");
    // With only six cards left, the deal brings in a full shoe of 416 cards (8 × 52) and shows
    // Panel44 instead of dealing a coup.
    set_shoe(s, {13, 24, 35, 102, 41, 27});
    s.gameListBox.clear();
    tickAndRecord(1);
    EXPECT_TRUE(s.gameListBox.isEmpty()) << "no coup is announced from an ended shoe";
    EXPECT_EQ(s.ListBox3.size(), 416);
    EXPECT_TRUE(s.Panel44);
    EXPECT_FALSE(s.autogame1);
    EXPECT_TRUE(desktop.errors().isEmpty());
}

// The pause button hides `autogame1` too: pressed inside the deal, the coup still finishes.
TEST_F(RoundCycle, SuperSpeedFinishesACoupPausedDuringItsDeal)
{
    s.CheckBox4 = true;
    s.cash5 = QStringLiteral("1");
    s.gameListBox.clear();
    s.p1cash = 1000;
    desktop.duringNextPause.push_back([this] { form.autogame1Click(); });
    tickAndRecord(1);
    EXPECT_FALSE(s.autogame1) << "the pause holds";
    EXPECT_EQ(s.gameListBox.size(), 1) << "the coup is announced and recorded";
    EXPECT_EQ(s.p1cash, 0) << "its bets leave the boxes";
    // An ended shoe turns autogame1 off as well, so Panel44 is what tells a pause from a new shoe.
    EXPECT_FALSE(s.Panel44);
}

// The first coup of the fixture's shoe is a Player natural: one call, the Player's.
TEST_F(RoundCycle, ACallDuringPlayHoldsTheCountUntilAnsweredOrMissed)
{
    const struct {
        int ticksBeforeAnswer;                      // -1: never answered
        std::vector<std::pair<int, qint32>> after;  // the steps after the call was asked
    } cases[] = {
        {2,
         {{3, kPlayerThirdDown},
          {5, kPlayerThirdRevealed},
          {7, kBankerThirdDown},
          {8, kBankerThirdRevealed},
          {10, kAnnounced},
          {13, kBettingOpened}}},
        {-1,
         {{15, kCallMissed},
          {16, kPlayerThirdDown},
          {18, kPlayerThirdRevealed},
          {20, kBankerThirdDown},
          {21, kBankerThirdRevealed},
          {23, kAnnounced},
          {26, kBettingOpened}}},
    };
    // Both cases need the same first coup, because the ticks below assume exactly one call.
    const QStringList shoe = s.ListBox3;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticksBeforeAnswer);
        s.ListBox3 = shoe;
        enterPlay(15);
        form.training.drill.questions = std::make_unique<Drill>(1);
        form.setCalls(true);
        // The question takes tick 21, where the Player's third-card step would otherwise run, and
        // that step waits until the call is settled.
        const auto before = tickAndRecord(15 + 6);
        ASSERT_EQ(before.back(), std::make_pair(15 + 6, qint32{kPlayerCallAsked}));
        EXPECT_EQ(s.cash5, QStringLiteral("15")) << "the call waits as long as betting does";
        std::vector<std::pair<int, qint32>> after;
        if (c.ticksBeforeAnswer >= 0) {
            after = tickAndRecord(c.ticksBeforeAnswer);
            form.callAnswerClick(true);
            // An answer lets the cycle go on at the next tick: given after 2 ticks, the third-card
            // step runs at 3. The recorder starts again from 1, so those 2 ticks are added back.
            for (auto [tick, marker] : tickAndRecord(11))
                after.emplace_back(tick + c.ticksBeforeAnswer, marker);
        } else {
            // Unanswered, the call uses up its 15 ticks and is marked missed. The cycle resumes at
            // 16 with the same gaps between steps and reopens betting at 26.
            after = tickAndRecord(26);
        }
        EXPECT_EQ(after, c.after);
        // Whether the answer was right does not matter here; the sum shows that the call was
        // counted once.
        EXPECT_EQ(form.training.calls.right + form.training.calls.wrong + form.training.calls.missed, 1);
        form.setCalls(false);
        form.training.calls = {};
    }
}

class AutoCutAndStart : public TableFixture {};

TEST_F(AutoCutAndStart, CutIsConfirmedOnTheFifthTickEvenWhenInactive)
{
    set_shoe(s, {});
    form.SpeedButton1Click();
    s.Panel44 = true;
    s.CheckBox2 = true;
    desktop.active = false;
    for (int tick = 1; tick <= 4; ++tick) {
        form.Timer2Timer();
        // Shows 4 after the first tick and 1 after the fourth. The fifth confirms the cut and puts
        // the 5 back.
        EXPECT_EQ(s.Panel57, QString::number(5 - tick));
        EXPECT_TRUE(s.Panel44);
    }
    form.Timer2Timer();
    EXPECT_EQ(s.Panel57, QStringLiteral("5"));
    EXPECT_FALSE(s.Panel44);
    EXPECT_TRUE(s.Panel45);
    EXPECT_TRUE(s.SpeedButton2);
}

TEST_F(AutoCutAndStart, StartPressesTheStartButtonOnceItShows)
{
    s.Panel45 = true;
    s.CheckBox3 = true;
    // The checkbox alone is not enough: while the start button is hidden, a tick must leave the
    // panel open.
    s.SpeedButton2 = false;
    form.Timer2Timer();
    EXPECT_TRUE(s.Panel45);
    s.SpeedButton2 = true;
    form.Timer2Timer();
    EXPECT_FALSE(s.Panel45);
    EXPECT_TRUE(s.autogame1);
    EXPECT_TRUE(s.Panel2);
}

TEST_F(AutoCutAndStart, NothingTicksOnceTheLoginWindowWasLeft)
{
    class LeftLogin : public LoginWindowLink {
        void showModal() override {}
        bool out_form2() const override { return true; }
        void SpeedButton2Click() override {}
    };
    form.Form2 = std::make_unique<LeftLogin>();
    s.Panel44 = true;
    s.CheckBox2 = true;
    s.autogame1 = true;
    // The cut and the cycle are both set up to run, so out_form2 is what holds the two timers.
    s.cash5 = QStringLiteral("10");
    for (int tick = 0; tick < 10; ++tick) {
        form.Timer1Timer();
        form.Timer2Timer();
    }
    EXPECT_EQ(s.Panel57, QStringLiteral("5"));
    EXPECT_EQ(s.cash5, QStringLiteral("10"));
}

}  // namespace

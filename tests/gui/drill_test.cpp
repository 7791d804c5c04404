// The third-card drill in the real window: questions dealt apart from the table, answered by
// buttons and keys, scored into a progress that survives a restart, and the table untouched.
#include "gui_harness.h"

#include "app/training_panel.h"
#include "game/round_cycle.h"
#include "storage/file_io.h"
#include "storage/ini_text.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

class DrillTab : public ProgramFixture {
protected:
    void openDrill()
    {
        click(QStringLiteral("trainingButton"));
        auto* tabs = find<QTabWidget>(QStringLiteral("trainingTabs"));
        tabs->setCurrentWidget(find(QStringLiteral("drillTab")));
        program->window.sync();
        QTest::qWait(50);
    }
    const DrillState& drill() { return program->form.training.drill; }
    bool rightAnswer() { return drill_answer(drill().questions->cell()); }
    QString text(const QString& name) const { return find<QLabel>(name)->text(); }
    void key(Qt::Key key)
    {
        QTest::keyClick(&program->window, key);
        QTest::qWait(20);
    }
    // Answers until the hand is answered through, then deals the next one with Space.
    void finishHand()
    {
        while (!drill().finished)
            key(rightAnswer() ? Qt::Key_D : Qt::Key_S);
        key(Qt::Key_Space);
    }
};

// The table's state the drill must never touch.
struct TableSnapshot {
    explicit TableSnapshot(const TableState& s)
        : shoe(s.ListBox3),
          count(s.cash5),
          marker(s.timer_i_num),
          cards{s.card1, s.card2, s.card3, s.card4, s.card5, s.card6},
          bankroll(s.mycash),
          timer(s.Timer1.enabled)
    {
    }
    bool operator==(const TableSnapshot&) const = default;
    QStringList shoe;
    QString count;
    qint32 marker;
    std::array<qint32, 6> cards;
    qint32 bankroll;
    bool timer;
};

TEST_F(DrillTab, AsksScoresByButtonsAndKeysAndLeavesTheTableAlone)
{
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    holdRoundCycle();
    ASSERT_TRUE(activate());
    const TableSnapshot table(state());
    openDrill();
    ASSERT_TRUE(drill().questions);
    EXPECT_EQ(text(QStringLiteral("drillQuestion")), QStringLiteral("플레이어가 세 번째 카드를 받을까요?"));

    // A right answer by its button, after a moment's thought.
    QTest::qWait(150);
    const DrillCell first = drill().questions->cell();
    click(rightAnswer() ? QStringLiteral("drillDraw") : QStringLiteral("drillStand"));
    ASSERT_TRUE(drill().feedback);
    EXPECT_TRUE(drill().feedback->right);
    EXPECT_EQ(drill().feedback->cell, first);
    EXPECT_GE(drill().millis, 150) << "the answer time runs from the question";
    EXPECT_TRUE(text(QStringLiteral("drillFeedback")).contains(QStringLiteral("맞았습니다")));
    EXPECT_TRUE(text(QStringLiteral("drillFeedback")).contains(drill_rule_text(first).toHtmlEscaped()));
    EXPECT_EQ(QApplication::activeWindow(), &program->window) << "the buttons take no focus";

    // A wrong answer by key: the cell goes under review.
    if (drill().finished)
        key(Qt::Key_Space);
    const DrillCell second = drill().questions->cell();
    key(rightAnswer() ? Qt::Key_S : Qt::Key_D);
    ASSERT_TRUE(drill().feedback);
    EXPECT_FALSE(drill().feedback->right);
    EXPECT_TRUE(text(QStringLiteral("drillFeedback")).contains(QStringLiteral("틀렸습니다")));
    const DrillProgress& progress = drill().questions->progress();
    EXPECT_EQ(progress.asked(), 2);
    EXPECT_EQ(progress.right(), 1);
    EXPECT_TRUE(progress.cells.at(second).review);
    EXPECT_TRUE(text(QStringLiteral("drillScore")).contains(QStringLiteral("점수 1 / 2")));

    // The hand is answered through and shown whole; Space deals the next.
    while (!drill().finished)
        key(rightAnswer() ? Qt::Key_D : Qt::Key_S);
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("drillDraw"))->isEnabled());
    key(Qt::Key_D);
    EXPECT_TRUE(drill().finished) << "D waits for the next hand";
    saveScreenshot(QStringLiteral("training_drill.png"));
    key(Qt::Key_Space);
    EXPECT_FALSE(drill().finished);
    EXPECT_EQ(text(QStringLiteral("drillQuestion")), QStringLiteral("플레이어가 세 번째 카드를 받을까요?"));

    EXPECT_TRUE(TableSnapshot(state()) == table) << "the drill deals from its own shoe";

    // The keys belong to the drill only while its tab is in front.
    find<QTabWidget>(QStringLiteral("trainingTabs"))->setCurrentWidget(find(QStringLiteral("helpTab")));
    program->window.sync();
    const int asked = drill().questions->progress().asked();
    key(Qt::Key_D);
    EXPECT_EQ(drill().questions->progress().asked(), asked);
}

TEST_F(DrillTab, ProgressSurvivesARestartAndIsReset)
{
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    holdRoundCycle();
    ASSERT_TRUE(activate());
    openDrill();
    for (int hand = 0; hand < 3; ++hand) {
        key(rightAnswer() ? Qt::Key_S : Qt::Key_D);  // the first question of each hand wrong
        finishHand();
    }
    const QByteArray saved = drill_progress_text(drill().questions->progress());
    ASSERT_GE(drill().questions->progress().asked(), 3);

    restart();
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    holdRoundCycle();
    ASSERT_TRUE(activate());
    openDrill();
    EXPECT_EQ(drill_progress_text(drill().questions->progress()), saved);
    EXPECT_TRUE(text(QStringLiteral("drillScore")).contains(QStringLiteral("점수 ")));

    click(QStringLiteral("drillReset"));
    EXPECT_EQ(drill().questions->progress().asked(), 0);
    EXPECT_TRUE(answerer->others.contains(
        QStringLiteral("연습 기록(칸마다의 정답률, 복습할 칸, 답한 시간, 게임 중 콜 점수)을 모두 지울까요?")));
    restart();
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    EXPECT_EQ(drill().questions->progress().asked(), 0) << "the reset is saved";
}

TEST_F(DrillTab, ADamagedProgressFileIsKeptAsideAndTheDrillStartsAgain)
{
    file_io::replace_file(folder.filePath(QStringLiteral("drill.txt")), "tovix-drill 1\nP,12,0,1,1,1,0,5\n");
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    ASSERT_TRUE(drill().questions);
    EXPECT_EQ(drill().questions->progress().asked(), 0);
    EXPECT_TRUE(file_io::exists(folder.filePath(QStringLiteral("drill-damaged.txt"))));
    ASSERT_FALSE(answerer->others.isEmpty());
    EXPECT_TRUE(answerer->others.join(u'\n').contains(QStringLiteral("연습 기록 파일이 손상되어")));
}

// Calls during play: the round cycle of the real window, ticked by the test.
class CallsDuringPlay : public DrillTab {
protected:
    CallsDuringPlay() { tickPaintMs = 20; }
    const CallState& calls() { return program->form.training.calls; }
    bool savedOn()
    {
        const auto text = file_io::read_file(folder.filePath(QStringLiteral("training.ini")), 1 << 20);
        return text && ini_text::value(*text, QStringLiteral("training"), QStringLiteral("calls")) == u"1";
    }
};

TEST_F(CallsDuringPlay, TheRoundWaitsForACallGoesOnAtTheAnswerAndAfterAMissedOne)
{
    using namespace round_cycle;
    ASSERT_NO_FATAL_FAILURE(play_coups_in(folder.path(), 1));
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    holdRoundCycle();
    ASSERT_TRUE(activate());
    openDrill();
    EXPECT_FALSE(calls().on) << "off by default";
    click(QStringLiteral("drillCalls"));
    ASSERT_TRUE(calls().on);
    EXPECT_TRUE(savedOn());
    const qint32 wait = state().SpinEdit6;
    const DrillCell drillQuestion = drill().questions->cell();

    // After the first four cards, the round waits for the Player's call.
    ASSERT_TRUE(tickUntil([&] { return calls().pending.has_value(); }, wait + 10));
    EXPECT_EQ(state().timer_i_num, kPlayerCallAsked);
    EXPECT_EQ(calls().pending->question, DrillQuestion::PlayerDraws);
    EXPECT_TRUE(find(QStringLiteral("callBar"))->isVisible());
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(state().timer_i_num, kPlayerCallAsked) << "the round waits";
    EXPECT_EQ(state().cash5, QString::number(wait - 5));
    EXPECT_FALSE(find(QStringLiteral("cover3"))->isVisible()) << "no third card before the call";
    saveScreenshot(QStringLiteral("call_during_play.png"));

    // The call is answered by key, ahead of the drill's question on show, and scored.
    const DrillCell call = *calls().pending;
    key(drill_answer(call) ? Qt::Key_D : Qt::Key_S);
    EXPECT_FALSE(calls().pending);
    EXPECT_EQ(calls().right, 1);
    EXPECT_EQ(drill().questions->progress().cells.at(call).right, 1);
    EXPECT_EQ(drill().questions->cell(), drillQuestion);
    EXPECT_TRUE(text(QStringLiteral("callFeedback")).contains(QStringLiteral("맞았습니다")));
    tick();
    EXPECT_EQ(state().timer_i_num, kPlayerThirdDown) << "the coup goes on at the next tick";

    // The next call, the Banker's or the next coup's Player's, is let run out: missed, and the
    // coup goes on.
    const qsizetype announced = state().gameListBox.size();
    ASSERT_TRUE(tickUntil([&] { return calls().pending.has_value(); }, wait + 30));
    const qint32 asked = state().timer_i_num;
    ASSERT_TRUE(tickUntil([&] { return !calls().pending; }, wait + 1));
    EXPECT_EQ(state().timer_i_num, kCallMissed);
    EXPECT_EQ(calls().missed, 1);
    EXPECT_TRUE(text(QStringLiteral("callFeedback")).contains(QStringLiteral("놓쳤습니다")));
    tick();
    EXPECT_EQ(state().timer_i_num, asked == kPlayerCallAsked ? kPlayerThirdDown : kBankerThirdDown);
    // A Banker's call after a missed Player's is answered at once.
    ASSERT_TRUE(tickUntil(
        [&] {
            if (calls().pending)
                key(drill_answer(*calls().pending) ? Qt::Key_D : Qt::Key_S);
            return state().timer_i_num == kBettingOpened;
        },
        14));
    EXPECT_GT(state().gameListBox.size(), announced) << "the coup was announced";
    EXPECT_FALSE(find(QStringLiteral("callBar"))->isVisible()) << "betting hides the call";

    // Switched off, the round no longer waits.
    const qint32 made = calls().missed + calls().right + calls().wrong;
    click(QStringLiteral("drillCalls"));
    EXPECT_FALSE(savedOn());
    ASSERT_TRUE(tickUntil([&] { return state().timer_i_num == kAnnounced; }, 2 * wait + 20));
    EXPECT_EQ(calls().missed + calls().right + calls().wrong, made);
    EXPECT_EQ(calls().missed, 1);
}

}  // namespace

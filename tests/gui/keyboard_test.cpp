// The table played from the keyboard alone: the cut, the start, chips and boxes, cancel, pause,
// the training centre and its drill; and the betting wait, once it has the focus, gives the
// table's keys back.
#include "gui_harness.h"

#include "app/training_panel.h"
#include "game/coup_fields.h"
#include "game/round_cycle.h"

#include <QApplication>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// Plays the table through synthetic key presses and judges the outcome by the table's state and by
// which widgets show. Every press goes through key(), which makes sure the window is active, sends
// the key to the focus widget and lets events run. The first test is one long chain: the cut, the
// burn, the bets, the pause and the coup each need the step before them. The second keeps the
// focus in the betting wait and checks which keys stay there and which go on to the table.
class Keyboard : public ProgramFixture {
protected:
    Keyboard()
    {
        program->form.seedSource = [] { return 7u; };
        tickPaintMs = 0;
    }
    // A key as the player presses it: to whatever holds the focus, else to the table, which is
    // the active window as it is for a player at the keyboard (another program of a loaded test
    // run may have taken the X server's focus).
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        if (QApplication::activeWindow() != &program->window) {
            EXPECT_TRUE(activate());
        }
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &program->window;
        QTest::keyClick(target, Qt::Key(key), modifiers);
        // Runs the event loop for 20 ms, so that what the key set off is handled before the caller
        // checks it.
        QTest::qWait(20);
    }
    bool visible(const char* name) const { return find(QLatin1String(name))->isVisible(); }
    const DrillState& drill() { return program->form.training.drill; }
};

TEST_F(Keyboard, AGameFromTheCutToASettledCoup)
{
    holdRoundCycle();
    ASSERT_TRUE(startAnswering(QMessageBox::Yes));
    ASSERT_TRUE(activate());
    ASSERT_TRUE(wait_until([&] { return visible("Panel44"); }));
    // Read first, so the check is on the step of 10 and not on where the cut starts.
    const int cut = state().TrackBar1;
    key(Qt::Key_Right);
    EXPECT_EQ(state().TrackBar1, cut + 10) << "the arrows move the cut point";
    key(Qt::Key_Return);
    ASSERT_TRUE(wait_until([&] { return visible("SpeedButton2"); }, 30000)) << "Enter cuts and burns";
    key(Qt::Key_Return);
    ASSERT_TRUE(visible("autogame1")) << "Enter starts the game";
    state().mycash = 1000000;
    tick();

    key(Qt::Key_2);
    EXPECT_EQ(state().mybet, 10000);
    key(Qt::Key_P);
    key(Qt::Key_B);
    key(Qt::Key_T);
    key(Qt::Key_P, Qt::ShiftModifier);
    key(Qt::Key_B, Qt::ShiftModifier);
    key(Qt::Key_S, Qt::ShiftModifier);
    key(Qt::Key_I);
    // Seven chips of 10,000 make 70,000; a key that laid nothing would leave 60,000.
    EXPECT_EQ(bets_of(state()).total(), 7 * 10000) << "one chip on each of the seven boxes";
    key(Qt::Key_Delete);
    EXPECT_EQ(bets_of(state()).total(), 0) << "Delete returns the bets";
    key(Qt::Key_1);
    key(Qt::Key_B);
    // Exactly 1,000 shows both that Delete left nothing behind here and that the chip changed.
    // This bet stays down for the coup below.
    EXPECT_EQ(state().b1cash, 1000);

    // F5 pauses and resumes the table.
    key(Qt::Key_F5);
    EXPECT_TRUE(wait_until([&] { return visible("autogame11"); }));
    key(Qt::Key_F5);
    EXPECT_TRUE(wait_until([&] { return visible("autogame1"); }));

    const qsizetype results = state().gameListBox.size();
    // Stops at the first new result, or after 80 ticks so that a stuck table fails instead of
    // hanging.
    for (int i = 0; i < 80 && state().gameListBox.size() == results; ++i) {
        if (QApplication::activeWindow() != &program->window) {
            ASSERT_TRUE(activate());
        }
        tick();
    }
    EXPECT_EQ(state().gameListBox.size(), results + 1) << "the coup was dealt and settled";

    // The training centre and its tabs, by key.
    key(Qt::Key_F9);
    auto* tabs = find<QTabWidget>(QStringLiteral("trainingTabs"));
    ASSERT_TRUE(tabs->isVisible());
    // Looks for the tab by name, so its position may change. The check on the index ends the loop
    // if Ctrl+Tab stops moving.
    while (tabs->currentWidget()->objectName() != QLatin1String("drillTab")) {
        const int before = tabs->currentIndex();
        key(Qt::Key_Tab, Qt::ControlModifier);
        ASSERT_NE(tabs->currentIndex(), before) << "Ctrl+Tab brings the next tab";
    }
    program->window.sync();
    const int asked = drill().questions->progress().asked();
    // Answers as drill_answer() does for the cell asked: D for true, S for false.
    key(drill_answer(drill().questions->cell()) ? Qt::Key_D : Qt::Key_S);
    EXPECT_EQ(drill().questions->progress().asked(), asked + 1);
    key(Qt::Key_F9);
    EXPECT_FALSE(tabs->isVisible());
}

TEST_F(Keyboard, TheBettingWaitGivesTheTableItsKeysBack)
{
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    holdRoundCycle();
    ASSERT_TRUE(activate());
    key(Qt::Key_F9);
    auto* tabs = find<QTabWidget>(QStringLiteral("trainingTabs"));
    tabs->setCurrentWidget(find(QStringLiteral("drillTab")));
    program->window.sync();

    auto* wait = find<QSpinBox>(QStringLiteral("SpinEdit6"));
    click(QStringLiteral("SpinEdit6"));
    // Without the focus in the spin box the later keys would go straight to the table and prove
    // nothing about handing them on.
    ASSERT_TRUE(wait_until([&] { return wait->hasFocus(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none") << " "
        << wait->isVisible() << wait->focusPolicy();
    key(Qt::Key_Up);
    EXPECT_EQ(state().SpinEdit6, 16) << "the arrows still set the wait";
    const int asked = drill().questions->progress().asked();
    while (!drill().finished)
        key(drill_answer(drill().questions->cell()) ? Qt::Key_D : Qt::Key_S);
    EXPECT_GT(drill().questions->progress().asked(), asked) << "D and S reach the drill";
    key(Qt::Key_Space);
    EXPECT_FALSE(drill().finished) << "Space deals the next hand";
    EXPECT_EQ(wait->value(), 16) << "Space left the wait alone";
    EXPECT_EQ(state().SpinEdit6, 16);
    key(Qt::Key_Escape);
    EXPECT_FALSE(wait->hasFocus()) << "Esc returns to the table";
    // Esc has just taken the focus away, so each further way out needs a new click into the box
    // first.
    click(QStringLiteral("SpinEdit6"));
    key(Qt::Key_Return);
    EXPECT_FALSE(wait->hasFocus()) << "Enter returns to the table";
    click(QStringLiteral("SpinEdit6"));
    click(QStringLiteral("Panel20"));
    EXPECT_FALSE(wait->hasFocus()) << "a click on the table takes the focus back";
}

}  // namespace

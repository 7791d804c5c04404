// The training centre in the real window: opened by its header button and F9, clear of the
// table's working controls, never stopping the round cycle; a screenshot of every tab.
#include "gui_harness.h"

#include "app/training_panel.h"
#include "storage/file_io.h"
#include "storage/ini_text.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

namespace {

// Runs the program on a game folder filled with played coups before the start, so the training log
// has something to load. The tests then open the panel by its header button and check it from
// three sides: the widgets on screen, the program's training state, and the panel flag in the
// folder's training.ini. The coups have to be written before startAnswering(), since the record
// count is compared right after the start.
class TrainingCentre : public ProgramFixture {
protected:
    void playCoupsBefore(int coups) { play_coups_in(folder.path(), coups); }
    QWidget* panel() const { return find(QStringLiteral("trainingPanel")); }
    bool panelSaysOpen() const
    {
        // A file that is missing or unreadable counts as closed, just like a flag other than 1.
        const auto text = file_io::read_file(folder.filePath(QStringLiteral("training.ini")), 1 << 20);
        return text && ini_text::value(*text, QStringLiteral("training"), QStringLiteral("panel")) == u"1";
    }
};

TEST_F(TrainingCentre, OpensBesideTheTableAndTheRoundGoesOn)
{
    playCoupsBefore(60);
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    ASSERT_TRUE(activate());
    MainWindow& window = program->window;
    EXPECT_EQ(program->form.training.log.records().size(), 60u);
    EXPECT_FALSE(panel()->isVisible());

    click(QStringLiteral("trainingButton"));
    ASSERT_TRUE(panel()->isVisible());
    EXPECT_TRUE(panelSaysOpen()) << "the panel remembers it is open";

    const QRect place = placeOf(QStringLiteral("trainingPanel"));
    QStringList clear{QStringLiteral("Panel3"), QStringLiteral("Panel49"), QStringLiteral("cash5"),
                      QStringLiteral("Panel51")};
    // Image31 to Image36 are the six card pictures; with the four names above, ten places must
    // stay uncovered.
    for (int i = 31; i <= 36; ++i)
        clear.append(QStringLiteral("Image%1").arg(i));
    for (const QString& name : clear)
        EXPECT_FALSE(place.intersects(placeOf(name))) << name.toStdString() << " is covered";

    // The panel takes no focus: the table stays the active window and the count goes on.
    click(QStringLiteral("trainingTabs"));
    EXPECT_EQ(QApplication::activeWindow(), &window);
    // Any change of the countdown's text will do, so the check does not depend on where in the
    // round it starts.
    const QString count = state().cash5;
    EXPECT_TRUE(wait_until([&] { return state().cash5 != count; }, 3000)) << "the round timer kept running";

    auto* tabs = find<QTabWidget>(QStringLiteral("trainingTabs"));
    ASSERT_EQ(tabs->count(), int(training_tabs().size()));
    // One index serves the widget, the saved tab and training_tabs(), so all three must keep the
    // same order.
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        window.sync();
        QTest::qWait(50);
        EXPECT_EQ(program->form.training.tab, i);
        saveScreenshot(
            QStringLiteral("training_%1.png").arg(QLatin1String(training_tabs()[std::size_t(i)].objectName)));
    }

    // The key goes to the main window, which kept the focus, and here it closes the open panel.
    QTest::keyClick(&window, Qt::Key_F9);
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_FALSE(panelSaysOpen());
}

TEST_F(TrainingCentre, ReadableWithTheBottomRegionHidden)
{
    playCoupsBefore(10);
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    holdRoundCycle();
    state().Panel5 = false;
    click(QStringLiteral("trainingButton"));
    ASSERT_TRUE(panel()->isVisible());
    EXPECT_GT(panel()->height(), 600) << "the panel takes the taller table";
    find<QTabWidget>(QStringLiteral("trainingTabs"))->setCurrentIndex(0);
    program->window.sync();
    QTest::qWait(50);
    saveScreenshot(QStringLiteral("training_odds_without_bottom.png"));
}

}  // namespace

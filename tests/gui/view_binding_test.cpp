// The view follows the table state and forwards what the player does to the controller.
#include "gui_harness.h"

#include "app/layout.h"
#include "assets/artwork.h"
#include "base/number_text.h"
#include "roads/road_surface.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace {

// Checks the link between TableState and the widgets in both directions. A test either writes
// state fields, calls window.sync() and reads the widgets, or works a widget and reads the state
// fields its handler changed. Widgets are looked up by object name, and many of those names match
// the state's fields. SetUp() gives each test a freshly started program with Timer1 stopped, and
// the tests that put values on the table rely on that to find them unchanged.
class View : public ProgramFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test goes on with
        // a program that did not start.
        ASSERT_TRUE(startAnswering(QMessageBox::No));
        // The round cycle is held so the table keeps what a test puts on it.
        state().Timer1.enabled = false;
        program->window.sync();
    }

    QString textOf(const QString& name) const { return find<QLabel>(name)->text(); }
};

// Sets a whole coup at once and syncs a single time, so every widget below has to be brought up to
// date by that one call.
TEST_F(View, ShowsADealtCoupWithItsBanners)
{
    TableState& s = state();
    // Code 0 stands for an empty slot. At i = 2 the picture is set invisible, so Image33 must be
    // hidden while the other five show.
    const int codes[6] = {11, 201, 0, 35, 40, 403};
    for (int i = 0; i < 6; ++i) {
        s.Image31_36[i] = {artwork::card_face(codes[i]), codes[i] != 0};
        s.cover1_6[i].visible = false;
    }
    s.cover1_6[5].visible = true;  // the Banker's third card still face down
    // Only the visibility is set here; the caption checked below does not come from this test.
    s.Pwin.visible = true;
    s.Bwin = {QStringLiteral(""), QColor(255, 0, 0), false};
    s.last_game = true;
    s.guide2 = QStringLiteral("카드오픈");
    s.cash1Color = Qt::black;
    s.Panel2 = false;
    s.cash5 = QStringLiteral("11");
    s.gameListBox.prepend(QStringLiteral("T"));
    program->window.sync();

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(find(QStringLiteral("Image%1").arg(31 + i))->isVisible(), codes[i] != 0) << i;
    EXPECT_TRUE(find(QStringLiteral("cover6"))->isVisible());
    EXPECT_FALSE(find(QStringLiteral("cover1"))->isVisible());
    EXPECT_TRUE(find(QStringLiteral("Pwin"))->isVisible());
    EXPECT_EQ(textOf(QStringLiteral("Pwin")), QStringLiteral("플레이어가 승리했습니다."));
    EXPECT_FALSE(find(QStringLiteral("Bwin"))->isVisible());
    EXPECT_TRUE(find(QStringLiteral("last_game"))->isVisible());
    EXPECT_EQ(textOf(QStringLiteral("guide2")), QStringLiteral("카드오픈"));
    EXPECT_EQ(textOf(QStringLiteral("cash5")), QStringLiteral("11"));
    EXPECT_EQ(find<QLabel>(QStringLiteral("cash1"))->palette().color(QPalette::WindowText), QColor(Qt::black));
    // Betting closed: the chip bar refuses input.
    EXPECT_FALSE(find(QStringLiteral("SpeedButton4"))->isEnabled());
    EXPECT_FALSE(find(QStringLiteral("zero_betting"))->isEnabled());
    const auto* records = find<QListWidget>(QStringLiteral("gameListBox"));
    // Must be fatal: on an empty list item(0) is null and the next line would crash. The count is
    // taken from the state because the list may already hold lines before the one added here.
    ASSERT_EQ(records->count(), s.gameListBox.size());
    EXPECT_EQ(records->item(0)->text(), QStringLiteral("T"));
    saveScreenshot(QStringLiteral("table_dealt.png"));
}

TEST_F(View, ShowsEachNewMarkOfTheRoads)
{
    // Brings the roads up to date before stamping, so the marks must show up as a change to
    // surfaces already on screen.
    program->window.sync();
    TableState& s = state();
    stamp_cell(s.DrawGrid1, 0, 0, artwork::road_symbol(artwork::Symbol::Image1));
    // Column 1, row 2. With cells of 15 pixels that is x from 15 to 29 and y from 30 to 44, the
    // square scanned below.
    stamp_cell(s.DrawGrid3, 1, 2, artwork::road_symbol(artwork::Symbol::Image19));
    // Tag 1 belongs to Image26. Image24 is not touched and must keep its own tooltip, which shows
    // that the tags are not mixed up.
    s.indicatorTag[1] = QStringLiteral("player");
    program->window.sync();
    EXPECT_EQ(find(QStringLiteral("Image24"))->toolTip(), QStringLiteral("banker"));
    EXPECT_EQ(find(QStringLiteral("Image26"))->toolTip(), QStringLiteral("player"));

    const QImage mainRoad = find(QStringLiteral("DrawGrid1"))->grab().toImage();
    // The colour is tested by wide bounds, not an exact value, so smoothing or a small change of
    // shade in the artwork does not fail the test.
    const QColor banker = mainRoad.pixelColor(15, 15);
    EXPECT_GT(banker.red(), 150);
    EXPECT_LT(banker.blue(), 100);
    // A derived road's ring: some blue on its cell, none before.
    const QImage derived = find(QStringLiteral("DrawGrid3"))->grab().toImage();
    bool blue = false;
    // A ring is open in the middle, so a single sampled pixel could miss it; one matching pixel
    // anywhere in the cell is enough.
    for (int y = 30; y < 45; ++y)
        for (int x = 15; x < 30; ++x)
            blue = blue || (derived.pixelColor(x, y).blue() > 150 && derived.pixelColor(x, y).red() < 100);
    EXPECT_TRUE(blue);
}

TEST_F(View, ShowsTheBurnPanelWhereTheControllerPutsIt)
{
    TableState& s = state();
    s.Panel45 = true;
    s.Panel45Left = 400;
    s.Panel45Top = 200;
    s.burn1_11[0] = {artwork::card_face(27), true};
    // Index i shows as burn(i + 1): with index 0 above, indexes 1 to 7 fill burn2 to burn8, so
    // burn8 is the last one visible and burn9 stays hidden.
    for (int i = 1; i <= 7; ++i)
        s.burn1_11[i] = {artwork::card_face(10 + i), true};
    s.SpeedButton2 = true;
    program->window.sync();

    EXPECT_EQ(placeOf(QStringLiteral("Panel45")), QRect(QPoint(400, 200), layout::kBurnPanel));
    EXPECT_TRUE(find(QStringLiteral("burn8"))->isVisible());
    EXPECT_FALSE(find(QStringLiteral("burn9"))->isVisible());
    EXPECT_TRUE(find(QStringLiteral("SpeedButton2"))->isVisible());
    // Slot 1 alone in the top row, then rows of five.
    EXPECT_LT(placeOf(QStringLiteral("burn1")).bottom(), placeOf(QStringLiteral("burn2")).top());
    // Slots 2 to 6 fill the first row of five, so slot 7 has to start the next one.
    EXPECT_EQ(placeOf(QStringLiteral("burn2")).top(), placeOf(QStringLiteral("burn6")).top());
    EXPECT_LT(placeOf(QStringLiteral("burn6")).bottom(), placeOf(QStringLiteral("burn7")).top());
    saveScreenshot(QStringLiteral("burn_panel.png"));
}

TEST_F(View, ChipAndBetClicksReachTheHandlers)
{
    TableState& s = state();
    // Enough money for both bets below, and betting open; with Panel2 false the chip buttons would
    // be disabled.
    s.mycash = 500000;
    s.Panel2 = true;
    program->window.sync();

    click(QStringLiteral("SpeedButton5"));
    EXPECT_EQ(s.mybet, 10000);
    EXPECT_EQ(textOf(QStringLiteral("cash2")), format_limit(10000));
    // The chips exclude each other: choosing one must leave the other unchecked.
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("SpeedButton5"))->isChecked());
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("SpeedButton4"))->isChecked());

    click(QStringLiteral("Panel29"));        // the Banker box
    click(QStringLiteral("SpeedButton15"));  // the Picture box's chip icon
    EXPECT_EQ(s.b1cash, 10000);
    EXPECT_EQ(s.picture_cash, 10000);
    EXPECT_EQ(textOf(QStringLiteral("Panel29")), QStringLiteral("10,000"));
    EXPECT_EQ(textOf(QStringLiteral("Panel56")), QStringLiteral("10,000"));
    // Stakes leave the purse when they are placed: 500,000 less two bets of 10,000 is 480,000.
    // Taking the bets back below returns both, which gives 500,000 again.
    EXPECT_EQ(textOf(QStringLiteral("cash1")), format_money(480000));

    click(QStringLiteral("zero_betting"));
    EXPECT_EQ(s.mycash, 500000);
    EXPECT_EQ(textOf(QStringLiteral("Panel29")), QStringLiteral("0"));
}

TEST_F(View, ControlsWriteThePlayersChoice)
{
    TableState& s = state();
    // setValue() emits valueChanged just as dragging the slider does, so the handler runs without
    // any mouse events.
    find<QSlider>(QStringLiteral("TrackBar1"))->setValue(321);
    EXPECT_EQ(s.TrackBar1, 321);
    find<QCheckBox>(QStringLiteral("CheckBox2"))->click();
    EXPECT_TRUE(s.CheckBox2);
    find<QCheckBox>(QStringLiteral("CheckBox3"))->click();
    EXPECT_TRUE(s.CheckBox3);
    find<QSpinBox>(QStringLiteral("SpinEdit6"))->setValue(40);
    EXPECT_EQ(s.SpinEdit6, 40);

    // And back: the state moved by a handler shows on the controls, without the controls
    // reporting it as the player's change (which would run their handlers again).
    auto* wait = find<QSpinBox>(QStringLiteral("SpinEdit6"));
    // Created after the change to 40, so it counts only what sync() causes. Going from 40 to 25 is
    // a real change and would be reported once if the view let the signal through.
    QSignalSpy waitChanges(wait, &QSpinBox::valueChanged);
    s.TrackBar1 = 12;
    s.CheckBox2 = false;
    s.SpinEdit6 = 25;  // neither the control's value nor a bound of its range
    // This slider was not moved by the test before, so its value can only have come from the
    // state.
    s.TrackBar2 = 77;
    program->window.sync();
    EXPECT_EQ(find<QSlider>(QStringLiteral("TrackBar1"))->value(), 12);
    EXPECT_FALSE(find<QCheckBox>(QStringLiteral("CheckBox2"))->isChecked());
    EXPECT_EQ(wait->value(), 25);
    EXPECT_EQ(find<QSlider>(QStringLiteral("TrackBar2"))->value(), 77);
    EXPECT_EQ(waitChanges.count(), 0);
}

TEST_F(View, TimersFollowTheirState)
{
    auto* timer1 = find<QTimer>(QStringLiteral("Timer1"));
    auto* timer2 = find<QTimer>(QStringLiteral("Timer2"));
    ASSERT_NE(timer1, nullptr);
    ASSERT_NE(timer2, nullptr);
    // Timer1 is off because SetUp() stopped it, while Timer2 still runs as the start left it.
    EXPECT_FALSE(timer1->isActive());
    EXPECT_TRUE(timer2->isActive());
    EXPECT_EQ(timer2->interval(), 1000);

    state().Timer1 = {true, 1000};
    program->window.sync();
    EXPECT_TRUE(timer1->isActive());
    EXPECT_EQ(timer1->interval(), 1000);

    // A running QTimer with interval 0 fires on each pass of the event loop, so the timer must be
    // stopped as well as given the new interval.
    state().Timer1 = {false, 0};
    state().Timer2 = {false, 0};
    program->window.sync();
    EXPECT_FALSE(timer1->isActive());
    EXPECT_FALSE(timer2->isActive());
    EXPECT_EQ(timer1->interval(), 0);
}

TEST_F(View, RegionsCloseUpWhenHeaderOrBottomHides)
{
    // The window system resizes the window in its own time. The bottom edge checked below holds
    // only once the full height of 1080 is reached.
    ASSERT_TRUE(wait_until([&] { return program->window.height() == 1080; }));
    const QWidget* header = find(QStringLiteral("Panel41"));
    QTest::mouseDClick(const_cast<QWidget*>(header), Qt::LeftButton, {}, QPoint(700, 25));
    ASSERT_FALSE(state().Panel41);
    EXPECT_FALSE(header->isVisible());
    // With the header gone the regions below move up by its height, so Panel3 starts at the
    // window's top edge.
    EXPECT_EQ(placeOf(QStringLiteral("Panel3")).top(), 0);

    state().Panel5 = false;
    program->window.sync();
    EXPECT_FALSE(find(QStringLiteral("Panel5"))->isVisible());
    // QRect::bottom() is top + height - 1, so a region that reaches the end of a 1080-pixel window
    // ends at 1079.
    EXPECT_EQ(placeOf(QStringLiteral("Panel49")).bottom(), 1079);
    EXPECT_EQ(placeOf(QStringLiteral("Panel20")).top(), layout::kMainRoadHeight);
}

TEST_F(View, ListsFollowLinesAddedAtEitherEndOrReplaced)
{
    TableState& s = state();
    const auto* records = find<QListWidget>(QStringLiteral("gameListBox"));
    const auto shownLines = [&] {
        QStringList lines;
        for (int i = 0; i < records->count(); ++i)
            lines.append(records->item(i)->text());
        return lines;
    };
    // The steps build on each other, so their order matters. From a list L they give B L, then S B
    // B L, then S B B L T, then B B L T, then P P, then nothing, then P. This covers one line or
    // several added in front, a line added at the end, a removal, a full replacement, and a refill
    // from empty.
    const std::function<void()> changes[] = {
        [&] { s.gameListBox.prepend(QStringLiteral("B")); },
        [&] {
            s.gameListBox = QStringList{QStringLiteral("S"), QStringLiteral("B")} + s.gameListBox;
        },
        [&] { s.gameListBox.append(QStringLiteral("T")); },
        [&] { s.gameListBox.removeFirst(); },
        [&] {
            s.gameListBox = {QStringLiteral("P"), QStringLiteral("P")};
        },
        [&] { s.gameListBox.clear(); },
        [&] { s.gameListBox.prepend(QStringLiteral("P")); },
    };
    for (const auto& change : changes) {
        change();
        // Syncing after each step makes the view handle each change separately; one sync at the
        // end would test only the last list.
        program->window.sync();
        EXPECT_EQ(shownLines(), s.gameListBox);
    }
}

TEST_F(View, ListsScrollToTheirSelectedLine)
{
    TableState& s = state();
    for (int i = 0; i < 200; ++i)
        s.ListBox5.append(QStringLiteral("line %1").arg(i));
    // Taken from the list's size, not fixed at 199, because the log may hold lines from the start
    // of the program.
    s.ListBox5Index = static_cast<int>(s.ListBox5.size()) - 1;
    program->window.sync();
    auto* log = find<QListWidget>(QStringLiteral("ListBox5"));
    ASSERT_EQ(log->count(), s.ListBox5.size());
    EXPECT_EQ(log->currentRow(), s.ListBox5Index);
    // Gives the list time to lay out its rows and scroll before their positions are read.
    QTest::qWait(50);
    // visualItemRect() is in viewport coordinates, so it can be compared with the viewport's own
    // rectangle; a partly visible line passes.
    const QRect last = log->visualItemRect(log->item(log->count() - 1));
    EXPECT_TRUE(log->viewport()->rect().intersects(last)) << "the newest line is scrolled out of view";
}

TEST_F(View, KeepsTheDesignedSizeOutsideFullScreen)
{
    state().fullScreen = false;
    program->window.sync();
    // Leaving full screen also takes effect only when the window system answers, and every
    // measurement below needs the final size.
    ASSERT_TRUE(wait_until([&] {
        return program->window.size() == QSize(TableState::kDesignWidth, TableState::kDesignHeight);
    })) << program->window.width()
        << "x" << program->window.height();
    EXPECT_FALSE(program->window.isFullScreen());
    // The table takes what the header, road, chip bar and bottom region leave.
    const int tableHeight = TableState::kDesignHeight - layout::kHeaderHeight - layout::kMainRoadHeight -
                            layout::kChipBarHeight - layout::kBottomHeight;
    EXPECT_EQ(placeOf(QStringLiteral("Panel20")).height(), tableHeight);
    // The Player and Banker sides narrow so the record lists keep one row of four.
    const layout::TableFit fit = layout::table_fit({TableState::kDesignWidth, TableState::kDesignHeight});
    // The middle column gets what the two sides and the betting area leave of the design width.
    EXPECT_EQ(placeOf(QStringLiteral("Panel39")).width(),
              TableState::kDesignWidth - fit.playerSideWidth - layout::kBettingWidth - fit.bankerSideWidth);
    EXPECT_GE(placeOf(QStringLiteral("Panel39")).width(), layout::kRecordListsWidth);
    EXPECT_EQ(placeOf(QStringLiteral("DrawGrid1")).size(),
              layout::mainRoadGrid({TableState::kDesignWidth, TableState::kDesignHeight}));
    // The drawing surface in the state has to take the new size along with the widget that shows
    // it.
    EXPECT_EQ(state().DrawGrid1.gridSize, layout::mainRoadGrid({TableState::kDesignWidth, TableState::kDesignHeight}));
    for (const char* region : {"Panel41", "Panel49", "Panel5", "Panel2"}) {
        const QRect place = placeOf(QLatin1String(region));
        EXPECT_TRUE(program->window.rect().contains(place)) << region;
    }
    const QRect recharge = placeOf(QStringLiteral("SpeedButton16"));
    EXPECT_LE(recharge.right(), TableState::kDesignWidth) << "the chip bar runs off the window";
    saveScreenshot(QStringLiteral("design_size.png"));
}

TEST_F(View, ExitButtonSaysGoodbyeAndClosesTheWindow)
{
    click(QStringLiteral("SpeedButton3"));
    ASSERT_TRUE(wait_until([&] { return !program->window.isVisible(); }));
    // Compares the whole list, so an extra message fails the test as well as a different wording.
    EXPECT_EQ(answerer->others, QStringList{QStringLiteral("게임을 종료합니다.")});
    EXPECT_FALSE(state().SpeedButton3);  // hidden by the close
}

}  // namespace

// The table's aids played as a player plays them: chips on the felts and the boxes, right
// clicks, 재배팅 and 한 칩 취소 with their keys, the settings dialog and its effect on the round,
// the result left readable, and the coup log's readable hands in the exported CSV.
#include "gui_harness.h"

#include "base/number_text.h"
#include "game/card_text.h"
#include "game/coup_fields.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// Plays the betting table through mouse clicks and key presses, then compares the bets, bankroll,
// chip spots and files with the expected ones. Every test begins with startBetting, which leaves
// an open betting time of kWait ticks, a known bankroll and an empty table. From there the test
// places chips and moves the round on itself, tick by tick, with playCoup or tickUntil. Everything
// acts on one table state, so bets and bankroll carry over from step to step within a test.
constexpr qint32 kWait = 15;

class TableAidsTest : public ProgramFixture {
protected:
    TableAidsTest()
    {
        // A constant seed, set before startBetting has a shoe made, keeps the cards the same from
        // run to run.
        program->form.seedSource = [] { return 11u; };
        tickPaintMs = 20;
    }

    // A new shoe cut, burnt and started, the round held so the test sets its pace, and a
    // bankroll on the table at the opening of betting.
    void startBetting()
    {
        holdRoundCycle();
        ASSERT_TRUE(startAnswering(QMessageBox::Yes));
        ASSERT_TRUE(wait_until([&] { return find(QStringLiteral("Panel44"))->isVisible(); }));
        click(QStringLiteral("BitBtn2"));
        ASSERT_TRUE(wait_until([&] { return find(QStringLiteral("SpeedButton2"))->isVisible(); }, 30000));
        click(QStringLiteral("SpeedButton2"));
        ASSERT_TRUE(activate());
        TableState& s = state();
        program->form.setBettingWait(kWait);
        // The countdown under way is held as text in cash5, so it is set along with the wait;
        // ticks counted from here then match kWait.
        s.cash5 = QString::number(kWait);
        s.mycash = 5'000'000;
        // The bankroll exists as a number and as the text shown for it, and both are set so that
        // they agree.
        s.cash1 = format_money(s.mycash);
        program->window.sync();
        tick();  // the first tick of betting clears the table
    }

    // The enabled state of Panel2 is the sign of open betting that all the tick loops here wait
    // on.
    bool bettingOpen() const { return find(QStringLiteral("Panel2"))->isEnabled(); }

    // A click at a point of a widget, with either button.
    void clickAt(const QString& name, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QWidget* widget = find(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        QTest::mouseClick(widget, button, {}, at);
    }
    void rightClick(const QString& name)
    {
        QWidget* widget = find(name);
        ASSERT_NE(widget, nullptr) << name.toStdString();
        QTest::mouseClick(widget, Qt::RightButton, {}, widget->rect().center());
    }
    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        // The key goes to the main window itself, not to a button, so it is the window's own key
        // handling that is tested.
        QTest::keyClick(&program->window, Qt::Key(key), modifiers);
        QTest::qWait(10);
    }
    // Comparing all the boxes at once also catches a chip that landed in a box the test did not
    // mean.
    std::array<qint32, 7> placed() { return bets_of(state()).all(); }
    QString spotTag(const QString& name) const;
    qint64 spotAmount(const QString& name) const;

    // Plays the betting time out and the coup through to the opening of the next betting time.
    void playCoup()
    {
        // One tick more than the wait: fifteen to count down and one to spare for the closing.
        ASSERT_TRUE(tickUntil([&] { return !bettingOpen(); }, kWait + 1));
        ASSERT_TRUE(tickUntil([&] { return state().lastCoup.shown; }, 20));
        // Stops as betting opens, one tick before the table is cleared, so callers can still read
        // the cards, the chips and the result of the coup.
        ASSERT_TRUE(tickUntil([&] { return bettingOpen(); }, 20));
    }
};

}  // namespace

// The chip spots name what they show in their properties.
QString TableAidsTest::spotTag(const QString& name) const
{
    QWidget* spot = find(name);
    return spot ? spot->property("tag").toString() : QString();
}

qint64 TableAidsTest::spotAmount(const QString& name) const
{
    QWidget* spot = find(name);
    // A missing spot gives -1, which keeps it apart from a spot that is there and holds no chips.
    return spot ? spot->property("amount").toLongLong() : -1;
}

TEST_F(TableAidsTest, FeltsAndBoxesTakeChipsAndARightClickTakesABoxBack)
{
    // A fatal assertion inside a helper only returns from that helper; this wrapper is what ends
    // the test when the setup fails.
    ASSERT_NO_FATAL_FAILURE(startBetting());
    click(QStringLiteral("SpeedButton5"));  // 10,000
    // Clear of the cards, on the felt's baize and on its caption.
    clickAt(QStringLiteral("Panel23"), {30, 30});
    clickAt(QStringLiteral("Panel23"), {220, 60});
    clickAt(QStringLiteral("Panel26"), {420, 200});
    click(QStringLiteral("Panel34Caption"));  // a side box's caption is its area too
    click(QStringLiteral("SpeedButton4"));    // 1,000
    click(QStringLiteral("Panel38"));
    click(QStringLiteral("SpeedButton15"));
    EXPECT_EQ(placed(),
              (Bets{.player = 20'000, .banker = 10'000, .tie = 10'000, .player_pair = 1'000, .picture = 1'000}.all()));
    // Stakes leave the bankroll as they are placed: 20,000 + 10,000 + 10,000 + 1,000 + 1,000 is
    // 42,000, which leaves 4,958,000.
    EXPECT_EQ(state().mycash, 5'000'000 - 42'000);
    EXPECT_EQ(spotAmount(QStringLiteral("playerFeltChips")), 20'000);
    EXPECT_EQ(spotAmount(QStringLiteral("Panel34Chips")), 10'000);
    EXPECT_TRUE(find(QStringLiteral("playerFeltChips"))->isVisible());
    saveScreenshot(QStringLiteral("table_chips_on_felt.png"));
    saveScreenshot(QStringLiteral("table_chips_on_felt_detail.png"), find(QStringLiteral("Panel20")),
                   QRect(0, 0, 1200, find(QStringLiteral("Panel20"))->height()));

    rightClick(QStringLiteral("Panel26"));
    rightClick(QStringLiteral("Panel34Caption"));
    rightClick(QStringLiteral("SpeedButton15"));
    EXPECT_EQ(placed(), (Bets{.player = 20'000, .player_pair = 1'000}.all()));
    EXPECT_EQ(find<QLabel>(QStringLiteral("Panel29"))->text(), QStringLiteral("0"));
    EXPECT_EQ(spotAmount(QStringLiteral("bankerFeltChips")), 0);
    // The right clicks paid back 10,000, 10,000 and 1,000, so 21,000 of the 42,000 stays staked.
    EXPECT_EQ(state().mycash, 5'000'000 - 21'000);

    // Once betting closed, the felt and the right click change nothing.
    ASSERT_TRUE(tickUntil([&] { return !bettingOpen(); }, kWait + 1));
    clickAt(QStringLiteral("Panel26"), {420, 200});
    rightClick(QStringLiteral("Panel30"));
    EXPECT_EQ(placed(), (Bets{.player = 20'000, .player_pair = 1'000}.all()));
}

TEST_F(TableAidsTest, UndoAndRebetByButtonAndKey)
{
    ASSERT_NO_FATAL_FAILURE(startBetting());
    click(QStringLiteral("SpeedButton6"));  // 100,000
    click(QStringLiteral("Panel29"));
    click(QStringLiteral("SpeedButton5"));
    click(QStringLiteral("Panel29"));
    click(QStringLiteral("Panel32"));
    // Chips come off in reverse order of placing: first the 10,000 on Panel32, then, with the
    // button below, the last 10,000 on Banker, so 110,000 becomes 100,000.
    key(Qt::Key_Backspace);
    EXPECT_EQ(placed(), (Bets{.banker = 110'000}.all()));
    click(QStringLiteral("undoChipButton"));
    EXPECT_EQ(placed(), (Bets{.banker = 100'000}.all()));

    ASSERT_NO_FATAL_FAILURE(playCoup());
    // The result and each box's win or loss stayed up to here, with the chips that were bet.
    EXPECT_EQ(spotAmount(QStringLiteral("Panel29Chips")), 100'000);
    // The expected outcome is worked out from the cards that were dealt, so the check does not
    // depend on who won.
    const CoupReturns& returns = coup_returns(coup_cards(coup_of(state())), Bets{.banker = 100'000});
    // The return includes the stake: a lost bet returns 0 and nets -100,000, and a stake handed
    // back on a tie nets 0, shown with ±.
    const qint64 net = returns.banker - 100'000;
    const QString tag = spotTag(QStringLiteral("bankerFeltChips"));
    EXPECT_EQ(tag.isEmpty(), false);
    EXPECT_EQ(tag.startsWith(net > 0 ? u'+' : net < 0 ? u'-' : u'±'), true) << tag.toStdString();
    EXPECT_TRUE(find(QStringLiteral("Bwin"))->isVisible());
    saveScreenshot(QStringLiteral("table_result_readable.png"));
    tick();  // the table clears
    EXPECT_EQ(spotTag(QStringLiteral("bankerFeltChips")), QString());
    EXPECT_EQ(spotAmount(QStringLiteral("bankerFeltChips")), 0);

    // Taken after the coup is settled, because its outcome has already changed the bankroll.
    const qint32 bankroll = state().mycash;
    key(Qt::Key_R);
    EXPECT_EQ(placed(), (Bets{.banker = 100'000}.all()));
    EXPECT_EQ(state().mycash, bankroll - 100'000);
    click(QStringLiteral("rebetButton"));
    EXPECT_EQ(placed(), (Bets{.banker = 200'000}.all())) << "a second rebet adds the bets again";
    key(Qt::Key_Backspace);
    EXPECT_EQ(placed(), (Bets{.banker = 100'000}.all())) << "a rebet is taken back as one";
    // Another rebet would bring Banker to 200,000, over this limit. It is refused as a whole: the
    // box stays at 100,000 and is not filled up to 150,000.
    state().maxbet = 150'000;
    click(QStringLiteral("rebetButton"));
    EXPECT_EQ(placed(), (Bets{.banker = 100'000}.all())) << "refused silently past the limit";
}

TEST_F(TableAidsTest, TheSettingsDialogSetsTheWaitTheDealTickAndTheResultTime)
{
    ASSERT_NO_FATAL_FAILURE(startBetting());
    click(QStringLiteral("settingsButton"));
    QDialog* dialog = nullptr;
    // The click returns while the dialog is still open, so the test looks for it by name until it
    // shows.
    ASSERT_TRUE(wait_until([&] {
        dialog = program->window.findChild<QDialog*>(QStringLiteral("settingsDialog"));
        return dialog && dialog->isVisible();
    }));
    EXPECT_EQ(dialog->findChild<QSpinBox*>(QStringLiteral("settingsWait"))->value(), kWait);
    EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("settingsDealSpeed"))->currentIndex(), 0);
    EXPECT_EQ(dialog->findChild<QSpinBox*>(QStringLiteral("settingsResult"))->value(), 3);
    saveScreenshot(QStringLiteral("settings_dialog.png"), dialog);

    // The round waits while the dialog is in front, as it does behind any window.
    const QString count = state().cash5;
    tick();
    EXPECT_EQ(state().cash5, count);

    // Five steps up take the wait from 15 to 20; three steps below take the result time from 3 to
    // 6 seconds.
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("settingsWaitUp")), Qt::LeftButton);
    dialog->findChild<QComboBox*>(QStringLiteral("settingsDealSpeed"))->setCurrentIndex(2);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("settingsResultUp")), Qt::LeftButton);
    dialog->findChild<QCheckBox*>(QStringLiteral("settingsSound"))->click();
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("settingsOk")), Qt::LeftButton);
    // Waits until the dialog object is gone, not merely hidden.
    ASSERT_TRUE(wait_until([&] { return !program->window.findChild<QDialog*>(QStringLiteral("settingsDialog")); }));
    EXPECT_EQ(state().SpinEdit6, 20);
    EXPECT_EQ(state().settings, (TableSettings{.dealTickMs = 250, .resultSeconds = 6, .sound = false}));
    EXPECT_TRUE(QFile::exists(program->form.gameFile(QStringLiteral("table.ini"))));
    // The round stands still unless the table's window is in front, so the window is activated
    // again before any tick is counted.
    ASSERT_TRUE(activate());

    // The deal runs on the quick tick; the result and the betting time on the second.
    const auto* timer = program->window.findChild<QTimer*>(QStringLiteral("Timer1"));
    // The betting time under way still runs out within the old wait; the new one of 20 takes
    // effect when betting next opens, as checked below.
    ASSERT_TRUE(tickUntil([&] { return !bettingOpen(); }, kWait + 1));
    // The quick interval is read one tick into the deal, once betting has closed.
    tick();
    EXPECT_EQ(timer->interval(), 250);
    ASSERT_TRUE(tickUntil([&] { return state().lastCoup.shown; }, 20));
    EXPECT_EQ(timer->interval(), 1000);
    int resultTicks = 0;
    // Counts the ticks between the shown result and the next betting time. At 1000 ms each, six
    // ticks are six seconds; the bound of 20 ends the loop if betting does not open.
    while (!bettingOpen() && resultTicks < 20) {
        tick();
        ++resultTicks;
    }
    EXPECT_EQ(resultTicks, 6) << "the result stays the six seconds chosen";
    EXPECT_EQ(state().cash5, QStringLiteral("20")) << "the new wait";

    restart();
    EXPECT_EQ(program->form.state.settings, (TableSettings{.dealTickMs = 250, .resultSeconds = 6, .sound = false}))
        << "kept in the game folder";
}

TEST_F(TableAidsTest, TheBankrollBeforeTheDealShowsBesideItsHiddenFigure)
{
    ASSERT_NO_FATAL_FAILURE(startBetting());
    click(QStringLiteral("SpeedButton5"));
    click(QStringLiteral("Panel30"));
    // Read after the chip is placed, so it is 5,000,000 less the stake of 10,000, and that is the
    // figure the label must show.
    const qint32 beforeDeal = state().mycash;
    ASSERT_TRUE(tickUntil([&] { return !bettingOpen(); }, kWait + 1));
    // card1 stays 0 until the first card is dealt, so this stops early in the deal, before the
    // result is shown.
    ASSERT_TRUE(tickUntil([&] { return state().card1 != 0; }, 4));
    auto* beside = find<QLabel>(QStringLiteral("cash1BeforeDeal"));
    EXPECT_EQ(state().cash1Color, QColor(Qt::black)) << "the figure is hidden as the table does";
    EXPECT_TRUE(beside->isVisible());
    EXPECT_EQ(beside->text(), QStringLiteral("딜 전 ") + format_money(beforeDeal));
    saveScreenshot(QStringLiteral("bankroll_before_deal.png"), find(QStringLiteral("Panel49")));
    ASSERT_TRUE(tickUntil([&] { return state().lastCoup.shown; }, 20));
    EXPECT_FALSE(beside->isVisible());
}

TEST_F(TableAidsTest, TheExportedLogReadsTheHandsAsTheLogTabShowsThem)
{
    ASSERT_NO_FATAL_FAILURE(startBetting());
    // No chip is placed: a coup is logged even when nothing was bet on it.
    ASSERT_NO_FATAL_FAILURE(playCoup());
    const QString path = folder.filePath(QStringLiteral("export.csv"));
    program->form.run([&] { program->form.exportCoups(path); });
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    const QList<QByteArray> columns = lines[0].split(',');
    // The text ends with a line break, so the last piece of the split is empty and the newest coup
    // is the one before it. A header and one coup give three pieces, and the row is piece 1.
    const QList<QByteArray> row = lines[lines.size() - 2].split(',');
    ASSERT_EQ(columns.size(), row.size());
    ASSERT_EQ(columns.mid(columns.size() - 2), (QList<QByteArray>{"player_hand", "banker_hand"}));
    const TableState& s = state();
    // The table still holds the cards of the coup just logged, since playCoup stops before the
    // clearing tick.
    EXPECT_EQ(QString::fromUtf8(row[row.size() - 2]), hand_text({s.card1, s.card2, s.card3}));
    EXPECT_EQ(QString::fromUtf8(row[row.size() - 1]), hand_text({s.card4, s.card5, s.card6}));
    // A third card of 0 means none was drawn, and then its code and the space before it are left
    // out: cards 5 and 17 alone read "5 17".
    EXPECT_EQ(row[2], QByteArray::number(s.card1) + ' ' + QByteArray::number(s.card2) +
                          (s.card3 ? ' ' + QByteArray::number(s.card3) : QByteArray()))
        << "the codes stay as they were";

    program->form.run(&TForm1::trainingButtonClick);
    const auto* table = find<QTableWidget>(QStringLiteral("coupTable"));
    ASSERT_NE(table, nullptr);
    auto* tabs = find<QTabWidget>(QStringLiteral("trainingTabs"));
    // The page is found by asking which one contains the table, so the order of the tabs does not
    // matter.
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(table))
            tabs->setCurrentIndex(i);
    program->window.sync();
    ASSERT_TRUE(wait_until([&] { return table->rowCount() > 0 && table->item(0, 2); }));
    // The space after the hand makes the match cover it whole, so a longer hand that starts with
    // the same cards does not pass.
    EXPECT_TRUE(table->item(0, 2)->text().startsWith(hand_text({s.card1, s.card2, s.card3}) + u' '))
        << table->item(0, 2)->text().toStdString();
}

// The table played for real: a new shoe cut and burnt, coups bet on and settled by the
// round cycle, forty results on the roads. Each run saves pictures of what the player sees.
#include "gui_harness.h"

#include "assets/artwork.h"
#include "base/number_text.h"
#include "game/coup.h"
#include "game/coup_fields.h"
#include "game/payout.h"
#include "game/shoe.h"
#include "game/simulation.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

constexpr std::uint32_t kTableSeed = 7;
// A shoe whose first forty coups hold all four results and a long Banker run.
constexpr std::uint32_t kRoadsSeed = 41;
constexpr qint32 kBettingWait = 15;

QString text_of(const QWidget* widget)
{
    const auto* label = qobject_cast<const QLabel*>(widget);
    return label ? label->text() : QString();
}

QString bets_text(const Bets& b)
{
    return QStringLiteral("P %1 B %2 T %3 S6 %4 PP %5 BP %6 Pic %7")
        .arg(b.player)
        .arg(b.banker)
        .arg(b.tie)
        .arg(b.super6)
        .arg(b.player_pair)
        .arg(b.banker_pair)
        .arg(b.picture);
}

class Gameplay : public ProgramFixture {
protected:
    Gameplay()
    {
        // The same shoe every run.
        program->form.seedSource = [] { return kTableSeed; };
    }

    // The cut panel of a new game, full screen.
    void startNewGame()
    {
        ASSERT_TRUE(startAnswering(QMessageBox::Yes)) << "the game-mode question was not asked";
        ASSERT_TRUE(wait_until([&] { return program->window.width() == 1920; }));
        ASSERT_TRUE(wait_until([&] { return find(QStringLiteral("Panel44"))->isVisible(); }))
            << "no cut panel after a new game";
    }

    // The burn runs inside the click; it returns with the start button shown.
    void cutAndBurn()
    {
        click(QStringLiteral("BitBtn2"));
        ASSERT_TRUE(wait_until([&] { return find(QStringLiteral("SpeedButton2"))->isVisible(); }, 30000));
    }

    bool visible(const QString& name) const { return find(name)->isVisible(); }

    Bets placedBets() { return bets_of(state()); }

    QString countdown() const { return text_of(find(QStringLiteral("cash5"))); }

    // Whether every card of the coup lies face up, with no card back left on the table.
    bool allCardsFaceUp(const Coup& coup) const
    {
        for (int i = 0; i < 6; ++i) {
            const bool dealt = coup.cards[static_cast<std::size_t>(i)] != 0;
            if (dealt && !visible(QStringLiteral("Image%1").arg(31 + i)))
                return false;
            if (visible(QStringLiteral("cover%1").arg(1 + i)))
                return false;
        }
        return true;
    }
};

TEST_F(Gameplay, CutAndBurnOpenANewShoe)
{
    ASSERT_NO_FATAL_FAILURE(startNewGame());
    EXPECT_FALSE(visible(QStringLiteral("Panel45")));
    EXPECT_FALSE(visible(QStringLiteral("autogame1")));
    saveScreenshot(QStringLiteral("cut_panel_shown.png"));

    // The moment some burnt cards lie face up and the start button has not come yet.
    const QImage back = artwork::card_back();
    bool firstShownMidBurn = false;
    int burntShownMidBurn = 0;
    bool startShownMidBurn = true;
    const MomentCatcher midBurn([&] { return state().burn1_11[1].visible && state().burn1_11[1].image != back; },
                                [&] {
                                    program->window.sync();
                                    firstShownMidBurn = visible(QStringLiteral("burn1"));
                                    for (int i = 2; i <= 11; ++i)
                                        burntShownMidBurn += visible(QStringLiteral("burn%1").arg(i));
                                    startShownMidBurn = visible(QStringLiteral("SpeedButton2"));
                                    saveScreenshot(QStringLiteral("burn_mid.png"));
                                });
    ASSERT_NO_FATAL_FAILURE(cutAndBurn());
    ASSERT_TRUE(midBurn.caught()) << "no burnt card was turned over during the burn";
    EXPECT_TRUE(firstShownMidBurn);
    EXPECT_GE(burntShownMidBurn, 1);
    EXPECT_FALSE(startShownMidBurn);

    EXPECT_FALSE(visible(QStringLiteral("Panel44")));
    EXPECT_TRUE(visible(QStringLiteral("Panel45")));
    const qsizetype left = state().ListBox3.size();
    EXPECT_GE(left, 396);
    EXPECT_LE(left, 413);
    saveScreenshot(QStringLiteral("burn_done.png"));

    click(QStringLiteral("SpeedButton2"));
    EXPECT_FALSE(visible(QStringLiteral("Panel45")));
    EXPECT_TRUE(find(QStringLiteral("Panel2"))->isEnabled());
    EXPECT_TRUE(visible(QStringLiteral("autogame1")));
    EXPECT_FALSE(visible(QStringLiteral("autogame11")));
    EXPECT_TRUE(visible(QStringLiteral("guide1")));
    EXPECT_EQ(text_of(find(QStringLiteral("guide2"))), QStringLiteral("배팅타임- 배팅하세요!"));
    EXPECT_TRUE(answerer->others.isEmpty()) << answerer->others.join(QStringLiteral(" | ")).toStdString();
}

// The chip and box clicks of one coup and the bets they must leave on the table.
struct CoupBets {
    std::vector<const char*> clicks;
    Bets expected;
};

TEST_F(Gameplay, ThreeCoupsAreBetDealtAndSettled)
{
    holdRoundCycle();
    ASSERT_NO_FATAL_FAILURE(startNewGame());
    ASSERT_NO_FATAL_FAILURE(cutAndBurn());
    click(QStringLiteral("SpeedButton2"));
    ASSERT_TRUE(find(QStringLiteral("Panel2"))->isEnabled());
    ASSERT_TRUE(activate()) << "the round cycle runs only while the main window is active";

    // What the game restore puts on the table: the bankroll and the countdown at the wait.
    TableState& s = state();
    program->form.setBettingWait(kBettingWait);
    s.cash5 = QString::number(kBettingWait);
    s.mycash = 5000000;
    s.cash1 = format_money(s.mycash);
    program->window.sync();

    const CoupBets plays[3] = {
        {{"SpeedButton5", "Panel30", "Panel30", "SpeedButton4", "Panel34", "SpeedButton12", "Panel38"},
         {20000, 0, 2000, 0, 1000, 0, 0}},
        {{"SpeedButton6", "Panel29", "SpeedButton9", "SpeedButton5", "Panel32", "SpeedButton13", "SpeedButton15"},
         {0, 200000, 0, 10000, 0, 10000, 10000}},
        // The 1,000,000 chip does not fit the Player box beside 1,000: refused.
        {{"SpeedButton4", "SpeedButton10", "SpeedButton7", "Panel30", "SpeedButton4", "Panel29", "SpeedButton11",
          "Panel36", "SpeedButton14", "Panel56", "Panel34"},
         {1000, 1000, 1000, 1000, 1000, 1000, 1000}},
    };
    QStringList reportsExpected;
    const auto* records = find<QListWidget>(QStringLiteral("gameListBox"));
    const QStringList recordsBefore = s.gameListBox;
    QString lettersPlayed;
    int mostCardsShown = 0;

    for (int coupIndex = 0; coupIndex < 3; ++coupIndex) {
        SCOPED_TRACE(coupIndex + 1);
        const CoupBets& play = plays[coupIndex];
        ASSERT_TRUE(find(QStringLiteral("Panel2"))->isEnabled());

        // Betting time: the first tick clears the last coup away, then the chips go down.
        tick();
        const qint32 bankrollBefore = s.mycash;
        for (const char* name : play.clicks)
            click(QLatin1String(name));
        EXPECT_EQ(bets_text(placedBets()), bets_text(play.expected));
        const qint64 stakes = play.expected.total();
        EXPECT_EQ(s.mycash, bankrollBefore - stakes);
        EXPECT_EQ(text_of(find(QStringLiteral("cash1"))), format_money(s.mycash));
        EXPECT_EQ(text_of(find(QStringLiteral("Panel30"))), format_limit(play.expected.player));
        EXPECT_EQ(text_of(find(QStringLiteral("Panel29"))), format_limit(play.expected.banker));
        tick();
        tick();
        if (coupIndex == 0) {
            EXPECT_EQ(countdown(), QString::number(kBettingWait - 3));
            saveScreenshot(QStringLiteral("betting_time.png"));
        }

        // Betting closes when the countdown runs out; the coup is dealt at the count of 14.
        ASSERT_TRUE(tickUntil([&] { return !find(QStringLiteral("Panel2"))->isEnabled(); }, kBettingWait + 1));
        const Coup coup = next_coup(state().ListBox3);
        const CoupReturns returns = coup_returns(coup_cards(coup), play.expected);
        ASSERT_TRUE(tickUntil([&] { return countdown() == QLatin1String("4"); }, 16));

        // Every card is face up, the result not yet announced; the bankroll holds the coup.
        const std::array<qint32, 6> dealt{s.card1, s.card2, s.card3, s.card4, s.card5, s.card6};
        EXPECT_EQ(dealt, coup.cards);
        EXPECT_EQ(s.Ptotal, coup.ptotal);
        EXPECT_EQ(s.Btotal, coup.btotal);
        EXPECT_TRUE(allCardsFaceUp(coup));
        EXPECT_FALSE(visible(QStringLiteral("Pwin")));
        EXPECT_FALSE(visible(QStringLiteral("Bwin")));
        const int cardsShown = 4 + (coup.cards[2] != 0) + (coup.cards[5] != 0);
        if (cardsShown > mostCardsShown) {
            mostCardsShown = cardsShown;
            saveScreenshot(QStringLiteral("coup_revealed.png"));
        }

        // The announcement: banners, the letter on the record, the bets cleared.
        tick();
        EXPECT_TRUE(visible(QStringLiteral("Pwin")));
        EXPECT_TRUE(visible(QStringLiteral("Bwin")));
        const QString letter(QChar::fromLatin1(returns.letter));
        lettersPlayed.prepend(letter);
        ASSERT_FALSE(s.gameListBox.isEmpty());
        EXPECT_EQ(s.gameListBox.first(), letter);
        EXPECT_EQ(records->item(0)->text(), letter);
        const qint64 expectedBankroll = qint64{bankrollBefore} - stakes + returns.total();
        EXPECT_EQ(s.mycash, expectedBankroll);
        // Nobody signed in: the id and password are empty.
        reportsExpected.append(
            QStringLiteral("id=&mqyxx=&mqyxa=%1&levelx=%2").arg(expectedBankroll).arg(returns.total()));
        EXPECT_EQ(service.queries("/point_a.php"), reportsExpected);
        EXPECT_EQ(text_of(find(QStringLiteral("cash1"))), format_money(static_cast<qint32>(expectedBankroll)));
        for (const char* box : {"Panel30", "Panel34", "Panel38", "Panel29", "Panel32", "Panel36", "Panel56"})
            EXPECT_EQ(text_of(find(QLatin1String(box))), QStringLiteral("0")) << box;
        EXPECT_EQ(placedBets().total(), 0);
        // The totals in the guide banner take two lines, both inside it.
        const auto* guide = find<QLabel>(QStringLiteral("guide2"));
        EXPECT_TRUE(guide->text().contains(QLatin1Char('\n')));
        EXPECT_LE(guide->sizeHint().height(), guide->height());
        if (coupIndex == 0)
            saveScreenshot(QStringLiteral("announcement.png"));

        // Betting opens again three ticks after the announcement.
        ASSERT_TRUE(tickUntil([&] { return find(QStringLiteral("Panel2"))->isEnabled(); }, 4));
    }

    // The configuration at creation, the balance requests of the game restores, then one report
    // per coup with bets, nothing else.
    const QStringList received = service.received();
    EXPECT_EQ(received.mid(0, 2), (QStringList{"/time.php", "/listbox4.txt"}));
    const qsizetype balances = service.queries("/member_a.php").size();
    EXPECT_EQ(service.queries("/point_a.php").size(), 3);
    EXPECT_EQ(service.queries("/member_c.php").size(), balances);
    EXPECT_EQ(received.size() - 2 * balances, 2 + 3);
    ASSERT_EQ(s.gameListBox.size(), recordsBefore.size() + 3);
    EXPECT_EQ(s.gameListBox.mid(0, 3).join(QString()), lettersPlayed);
    EXPECT_EQ(s.gameListBox.mid(3), recordsBefore);
    EXPECT_EQ(records->count(), s.gameListBox.size());
    // The game log's sentences are shown whole.
    const auto* log = find<QListWidget>(QStringLiteral("ListBox5"));
    for (const QString& line : s.ListBox5)
        EXPECT_LT(log->fontMetrics().horizontalAdvance(line), log->viewport()->width()) << line.toStdString();
    EXPECT_TRUE(answerer->others.isEmpty()) << answerer->others.join(QStringLiteral(" | ")).toStdString();
}

// The results of the first forty coups of a shoe, dealt by the table's own rules.
QString forty_results()
{
    Mt19937Block rng(kRoadsSeed);
    std::vector<int> shoe = new_shoe(rng, kDecksPerShoe);
    cut_and_burn(shoe, rng);
    std::size_t next = 0;
    QString letters;
    for (int i = 0; i < 40; ++i) {
        Coup coup;
        deal_coup([&] { return shoe[next++]; }, coup);
        letters += QChar::fromLatin1(coup_returns(coup_cards(coup), Bets{}).letter);
    }
    return letters;
}

// Whether the mark in each listed cell sits in the middle of it: the painted pixels (not
// white, not the dotted lines) lie evenly around the cell's centre, within a pixel.
void expect_marks_centred(const QImage& grid, const QStringList& cells, int cellSize, const char* road)
{
    for (const QString& line : cells) {
        const QStringList parts = line.split(u',');
        const int column = parts.value(0).toInt();
        const int row = parts.value(1).toInt();
        const QRect cell(column * cellSize, row * cellSize, cellSize - 1, cellSize - 1);  // inside the lines
        if (!grid.rect().contains(cell))
            continue;
        int left = cellSize, right = -1, top = cellSize, bottom = -1;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x) {
                const QColor c = grid.pixelColor(cell.x() + x, cell.y() + y);
                if (c.red() > 235 && c.green() > 235 && c.blue() > 235)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        ASSERT_GE(right, 0) << road << " cell " << line.toStdString() << " is empty";
        const int slackX = left - (cell.width() - 1 - right);
        const int slackY = top - (cell.height() - 1 - bottom);
        EXPECT_LE(std::abs(slackX), 1) << road << " cell " << line.toStdString() << " mark spans x " << left << ".."
                                       << right << " of " << cell.width();
        EXPECT_LE(std::abs(slackY), 1) << road << " cell " << line.toStdString() << " mark spans y " << top << ".."
                                       << bottom << " of " << cell.height();
    }
}

TEST_F(Gameplay, FortyResultsFillTheRoads)
{
    holdRoundCycle();
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    ASSERT_TRUE(wait_until([&] { return program->window.width() == 1920; }));

    const QString results = forty_results();
    for (const char letter : {'P', 'B', 'S', 'T'})
        ASSERT_TRUE(results.contains(QLatin1Char(letter))) << "the shoe gives no " << letter;

    // The road entries the announcement makes for each result.
    const std::map<char, TForm1::Handler> entries{{'P', &TForm1::Button5Click},
                                                  {'B', &TForm1::Button4Click},
                                                  {'S', &TForm1::Button8Click},
                                                  {'T', &TForm1::Button9Click}};
    TableState& s = state();
    for (const QChar result : results) {
        program->form.run(entries.at(result.toLatin1()));
        program->window.sync();
        QTest::qWait(5);
    }
    QTest::qWait(100);

    ASSERT_EQ(s.mainbox.size(), 40);
    ASSERT_EQ(s.mainbox2.size(), 40);
    EXPECT_EQ(s.mainbox.last(), QStringLiteral("0,0"));
    EXPECT_EQ(s.mainbox2.last(), QStringLiteral("0,0"));
    EXPECT_EQ(s.mainbox2.first(), QStringLiteral("6,3"));  // the fortieth of six per column
    EXPECT_FALSE(s.subbox2.isEmpty());
    EXPECT_FALSE(s.subbox22.isEmpty());
    EXPECT_FALSE(s.subbox222.isEmpty());
    EXPECT_TRUE(answerer->others.isEmpty()) << answerer->others.join(QStringLiteral(" | ")).toStdString();

    QWidget* mainRoad = find(QStringLiteral("DrawGrid1"));
    QWidget* sixRow = find(QStringLiteral("DrawGrid2"));
    expect_marks_centred(mainRoad->grab().toImage(), s.mainbox, 30, "main road");
    expect_marks_centred(sixRow->grab().toImage(), s.mainbox2, 20, "six-row road");
    const QStringList derivedCells[3] = {s.subbox2, s.subbox22, s.subbox222};
    for (int road = 0; road < 3; ++road)
        expect_marks_centred(find(QStringLiteral("DrawGrid%1").arg(3 + road))->grab().toImage(), derivedCells[road], 15,
                             "derived road");

    saveScreenshot(QStringLiteral("roads.png"));
    saveScreenshot(QStringLiteral("roads_main.png"), mainRoad);
    saveScreenshot(QStringLiteral("roads_six.png"), sixRow);
    const QRect derived =
        find(QStringLiteral("DrawGrid3"))->geometry().united(find(QStringLiteral("DrawGrid5"))->geometry());
    saveScreenshot(QStringLiteral("roads_derived.png"), find(QStringLiteral("Panel5")), derived);
}

}  // namespace

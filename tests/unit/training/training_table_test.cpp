/*
 * Plays the whole table on a fake desktop and checks the training data it keeps: the cards seen,
 * the exact odds on the unseen ones, and the log of coups. The helpers press the table's own
 * buttons and timer, so a shoe is built, cut, burnt and dealt in the order a game needs. The odds
 * are worked out when betting opens, and a coup's record keeps the composition from before its
 * deal. Other tests start a second table on the same folder to see what was saved, also after
 * damage to the log file.
 */
#include "table_fixture.h"

#include "game/burn.h"
#include "game/cards.h"
#include "training/statistics.h"
#include "training/unseen.h"

#include <QFile>

#include <memory>

namespace {

QList<int> codes(const QStringList& lines)
{
    QList<int> list;
    for (const QString& line : lines)
        list.append(line.toInt());
    return list;
}

QByteArray read_all(const QString& path)
{
    // A file that cannot be opened reads as empty, so a missing file shows up as a failed
    // comparison.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TrainingTable : public TableFixture {
protected:
    // A new shoe through the table's own steps: build, cut and burn, start.
    void newShoe(TForm1& table)
    {
        table.SpeedButton1Click();
        table.BitBtn2Click();
        table.SpeedButton2Click();
    }
    // One whole coup in super speed, as the round cycle plays it.
    void playCoup(TForm1& table)
    {
        TableState& state = table.state;
        state.CheckBox4 = true;
        // A coup is over when the log has grown. The limit of ten ticks keeps a stuck round from
        // looping for ever.
        const std::size_t before = table.training.log.records().size();
        for (int tick = 0; tick < 10 && table.training.log.records().size() == before; ++tick) {
            state.cash5 = QStringLiteral("1");
            table.Timer1Timer();
            if (state.Panel44) {  // the shoe ran out: a new one is cut and started
                table.BitBtn2Click();
                table.SpeedButton2Click();
            }
        }
        // A failed ASSERT leaves this helper only; the calling test goes on to its next line.
        ASSERT_GT(table.training.log.records().size(), before) << "a coup was announced";
    }
    // A second table on the same folder: the program started again.
    std::unique_ptr<TForm1> restart(FakeDesktop& other)
    {
        auto table = std::make_unique<TForm1>(other, folder.path());
        table->seedSource = [] { return 777u; };
        table->state.home_url = service.baseUrl();
        table->state.myurl = service.baseUrl();
        // Opening comes last, once the seed and the addresses are set; the tests expect the saved
        // log to be loaded after it.
        table->openfClick();
        return table;
    }
    const std::vector<CoupRecord>& records() const { return form.training.log.records(); }
};

TEST_F(TrainingTable, UnseenCardsAfterTheCutTheBurnAndEachCoup)
{
    form.SpeedButton1Click();
    EXPECT_EQ(form.training.shoe, 1);
    EXPECT_TRUE(form.training.seen.isEmpty());
    const QList<int> shoe = codes(s.ListBox3);
    // The first card decides how many cards are burnt, so 1 + burnt cards leave the shoe before
    // the first deal.
    const int burnt = burn_count(shoe[0]);

    form.BitBtn2Click();
    form.SpeedButton2Click();
    EXPECT_EQ(form.training.seen, shoe.mid(0, 1 + burnt)) << "the first card and the burnt cards are seen";
    // Of the 416 cards of eight decks, those neither seen nor still in the list were cut off. If 5
    // cards are burnt and 403 are left, 416 - 1 - 5 - 403 = 7 were cut off.
    const int cutOff = 416 - 1 - burnt - int(s.ListBox3.size());
    ASSERT_GE(cutOff, 1);
    ASSERT_LE(cutOff, 9);
    RankCounts expected = unseen_counts(shoe.mid(0, 1 + burnt));
    ASSERT_TRUE(form.training.odds);
    EXPECT_EQ(form.training.oddsCounts, expected) << "the cut-off cards stay unseen";

    for (int coup = 1; coup <= 3; ++coup) {
        // This is read before the coup, since dealing takes cards off the list; a coup uses at
        // most six.
        const QList<int> front = codes(s.ListBox3.mid(0, 6));
        playCoup(form);
        const CoupRecord& r = records().back();
        EXPECT_EQ(r.coup, coup);
        ASSERT_TRUE(r.unseen);
        EXPECT_EQ(*r.unseen, expected) << "the record keeps the composition before the deal";
        EXPECT_EQ(r.odds->banker, exact_odds(expected).banker);
        // The coup's cards, and only they, became seen.
        const int dealt = int(416 - 1 - burnt - cutOff - s.ListBox3.size()) -
                          int(form.training.seen.size() - 1 - burnt);
        EXPECT_EQ(dealt, 0);
        // The coup's cards are the tail of the seen list. A third card of 0 means none was drawn,
        // so each side adds two or three.
        for (int code :
             form.training.seen.mid(form.training.seen.size() - (r.player[2] ? 3 : 2) - (r.banker[2] ? 3 : 2)))
            EXPECT_TRUE(front.contains(code));
        // The cards of this coup are out of the composition that the next record must hold.
        expected = unseen_counts(form.training.seen);
        EXPECT_EQ(card_total(expected), s.ListBox3.size() + cutOff);
    }
}

TEST_F(TrainingTable, OddsEqualTheExactEngineOnTheUnseenCards)
{
    // Each case: the cards left in the shoe; every other card of the eight decks has been seen.
    struct Case {
        const char* name;
        QList<int> left;
        bool sideBetFavoursPlayer;
    };
    QList<int> full;
    for (int deck = 0; deck < 8; ++deck)
        for (int code : master_deck())
            full.append(code);
    // Four rounds of four sevens and two tens make 24 cards, within the eight copies of each code.
    QList<int> sevensAndTens;  // late shoe: pairs come often, the pair boxes pay more than they cost
    for (int i = 0; i < 4; ++i)
        sevensAndTens << 17 << 27 << 37 << 47 << 10 << 20;
    // Each suit adds five cards; suit 3 gives 301, 302, 303, 36 and 39.
    QList<int> courtCards;  // late shoe full of jacks, queens and kings
    for (int suit = 1; suit <= 4; ++suit)
        courtCards << suit * 100 + 1 << suit * 100 + 2 << suit * 100 + 3 << suit * 10 + 6 << suit * 10 + 9;
    const std::vector<Case> cases{
        {"mid shoe", full.mid(150, 200), false},
        {"sevens and tens", sevensAndTens, true},
        {"court cards", courtCards, true},
    };
    for (const Case& c : cases) {
        // One copy is removed for each card left, so repeated codes are counted properly and the
        // rest is what has been seen.
        QList<int> seen = full;
        for (int code : c.left)
            seen.removeOne(code);
        s.ListBox3.clear();
        for (int code : c.left)
            s.ListBox3.append(QString::number(code));
        form.training.seen = seen;
        // The seen cards were set by hand, so they must also be marked as known before betting
        // opens and the odds are worked out.
        form.training.seenKnown = true;
        form.SpeedButton2Click();  // betting opens

        const RankCounts unseen = unseen_counts(seen);
        ASSERT_TRUE(form.training.odds) << c.name;
        const CoupOdds exact = exact_odds(unseen);
        // Equality holds without a tolerance, because both sides come from the same calculation on
        // the same counts.
        EXPECT_EQ(form.training.odds->player, exact.player) << c.name;
        EXPECT_EQ(form.training.odds->tie, exact.tie) << c.name;
        EXPECT_EQ(form.training.odds->edge.player_pair, exact.edge.player_pair) << c.name;
        EXPECT_EQ(form.training.odds->edge.picture, exact.edge.picture) << c.name;
        const auto edges = form.training.odds->edge.all();
        // A negative edge favours the player, so it is enough that the smallest edge of the boxes
        // is below 0.
        EXPECT_EQ(*std::min_element(edges.begin(), edges.end()) < 0, c.sideBetFavoursPlayer) << c.name;
    }
}

TEST_F(TrainingTable, SeenCardsThatCannotBeThisShoesGiveNoOdds)
{
    newShoe(form);
    form.training.seen.clear();  // as a game saved before the log existed
    form.SpeedButton2Click();
    EXPECT_FALSE(form.training.odds);
    playCoup(form);
    // The coup is still logged, but without odds.
    EXPECT_FALSE(records().back().odds);
    newShoe(form);
    EXPECT_TRUE(form.training.odds) << "the next shoe is known again";
}

TEST_F(TrainingTable, LogSurvivesShoeEndNewGameResetAndRestart)
{
    newShoe(form);
    playCoup(form);
    playCoup(form);
    form.remove_screenClick();  // Ctrl+F8
    EXPECT_TRUE(s.gameListBox.isEmpty()) << "the reset clears the display lists";
    EXPECT_EQ(records().size(), 2u);

    playCoup(form);  // a new shoe after the reset
    // The shoe number goes on after the reset, while the coups within the shoe start again at 1.
    EXPECT_EQ(records().back().shoe, 2);
    EXPECT_EQ(records().back().coup, 1);

    while (s.ListBox3.size() >= 12)  // to the shoe's end
        s.ListBox3.removeLast();
    form.training.seenKnown = true;
    playCoup(form);
    // The 11 cards left may still serve the first of these coups; by the second the new shoe must
    // have begun.
    playCoup(form);
    EXPECT_EQ(records().back().shoe, 3) << "the end of the shoe began a new one";

    form.reset_but_mycashClick();  // a new game
    form.openfClick();
    form.Button1Click();
    form.BitBtn2Click();
    form.SpeedButton2Click();
    playCoup(form);
    const std::size_t count = records().size();
    // A new game also continues the shoe numbers, so log entries from different games stay apart.
    EXPECT_EQ(records().back().shoe, 4);

    FakeDesktop other;
    auto again = restart(other);
    EXPECT_TRUE(other.errors().isEmpty()) << other.errors().join(u'\n').toStdString();
    ASSERT_EQ(again->training.log.records().size(), count);
    // Records are compared as CSV rows, which is the form that had to survive the file.
    EXPECT_EQ(coup_csv::row(again->training.log.records().back()), coup_csv::row(records().back()));
    EXPECT_EQ(again->training.seen, form.training.seen);
    EXPECT_EQ(again->training.shoe, 4);
    EXPECT_EQ(read_all(form.gameFile("coups.csv")), form.coupLogCsv());
}

TEST_F(TrainingTable, DamagedOrCutShortLogAtStart)
{
    newShoe(form);
    playCoup(form);
    playCoup(form);
    const QString log = form.gameFile("coups.csv");
    const QByteArray whole = read_all(log);

    {  // an append cut short is trimmed
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::Append));
        // Without a line feed the last row counts as unfinished, so it is dropped quietly and the
        // two whole records stay.
        file.write("1,3,12 20");
    }
    FakeDesktop first;
    auto trimmed = restart(first);
    EXPECT_TRUE(first.errors().isEmpty());
    EXPECT_EQ(trimmed->training.log.records().size(), 2u);
    EXPECT_EQ(read_all(log), whole);

    {  // a damaged line: a Korean error, the log starts again, the game plays on
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::Append));
        // This line does end in a line feed, so it is taken as a complete row that cannot be read,
        // not as a cut append.
        file.write("not a coup\n");
    }
    // The bytes are read before the restart, which puts a new log in this file's place.
    const QByteArray damaged = read_all(log);
    FakeDesktop second;
    auto table = restart(second);
    ASSERT_EQ(second.errors().size(), 1);
    EXPECT_TRUE(second.errors().first().startsWith(QStringLiteral("훈련 기록 파일이 손상되어")));
    // The good rows before the damaged line are not loaded either; they remain in the file kept
    // aside.
    EXPECT_TRUE(table->training.log.records().empty());
    EXPECT_EQ(read_all(form.gameFile("coups-damaged.csv")), damaged) << "the damaged file is kept aside";
    table->SpeedButton2Click();
    playCoup(*table);
    EXPECT_EQ(table->training.log.records().size(), 1u);
    EXPECT_EQ(read_all(log), table->coupLogCsv());
}

TEST_F(TrainingTable, ExportWritesTheLogAsCsv)
{
    newShoe(form);
    playCoup(form);
    const QString path = folder.filePath("export.csv");
    // One file name is queued, so the second export below finds none and acts as a cancelled
    // dialog.
    desktop.saveFileNames.push_back(path);
    form.exportCoupsClick();
    const QByteArray csv = read_all(path);
    const QList<QByteArray> lines = csv.split('\n');
    ASSERT_EQ(lines.size(), 3);  // header, one coup, the empty rest after the last line feed
    EXPECT_EQ(lines[0] + '\n', coup_csv::header());
    // Splitting took the line feed off, so the row is parsed and written again before it is
    // compared.
    EXPECT_EQ(coup_csv::row(*coup_csv::parse_row(lines[1])), coup_csv::row(records().back()));
    form.exportCoupsClick();  // cancelled: nothing happens
}

}  // namespace

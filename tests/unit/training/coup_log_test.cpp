/*
 * Checks how finished coups are stored as CSV rows, kept in a bounded log, and summed up into
 * statistics. The sample function builds the record that most tests vary. The row tests pin the
 * format in both directions and what a parse refuses. The log tests follow one cycle: load the
 * file's bytes or none, append records, ask for the pending write, and confirm it with written(),
 * without which the same coups are planned again. The statistics and unseen-card tests work on
 * records and card codes in memory and need no log.
 */
#include "training/coup_log.h"
#include "base/errors.h"
#include "game/card_text.h"
#include "training/statistics.h"
#include "training/unseen.h"

#include <gtest/gtest.h>

namespace {

CoupRecord sample(qint32 shoe, qint32 coup, bool withOdds)
{
    CoupRecord r;
    r.shoe = shoe;
    r.coup = coup;
    // Card codes give the suit first: 1 clubs, 2 diamonds, 3 hearts, 4 spades. In two-digit codes
    // the second digit is the rank, with 1 for the ace and 0 for ten; in three-digit codes a last
    // digit of 1, 2 or 3 means J, Q or K. So 12 is 2♣, 40 is 10♠ and 203 is K♦, while 0 means no
    // card. The totals follow: 2+0=2 and 0+1+0=1.
    r.player = {12, 203, 0};
    r.banker = {40, 31, 103};
    r.playerTotal = 2;
    r.bankerTotal = 1;
    r.result = 'P';
    r.bankerPair = false;
    r.picture = true;
    // In the order of the bet columns: Player, Banker, Tie, Super 6, Player pair, Banker pair,
    // picture. They add up to the 10000 staked; 38000 returned leaves 28000 won, which takes a
    // bankroll of 1,000,000 to 1,028,000.
    r.bets = {1000, 0, 2000, 0, 0, 3000, 4000};
    r.staked = 10000;
    r.returned = 2000 + 36000;
    r.bankrollAfter = 1'028'000;
    if (withOdds) {
        // Eight decks hold 416 cards, 32 of each rank. Index 0 is the ace and 12 the king, so
        // three aces and a king are gone and 412 cards remain.
        RankCounts unseen = deck_rank_counts(8);
        unseen[0] -= 3;
        unseen[12] -= 1;
        r.unseen = unseen;
        r.odds = exact_odds(unseen);
    }
    return r;
}

TEST(CoupCsv, HeaderNamesTheColumnsInOrder)
{
    EXPECT_EQ(coup_csv::header(),
              "shoe,coup,player_cards,banker_cards,player_total,banker_total,result,player_pair,banker_pair,picture,"
              "bet_player,bet_banker,bet_tie,bet_super6,bet_player_pair,bet_banker_pair,bet_picture,staked,returned,"
              "bankroll_after,unseen_A,unseen_2,unseen_3,unseen_4,unseen_5,unseen_6,unseen_7,unseen_8,unseen_9,"
              "unseen_10,unseen_J,unseen_Q,unseen_K,p_player,p_banker,p_banker6,p_tie,p_player_pair,p_banker_pair,"
              "p_picture,edge_player,edge_banker,edge_tie,edge_super6,edge_player_pair,edge_banker_pair,edge_picture,"
              "player_hand,banker_hand\n");
    // Both headers end in a line feed, but in the newer one a comma stands where the first one
    // ends, so the line ends are cut off before comparing.
    EXPECT_EQ(coup_csv::header().chopped(1).left(coup_csv::first_header().size() - 1),
              coup_csv::first_header().chopped(1))
        << "the first version's columns stay first, in their order";
}

TEST(CoupCsv, HandsReadAsAPlayerReadsThem)
{
    const QByteArray row = coup_csv::row(sample(3, 17, false));
    EXPECT_TRUE(row.endsWith(",2♣ K♦,10♠ A♥ K♣\n")) << row.constData();
    EXPECT_EQ(hand_text({24, 102, 30}), QStringLiteral("4♦ Q♣ 10♥"));
    EXPECT_EQ(card_text(401), QStringLiteral("J♠"));
    EXPECT_EQ(card_text(0), QString());
}

TEST(CoupCsv, ReadsTheFirstVersionsRowsAndWritesThemWhole)
{
    const auto first_version = [](const CoupRecord& r) {
        // The two hand columns are the last ones and contain no commas, so cutting at the last
        // comma twice leaves a first-version row. The cut takes the line feed with it, which is
        // why one is added back.
        QByteArray row = coup_csv::row(r);
        for (int drop = 0; drop < 2; ++drop)
            row.truncate(row.lastIndexOf(','));
        return row + '\n';
    };
    CoupLog log;
    const QByteArray old = coup_csv::first_header() + first_version(sample(1, 1, true)) +
                           first_version(sample(1, 2, false));
    log.load(old);
    ASSERT_EQ(log.records().size(), 2u);
    const auto write = log.pendingWrite();
    ASSERT_TRUE(write);
    EXPECT_TRUE(write->whole) << "the log takes today's header once";
    // The old rows carry no hand texts; the expected bytes have them, so they must be worked out
    // again from the card codes.
    EXPECT_EQ(write->bytes,
              coup_csv::header() + coup_csv::row(sample(1, 1, true)) + coup_csv::row(sample(1, 2, false)));
}

TEST(CoupCsv, RowsReadBackAsWritten)
{
    for (bool withOdds : {true, false}) {
        const CoupRecord r = sample(3, 17, withOdds);
        const QByteArray row = coup_csv::row(r);
        ASSERT_TRUE(row.endsWith('\n'));
        EXPECT_TRUE(row.startsWith("3,17,12 203,40 31 103,2,1,P,0,0,1,1000,0,2000,0,0,3000,4000,10000,38000,1028000,"))
            << row.constData();
        const auto back = coup_csv::parse_row(QByteArrayView(row).chopped(1));
        ASSERT_TRUE(back);
        EXPECT_EQ(coup_csv::row(*back), row);
        EXPECT_EQ(back->odds.has_value(), withOdds);
        if (withOdds) {
            // Compared with == and not with a tolerance: the text must hold enough digits to give
            // back the same double.
            EXPECT_EQ(back->odds->banker, r.odds->banker) << "the decimals keep every bit";
            EXPECT_EQ(back->odds->edge.picture, r.odds->edge.picture);
            // No column holds this number; the parser has to get it by adding up the unseen
            // counts.
            EXPECT_EQ(back->odds->cards, 412);
        }
    }
}

TEST(CoupCsv, RefusesRowsItDidNotWrite)
{
    const QByteArray good = coup_csv::row(sample(1, 1, true)).chopped(1);
    // replace() changes the array it is called on, so each case works on its own copy of good.
    // Besides wrong column counts and spacing, the cases cover an unknown card code, an unknown
    // result, a flag of 2, a negative stake, shoe 0, and hand texts that disagree with the codes
    // beside them.
    const QList<QByteArray> bad{
        "",
        good + ",1",
        QByteArray(good).replace("12 203", "12  203"),
        QByteArray(good).replace("12 203", "12 999"),
        QByteArray(good).replace(",P,", ",X,"),
        QByteArray(good).replace("1,1000,0,2000", "2,1000,0,2000"),
        QByteArray(good).replace(",10000,", ",-10000,"),
        QByteArray(good).replace("1,1,12", "0,1,12"),
        QByteArray(good).replace("2♣ K♦", "2♣ K♠"),
        QByteArray(good).replace("2♣ K♦", ""),
    };
    for (const QByteArray& line : bad)
        EXPECT_FALSE(coup_csv::parse_row(line)) << line.constData();
}

TEST(CoupLogFile, AppendsOnlyTheNewCoupsAfterTheFileItRead)
{
    CoupLog log;
    // nullopt stands for a file that does not exist, so the first write has to include the header.
    log.load(std::nullopt);
    log.append(sample(1, 1, true));
    auto first = log.pendingWrite();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->whole) << "a log without a file writes it whole";
    EXPECT_TRUE(first->bytes.startsWith(coup_csv::header()));
    // Only this call moves the log's idea of what is on disk; after it nothing is pending until
    // the next append.
    log.written(*first);
    EXPECT_FALSE(log.pendingWrite());

    log.append(sample(1, 2, false));
    const auto second = log.pendingWrite();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->whole);
    EXPECT_EQ(second->offset, first->bytes.size());
    EXPECT_EQ(second->bytes, coup_csv::row(sample(1, 2, false)));

    // A second write that failed is planned again in full.
    log.append(sample(1, 3, false));
    const auto third = log.pendingWrite();
    EXPECT_EQ(third->offset, first->bytes.size());
    // The second write was planned but never confirmed, so its coup is still counted along with
    // the new one, at the same offset.
    EXPECT_EQ(third->coups, 2);
}

TEST(CoupLogFile, TrimsAnAppendCutShortAndRefusesDamage)
{
    const QByteArray whole = coup_csv::header() + coup_csv::row(sample(1, 1, true)) + coup_csv::row(sample(1, 2, true));
    CoupLog log;
    // The tail has no line feed, which marks it as an append cut short and not as damage.
    // wholeLines is a length in bytes, up to the end of the last complete row.
    const auto reading = log.load(whole + "1,3,12 2");
    EXPECT_TRUE(reading.cutShort);
    EXPECT_EQ(reading.wholeLines, whole.size());
    EXPECT_EQ(log.records().size(), 2u);
    log.append(sample(1, 3, false));
    EXPECT_EQ(log.pendingWrite()->offset, whole.size()) << "the next append goes where the cut one began";

    for (const QByteArray& damaged :
         {QByteArray("garbage\n"), coup_csv::header() + "1,2,3\n" + coup_csv::row(sample(1, 1, true))}) {
        // In the second case the bad line is complete and a good row follows it, so it cannot be a
        // cut append. The records loaded earlier must go too, even though load() throws.
        EXPECT_THROW(log.load(damaged), TovixError);
        EXPECT_TRUE(log.records().empty());
        EXPECT_TRUE(log.pendingWrite()->whole) << "the log starts again in a new file";
    }
}

TEST(CoupLogFile, KeepsTheNewestCoupsAndCompactsRarely)
{
    // Up to 50 coups are kept. The 51st brings the log down to 40, which is 50 less the 10 given
    // here, so ten more coups fit as plain appends before the whole file has to be written again.
    CoupLog log(50, 10);
    log.load(std::nullopt);
    for (int i = 1; i <= 50; ++i)
        log.append(sample(1 + i / 80, 1 + i % 80, false));
    log.written(*log.pendingWrite());
    EXPECT_EQ(log.records().size(), 50u);
    log.append(sample(5000, 1, false));
    const auto compaction = log.pendingWrite();
    EXPECT_TRUE(compaction->whole);
    EXPECT_EQ(log.records().size(), 40u);
    EXPECT_EQ(log.records().back().shoe, 5000);
    log.written(*compaction);
    log.append(sample(5000, 2, false));
    EXPECT_FALSE(log.pendingWrite()->whole) << "after a compaction the file grows by appends again";

    CoupLog reread(50, 10);
    QByteArray file = coup_csv::header();
    for (int i = 1; i <= 60; ++i)
        file += coup_csv::row(sample(1, i, false));
    reread.load(file);
    EXPECT_EQ(reread.records().size(), 50u) << "a file longer than the log keeps its newest coups";
    // Of the coups 1 to 60 the newest 50 stay, so the first is 11. The file still holds the ten
    // dropped rows, so the next write replaces it whole.
    EXPECT_EQ(reread.records().front().coup, 11);
    EXPECT_TRUE(reread.pendingWrite()->whole);
}

TEST(Statistics, CountsResultsStreaksMoneyAndDrawdown)
{
    // P P T B S B P with 1,000 on the Player each coup.
    const struct {
        char result;
        qint64 net;
    } coups[] = {{'P', 1000}, {'P', 1000}, {'T', 0}, {'B', -1000}, {'S', -1000}, {'B', -1000}, {'P', 1000}};
    std::vector<CoupRecord> records;
    qint32 bankroll = 100000;
    for (const auto& c : coups) {
        CoupRecord r = sample(1, qint32(records.size() + 1), false);
        r.result = c.result;
        r.bets = {1000, 0, 0, 0, 0, 0, 0};
        r.staked = 1000;
        // The return includes the stake: 2000 for a win, 1000 for a tie, 0 for a loss.
        r.returned = 1000 + c.net;
        bankroll += qint32(c.net);
        r.bankrollAfter = bankroll;
        records.push_back(r);
    }
    const CoupStatistics s = coup_statistics(records);
    EXPECT_EQ(s.coups, 7);
    EXPECT_EQ(s.results, (std::array<int, 4>{3, 2, 1, 1}));
    EXPECT_EQ(s.streaks.longestPlayer, 2);
    EXPECT_EQ(s.streaks.longestBanker, 3) << "a tie neither extends nor breaks a run; S is a Banker win";
    EXPECT_EQ(s.streaks.currentSide, 'P');
    EXPECT_EQ(s.streaks.current, 1);
    EXPECT_EQ(s.staked, 7000);
    EXPECT_EQ(s.net, 0);
    EXPECT_EQ(s.biggestWin, 1000);
    EXPECT_EQ(s.biggestLoss, -1000);
    // The bankroll peaks at 102000 after the second coup and falls to 99000 after the sixth. The
    // drop counts from that peak, not from the start.
    EXPECT_EQ(s.largestDrawdown, 3000);
    // These records carry no odds, so each coup is valued with those of a fresh shoe. The edge is
    // positive when it favours the house, hence the minus sign.
    EXPECT_NEAR(s.expectedNet, -7000 * fresh_shoe_odds().edge.player, 1e-9);
    double expectedPlayer = 7 * fresh_shoe_odds().player;
    EXPECT_NEAR(s.expectedResults[0], expectedPlayer, 1e-9);

    const auto path = bankroll_path(records);
    ASSERT_EQ(path.size(), 7u);
    EXPECT_EQ(path.back().bankroll, 100000);
    // The records hold no opening bankroll; it follows from the first coup as 101000 less its gain
    // of 1000.
    EXPECT_NEAR(path.back().expected, 100000 + s.expectedNet, 1e-6);
}

TEST(Statistics, SessionAndShoeSpans)
{
    std::vector<CoupRecord> records;
    for (qint32 shoe : {1, 2, 3})
        for (qint32 coup = 1; coup <= 4; ++coup)
            records.push_back(sample(shoe, coup, false));
    EXPECT_EQ(coups_since(records, 0, 0).size(), 12u);
    // The given coup itself is left out: after shoe 2, coup 3 come coup 4 and the four coups of
    // shoe 3, five in all. In the same way nothing follows the last coup, and 0, 0 takes in
    // everything.
    EXPECT_EQ(coups_since(records, 2, 3).size(), 5u);
    EXPECT_EQ(coups_since(records, 3, 4).size(), 0u);
    EXPECT_EQ(coups_of_shoe(records, 3).size(), 4u);
    EXPECT_EQ(coups_of_shoe(records, 4).size(), 0u);
}

TEST(Unseen, CountsTheShownCardsOnly)
{
    // 11 and 21 are both aces, so that rank drops from 32 to 30; 102 is a queen and 203 a king,
    // and the jacks stay at 32.
    const RankCounts unseen = unseen_counts({11, 21, 102, 203, 999});
    EXPECT_EQ(unseen[0], 30);
    EXPECT_EQ(unseen[10], 32);
    EXPECT_EQ(unseen[11], 31);
    EXPECT_EQ(unseen[12], 31);
    EXPECT_EQ(card_total(unseen), 416 - 4) << "a code that names no card counts for nothing";
}

}  // namespace

/*
 * Checks what a finished coup does to the bankroll, the records, the game log and the result
 * labels. Cards, totals and bets are written straight into the state, so nothing is dealt from a
 * shoe. win_lose_checkClick credits the returns, then Button18Click announces the result,
 * refreshes the shown bankroll and empties the bet boxes. The credit has to come first, because it
 * needs the bets that the announcement clears. Two tests stop between the calls to check the state
 * there.
 */
#include "base/number_text.h"
#include "game/coup_fields.h"
#include "table_fixture.h"

namespace {

// A dealt coup: cards and totals as the deal leaves them, and the bets on the table.
struct DealtCoup {
    // Cards 1 to 3 are the Player's and 4 to 6 the Banker's; a 0 as card 3 or 6 means no third
    // card. The totals are not worked out from the cards here, so each row must give totals that
    // fit them.
    int card1, card2, card3, card4, card5, card6;
    int ptotal, btotal;
    Bets bets;
};

class Settlement : public TableFixture {
protected:
    // Some tests compare a whole record list, so the lists may hold nothing but the coups of the
    // test.
    Settlement()
    {
        s.winListbox.clear();
        s.mycashListBox.clear();
        s.gameListBox.clear();
    }

    // Stakes the bets from a bankroll, credits the coup at deal time and announces it.
    void play(const DealtCoup& coup, qint32 bankroll)
    {
        s.card1 = coup.card1, s.card2 = coup.card2, s.card3 = coup.card3;
        s.card4 = coup.card4, s.card5 = coup.card5, s.card6 = coup.card6;
        s.Ptotal = coup.ptotal, s.Btotal = coup.btotal;
        store_bets(s, coup.bets);
        // Stakes leave the bankroll when they are placed, and a winning bet returns stake and
        // prize together. So 100,000 with 1,000 on a tie starts at 99,000, and the 9,000 returned
        // makes 108,000.
        s.mycash = bankroll - static_cast<qint32>(coup.bets.total());
        form.win_lose_checkClick();
        form.Button18Click();
    }

    // The game log grows at its end, while the other records have their newest line first. After a
    // coup the last line is the net prize, and lastLog(1) is the total bet above it.
    QString lastLog(int fromEnd = 0) const { return s.ListBox5.at(s.ListBox5.size() - 1 - fromEnd); }
};

TEST_F(Settlement, TieReturnsTheMainStakesWithoutARecordLine)
{
    play({12, 41, 0, 13, 20, 0, 3, 3, {.player = 10000, .banker = 5000}}, 1000000);
    EXPECT_EQ(s.gameListBox, QStringList{QStringLiteral("T")});
    // Getting the 15,000 back is not a win: the net prize is 0, and the win record stays empty.
    EXPECT_TRUE(s.winListbox.isEmpty());
    EXPECT_EQ(s.mycash, 1000000);
    EXPECT_EQ(lastLog(1), QStringLiteral("총배팅액:15,000"));
    EXPECT_EQ(lastLog(), QStringLiteral("순상금액:0"));
    EXPECT_EQ(s.mycashListBox.first(), QStringLiteral("1,000,000(0)"));
    EXPECT_EQ(s.guide2, QStringLiteral("총배팅액:15,000\r\n순상금액:0"));
}

TEST_F(Settlement, TieBetIsRecordedWithItsOwnReturnOnly)
{
    play({15, 10, 0, 25, 20, 0, 5, 5, {.tie = 1000}}, 100000);
    EXPECT_EQ(s.Bwin.caption, QStringLiteral("5점수로 타이입니다."));
    EXPECT_EQ(s.Bwin.color, QColor(0, 128, 0));
    EXPECT_EQ(s.Pwin.caption, QStringLiteral("5점수로 타이입니다."));
    EXPECT_TRUE(s.Bwin.visible && s.Pwin.visible);
    // The win record shows the whole return, 9,000 with the stake in it; the bankroll record below
    // shows the coup's gain, 8,000.
    EXPECT_EQ(s.winListbox, QStringList{QStringLiteral("T승:+9,000")});
    EXPECT_TRUE(s.ListBox5.contains(QStringLiteral("무승부 적중-상금액:9,000")));
    EXPECT_TRUE(s.ListBox5.contains(QStringLiteral("타이(동점)가 나왔습니다.")));
    EXPECT_EQ(s.mycash, 108000);
    EXPECT_EQ(s.mycashListBox.first(), QStringLiteral("108,000(8,000)"));
}

TEST_F(Settlement, BankerWinningWithSixPaysHalfAndLeavesNoRecordWithoutASuper6Bet)
{
    play({14, 20, 10, 13, 20, 13, 4, 6, {.banker = 10000}}, 100000);
    EXPECT_EQ(s.gameListBox.first(), QStringLiteral("S"));
    EXPECT_TRUE(s.winListbox.isEmpty());
    // The bet leaves 90,000, and the return is the stake plus half of it, 15,000.
    EXPECT_EQ(s.mycash, 105000);
    EXPECT_EQ(lastLog(), QStringLiteral("순상금액:5,000"));
    EXPECT_EQ(s.Bwin.caption, QStringLiteral("6수퍼식스로 뱅커승리입니다."));
    EXPECT_EQ(s.Bwin.color, QColor(255, 0, 0));
    EXPECT_EQ(s.Pwin.caption, QStringLiteral("4점수로 패배입니다."));
    EXPECT_EQ(s.Pwin.color, QColor(0, 0, 0));
}

TEST_F(Settlement, Super6BetIsRecordedTogetherWithTheBankerReturn)
{
    play({14, 20, 10, 13, 20, 13, 4, 6, {.banker = 1001, .super6 = 1000}}, 100000);
    // The Banker bet returns 1,001 plus half of it, 500.5 cut to 500. With 13,000 for the Super 6
    // bet that makes 14,501, in one line for both bets.
    EXPECT_EQ(s.winListbox, QStringList{QStringLiteral("S승:+14,501")});
    EXPECT_TRUE(s.ListBox5.contains(QStringLiteral("수퍼6 적중-상금액:14,501")));
}

struct ResultCase {
    const char* name;
    DealtCoup coup;
    const char* letter;
    const char* record;  // top line of the win record, or "" for none
    const char* prize;   // the prize line of the game log, or "" for none
    qint32 bankroll;     // after the coup, from 100,000
};

TEST_F(Settlement, EachResultRowAnnouncesAndRecords)
{
    const ResultCase cases[] = {
        {"banker", {12, 13, 0, 14, 14, 0, 5, 8, {.banker = 2000}}, "B", "B승:+4,000", "뱅커승-상금액:4,000", 102000},
        {"player",
         {14, 14, 0, 12, 13, 0, 8, 5, {.player = 2000}},
         "P",
         "P승:+4,000",
         "플레이어승-상금액:4,000",
         102000},
        {"player loses", {12, 13, 0, 14, 14, 0, 5, 8, {.player = 2000}}, "B", "", "", 98000},
        {"banker alone on 6", {14, 20, 10, 13, 20, 13, 4, 6, {.banker = 1000}}, "S", "", "", 100500},
    };
    for (const ResultCase& c : cases) {
        // gameListBox is not cleared between cases; its newest letter comes first, so first()
        // still reads the current case.
        s.winListbox.clear();
        s.ListBox5.clear();
        play(c.coup, 100000);
        EXPECT_EQ(s.gameListBox.first(), QString::fromLatin1(c.letter)) << c.name;
        // value(0) gives an empty string when nothing was recorded, which equals the empty text of
        // such a row.
        EXPECT_EQ(s.winListbox.value(0), QString::fromUtf8(c.record)) << c.name;
        if (*c.prize) {
            EXPECT_TRUE(s.ListBox5.contains(QString::fromUtf8(c.prize))) << c.name;
        }
        // A winning Banker pays even money with no commission: 2,000 returns 4,000, so 98,000
        // becomes 102,000. On a Banker 6, 1,000 returns 1,500, which gives 100,500.
        EXPECT_EQ(s.mycash, c.bankroll) << c.name;
        EXPECT_EQ(s.cash1, format_money(c.bankroll)) << c.name;
    }
}

TEST_F(Settlement, PairsAndPictureAddUpToFourRecordLinesPictureOnTop)
{
    // Player 10 + 30 (pair), Banker J + J (pair), Banker's third a king.
    play({10, 30, 0, 101, 201, 403, 0, 0, {.tie = 1000, .player_pair = 1000, .banker_pair = 1000, .picture = 1000}},
         100000);
    // The totals are 0 to 0, so the tie bet wins along with the three side bets, and each gets a
    // line of its own.
    EXPECT_EQ(s.winListbox, (QStringList{QStringLiteral("픽처승:+9,000"), QStringLiteral("B페어승:+12,000"),
                                         QStringLiteral("P페어승:+12,000"), QStringLiteral("T승:+9,000")}));
    EXPECT_TRUE(s.ListBox5.contains(QStringLiteral("P페어승-상금액:12,000")));
    EXPECT_TRUE(s.ListBox5.contains(QStringLiteral("픽처픽처승-상금액:9,000")));
    // Four stakes of 1,000 go out and 9,000 + 12,000 + 12,000 + 9,000 come back, leaving 138,000.
    EXPECT_EQ(s.mycash, 100000 - 4000 + 42000);
}

TEST_F(Settlement, ACoupWithoutBetsIsStillRecorded)
{
    play({14, 14, 0, 12, 13, 0, 8, 5, {}}, 50000);
    EXPECT_EQ(s.gameListBox, QStringList{QStringLiteral("P")});
    EXPECT_EQ(lastLog(1), QStringLiteral("총배팅액:0"));
    EXPECT_EQ(lastLog(), QStringLiteral("순상금액:0"));
    EXPECT_EQ(s.mycashListBox.first(), QStringLiteral("50,000(0)"));
    // The coup's log opens with the two scores, Player before Banker, and closes with the two
    // money lines, written even when both are 0.
    EXPECT_EQ(s.ListBox5.first(), QStringLiteral("플레이어\"8\" 점수입니다."));
    EXPECT_EQ(s.ListBox5.at(1), QStringLiteral("뱅커는 \"5\" 점수입니다."));
}

TEST_F(Settlement, LossesShowNegativeProfitAndClearTheBoxes)
{
    play({12, 13, 0, 14, 14, 0, 5, 8, {.player = 2000, .tie = 1000}}, 1000000);
    // Neither bet returns anything, so the net is the whole 3,000 staked, with a minus sign.
    EXPECT_EQ(s.mycashListBox.first(), QStringLiteral("997,000(-3,000)"));
    EXPECT_EQ(s.p1cash, 0);
    EXPECT_EQ(s.p2cash, 0);
    EXPECT_EQ(s.Panel30, QStringLiteral("0"));
    EXPECT_EQ(s.Panel34, QStringLiteral("0"));
    EXPECT_EQ(s.pwinm, QString());
    EXPECT_EQ(s.bwinm, QString());
}

TEST_F(Settlement, CreditHidesTheFigureUntilTheAnnouncement)
{
    s.card1 = 12, s.card2 = 13, s.card4 = 14, s.card5 = 14, s.Ptotal = 5, s.Btotal = 8;
    // The 10,000 on Banker counts as already taken from 100,000. Banker wins 8 to 5 and returns
    // 20,000, so the credit makes 110,000.
    s.mycash = 90000;
    s.cash1 = QStringLiteral("90,000");
    s.b1cash = 10000;
    form.win_lose_checkClick();
    EXPECT_EQ(s.mycash, 110000);
    EXPECT_EQ(s.cash1, QStringLiteral("90,000")) << "the credit leaves the figure's text";
    // From the credit to the announcement the shown text is out of date, and black on the black
    // panel hides it. The announcement writes the new figure and turns it white.
    EXPECT_EQ(s.cash1Color, QColor(Qt::black));
    EXPECT_EQ(s.b1cash, 10000) << "the bets stay until the announcement";
    form.Button18Click();
    EXPECT_EQ(s.cash1Color, QColor(Qt::white));
    EXPECT_EQ(s.cash1, QStringLiteral("110,000"));
}

TEST_F(Settlement, AResetBeforeTheAnnouncementShowsTheBankrollAgain)
{
    s.card1 = 12, s.card2 = 13, s.card4 = 14, s.card5 = 14, s.Ptotal = 5, s.Btotal = 8;
    s.mycash = 90000;
    s.cash1 = QStringLiteral("90,000");
    s.b1cash = 10000;
    form.win_lose_checkClick();
    ASSERT_EQ(s.cash1Color, QColor(Qt::black));
    form.remove_screenClick();  // Ctrl+F8
    ASSERT_EQ(s.card1, 0);
    // The reset has removed the coup, so there is no result to announce, yet this call must still
    // bring back the colour and the text that the credit left hidden.
    form.Button18Click();
    EXPECT_EQ(s.cash1Color, QColor(Qt::white)) << "the bankroll stays black on its black panel";
    EXPECT_EQ(s.cash1, format_money(s.mycash));
}

TEST_F(Settlement, RecordsSelectTheirNewestLineAndTheHintCountsCoups)
{
    for (int i = 0; i < 3; ++i)
        play({14, 14, 0, 12, 13, 0, 8, 5, {.player = 1000}}, 100000);
    // Index 0 is the newest line, so the selection stays at the top while older lines move down.
    // The hint holds the number of coups as text.
    EXPECT_EQ(s.gameListBoxIndex, 0);
    EXPECT_EQ(s.winListboxIndex, 0);
    EXPECT_EQ(s.mycashListBoxIndex, 0);
    EXPECT_EQ(s.gameListBoxHint, QStringLiteral("3"));
}

}  // namespace

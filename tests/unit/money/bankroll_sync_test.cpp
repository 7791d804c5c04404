// Bankroll reports, the stop of the game, the recharge and the grade badges, against a
// scripted service on loopback.
#include "assets/artwork.h"
#include "base/errors.h"
#include "storage/ini_file.h"
#include "table_fixture.h"

#include <limits>

namespace {

// The notice as it stands for an empty answer. For other unconfirmed answers the size in bytes is
// added, but none of the answer's text.
const QString kStopped = QStringLiteral("인터넷연결이 끊어져서 게임이 중단됩니다. sss:");

// A signed-in member as the login window holds it.
class SignedIn : public LoginWindowLink {
public:
    void showModal() override {}
    bool out_form2() const override { return false; }
    void SpeedButton2Click() override {}
    QString myid1() const override { return QStringLiteral("a.b+c@d.com"); }
    QString mypassword1() const override { return QStringLiteral("p w#1%"); }
};
// The encoded form of the two values above: + becomes %2B, @ becomes %40, a space %20, # %23 and %
// %25, while the dot stays as it is.
const QString kMember = QStringLiteral("id=a.b%2Bc%40d.com&mqyxx=p%20w%231%25");

class BankrollSync : public TableFixture {
protected:
    // The bankroll report is the word of a table that deals its own shoe; a member's coups
    // against the service are the service's (served_shoe_test).
    BankrollSync()
    {
        // The form owns the login window; a test that needs none resets this pointer.
        form.Form2 = std::make_unique<SignedIn>();
        form.offline = true;
    }

    // Player 2+3 = 5 against Banker 5+3 = 8: the Banker wins, no pair, no third card.
    void dealBankerEight()
    {
        // The last digit of these card values gives the points: 12 and 23 make 5, 35 and 43 make
        // 8. Zero means that no third card was drawn. The totals are set by hand and have to agree
        // with the cards.
        s.card1 = 12, s.card2 = 23, s.card3 = 0;
        s.card4 = 35, s.card5 = 43, s.card6 = 0;
        s.Ptotal = 5, s.Btotal = 8;
    }
    QStringList reports() const { return service.queries("/point_a.php"); }
};

TEST_F(BankrollSync, TheCreditStepReportsEveryCoupWithBets)
{
    // mqyxa is the bankroll after the credit and levelx the amount credited. A winning Banker bet
    // of 10,000 returns 20,000, so 90,000 becomes 110,000. A lost coup is reported too, with
    // levelx 0, while a coup without bets sends nothing.
    const struct {
        const char* name;
        qint32 bankroll;  // after the bets were taken
        qint32 b1cash, p1cash;
        QStringList sent;
    } cases[] = {
        {"Banker wins", 90000, 10000, 0, {kMember + "&mqyxa=110000&levelx=20000"}},
        {"every bet loses", 90000, 0, 10000, {kMember + "&mqyxa=90000&levelx=0"}},
        {"no bets", 100000, 0, 0, {}},
    };
    for (const auto& c : cases) {
        // Forgets the requests of the row before, so that reports() holds those of this coup
        // alone.
        service.clearReceived();
        dealBankerEight();
        s.mycash = c.bankroll, s.b1cash = c.b1cash, s.p1cash = c.p1cash;
        form.win_lose_checkClick();
        EXPECT_EQ(reports(), c.sent) << c.name;
        EXPECT_EQ(s.cash1Color, QColor(Qt::black)) << c.name;
        EXPECT_FALSE(s.closeRequested) << c.name;
    }
}

TEST_F(BankrollSync, WithoutALoginWindowTheRestoredMemberReports)
{
    // Without the window, the id and password have to come from the table state set below.
    form.Form2.reset();
    s.myid1 = QStringLiteral("m@x.kr");
    s.mypassword1 = QStringLiteral("pw");
    s.maxbet3 = 1000000;
    form.Button20Click();
    EXPECT_EQ(reports(), QStringList{QStringLiteral("id=m%40x.kr&mqyxx=pw&mqyxa=1000000&levelx=0")});
}

// The restore asks with the signed-in password for that same member, whatever the settings
// file kept: none (the login did not keep it) or an older one (changed since while signed in).
TEST_F(BankrollSync, TheRestoreAsksWithTheSignedInPasswordOfTheSameMember)
{
    // The first answer becomes the bankroll and the second the wallet; the different amounts show
    // that the two are not mixed up.
    service.script("/member_a.php", ScriptedServer::text("2000000\n"));
    service.script("/member_c.php", ScriptedServer::text("3000000\n"));
    // The signed-in password replaces the stored one when the ids match. In the last row the ids
    // differ, so the password goes out empty instead of being lent to another member.
    const struct {
        const char* name;
        const char* id;
        const char* password;  // as the settings file holds it
        QString sent;
    } cases[] = {
        {"password not kept", "a.b+c@d.com", "", kMember},
        {"an older password kept (an older file's clear form)", "a.b+c@d.com", "kept", kMember},
        {"another member's settings", "x@y.kr", "", "id=x%40y.kr&mqyxx="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile(form.gameFile("ddeffexg.ini"), "dxgets1").writeAll({{"id", c.id}, {"password", c.password}});
        service.clearReceived();
        form.openfClick();
        EXPECT_EQ(service.queries("/member_a.php"), QStringList{c.sent});
        EXPECT_EQ(service.queries("/member_c.php"), QStringList{c.sent});
        EXPECT_EQ(s.mycash, 2000000);
        EXPECT_EQ(s.my_wall_cash, 3000000);
    }
}

TEST_F(BankrollSync, AReportCountsAsConfirmedWhenItsAnswerContainsOk)
{
    // The match is on a part of the text and minds the case: "saved: ok" confirms, "OK" does not.
    // The last answer echoes the encoded password, and the message gives just its length, 31
    // bytes.
    const struct {
        std::string answer;
        bool confirmed;
        QString message;
    } cases[] = {
        {"ok", true, {}},
        {"saved: ok\r\n", true, {}},
        {"", false, kStopped},
        {"OK", false, kStopped + QStringLiteral("(서비스 응답 2바이트)")},
        {"<html>mqyxx=p%20w%231%25</html>", false, kStopped + QStringLiteral("(서비스 응답 31바이트)")},
    };
    for (const auto& c : cases) {
        desktop.messages.clear();
        s.closeRequested = false;
        // All three start switched on, so that an unconfirmed report is seen to switch them off.
        s.SpeedButton17 = s.SpeedButton18 = s.autogame1 = true;
        service.script("/point_a.php", ScriptedServer::text(c.answer));
        dealBankerEight();
        s.mycash = 90000, s.b1cash = 10000, s.p1cash = 0;

        form.win_lose_checkClick();
        // The coup is credited whether or not the service confirms the report.
        EXPECT_EQ(s.mycash, 110000) << c.answer;
        EXPECT_EQ(s.closeRequested, !c.confirmed) << c.answer;
        EXPECT_EQ(s.SpeedButton17, c.confirmed) << c.answer;
        EXPECT_EQ(s.SpeedButton18, c.confirmed) << c.answer;
        EXPECT_EQ(s.autogame1, c.confirmed) << c.answer;
        EXPECT_EQ(desktop.infos(), c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.answer;
    }
    // Neither the password nor the request went to the game log or the trace.
    for (const QString& line : s.ListBox5 + s.Memo2)
        EXPECT_FALSE(line.contains(QStringLiteral("p w#1%")) || line.contains(QStringLiteral("point_a")))
            << line.toStdString();
}

TEST_F(BankrollSync, NoReportLeavesForACreditBeyond32Bits)
{
    dealBankerEight();
    // The winning bet would return 20,000 where there is room for 1,000 more.
    s.mycash = std::numeric_limits<qint32>::max() - 1000;
    s.b1cash = 10000;
    // The error has to come before the bankroll changes and before a request leaves, as the two
    // checks below show.
    EXPECT_THROW(form.win_lose_checkClick(), TovixError);
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_EQ(s.mycash, std::numeric_limits<qint32>::max() - 1000);
}

TEST_F(BankrollSync, RechargeOnlyWhenTheCoinsAtHandAreShortAndTheWalletIsEmpty)
{
    // A recharge takes place when bankroll and placed bets together are below maxbet3 and the
    // wallet reads zero. In the fourth row 400,000 and 600,000 make exactly 1,000,000, which is
    // not short. A failed wallet request counts as an empty wallet.
    const struct {
        const char* name;
        qint32 mycash;
        qint32 bets;
        std::string wallet;  // the answer of member_c.php; unset: no script, a 404 page
        bool scripted;
        qint32 mycashAfter;
        QString wallet2;
        QStringList sent;
    } cases[] = {
        {"empty wallet", 0, 0, "0\n", true, 1000000, "0", {kMember + "&mqyxa=1000000&levelx=0"}},
        {"coins in the wallet", 0, 0, "5000\n", true, 0, "5,000", {}},
        {"bankroll at the amount", 1000000, 0, "0\n", true, 1000000, "0", {}},
        {"bets make up the amount", 400000, 600000, "0\n", true, 400000, "0", {}},
        {"wallet request fails", 0, 0, "", false, 1000000, "0", {kMember + "&mqyxa=1000000&levelx=0"}},
    };
    for (const auto& c : cases) {
        service.clearReceived();
        if (c.scripted)
            service.script("/member_c.php", ScriptedServer::text(c.wallet));
        else
            service.script("/member_c.php", ScriptedServer::text("<html>Not Found</html>", 404));
        s.maxbet3 = 1000000;
        s.mycash = c.mycash;
        s.b1cash = c.bets;
        // Switched on beforehand, so the last check of the row shows that the click switches it
        // off even when no recharge follows.
        s.SpeedButton16 = true;

        form.SpeedButton16Click();
        EXPECT_EQ(s.mycash, c.mycashAfter) << c.name;
        EXPECT_EQ(s.my_wall_cash2, c.wallet2) << c.name;
        EXPECT_EQ(reports(), c.sent) << c.name;
        // The wallet is asked once in every row, even when the coins at hand already suffice.
        EXPECT_EQ(service.queries("/member_c.php"), QStringList{kMember}) << c.name;
        EXPECT_FALSE(s.SpeedButton16) << c.name;
    }
    // The last row ends in a recharge, so the displayed bankroll must show it.
    EXPECT_EQ(s.cash1, QStringLiteral("1,000,000"));
}

TEST_F(BankrollSync, AWalletBeyond32BitsIsRefusedWithoutARecharge)
{
    // Far above 2,147,483,647, the largest value a qint32 bankroll can hold.
    service.script("/member_c.php", ScriptedServer::text("99999999999\n"));
    s.maxbet3 = 1000000;
    // The exception is caught by hand because its message is checked too; FAIL() reports the case
    // where nothing is thrown.
    try {
        form.SpeedButton16Click();
        FAIL();
    } catch (const TovixError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("지갑 잔액이 너무 커서 읽을 수 없습니다."));
    }
    // A wrongly granted recharge would have left 1,000,000 here.
    EXPECT_EQ(s.mycash, 0);
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(BankrollSync, TheRechargeIsOfferedAfterACoupThatLeftTooFewCoins)
{
    s.maxbet3 = 1000000;
    dealBankerEight();
    // The Player bet loses to the Banker's 8, so the bankroll stays at 0, below the recharge
    // amount.
    s.mycash = 0, s.p1cash = 10000;
    form.win_lose_checkClick();
    // This step follows the settlement and decides whether the recharge button is on.
    form.Button18Click();
    EXPECT_TRUE(s.SpeedButton16);

    // With an amount of 0 a bankroll of 0 is not short, so the button goes off again.
    s.maxbet3 = 0;
    form.win_lose_checkClick();
    form.Button18Click();
    EXPECT_FALSE(s.SpeedButton16);
}

TEST_F(BankrollSync, TheGradeValueChoosesTheBadge)
{
    // The tested upper bounds belong to the lower badge: 100 still gives badge 1 and 101 gives
    // badge 2, just as 100,000,000 gives 9 and one more gives 10. Negative grades fall to badge 1,
    // down to the smallest qint32.
    const struct {
        qint32 grade;
        int level;
    } cases[] = {{std::numeric_limits<qint32>::min(), 1},
                 {0, 1},
                 {100, 1},
                 {101, 2},
                 {500, 2},
                 {501, 3},
                 {1001, 4},
                 {5000, 4},
                 {5001, 5},
                 {10001, 6},
                 {100001, 7},
                 {1000001, 8},
                 {10000001, 9},
                 {100000000, 9},
                 {100000001, 10}};
    for (const auto& c : cases) {
        form.showGradeBadge(c.grade);
        EXPECT_EQ(s.level_img, artwork::grade_badge(c.level)) << c.grade;
    }
}

TEST_F(BankrollSync, TheHomePageButtonOpensTheAddressAndCloses)
{
    s.myurl = QStringLiteral("https://tovix.example");
    // One click switches the button off, hands the address to the desktop and asks for the window
    // to close.
    form.SpeedButton17Click();
    EXPECT_FALSE(s.SpeedButton17);
    EXPECT_EQ(desktop.openedUrls, QStringList{s.myurl});
    EXPECT_TRUE(s.closeRequested);
}

}  // namespace

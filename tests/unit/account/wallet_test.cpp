// The wallet of the member panel: checks in their order, their messages, and what reaches the
// service.
#include "assets/artwork.h"
#include "login_fixture.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Signs in with chosen balances, runs the wallet's handlers and compares the messages, the
// remaining amount and the exact queries sent. SpeedButton10Click moves coins from the wallet to
// the game, SpeedButton11Click moves them back, and SpeedButton9Click sends them to another
// address. A move or transfer first passes a chain of checks, and the tables give each refusal
// balances that get it past the checks before it. withoutRequestKeys() strips the changing key
// from the queries so that the rest can be compared as fixed text.
const QString kAboveHoldings = QStringLiteral("송금액이 보유금액보다 커서 실행이불가합니다.");
const QString kMoveFloor = QStringLiteral("잔액이 500,000코인이하일때는 금액이동기능이 정지됩니다.");
// Differs from kMoveFloor only in its blanks. Each direction shows its own spelling, so the two
// cannot be merged; the double blank in kSendFloor is expected too.
const QString kMoveFloorToWallet = QStringLiteral("잔액이 500,000 코인 이하일때는 금액이동기능이 정지됩니다.");
const QString kSendFloor = QStringLiteral("잔액이  500,000코인 이하일때는 타인지갑송금이 불허됩니다.");

// The queries with their request keys taken off; each key must be 32 hexadecimal digits and
// differ from every other one sent.
QStringList withoutRequestKeys(const QStringList& queries)
{
    // Static, so a key repeated in a later row or test of the same run is noticed as well. For the
    // same reason a query may be passed in only once: a second pass would report its key as
    // repeated.
    static QStringList seen;
    // Anchored at the end: the key must be the last parameter, in lower-case digits.
    static const QRegularExpression key(QStringLiteral("&rid=([0-9a-f]{32})$"));
    QStringList out;
    for (const QString& query : queries) {
        const QRegularExpressionMatch match = key.match(query);
        if (!match.hasMatch()) {
            // Nothing fails here. The added text makes the caller's comparison fail and shows the
            // reason in its output.
            out.append(query + QStringLiteral(" (no request key)"));
            continue;
        }
        // A repeated key adds an entry of its own before the query, so the list becomes longer
        // than the caller expects.
        if (!seen.contains(match.captured(1)))
            seen.append(match.captured(1));
        else
            out.append(QStringLiteral("(request key sent twice)"));
        out.append(query.left(match.capturedStart()));
    }
    return out;
}

class Wallet : public LoginFixture {};

TEST_F(Wallet, MovesRefuseInOrderAndSendNothing)
{
    // The amount is checked first, then the floor, then the holdings. The floor applies to game
    // coins and wallet together: 300,000 + 200,000 is exactly 500,000 and still refused. The rows
    // after it stay above that sum, so only the side the coins come from can stop them.
    const struct {
        const char* what;
        void (TForm2::*move)();
        qint32 game, wallet, amount;
        QString message;
    } cases[] = {
        {"amount 0", &TForm2::SpeedButton10Click, 600000, 600000, 0,
         QStringLiteral("송금액이 0원이면 이전이불가합니다.")},
        {"negative", &TForm2::SpeedButton11Click, 600000, 600000, -5,
         QStringLiteral("송금액이 0원이면 이전이불가합니다.")},
        {"floor exactly", &TForm2::SpeedButton10Click, 300000, 200000, 1000, kMoveFloor},
        {"floor, other way", &TForm2::SpeedButton11Click, 300000, 200000, 1000, kMoveFloorToWallet},
        {"above wallet", &TForm2::SpeedButton10Click, 0, 900000, 1000000, kAboveHoldings},
        {"empty wallet", &TForm2::SpeedButton10Click, 900000, 0, 1000, kAboveHoldings},
        {"above game coins", &TForm2::SpeedButton11Click, 600000, 0, 600001, kAboveHoldings},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The middle argument is the grade, not a balance.
        signIn(c.game, 0, c.wallet);
        form2.setSendCash(c.amount);
        form2.run(c.move);
        EXPECT_EQ(desktop.infos(), QStringList{c.message});
        // Both scripts are checked whichever way the row moves, so a request in the wrong
        // direction would show up too.
        EXPECT_TRUE(queries("/tovix_aacc.php").isEmpty());
        EXPECT_TRUE(queries("/tovix_ccaa.php").isEmpty());
        EXPECT_EQ(l.send_cash, c.amount);  // kept after a refusal
        form2.run(&TForm2::login_buttonClick);
    }
}

TEST_F(Wallet, TheWalletEmptiedBetweenTheTwoChecks)
{
    signIn(0, 0, 600000);
    form2.setSendCash(1000);
    // The first balance check of the move makes four requests, each followed by a turn of the
    // message loop; from then on the service reports an empty wallet.
    int loops = 0;
    // Installed after signIn, so turns of the loop during sign-in are not counted. If the first
    // check already read 0, the sum would be 0 and kMoveFloor would appear instead of the second
    // check's own message.
    desktop.duringEveryMessageLoop = [&] {
        if (++loops == 4)
            answer("/member_c.php", "0\n");
    };
    form2.run(&TForm2::SpeedButton10Click);
    EXPECT_EQ(desktop.infos(), QStringList{QStringLiteral("지값에송금할 금액이 부족합니다.")});
    EXPECT_TRUE(queries("/tovix_aacc.php").isEmpty());
}

TEST_F(Wallet, MoveAnswers)
{
    const QString done = QStringLiteral("성공적으로 변환되었습니다.");
    const QString failed = QStringLiteral("변환이 실패하였습니다.");
    const QString tableRunning = QString::fromUtf8(tovix_contract::words::kTableRunning);
    // Line ends after "ok" are accepted, but a blank before it or further letters are not; the
    // join answer, by contrast, may have blanks on both sides.
    const struct {
        std::string answer;
        QString message;
    } cases[] = {
        {"ok", done},      {"ok\r\n", done},
        {"ok\n", done},    {" ok", failed},
        {"okay", failed},  {"", failed},
        {"error", failed}, {tovix_contract::words::kTableRunning, tableRunning},  // the service's own words are shown
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        signIn(300001, 0, 200000);  // 500,001 in all: above the floor
        answer("/tovix_aacc.php", c.answer);
        form2.setSendCash(150000);
        form2.run(&TForm2::SpeedButton10Click);
        EXPECT_EQ(desktop.infos(), QStringList{c.message});
        EXPECT_EQ(withoutRequestKeys(queries("/tovix_aacc.php")),
                  QStringList{QStringLiteral("id=kim%40example.com&mqyxx=secret77&mqyxa=150000")});
        // The amount is cleared only on success, so a failed move can be tried again without
        // typing it anew.
        EXPECT_EQ(l.send_cash, c.message == done ? 0 : 150000);
        // Two checks before the request and one after it.
        EXPECT_EQ(queries("/member_a.php").size(), 3);
        form2.run(&TForm2::login_buttonClick);
    }
}

TEST_F(Wallet, MoveIntoTheWalletSendsTheWalletAmountKey)
{
    // Moving the whole holding is allowed: 800,000 of 800,000 passes, while 600,001 of 600,000 was
    // refused above.
    signIn(800000, 0, 0);
    answer("/tovix_ccaa.php", "ok\r\n");
    form2.setSendCash(800000);
    form2.run(&TForm2::SpeedButton11Click);
    EXPECT_EQ(desktop.infos(), QStringList{QStringLiteral("성공적으로 변환되었습니다.")});
    EXPECT_EQ(withoutRequestKeys(queries("/tovix_ccaa.php")),
              QStringList{QStringLiteral("id=kim%40example.com&mqyxx=secret77&mqyxc=800000")});
}

TEST_F(Wallet, TransferChecksInOrder)
{
    const QString confirm = QStringLiteral(
        "[지갑송금 최종확인질문]\r\n수신자지갑주소:W-OTHER\r\n송금액:250,000\r\n위 내용으로 "
        "송금을 진행할까요?");
    // The order is the question, amount, floor, receiver, own address, holdings. In the last row
    // 600,000 + 100,000 clears the floor, but the 250,000 must come from the wallet alone, which
    // holds 100,000.
    const struct {
        const char* what;
        bool yes;
        qint32 game, wallet, amount;
        std::string receiverAnswer;
        QString receiver;
        QString message;  // "" for none
        // Marks the point where the service is first asked about the receiver: only after the
        // amount and the floor have passed.
        bool receiverAsked;
    } cases[] = {
        {"cancelled", false, 0, 900000, 250000, "1\n", QStringLiteral("W-OTHER"), {}, false},
        {"amount 0", true, 0, 900000, 0, "1\n", QStringLiteral("W-OTHER"),
         QStringLiteral("송금액이 0원이면 송금이불가합니다."), false},
        {"floor", true, 300000, 200000, 250000, "1\n", QStringLiteral("W-OTHER"), kSendFloor, false},
        {"unknown receiver", true, 0, 900000, 250000, "0\n", QStringLiteral("W-OTHER"),
         QStringLiteral("수신자가 잘못되었습니다. 체크해주세요.s:\"0\" "), true},
        {"own address", true, 0, 900000, 250000, "1\r\n", QStringLiteral("W-OWN"),
         QStringLiteral("수신자와 송금자 지갑이 같으면 송금이 불가능합니다."), true},
        {"above wallet", true, 600000, 100000, 250000, "1", QStringLiteral("W-OTHER"), kAboveHoldings, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        signIn(c.game, 0, c.wallet);
        answer("/member_zz.php", c.receiverAnswer);
        form2.setSendCoinAddress(c.receiver);
        form2.setSendCash(c.amount);
        desktop.confirmations = {c.yes};
        form2.run(&TForm2::SpeedButton9Click);
        const QStringList expected = c.message.isEmpty() ? QStringList{} : QStringList{c.message};
        EXPECT_EQ(desktop.infos(), expected);
        EXPECT_EQ(queries("/member_zz.php").size(), c.receiverAsked ? 1 : 0);
        EXPECT_TRUE(queries("/tovix_zz.php").isEmpty());
        // The expected question names this receiver and amount, so rows with other values are left
        // out. The floor row is included, which shows that the question comes before the checks.
        if (c.receiver == u"W-OTHER" && c.amount == 250000) {
            EXPECT_EQ(desktop.texts(FakeDesktop::Message::Confirmation), QStringList{confirm});
        }
        // Only the unknown receiver is answered with "0", and only that refusal moves the focus to
        // the address field.
        EXPECT_EQ(l.focus, c.receiverAnswer.starts_with("0") ? QStringLiteral("send_coin_address") : QString());
        l.focus.clear();
        form2.run(&TForm2::login_buttonClick);
    }
}

TEST_F(Wallet, TransferAnswersAndTheRecord)
{
    // The record in /bank_a.php is written only after the transfer was accepted, so the two
    // failing rows expect no request there.
    const struct {
        std::string answer;
        bool done;
    } cases[] = {{"ok\r\n", true}, {" ok", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        signIn(0, 0, 900000);
        // The receiver has to be confirmed first, or the transfer request would never be sent.
        answer("/member_zz.php", "1\n");
        answer("/tovix_zz.php", c.answer);
        answer("/bank_a.php", "ok");
        form2.setSendCoinAddress(QStringLiteral("W-OTHER"));
        form2.setSendCash(250000);
        desktop.confirmations = {true};
        form2.run(&TForm2::SpeedButton9Click);
        EXPECT_EQ(desktop.infos(), QStringList{c.done ? QStringLiteral("성공적으로 송금되었습니다.")
                                                      : QStringLiteral("송금이 실패하였습니다.")});
        EXPECT_EQ(
            withoutRequestKeys(queries("/tovix_zz.php")),
            QStringList{QStringLiteral("mqyxz=W-OWN&mqyxzz=W-OTHER&mqyxc=250000&id=kim%40example.com&mqyxx=secret77")});
        // Compared without withoutRequestKeys(): the record carries no request key and names the
        // two addresses differently from the transfer.
        EXPECT_EQ(queries("/bank_a.php"),
                  c.done ? QStringList{QStringLiteral(
                               "sendx=W-OWN&getx=W-OTHER&mqyxc=250000&id=kim%40example.com&mqyxx=secret77")}
                         : QStringList{});
        EXPECT_EQ(l.send_cash, c.done ? 0 : 250000);
        form2.run(&TForm2::login_buttonClick);
    }
}

TEST_F(Wallet, BalanceCheckStopsAtAnAnswerWithoutDigits)
{
    // All three balances start above zero, so the zeros below prove that the old values were
    // dropped before the new ones were read.
    signIn(1000, 101, 2000);
    answer("/member_b.php", "");
    form2.run(&TForm2::check_balancemClick);
    EXPECT_EQ(desktop.errors().size(), 1);
    EXPECT_EQ(l.number_aa, 1000);
    EXPECT_EQ(l.number_bb, 0);
    EXPECT_EQ(l.number_cc, 0);  // the steps after the failure do not run
    EXPECT_TRUE(queries("/member_c.php").isEmpty());
    // The requests carry the password, so an error message that quoted one would reveal it.
    EXPECT_FALSE(desktop.errors().first().contains(QStringLiteral("secret77")));
}

TEST_F(Wallet, GradeBadges)
{
    // A grade on a limit still belongs to the lower level: 100 gives 1 and 101 gives 2, 5,000
    // gives 4 and 5,001 gives 5.
    const struct {
        qint32 grade;
        int level;
    } cases[] = {{0, 1}, {100, 1}, {101, 2}, {5000, 4}, {5001, 5}, {100000000, 9}, {100000001, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grade);
        signIn(0, c.grade, 0);
        EXPECT_EQ(s.level_img, artwork::grade_badge(c.level));
        form2.run(&TForm2::login_buttonClick);
    }
}

TEST_F(Wallet, PresetsClipboardAndHistories)
{
    signIn(0, 0, 0, QStringLiteral("W-OWN"));
    form2.ComboBox1Change(7);
    EXPECT_EQ(l.send_cash, 100000000);
    EXPECT_EQ(l.ComboBox1, -1);
    EXPECT_EQ(l.focus, QStringLiteral("send_cash"));
    // -1 means no entry is chosen, the state the handler itself has just restored; it must leave
    // the amount alone.
    form2.ComboBox1Change(-1);
    EXPECT_EQ(l.send_cash, 100000000);

    form2.SpeedButton7Click();
    EXPECT_EQ(desktop.clipboard, QStringLiteral("W-OWN"));
    desktop.clipboard = QStringLiteral("W-FRIEND");
    form2.SpeedButton8Click();
    EXPECT_EQ(l.send_coin_address, QStringLiteral("W-FRIEND"));

    // The line end after the last entry must not produce an empty third line, and the other
    // history works without one.
    answer("/bank_send.php", "W-A / 1000 / 2026-12-01\r\nW-B / 2000 / 2026-12-02\r\n");
    answer("/bank_get.php", "W-C / 3000 / 2026-12-03");
    form2.run(&TForm2::SpeedButton3Click);
    form2.run(&TForm2::SpeedButton5Click);
    EXPECT_EQ(l.ListBox1,
              (QStringList{QStringLiteral("W-A / 1000 / 2026-12-01"), QStringLiteral("W-B / 2000 / 2026-12-02")}));
    EXPECT_EQ(l.ListBox2, QStringList{QStringLiteral("W-C / 3000 / 2026-12-03")});
    EXPECT_EQ(queries("/bank_send.php"),
              QStringList{QStringLiteral("sendx=W-OWN&id=kim%40example.com&mqyxx=secret77")});

    form2.run(&TForm2::SpeedButton13Click);
    QFile file(form.gameFile("msg.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The saved file holds the sent transfers only, and each line ends in CR LF, the last one
    // included.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("W-A / 1000 / 2026-12-01\r\nW-B / 2000 / 2026-12-02\r\n"));
    EXPECT_EQ(desktop.openedFiles, QStringList{form.gameFile("msg.txt")});
}

}  // namespace

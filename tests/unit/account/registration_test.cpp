// The duplicate check, registration and the password change with the service's mailed code.
#include "login_fixture.h"

namespace {

// Drives the login window's handlers against prepared server answers and a recording desktop, then
// compares the messages, the fields left in the window and the queries that arrived. A typical row
// sets an answer for a script, fills the input fields, runs one click handler and reads
// desktop.infos() and queries(). The rows of a table share one fixture, so messages and received
// requests are cleared between them, or one row's results would count in the next. Registration
// depends on order: the duplicate check has to succeed before Join_memberClick goes further. The
// texts below are compared character for character, blanks included.
const QString kLength20 = QStringLiteral("암호길이체크:20자리이하로 작성하셔야합니다.");
const QString kLength7 = QStringLiteral("암호체크: 암호는7자리이상으로 작성하셔야 합니다.");
const QString kCharacters = QStringLiteral("암호에 포함할 수 없는 문자:= & , ? / + 공란");
const QString kEmailNeeded = QStringLiteral("이메일주소로 가입이가능하세요.");
const QString kMismatch = QStringLiteral("암호체크: 암호가 동일한지 체크해주세요.");
const QString kWrongCode = QStringLiteral("암호변경코드가 올바르지 않습니다.");

class Registration : public LoginFixture {
protected:
    // A duplicate check answered "free", so registration may go on.
    void checked(const QString& id)
    {
        // The answer must be in place before the click, because the handler sends its request
        // while it runs.
        answer("/member_check.php", "0\n");
        form2.setMyid1(id);
        form2.run(&TForm2::id_check_buttonClick);
        // A failed ASSERT here leaves only this helper; the calling test goes on and will probably
        // report follow-up failures.
        ASSERT_EQ(l.id_check_buttonHint, QStringLiteral("ok"));
        // The check shows a message and sends a request of its own. Both are dropped so that the
        // caller sees only what its next step causes.
        desktop.messages.clear();
        server.clearReceived();
    }
};

TEST(PasswordRule, RefusalsInTheirOrder)
{
    // Both limits are tested on each side: 7 and 20 pass, 6 and 21 do not. Length counts UTF-8
    // bytes, not characters: seven Hangul syllables of 3 bytes make 21 and are too long, while two
    // syllables and "abc" are only 5 characters but 3+3+3 = 9 bytes and pass.
    const struct {
        QString password;
        int rule;  // 0 passes; 1 too long, 2 too short, 3 a forbidden character
    } cases[] = {
        {QStringLiteral("abcdefg"), 0},                // 7
        {QStringLiteral("abcdefghijklmnopqrst"), 0},   // 20
        {QStringLiteral("ab#d%fg"), 0},                // '#' and '%' pass
        {QStringLiteral("abcdef"), 2},                 // 6
        {QStringLiteral("abcdefghijklmnopqrstu"), 1},  // 21
        {QStringLiteral("abcdefghij klmnopqrst"), 1},  // 21 with a blank: the length first
        {QStringLiteral("a b"), 2},                    // short with a blank: the length first
        {QStringLiteral("abc def"), 3},
        {QStringLiteral("abc=def"), 3},
        {QStringLiteral("abc&def"), 3},
        {QStringLiteral("abc,def"), 3},
        {QStringLiteral("abc?def"), 3},
        {QStringLiteral("abc/def"), 3},
        {QStringLiteral("abc+def"), 3},
        {QStringLiteral("가나다라마바사"), 1},  // 21 bytes of UTF-8
        {QStringLiteral("가나abc"), 0},         // 9 bytes
        {QStringLiteral("abc\tdefg"), 3},       // a control character, as the service refuses it
    };
    for (const auto& c : cases) {
        // The cast ties the numbers in the table to the values of PasswordProblem, so renumbering
        // that enumeration means changing the table too.
        EXPECT_EQ(password_rule_broken(c.password), PasswordProblem(c.rule)) << c.password.toStdString();
        // Indexed by the rule number, so the order must follow the table's 0 to 3. Entry 0 is the
        // empty text expected for a password that passes.
        const QString messages[] = {QString(), kLength20, kLength7, kCharacters};
        EXPECT_EQ(password_refusal(c.password), messages[c.rule]) << c.password.toStdString();
    }
}

TEST_F(Registration, DuplicateCheckAnswers)
{
    // "0" means free and "1" taken. An answer that is no number ends in one of three ways: "error"
    // gives the connection message, the limit text is shown as it came, and an empty answer raises
    // an error instead of an information message.
    const struct {
        QString id;
        std::string answer;
        QString message;
        QString state;
        bool buttonShown;
        bool conversionError;
        // False only for the id without an @, which is refused before any request; the "0"
        // prepared in that row is never fetched.
        bool sent;
    } cases[] = {
        {QStringLiteral("new@example.com"), "0\n", QStringLiteral("중복체크가 완료되었습니다."), "ok", false, false,
         true},
        {QStringLiteral("old@example.com"), "1\n", QStringLiteral("이미 가입되어있는 이메일주소입니다."), "no", true,
         false, true},
        {QStringLiteral("x@example.com"), "error", QStringLiteral("인터넷접속에 문제가 있습니다."), "no", false, false,
         true},
        {QStringLiteral("x@example.com"), "", QString(), "no", false, true, true},
        // The service's limit per address: its own words, not a conversion error.
        {QStringLiteral("x@example.com"), tovix_contract::words::kTooMany,
         QString::fromUtf8(tovix_contract::words::kTooMany), "no", false, false, true},
        {QStringLiteral("no-at-sign"), "0\n", kEmailNeeded, "no", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString() + " " + c.answer);
        answer("/member_check.php", c.answer);
        desktop.messages.clear();
        server.clearReceived();
        form2.setMyid1(c.id);
        form2.run(&TForm2::id_check_buttonClick);
        EXPECT_EQ(desktop.infos(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(desktop.errors().size(), c.conversionError ? 1 : 0);
        EXPECT_EQ(l.id_check_buttonHint, c.state);
        EXPECT_EQ(l.id_check_button, c.buttonShown);
        EXPECT_EQ(queries("/member_check.php").size(), c.sent ? 1 : 0);
    }
    // The button comes back once the id is edited.
    form2.setMyid1(QStringLiteral("no-at-sign2"));
    // The last row left the button hidden, so true here can only come from the edit.
    EXPECT_TRUE(l.id_check_button);
}

// The order is duplicate check, id length, password length, forbidden characters, then
// confirmation. The second password stays empty in every row, so each row would also fail the last
// check; seeing another message proves that its check comes earlier.
TEST_F(Registration, RefusalsComeInOrderAndSendNothing)
{
    // 38 letters and the 12 characters of "@example.com" make 50, the longest id accepted; id51 is
    // one over.
    const QString id50 = QString(38, u'a') + QStringLiteral("@example.com");  // 50 bytes
    const QString id51 = u'b' + id50;
    ASSERT_EQ(id50.toUtf8().size(), 50);
    const struct {
        QString id;
        bool checked;
        QString password;
        QString message;
        QString focus;
    } cases[] = {
        {QStringLiteral("kim@example.com"),
         false,
         QStringLiteral("goodpass1"),
         QStringLiteral("중복아이디검사를 먼저 진행해주세요."),
         {}},
        {id51, true, QStringLiteral("goodpass1"), QStringLiteral("아이디길이체크:50자리이하로 작성하셔야합니다."),
         QStringLiteral("myid1")},
        {id50, true, QStringLiteral("abcdefghijklmnopqrstu"), kLength20, QStringLiteral("mypassword1")},
        {id50, true, QStringLiteral("abcdef"), kLength7, QStringLiteral("mypassword1")},
        {id50, true, QStringLiteral("abcdefghij klmnopqrst"), kLength20, QStringLiteral("mypassword1")},
        {id50, true, QStringLiteral("abc/defg"), kCharacters, {}},
        {id50, true, QStringLiteral("abcdefg"), kMismatch, QStringLiteral("mypassword2")},
        {id50, true, QStringLiteral("abcdefghijklmnopqrst"), kMismatch, QStringLiteral("mypassword2")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString() + " " + c.password.toStdString());
        // The duplicate check accepts even the 51-byte id, so its length is refused only by
        // Join_memberClick.
        if (c.checked)
            checked(c.id);
        else
            form2.setMyid1(c.id);
        desktop.messages.clear();
        // Focus and panel keep their values from the row before. Without this reset the
        // forbidden-character row would find the old "mypassword1", and the second mismatch row
        // would pass on the panel the first one opened.
        l.focus.clear();
        l.check_pass_panel = false;
        form2.setMypassword1(c.password);
        form2.setMypassword2(QString());
        form2.run(&TForm2::Join_memberClick);
        EXPECT_EQ(desktop.infos(), QStringList{c.message});
        EXPECT_EQ(l.focus, c.focus);
        EXPECT_EQ(l.check_pass_panel, c.message == kMismatch);
        EXPECT_TRUE(queries("/member_join.php").isEmpty());
    }
}

TEST_F(Registration, ConfirmationPanelThenTheJoinRequest)
{
    // Blanks and line ends around "true" are ignored. In a failure the answer follows "s:" only if
    // it is harmless to show: 60 characters appear in full, while 61, several lines or a text
    // containing the password leave it empty.
    const struct {
        std::string answer;
        bool joined;
        QString message;
    } cases[] = {
        {"  true \r\n", true, QStringLiteral("성공적으로 회원가입하였습니다.")},
        {"false\n", false, QStringLiteral("회원가입이 실패하였습니다. 인터넷연결체크해주세요. s:false")},
        {"", false, QStringLiteral("회원가입이 실패하였습니다. 인터넷연결체크해주세요. s:")},
        // An answer that could carry the password is left out of the message.
        {"no such member pa#ss%word", false, QStringLiteral("회원가입이 실패하였습니다. 인터넷연결체크해주세요. s:")},
        {"GET /member_join.php?id=lee%40example.com&mqyxx=pa%23SS%25word", false,
         QStringLiteral("회원가입이 실패하였습니다. 인터넷연결체크해주세요. s:")},
        {"<html>\n<body>error</body>\n</html>", false,
         QStringLiteral("회원가입이 실패하였습니다. 인터넷연결체크해주세요. s:")},
        {std::string(61, 'x'), false, QStringLiteral("회원가입이 실패하였습니다. 인터넷연결체크해주세요. s:")},
        {std::string(60, 'x'), false,
         QStringLiteral("회원가입이 실패하였습니다. 인터넷연결체크해주세요. s:") + QString(60, u'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        checked(QStringLiteral("Lee@Example.com"));
        answer("/member_join.php", c.answer);
        form2.setMypassword1(QStringLiteral("pa#ss%word"));
        form2.setMypassword2(QString());
        form2.run(&TForm2::Join_memberClick);  // the first attempt brings up the confirmation
        ASSERT_TRUE(l.check_pass_panel);
        desktop.messages.clear();
        form2.setMypassword2(QStringLiteral("pa#ss%word"));
        form2.run(&TForm2::Join_memberClick);
        EXPECT_EQ(desktop.infos(), QStringList{c.message});
        // The id goes out in lower case although it was typed with capitals, while the password
        // keeps its spelling. '#' becomes %23 and '%' becomes %25, since either would change the
        // meaning of a raw query. The single entry also proves that the first click sent nothing.
        EXPECT_EQ(queries("/member_join.php"),
                  QStringList{QStringLiteral("id=lee%40example.com&mqyxx=pa%23ss%25word")});
        EXPECT_EQ(l.Join_member, !c.joined);
        EXPECT_EQ(l.check_pass_panel, !c.joined);
        // checked() had hidden this button; a failed registration brings it back, a successful one
        // leaves it hidden.
        EXPECT_EQ(l.id_check_button, !c.joined);
        EXPECT_FALSE(l.member_panel);  // registration does not sign in
    }
}

TEST_F(Registration, PasswordChangeWithTheMailedCode)
{
    // Even an empty answer from the mail script leads on to the notice and the code entry.
    answer("/formmail.php", "");
    form2.setMyid1(QStringLiteral("Kim@Example.com"));
    form2.setMypassword1(QStringLiteral("oldpass77"));
    const QString mailNotice = QStringLiteral(
        "이메일 \"Kim@Example.com\"을 열어서 암호변경코드를 확인하고 다음창에 입력해주세요.");

    // A cancelled or empty code entry: nothing goes to the password script.
    for (const QString& entry : {QString(), QStringLiteral("  ")}) {
        desktop.messages.clear();
        desktop.textEntries = {entry};
        form2.run(&TForm2::SpeedButton4Click);
        EXPECT_EQ(desktop.infos(), (QStringList{mailNotice, kWrongCode}));
    }
    // Received requests are not cleared inside the loop, so this covers both entries.
    EXPECT_TRUE(queries("/member_pass.php").isEmpty());
    // The mail goes to the id as typed; the service makes the code.
    EXPECT_EQ(queries("/formmail.php").first(), QStringLiteral("email=Kim%40Example.com&code="));

    // The successful row has to stay last: it replaces mypassword1, and a failing row after it
    // would no longer find "oldpass77". The first two rows are refused in the window, so their
    // "ok" is never fetched. An answer that repeats the new password or has a second line is left
    // out of the message.
    const struct {
        QString password;
        std::string answer;
        QString message;
        bool sent;
    } cases[] = {
        {QStringLiteral("short"), "ok", kLength7, false},
        {QStringLiteral("new pass1"), "ok", kCharacters, false},
        {QStringLiteral("newpass77"), "암호변경코드가 올바르지 않거나 만료되었습니다.\n", kWrongCode, true},
        {QStringLiteral("newpass77"), "denied",
         QStringLiteral("암호변경이실패하였습니다. 다시 작업해주세요. error:denied"), true},
        {QStringLiteral("newpass78"), "refused: newpass78",
         QStringLiteral("암호변경이실패하였습니다. 다시 작업해주세요. error:"), true},
        {QStringLiteral("newpass79"), "denied\nat line 3",
         QStringLiteral("암호변경이실패하였습니다. 다시 작업해주세요. error:"), true},
        {QStringLiteral("newpass77"), "ok\n", QStringLiteral("암호변경이 성공적으로 완료되었습니다."), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password.toStdString() + " " + c.answer);
        answer("/member_pass.php", c.answer);
        server.clearReceived();
        desktop.messages.clear();
        desktop.prompts.clear();
        // Taken in order: the mailed code first, then the new password.
        desktop.textEntries = {QStringLiteral("482913"), c.password};
        form2.run(&TForm2::SpeedButton4Click);
        EXPECT_EQ(desktop.infos(), (QStringList{mailNotice, c.message}));
        // Both prompts appear even for a password that is then refused, because the rule is
        // applied only after both entries.
        EXPECT_EQ(desktop.prompts, (QStringList{QStringLiteral("암호면경1단계|암호변경코드:"),
                                                QStringLiteral("암호면경2단계|변경할 암호입력:|*")}));
        // Unlike the join request, this one carries the id with its capitals as typed.
        EXPECT_EQ(queries("/member_pass.php"), c.sent ? QStringList{QStringLiteral("id=Kim%40Example.com&mqyxx=") +
                                                                    c.password + QStringLiteral("&code=482913")}
                                                      : QStringList{});
        // Only the password the service took is the one the windows sign in with.
        EXPECT_EQ(l.mypassword1,
                  c.message.startsWith(QStringLiteral("암호변경이 성공")) ? c.password : QStringLiteral("oldpass77"));
    }
    // Covers all the rows above, the refused and the successful ones: the code must not be left in
    // Memo2.
    EXPECT_TRUE(s.Memo2.filter(QStringLiteral("482913")).isEmpty());
}

}  // namespace

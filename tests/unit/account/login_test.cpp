// Opening the login window, signing in and out, starting the game and leaving, against a
// scripted service on loopback.
#include "assets/artwork.h"
#include "login_fixture.h"
#include "storage/ini_file.h"
#include "storage/protected_password.h"

#include <QFile>

namespace {

const QString kWrongLogin = QStringLiteral("아이디나 비밀번호가 잘못된거 같습니다. 체크요망");
const QString kNoInternet = QStringLiteral("인터넷접속에 문제가 있습니다.");

// Gives the tests below their suite name.
class Login : public LoginFixture {};

// A file that cannot be opened reads as empty text, so checks for expected content fail on it.
QString read_text(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Runs one window through each kind of answer to the login request. Only a 1 followed by a line
// end signs in, a 0 and the word "error" each have their own message, and text without a number
// ends in an error box. The bare "1" is such a case: without its last character nothing is left to
// convert.
TEST_F(Login, AnswersOfTheLoginRequest)
{
    const struct {
        std::string answer;
        bool signedIn;
        QString message;  // info box, "" for none
        bool conversionError;
    } cases[] = {
        {"1\n", true, {}, false},
        {"0\n", false, kWrongLogin, false},
        {"error", false, kNoInternet, false},
        {"", false, {}, true},
        {"nope\n", false, {}, true},
        {"1", false, {}, true},  // the last character is never a digit of the answer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        answer("/member_check2.php", c.answer);
        // The balances are there for the case that signs in.
        answer("/member_a.php", "0\n");
        answer("/member_b.php", "0\n");
        answer("/member_c.php", "0\n");
        answer("/member_z.php", "W-1");
        // The desktop is shared by all cases, so boxes from the previous one must go before they
        // are counted.
        desktop.messages.clear();
        form2.setMyid1(QStringLiteral("kim@example.com"));
        form2.setMypassword1(QStringLiteral("secret77"));
        form2.run(&TForm2::login_buttonClick);

        EXPECT_EQ(l.member_panel, c.signedIn);
        EXPECT_EQ(l.login_button, c.signedIn ? QStringLiteral("로그아웃") : QStringLiteral("로그인"));
        EXPECT_EQ(l.myid1Enabled, !c.signedIn);
        EXPECT_EQ(l.mypassword1Enabled, !c.signedIn);
        EXPECT_TRUE(l.login_buttonVisible);
        EXPECT_EQ(desktop.infos(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        EXPECT_EQ(desktop.errors().size(), c.conversionError ? 1 : 0);
        if (c.signedIn) {
            // The same button signs in and out. Without this step the next case would start signed
            // in, and its click would sign out instead of asking the service.
            form2.run(&TForm2::login_buttonClick);  // sign out again, without the service
            EXPECT_FALSE(l.member_panel);
        }
    }
}

TEST_F(Login, CapitalLettersAreLowerCasedSentAndSaved)
{
    // Signing in and out first leaves the scripted answers in place and the password in its field,
    // so below only the id has to be typed.
    signIn(0, 0, 0);
    form2.run(&TForm2::login_buttonClick);  // out
    server.clearReceived();
    form2.setMyid1(QStringLiteral("Kim.LEE@Example.COM"));
    form2.myid1KeyPress(QChar(13));
    EXPECT_EQ(l.myid1, QStringLiteral("kim.lee@example.com"));
    // The id is lower-cased before it is sent and its @ travels as %40; the password goes out as
    // typed.
    EXPECT_EQ(queries("/member_check2.php"), QStringList{QStringLiteral("id=kim.lee%40example.com&mqyxx=secret77")});
    EXPECT_EQ(IniFile(form.gameFile("ddeffexg.ini"), "dxgets1").readString("id", {}),
              QStringLiteral("kim.lee@example.com"));
}

TEST_F(Login, EnterInEitherFieldLogsInOtherKeysDoNot)
{
    // A refused login keeps the window signed out, so the second Enter sends another request
    // instead of signing out.
    answer("/member_check2.php", "0\n");
    form2.myid1KeyPress(u'a');
    // Enter arrives as a carriage return, 13; a line feed, 10, counts as an ordinary key.
    form2.mypassword1KeyPress(QChar(10));
    EXPECT_TRUE(queries("/member_check2.php").isEmpty());
    form2.mypassword1KeyPress(QChar(13));
    form2.myid1KeyPress(QChar(13));
    EXPECT_EQ(queries("/member_check2.php").size(), 2);
}

TEST_F(Login, SigningInFillsTheBalancesAndTheGradeBadge)
{
    signIn(1234567, 5001, 900000, QStringLiteral("W-77"));
    // The balances are held twice, as text with thousands separators and, in `number_aa` and
    // `number_cc`, as plain numbers.
    EXPECT_EQ(l.number_a, QStringLiteral("1,234,567"));
    EXPECT_EQ(l.number_b, QStringLiteral("5,001"));
    EXPECT_EQ(l.number_c, QStringLiteral("900,000"));
    EXPECT_EQ(l.number_aa, 1234567);
    EXPECT_EQ(l.number_cc, 900000);
    EXPECT_EQ(l.my_coin_address, QStringLiteral("W-77"));
    EXPECT_EQ(s.level_img, artwork::grade_badge(5));
}

TEST_F(Login, SigningOutSendsNothingAndSigningInAgainRereadsTheBalances)
{
    signIn(100, 0, 200);
    form2.run(&TForm2::login_buttonClick);
    // `signIn` emptied the record, so anything listed here would come from signing out.
    EXPECT_TRUE(server.received().isEmpty());
    EXPECT_FALSE(l.member_panel);
    EXPECT_TRUE(l.myid1Enabled);
    // Only this answer changes. Reading 700 instead of the earlier 100 shows that the balance was
    // fetched again, and the login works without retyping because signing out keeps both fields.
    answer("/member_a.php", "700\n");
    form2.run(&TForm2::login_buttonClick);
    EXPECT_EQ(l.number_a, QStringLiteral("700"));
}

TEST_F(Login, RememberedPasswordIsStoredProtectedOrNotAtAll)
{
    // The order matters: the second pass starts with a password stored by the first and must
    // remove it.
    for (const bool remember : {true, false}) {
        SCOPED_TRACE(remember);
        form2.setCheckBox1(remember);
        // The login is refused, so the test also shows that the settings are saved without a
        // successful sign-in.
        answer("/member_check2.php", "0\n");
        form2.setMyid1(QStringLiteral("kim@example.com"));
        form2.setMypassword1(QStringLiteral("secret77"));
        form2.run(&TForm2::login_buttonClick);
        // The fallback "?" would show a missing key, which an empty fallback would hide.
        const QString stored = IniFile(form.gameFile("ddeffexg.ini"), "dxgets1").readString("password", "?");
        EXPECT_FALSE(settingsText().contains(QStringLiteral("secret77")));
        EXPECT_EQ(unprotectPassword(stored), remember ? QStringLiteral("secret77") : QString());
    }
}

// Opening the window reads two sources: the settings file fills the fields and check boxes, and
// the service's list supplies the address and the version text.
TEST_F(Login, OpenStepLoadsTheSettingsAndTheConfiguration)
{
    IniFile(form.gameFile("ddeffexg.ini"), "dxgets1")
        .writeAll({{"id", "old@example.com"},
                   {"password", "plainOld1"},  // an older file's clear password
                   {"a_checkbox1", "1"},
                   {"a_checkbox2", "1"},
                   {"id_check_button", "0"},
                   {"Join_member", "1"}});
    const QString script = server.baseUrl() + QStringLiteral("/scripts");
    answer("/listbox4.txt",
           "tovix\r\n" + script.toStdString() + "\r\nx\r\n1000\r\n2000\r\n3000\r\n0\r\nversion 1.9\r\n");
    form2.run(&TForm2::FormShow);

    EXPECT_EQ(l.myurl, script);
    EXPECT_EQ(l.version_text, QStringLiteral("version 1.9"));
    EXPECT_EQ(l.myid1, QStringLiteral("old@example.com"));
    EXPECT_EQ(l.mypassword1, QStringLiteral("plainOld1"));
    EXPECT_TRUE(l.CheckBox1);
    EXPECT_TRUE(l.CheckBox2);
    // `CheckBox2` is the show-password box, so a stored 1 means the passwords are not masked.
    EXPECT_FALSE(l.passwordsMasked);
    EXPECT_FALSE(l.id_check_button);
    EXPECT_TRUE(l.Join_member);
    EXPECT_EQ(l.id_check_buttonHint, QStringLiteral("no"));
    EXPECT_TRUE(s.Memo2.contains(QStringLiteral("폼2--listbox4 서버접속받기")));
    EXPECT_EQ(s.Memo2.last(), QStringLiteral("폼2--접속기본정보받아오기"));

    // The next save writes the old clear password protected.
    form2.save_iniClick();
    EXPECT_FALSE(settingsText().contains(QStringLiteral("plainOld1")));
}

TEST_F(Login, AShortOrMissingConfigurationKeepsTheAddressAndVersionAndStillLoadsTheSettings)
{
    IniFile(form.gameFile("ddeffexg.ini"), "dxgets1").writeString("id", "kept@example.com");
    const QString before = l.myurl;
    for (const std::string& configuration : {std::string(), std::string("tovix\nhttp://x\n1\n2\n3\n4\n5\n")}) {
        SCOPED_TRACE(configuration);
        answer("/listbox4.txt", configuration);
        form2.run(&TForm2::open_iniClick);
        EXPECT_TRUE(desktop.errors().isEmpty());
        EXPECT_EQ(l.version_text, QStringLiteral("version"));
        EXPECT_EQ(l.myid1, QStringLiteral("kept@example.com"));
    }
    // Each line is taken if it is there; a list too short for the version still delivers its
    // address.
    EXPECT_EQ(l.myurl, QStringLiteral("http://x"));  // line 1 was there the second time
    EXPECT_NE(before, l.myurl);
}

// The gate is a plain text comparison, not an ordering of versions: a trailing space or a capital
// letter is enough to shut it. The cases change only the latest text, so the installed one must be
// "version 1.8".
TEST_F(Login, VersionGateComparesTheMainWindowsTextsExactly)
{
    const struct {
        QString latest;
        bool shut;
    } cases[] = {
        {QStringLiteral("version 1.8"), false},
        {QStringLiteral("version 1.8 "), true},
        {QStringLiteral("Version 1.8"), true},
        {QStringLiteral("version"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.latest.toStdString());
        s.version_text = c.latest;
        // The gate is worked out in the open step, so it has to run again after each change of the
        // text.
        form2.run(&TForm2::open_iniClick);
        EXPECT_EQ(l.version_button, c.shut);
        EXPECT_EQ(l.version_guide, c.shut);
    }
}

TEST_F(Login, GameRunEndsTheModalStepOrTakesTheUpdatePath)
{
    // Equal texts leave the gate open, so the run button only ends the modal step and the game can
    // start.
    s.version_text = s.version_text2;
    form2.run(&TForm2::open_iniClick);
    form2.run(&TForm2::game_runClick);
    EXPECT_TRUE(l.modalEnded);
    EXPECT_FALSE(l.out_form2);
    EXPECT_TRUE(desktop.openedUrls.isEmpty());

    // Still true from the first half; unless it is reset, the check below would prove nothing.
    l.modalEnded = false;
    s.version_text = QStringLiteral("version 2.0");
    s.myurl3 = QStringLiteral("https://tovix.example/download");
    s.Memo1 = QStringList{QStringLiteral("note")};
    // Opening for writing creates the file and the temporary closes it at once. It has to exist
    // beforehand, or the check that the update path removes it would pass without any removal.
    QFile(form.gameFile("b.vx")).open(QIODevice::WriteOnly);
    form2.run(&TForm2::open_iniClick);
    form2.run(&TForm2::game_runClick);
    EXPECT_TRUE(l.modalEnded);
    EXPECT_TRUE(l.out_form2);
    EXPECT_EQ(desktop.infos(),
              (QStringList{
                  QStringLiteral("[새버전 등록안내]\r\n새버전이 나왔습니다. 설치후 이용가능하세요.\r\n새버전 다운로드 "
                                 "창으로 이동합니다."),
                  QStringLiteral("[새버전다운로드 진행안내]\r\n프로그램이 종료되고\r\n다운로드링크로 "
                                 "연결될겁니다.\r\n새버전을 다운로드후 설치해주세요")}));
    EXPECT_EQ(desktop.openedUrls, QStringList{QStringLiteral("https://tovix.example/download")});
    EXPECT_TRUE(s.closeRequested);
    EXPECT_FALSE(s.SpeedButton17);
    EXPECT_FALSE(s.SpeedButton18);
    EXPECT_FALSE(QFile::exists(form.gameFile("b.vx")));
    // The update path writes `Memo1` to this file, each line ended by a carriage return and line
    // feed.
    EXPECT_EQ(read_text(form.gameFile("a.vx")), QStringLiteral("note\r\n"));
}

// Leaving from a signed-in window saves the settings, writes the trace with the closing entry
// last, and then ends the process. The password was typed and is to be remembered, so both files
// are checked for its clear text.
TEST_F(Login, LeavingSavesWritesTheTraceAndEndsThisProcessOnly)
{
    signIn(0, 0, 0);
    form2.setCheckBox1(true);
    form2.run(&TForm2::SpeedButton2Click);
    EXPECT_TRUE(l.out_form2);
    EXPECT_TRUE(l.modalEnded);
    EXPECT_TRUE(desktop.processEnded);
    EXPECT_TRUE(s.closeRequested);
    const QString trace = read_text(form.gameFile("msg.txt"));
    EXPECT_TRUE(trace.endsWith(QStringLiteral("폼2-close 버튼종료\r\n")));
    EXPECT_FALSE(trace.contains(QStringLiteral("secret77")));
    EXPECT_FALSE(settingsText().contains(QStringLiteral("secret77")));
    EXPECT_TRUE(desktop.openedFiles.isEmpty());  // no developer marker

    // The main window's destruction runs the leave operation again: it only ends the process.
    desktop.processEnded = false;
    // An unchanged trace length shows that the second run adds no closing entry.
    const qsizetype traced = s.Memo2.size();
    form2.run(&TForm2::SpeedButton2Click);
    EXPECT_TRUE(desktop.processEnded);
    EXPECT_EQ(s.Memo2.size(), traced);
}

TEST_F(Login, TheDeveloperMarkerOpensTheTrace)
{
    // The marker is recognised by its existence alone; the file is empty.
    QFile(form.gameFile("1.txt")).open(QIODevice::WriteOnly);
    form2.run(&TForm2::SpeedButton2Click);
    EXPECT_EQ(desktop.openedFiles, QStringList{form.gameFile("msg.txt")});
}

// The developer's request that the service make its tables: its button shows only with the
// developer marker, and its answer is not read.
TEST_F(Login, TheTableCreationButtonIsTheDevelopersOnly)
{
    answer("/db_create.php", "ok");
    form2.run(&TForm2::open_iniClick);
    EXPECT_FALSE(l.db_create_button);

    QFile(form.gameFile("1.txt")).open(QIODevice::WriteOnly);
    // The button's visibility is set in the open step, so a marker made afterwards shows only when
    // that step runs again.
    form2.run(&TForm2::open_iniClick);
    EXPECT_TRUE(l.db_create_button);
    desktop.messages.clear();
    form2.run(&TForm2::db_create_buttonClick);
    // One empty entry means exactly one request, sent without a query.
    EXPECT_EQ(queries("/db_create.php"), QStringList{QString()});
    EXPECT_TRUE(desktop.messages.empty());
}

// The first half checks that masking is the inverse of the box, in both directions. The second
// checks that editing the id discards the result of an earlier id check.
TEST_F(Login, ShowPasswordAndIdEditsMoveTheirStates)
{
    form2.setCheckBox2(true);
    EXPECT_FALSE(l.passwordsMasked);
    form2.setCheckBox2(false);
    EXPECT_TRUE(l.passwordsMasked);

    // All three start at the opposite of what is expected, so the checks pass only if the edit
    // itself changes them.
    l.id_check_button = false;
    l.Join_member = false;
    l.id_check_buttonHint = QStringLiteral("ok");
    form2.setMyid1(QStringLiteral("another@example.com"));
    EXPECT_TRUE(l.id_check_button);
    EXPECT_TRUE(l.Join_member);
    EXPECT_EQ(l.id_check_buttonHint, QStringLiteral("no"));
}

TEST_F(Login, WindowIsCentredOnTheScreen)
{
    // Odd sizes pin down the rounding: each half is cut to a whole number before subtracting,
    // which gives 960 - 331 = 629 for Left and 540 - 186 = 354 for Top.
    desktop.screen = QSize(1921, 1081);
    form2.FormCreate();
    EXPECT_EQ(l.Left, 1921 / 2 - 662 / 2);
    EXPECT_EQ(l.Top, 1081 / 2 - 373 / 2);
}

}  // namespace

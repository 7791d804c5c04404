/*
 * Drives the main window's handlers through the fixture and checks what they leave in the shared
 * state `s` and in the fake desktop, which records messages, opened addresses and the end of the
 * process. Answers, screen sizes and login windows are put in place before FormShow, because it
 * consults them while it runs. The start-up tests follow the path from login window to game mode
 * question to an open or closed betting table, including the repair of a half-finished save. The
 * shutdown tests call the exit, close and destroy handlers one at a time.
 */
#include "base/errors.h"
#include "storage/file_io.h"
#include "storage/ini_file.h"
#include "table_fixture.h"

#include <QFile>

namespace {

// The message is compared as a whole, so the CRLF breaks and the space before the first option's
// break are part of the expectation.
const QString kQuestion = QStringLiteral(
    "[게임방식 선택]\r\n\r\n1. 새게임출발시- \"Yes\" \r\n2. 이전게임연장시- \"No\"\r\n\r\n둘중 하나를 선택하세요!");

// A login window that records what the main window asked of it.
class ScriptedLogin : public LoginWindowLink {
public:
    // The counter belongs to the test, because the window itself is handed over in a unique_ptr
    // and the test keeps no handle to it.
    explicit ScriptedLogin(bool leaves, int* leaveCalls) : leaves_(leaves), leaveCalls_(leaveCalls) {}
    void showModal() override {}
    bool out_form2() const override { return leaves_; }
    void SpeedButton2Click() override { ++*leaveCalls_; }

private:
    bool leaves_;
    int* leaveCalls_;
};

using StartUp = TableFixture;

TEST_F(StartUp, AsksTheGameModeQuestionAndGoesFullScreen)
{
    form.FormShow();
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].kind, FakeDesktop::Message::Question);
    EXPECT_EQ(desktop.messages[0].text, kQuestion);
    EXPECT_TRUE(s.fullScreen);
    EXPECT_TRUE(s.Memo2.contains(QStringLiteral("폼1-처음 소스시작")));
    EXPECT_TRUE(s.Memo2.contains(QStringLiteral("폼쇼-카드덮기소스진행")));
}

TEST_F(StartUp, NoOrAClosedBoxContinuesWithBettingOpen)
{
    for (Desktop::Answer answer : {Desktop::Answer::No, Desktop::Answer::Closed}) {
        // These four flags start at the opposite of the expected values, so the second answer
        // cannot pass on what the first one left behind.
        s.autogame1 = false;
        s.autogame11 = true;
        s.Panel2 = false;
        s.guide1 = false;
        desktop.answers = {answer};
        form.FormShow();
        EXPECT_TRUE(s.guide1);
        EXPECT_EQ(s.guide2, QStringLiteral("배팅타임- 배팅하세요!"));
        EXPECT_TRUE(s.autogame1);
        EXPECT_FALSE(s.autogame11);
        EXPECT_TRUE(s.Panel2);
        EXPECT_FALSE(s.Panel44);
    }
}

TEST_F(StartUp, YesStartsANewShoeWithTheCutPanelAndBettingClosed)
{
    // Set beforehand so that the check below proves FormShow cleared it.
    s.last_game = true;
    desktop.answers = {Desktop::Answer::Yes};
    form.FormShow();
    EXPECT_FALSE(s.last_game);
    // 416 cards are eight decks of 52.
    EXPECT_EQ(s.ListBox3.size(), 416);
    EXPECT_TRUE(s.Panel44);
    EXPECT_FALSE(s.autogame1);
    EXPECT_EQ(s.card1, 0);
    EXPECT_EQ(s.Ptotal, 0);
}

// The bottom region, with three roads and the betting wait, stays on every screen: a smaller
// one draws the table smaller instead.
TEST_F(StartUp, BottomRegionStaysOnEveryScreen)
{
    // 1919 sits one pixel below 1920, so a width threshold at full HD would show up here.
    for (const int width : {1920, 1919, 2560, 1280}) {
        // Raised again for each width, so a panel hidden at one width does not make the following
        // widths fail too.
        s.Panel5 = true;
        desktop.screen = {width, 1080};
        form.FormShow();
        EXPECT_TRUE(s.Panel5) << width;
    }
}

TEST_F(StartUp, LeavingTheLoginWindowSkipsTheQuestion)
{
    int leaveCalls = 0;
    form.createLoginWindow = [&] { return std::make_unique<ScriptedLogin>(true, &leaveCalls); };
    form.FormShow();
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_FALSE(s.fullScreen);
    EXPECT_TRUE(s.Memo2.contains(QStringLiteral("form2.out_form2.Checked=true 로 폼쇼에서exit 하여나감 ")));

    // Every later handler of the window stays silent.
    form.FormCloseQuery();
    // The same call hides the button in CloseRequestHidesTheExitButton; here it must stay, because
    // the user left through the login window.
    EXPECT_TRUE(s.SpeedButton3);
    // An address FormClose would otherwise open, so the empty list below shows that the handler
    // returned early.
    s.myurl2 = QStringLiteral("https://tovix.example/bye");
    form.FormClose();
    EXPECT_TRUE(desktop.openedUrls.isEmpty());
    form.FormDestroy();
    // Counted at the very end, so neither FormShow nor the three closing handlers may add a second
    // call.
    EXPECT_EQ(leaveCalls, 1);
}

// A login window that reads the member's id from the settings file when it opens.
class ReadingLogin : public LoginWindowLink {
public:
    ReadingLogin(const QString& settingsFile, QString* seenId) : settingsFile_(settingsFile), seenId_(seenId) {}
    // The file is read when the window is shown, not when it is built, so the id seen is the one
    // on disk at that moment.
    void showModal() override
    {
        *seenId_ = IniFile(settingsFile_, QStringLiteral("dxgets1")).readString(QStringLiteral("id"), QString());
    }
    bool out_form2() const override { return false; }
    void SpeedButton2Click() override {}

private:
    QString settingsFile_;
    QString* seenId_;
};

// A save a crash interrupted after its journal was in place is completed at program start,
// before the login window reads (and later rewrites) the settings file.
TEST_F(StartUp, AnInterruptedSaveIsCompletedBeforeTheLoginWindowOpens)
{
    // ASSERT_TRUE returns from the lambda only, so a file that cannot be opened marks the test as
    // failed but does not stop it. The QFile closes when the lambda ends, which puts the bytes on
    // disk before the window starts.
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile file(form.gameFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const QString temporary = QStringLiteral("ddeffexg.ini.Ab12Cd") + QLatin1String(file_io::kTempSuffix);
    put(QStringLiteral("ddeffexg.ini"), "[dxgets1]\r\nid=old@tovix.kr\r\n");
    put(temporary, "[dxgets1]\r\nid=new@tovix.kr\r\n");
    // One journal entry: the letter W, the temporary file's name and the target's name, separated
    // by tabs and ended by a newline. Completing it replaces the old id with the new one.
    put(QStringLiteral("save.journal"), "W\t" + temporary.toUtf8() + "\tddeffexg.ini\n");

    QString seenId;
    form.createLoginWindow = [&] {
        return std::make_unique<ReadingLogin>(form.gameFile(QStringLiteral("ddeffexg.ini")), &seenId);
    };
    form.FormCreate();
    // The login window reads its id inside this call, so the save has to be completed by then;
    // otherwise seenId would hold the old address.
    form.FormShow();
    EXPECT_EQ(seenId, QStringLiteral("new@tovix.kr"));
    // Journal and temporary file are both gone afterwards, so the next start finds nothing left to
    // complete.
    EXPECT_FALSE(QFile::exists(form.gameFile(QStringLiteral("save.journal"))));
    EXPECT_FALSE(QFile::exists(form.gameFile(temporary)));
}

TEST_F(StartUp, SignedInMemberReachesTheQuestion)
{
    int leaveCalls = 0;
    form.createLoginWindow = [&] { return std::make_unique<ScriptedLogin>(false, &leaveCalls); };
    form.FormShow();
    EXPECT_EQ(desktop.texts(FakeDesktop::Message::Question), QStringList{kQuestion});
    EXPECT_TRUE(s.Memo2.contains(QStringLiteral("폼2...생성")));
    EXPECT_TRUE(s.Memo2.contains(QStringLiteral("폼2 모달폼...생성")));
}

using Shutdown = TableFixture;

TEST_F(Shutdown, ExitButtonReturnsTheBetsSaysGoodbyeAndCloses)
{
    s.mycash = 90000;
    s.b1cash = 10000;
    s.Panel29 = QStringLiteral("10,000");
    form.SpeedButton3Click();
    // The open bet flows back into the cash, 90000 + 10000 = 100000, and both the bet and its
    // label fall to zero.
    EXPECT_EQ(s.mycash, 100000);
    EXPECT_EQ(s.b1cash, 0);
    EXPECT_EQ(s.Panel29, QStringLiteral("0"));
    EXPECT_EQ(desktop.infos(), QStringList{QStringLiteral("게임을 종료합니다.")});
    EXPECT_TRUE(s.closeRequested);
}

TEST_F(Shutdown, HiddenExitButtonClosesWithoutAMessage)
{
    // This is the state FormCloseQuery leaves behind. With the button hidden, the click skips the
    // return of the bet as well as the message, yet still asks for the window to close.
    s.SpeedButton3 = false;
    s.b1cash = 10000;
    form.SpeedButton3Click();
    EXPECT_TRUE(desktop.messages.empty());
    EXPECT_EQ(s.b1cash, 10000);
    EXPECT_TRUE(s.closeRequested);
}

TEST_F(Shutdown, CloseRequestHidesTheExitButton)
{
    form.FormCloseQuery();
    EXPECT_FALSE(s.SpeedButton3);
}

TEST_F(Shutdown, OpensOnlyAWebAddressLongerThanFiveCharacters)
{
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"myurl", false},               // the default placeholder, 5 characters
        {"myurl2", false},              // 6 characters but no web address
        {"file:///etc/passwd", false},  // only the browser's own schemes leave the program
        {"https://tovix.example/thanks", true},
        {"http://x.kr", true},
    };
    for (const auto& c : cases) {
        // The fake desktop collects addresses across calls, so it is emptied for the size check to
        // count this case alone.
        desktop.openedUrls.clear();
        s.myurl2 = QString::fromLatin1(c.url);
        form.FormClose();
        EXPECT_EQ(desktop.openedUrls.size(), c.opened ? 1 : 0) << c.url;
    }
}

TEST_F(Shutdown, DestroyStopsBothTimersAndEndsTheProcess)
{
    form.FormDestroy();
    EXPECT_FALSE(s.Timer1.enabled);
    EXPECT_EQ(s.Timer1.interval, 0);
    EXPECT_FALSE(s.Timer2.enabled);
    EXPECT_EQ(s.Timer2.interval, 0);
    EXPECT_TRUE(desktop.processEnded);
}

TEST_F(Shutdown, DoubleClickHidesTheHeader)
{
    form.Panel41DblClick();
    EXPECT_FALSE(s.Panel41);
}

TEST_F(StartUp, ErrorsOfAHandlerGoToTheErrorReport)
{
    // run has to catch the exception itself: one that got out would fail the test before the error
    // list is looked at.
    form.run([] { throw TovixError(QStringLiteral("boom")); });
    EXPECT_EQ(desktop.errors(), QStringList{QStringLiteral("boom")});
}

}  // namespace

#include "platform/hotkeys.h"
#include "storage/list_file.h"
#include "table_fixture.h"

#include <QFile>

#include <functional>
#include <map>
#include <vector>

namespace {

// Hotkeys of a desktop that grants every combination no one else holds; a test presses them.
class FakeHotkeys : public Hotkeys {
public:
    struct Call {
        bool registered;
        quint16 id;
        int key;
    };

    Reach reach() const override { return Reach::SystemWide; }
    bool registerHotKey(quint16 id, int functionKey) override
    {
        calls.push_back({true, id, functionKey});
        if (heldElsewhere.count(functionKey))
            return false;
        held[functionKey] = id;
        return true;
    }
    bool unregisterHotKey(quint16 id) override
    {
        calls.push_back({false, id, 0});
        return std::erase_if(held, [id](const auto& entry) { return entry.second == id; }) > 0;
    }

    // The key reaches the main window when it holds Ctrl+F<key>; false when it went elsewhere.
    bool press(int key)
    {
        if (!held.count(key))
            return false;
        deliver(7, held[key]);
        return true;
    }

    std::vector<Call> calls;
    std::map<int, quint16> held;  // function key -> identifier
    std::map<int, bool> heldElsewhere;
};

class Hotkeys_ : public TableFixture {
protected:
    Hotkeys_() { form.hotkeys = &hotkeys; }

    // Program start as far as the hotkeys act: created, shown, the game continued.
    void start()
    {
        form.FormCreate();
        desktop.answers = {Desktop::Answer::No};
        form.FormShow();
    }

    FakeHotkeys hotkeys;
};

const std::vector<int> kRegistrationOrder{1, 2, 3, 4, 5, 6, 8};

TEST_F(Hotkeys_, FormCreateHoldsCtrlF1ToF6AndF8InOrderAndFormDestroyLetsThemGo)
{
    form.FormCreate();
    std::vector<int> keys;
    std::map<quint16, int> keyOfId;
    for (const auto& call : hotkeys.calls) {
        ASSERT_TRUE(call.registered);
        keys.push_back(call.key);
        keyOfId[call.id] = call.key;
        EXPECT_GE(call.id, 0xC000) << "an atom's value";
    }
    EXPECT_EQ(keys, kRegistrationOrder);
    EXPECT_EQ(keyOfId.size(), 7u) << "seven distinct identifiers";
    EXPECT_EQ(hotkeys.held.count(7), 0u) << "Ctrl+F7 is left to other applications";

    hotkeys.calls.clear();
    form.FormDestroy();
    ASSERT_EQ(hotkeys.calls.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_FALSE(hotkeys.calls[i].registered);
        EXPECT_EQ(keyOfId[hotkeys.calls[i].id], kRegistrationOrder[i]) << "released in the same order";
    }
    EXPECT_TRUE(hotkeys.held.empty());
    EXPECT_FALSE(hotkeys.press(1));
}

TEST_F(Hotkeys_, EachCombinationRunsItsActionAndTheMessageLoopOnce)
{
    start();
    // Player, Banker, super 6 (a Banker mark), tie (the side stays).
    const std::pair<int, qint32> cases[] = {{1, 1}, {2, 0}, {3, 0}, {4, 0}};
    for (const auto& [key, side] : cases) {
        const int loopsBefore = desktop.messageLoops;
        const qsizetype marks = s.mainbox.size();
        ASSERT_TRUE(hotkeys.press(key));
        EXPECT_EQ(s.RG1, side) << "Ctrl+F" << key;
        EXPECT_EQ(s.mainbox.size(), marks + 1) << "Ctrl+F" << key;
        EXPECT_GT(desktop.messageLoops, loopsBefore);
    }
    EXPECT_TRUE(desktop.errors().isEmpty());
}

TEST_F(Hotkeys_, CtrlF5AndF6AreHeldButChangeNothing)
{
    start();
    ASSERT_TRUE(hotkeys.press(1));
    const QStringList mainbox = s.mainbox, mainbox2 = s.mainbox2;
    const qint32 side = s.RG1, marks = s.SpinEdit4;
    const int loopsBefore = desktop.messageLoops;
    for (int key : {5, 6}) {
        EXPECT_TRUE(hotkeys.press(key)) << "taken from other applications";
    }
    EXPECT_EQ(s.mainbox, mainbox);
    EXPECT_EQ(s.mainbox2, mainbox2);
    EXPECT_EQ(s.RG1, side);
    EXPECT_EQ(s.SpinEdit4, marks);
    EXPECT_EQ(desktop.messageLoops, loopsBefore) << "no action, no message loop";
}

TEST_F(Hotkeys_, TheHookPassesEveryMessageOnToTheHandlerItReplaced)
{
    std::vector<unsigned> passedOn;
    hotkeys.setMessageHandler([&](quintptr, unsigned Msg, quintptr, qintptr) {
        passedOn.push_back(Msg);
        return qintptr(42);
    });
    start();
    EXPECT_EQ(form.MsgProc(7, 0x000F, 0, 0), 42) << "any other message";
    EXPECT_TRUE(hotkeys.press(2));
    EXPECT_EQ(passedOn, (std::vector<unsigned>{0x000F, WM_HOTKEY}));
    EXPECT_EQ(s.mainbox.size(), 1);
    // An identifier that is none of ours does nothing but is passed on as well.
    EXPECT_EQ(form.MsgProc(7, WM_HOTKEY, 0x1234, 0), 42);
    EXPECT_EQ(s.mainbox.size(), 1);

    form.FormDestroy();
    passedOn.clear();
    EXPECT_EQ(hotkeys.setMessageHandler({})(0, WM_HOTKEY, 1, 0), 42) << "the old handler is back";
}

TEST_F(Hotkeys_, ACombinationHeldElsewhereIsPassedOverWithoutAnError)
{
    hotkeys.heldElsewhere = {{1, true}, {8, true}};
    start();
    EXPECT_FALSE(hotkeys.press(1));
    EXPECT_TRUE(hotkeys.press(2));
    EXPECT_EQ(s.mainbox.size(), 1);
    EXPECT_EQ(desktop.messages.size(), 1u) << "the game-mode question alone";
}

TEST_F(Hotkeys_, NoHotkeysWithoutAWindowSystem)
{
    form.hotkeys = nullptr;
    form.FormCreate();
    form.FormDestroy();
    EXPECT_TRUE(hotkeys.calls.empty());
    EXPECT_TRUE(desktop.errors().isEmpty());
}

TEST_F(Hotkeys_, APressDuringTheDealsPausesRunsBetweenItsStepsAndEveryStepRunsOnce)
{
    start();
    for (int i = 0; i < 40; ++i)
        for (int code : {13, 24, 35, 102, 41, 27, 30, 16, 203, 38})
            s.ListBox3.append(QString::number(code));
    s.SpinEdit6 = 60;
    s.cash5 = QStringLiteral("60");
    s.autogame1 = true;
    s.Panel2 = true;
    s.gameListBox.clear();
    const qsizetype shoe = s.ListBox3.size();

    // Ctrl+F1 in every pause of the coup, each with a tick of the same count arriving too.
    int presses = 0;
    desktop.duringEveryPause = [&] {
        if (s.timer_i_num == 0 || presses >= 12)
            return;
        ++presses;
        hotkeys.press(1);
        const QString count = s.cash5;
        form.Timer1Timer();
        s.cash5 = count;
    };
    for (int tick = 0; tick < 60 + 16; ++tick)
        form.Timer1Timer();
    desktop.duringEveryPause = nullptr;

    EXPECT_GT(presses, 0);
    EXPECT_TRUE(desktop.errors().isEmpty()) << desktop.errors().join('\n').toStdString();
    EXPECT_EQ(s.gameListBox.size(), 1) << "one coup announced once";
    const qsizetype used = shoe - s.ListBox3.size();
    EXPECT_GE(used, 4);
    EXPECT_LE(used, 6) << "one coup dealt once";
    EXPECT_EQ(s.mainbox.size(), presses + 1) << "every press marked, and the coup's own entry";
}

// A login window that presses keys while it is up, as another application's user might.
class PressingLogin : public LoginWindowLink {
public:
    explicit PressingLogin(std::function<void()> whileUp) : whileUp_(std::move(whileUp)) {}
    void showModal() override { whileUp_(); }
    bool out_form2() const override { return false; }
    void SpeedButton2Click() override {}

private:
    std::function<void()> whileUp_;
};

// Forty times ten cards, enough for many coups.
void fill_shoe(TableState& s)
{
    s.ListBox3.clear();
    for (int i = 0; i < 40; ++i)
        for (int code : {13, 24, 35, 102, 41, 27, 30, 16, 203, 38})
            s.ListBox3.append(QString::number(code));
}

TEST_F(Hotkeys_, DoNothingUntilTheGameModeIsChosen)
{
    s.gameListBox = {QStringLiteral("B")};
    form.savefClick();
    s.gameListBox.clear();

    // Ctrl+F8 and Ctrl+F1 from another application while the login window and then the
    // game-mode question are up.
    int presses = 0;
    bool pressing = false;
    const auto pressBoth = [&] {
        // A press inside the action of another one adds nothing.
        if (pressing || presses >= 6)
            return;
        pressing = true;
        presses += hotkeys.press(8) + hotkeys.press(1);
        pressing = false;
    };
    form.createLoginWindow = [&] { return std::make_unique<PressingLogin>(pressBoth); };
    desktop.duringEveryMessageLoop = [&] {
        if (desktop.texts(FakeDesktop::Message::Question).isEmpty())
            pressBoth();
    };
    form.FormCreate();
    desktop.answers = {Desktop::Answer::No};
    form.FormShow();
    desktop.duringEveryMessageLoop = nullptr;

    EXPECT_GE(presses, 4) << "the keys reached the window";
    EXPECT_EQ(s.gameListBox, QStringList{QStringLiteral("B")}) << "the saved game was continued";
    EXPECT_EQ(list_file::read(form.gameFile(QStringLiteral("gLB.vx"))), QStringList{QStringLiteral("B")});
    EXPECT_TRUE(s.mainbox.isEmpty()) << "no mark";

    // From the choice on they act.
    ASSERT_TRUE(hotkeys.press(1));
    EXPECT_EQ(s.mainbox.size(), 1);
}

// Ctrl+F8 pressed (with key repeat) while the coup's save is under way waits for the save,
// then resets the table and the shoe as at any other time.
TEST_F(Hotkeys_, CtrlF8DuringTheSaveOfACoupRunsAfterIt)
{
    start();
    fill_shoe(s);
    form.savefClick();  // the previous save holds the whole shoe
    form.Button1Click();
    ASSERT_NE(s.card1, 0);

    int presses = 0;
    s.Edit1 = QStringLiteral("not saved yet");
    desktop.duringEveryMessageLoop = [&] {
        // Only inside the save, which writes Edit1 first.
        if (s.Edit1 == QStringLiteral("not saved yet") || presses >= 2)
            return;
        ++presses;
        hotkeys.press(8);
    };
    form.Button18Click();
    desktop.duringEveryMessageLoop = nullptr;

    ASSERT_EQ(presses, 2);
    EXPECT_TRUE(desktop.errors().isEmpty()) << desktop.errors().join('\n').toStdString();
    EXPECT_TRUE(s.ListBox3.isEmpty()) << "no card of the shoe comes back to be dealt again";
    EXPECT_FALSE(QFile::exists(form.gameFile(QStringLiteral("3tx.vx"))));
    EXPECT_TRUE(s.gameListBox.isEmpty());
    EXPECT_EQ(list_file::read(form.gameFile(QStringLiteral("gLB.vx"))), QStringList{});
    EXPECT_FALSE(QFile::exists(form.gameFile(QStringLiteral("save.journal"))));
}

// A reset between the deal and the announcement leaves no coup to announce: no tie is logged,
// entered on the road, recorded or saved.
TEST_F(Hotkeys_, CtrlF8BetweenTheDealAndTheAnnouncementRecordsNoCoup)
{
    start();
    fill_shoe(s);
    form.Button1Click();
    ASSERT_NE(s.card1, 0);
    ASSERT_TRUE(hotkeys.press(8));
    const qsizetype logLines = s.ListBox5.size();

    form.Button18Click();
    EXPECT_TRUE(s.gameListBox.isEmpty());
    EXPECT_TRUE(s.mainbox.isEmpty());
    EXPECT_TRUE(s.mycashListBox.isEmpty());
    EXPECT_EQ(s.ListBox5.size(), logLines);
    EXPECT_FALSE(QFile::exists(form.gameFile(QStringLiteral("fdeffexg.ini"))));
    EXPECT_TRUE(desktop.errors().isEmpty());
}

}  // namespace

// Ctrl+F1..F8 pressed while another X client has the focus, through the real X server.
#include "gui_harness.h"

#include "platform/program_folder.h"
#include "roads/road_fields.h"
#include "roads/run_placement.h"

#include <QProcess>
#include <QShortcut>
#include <QTest>

namespace {

// The helper X client of the tests, in its own process, read line by line.
class XClient {
public:
    explicit XClient(const QStringList& arguments)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(qEnvironmentVariable("TOVIX_X_CLIENT"), arguments);
    }
    ~XClient()
    {
        process_.kill();
        process_.waitForFinished();
    }

    // Waits for a line that starts with `start`; false after `ms`.
    bool waitFor(const QString& start, int ms = 10000)
    {
        return wait_until([&] { return !linesStarting(start).isEmpty(); }, ms);
    }
    QStringList linesStarting(const QString& start)
    {
        while (process_.canReadLine())
            lines_.append(QString::fromUtf8(process_.readLine()).trimmed());
        QStringList found;
        for (const QString& line : lines_)
            if (line.startsWith(start))
                found.append(line);
        return found;
    }

private:
    QProcess process_;
    QStringList lines_;
};

// Keys typed through the X server, as a keyboard would: grabs and focus decide who gets them.
void type_keys(const QStringList& keys)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys);
    ASSERT_TRUE(xdotool.waitForFinished(10000));
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

// A login window that stays: its leave operation would end the test process.
class StayingLogin : public LoginWindowLink {
public:
    void showModal() override {}
    bool out_form2() const override { return false; }
    void SpeedButton2Click() override {}
};

class GlobalHotkeys : public ProgramFixture {
protected:
    // Waits until the main road holds `marks` marks.
    bool marksReach(qsizetype marks)
    {
        return wait_until([&] { return state().mainbox.size() == marks; });
    }
};

TEST_F(GlobalHotkeys, ReachTheTableWhileAnotherClientHasTheFocusAndAreLetGoAtTheEnd)
{
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    ASSERT_EQ(program->hotkeys->reach(), Hotkeys::Reach::SystemWide);
    holdRoundCycle();
    XClient other({QStringLiteral("focus")});
    ASSERT_TRUE(other.waitFor(QStringLiteral("ready")));

    type_keys({QStringLiteral("ctrl+F1")});
    ASSERT_TRUE(marksReach(1));
    EXPECT_EQ(state().RG1, 1) << "a Player mark";
    // With Caps Lock and with Num Lock on as well.
    type_keys({QStringLiteral("Caps_Lock"), QStringLiteral("ctrl+F2"), QStringLiteral("Caps_Lock")});
    ASSERT_TRUE(marksReach(2));
    EXPECT_EQ(state().RG1, 0) << "a Banker mark";
    type_keys({QStringLiteral("Num_Lock"), QStringLiteral("ctrl+F4"), QStringLiteral("Num_Lock")});
    ASSERT_TRUE(marksReach(3));

    // Ctrl+F5 and F6 reach no one; Ctrl+F7 reaches the client with the focus.
    const QStringList mainbox = state().mainbox, mainbox2 = state().mainbox2;
    type_keys({QStringLiteral("ctrl+F5"), QStringLiteral("ctrl+F6"), QStringLiteral("ctrl+F7")});
    ASSERT_TRUE(other.waitFor(QStringLiteral("press F7 ctrl")));
    QTest::qWait(300);
    EXPECT_EQ(other.linesStarting(QStringLiteral("press F")), QStringList{QStringLiteral("press F7 ctrl")});
    EXPECT_EQ(state().mainbox, mainbox);
    EXPECT_EQ(state().mainbox2, mainbox2);

    // Ctrl+F8 resets the table: the main road starts again and the shoe is empty; the marks'
    // coordinate lines stay in memory, as a reset leaves them.
    ASSERT_NE(load_cursor(state(), kMainRoadCursor), RoadCursor{});
    type_keys({QStringLiteral("ctrl+F8")});
    ASSERT_TRUE(wait_until([&] { return load_cursor(state(), kMainRoadCursor) == RoadCursor{}; }));
    EXPECT_EQ(state().RG1, 0);
    EXPECT_TRUE(state().ListBox3.isEmpty());
    EXPECT_EQ(state().mainbox.size(), 3);

    program->form.Form2 = std::make_unique<StayingLogin>();
    program->window.close();
    ASSERT_TRUE(wait_until([this] { return !program->window.isVisible(); }));
    XClient next({QStringLiteral("grab"), QStringLiteral("1,2,3,4,5,6,8")});
    ASSERT_TRUE(next.waitFor(QStringLiteral("ready")));
    EXPECT_EQ(next.linesStarting(QStringLiteral("grabbed")), QStringList{QStringLiteral("grabbed 1 2 3 4 5 6 8")});
    EXPECT_TRUE(answerer->others.isEmpty()) << answerer->others.join('\n').toStdString();
}

TEST_F(GlobalHotkeys, ACombinationAnotherClientHoldsStaysItsAndTheRestWork)
{
    XClient holder({QStringLiteral("grab"), QStringLiteral("1")});
    ASSERT_TRUE(holder.waitFor(QStringLiteral("ready")));
    ASSERT_EQ(holder.linesStarting(QStringLiteral("grabbed")), QStringList{QStringLiteral("grabbed 1")});
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    holdRoundCycle();

    type_keys({QStringLiteral("ctrl+F1")});
    ASSERT_TRUE(holder.waitFor(QStringLiteral("press F1 ctrl")));
    type_keys({QStringLiteral("ctrl+F2")});
    ASSERT_TRUE(marksReach(1)) << "Ctrl+F1 was not ours; Ctrl+F2 is";
    EXPECT_EQ(state().RG1, 0);
    EXPECT_TRUE(answerer->others.isEmpty()) << answerer->others.join('\n').toStdString();
}

// Two function keys trade places in the server's keyboard mapping for the life of the object.
class SwappedFunctionKeys {
public:
    SwappedFunctionKeys() { swapped = swap(); }
    ~SwappedFunctionKeys()
    {
        if (swapped)
            swap();
    }
    bool swapped = false;

private:
    static bool swap()
    {
        QProcess client;
        client.start(qEnvironmentVariable("TOVIX_X_CLIENT"), {QStringLiteral("swap"), QStringLiteral("1,12")});
        return client.waitForFinished(10000) && client.exitCode() == 0;
    }
};

TEST_F(GlobalHotkeys, FollowTheirKeysToTheNewKeyCodesAfterAKeyboardLayoutChange)
{
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    holdRoundCycle();
    XClient other({QStringLiteral("focus")});
    ASSERT_TRUE(other.waitFor(QStringLiteral("ready")));

    const SwappedFunctionKeys layout;
    ASSERT_TRUE(layout.swapped);
    // The change reaches the program as an event; a press before it is read misses the grab.
    bool marked = false;
    for (int attempt = 0; attempt < 5 && !marked; ++attempt) {
        type_keys({QStringLiteral("ctrl+F1")});
        marked = wait_until([&] { return state().mainbox.size() == 1; }, 1000);
    }
    EXPECT_TRUE(marked) << "Ctrl+F1 on the key that carries F1 now";
    EXPECT_EQ(state().RG1, 1) << "a Player mark";
    EXPECT_TRUE(answerer->others.isEmpty()) << answerer->others.join('\n').toStdString();
}

TEST_F(GlobalHotkeys, WithoutAnXServerTheyAreShortcutsOfTheMainWindowWithTheSameDispatch)
{
    // A program made while no X server is named: only the main window hears the combinations.
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", "");
    program = std::make_unique<Program>(program_folder());
    program->form.createLoginWindow = {};
    qputenv("DISPLAY", display);
    ASSERT_EQ(program->hotkeys->reach(), Hotkeys::Reach::MainWindowOnly);
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    holdRoundCycle();
    ASSERT_TRUE(activate());

    QTest::keyClick(&program->window, Qt::Key_F1, Qt::ControlModifier);
    ASSERT_TRUE(marksReach(1));
    EXPECT_EQ(state().RG1, 1);
    for (Qt::Key key : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F7})
        QTest::keyClick(&program->window, key, Qt::ControlModifier);
    QTest::keyClick(&program->window, Qt::Key_F2, Qt::ControlModifier);
    ASSERT_TRUE(marksReach(2));
    EXPECT_EQ(state().RG1, 0);

    program->form.Form2 = std::make_unique<StayingLogin>();
    program->window.close();
    ASSERT_TRUE(wait_until([this] { return !program->window.isVisible(); }));
    // The window's own keys (F9, the table's keys) stay; Ctrl+F1..F8 go with the hotkeys.
    for (const QShortcut* shortcut : program->window.findChildren<QShortcut*>()) {
        const QKeyCombination key = shortcut->key()[0];
        const bool hotkey = (key.keyboardModifiers() & Qt::ControlModifier) && key.key() >= Qt::Key_F1 &&
                            key.key() <= Qt::Key_F8;
        EXPECT_FALSE(hotkey) << "released with the window: " << shortcut->key().toString().toStdString();
    }
}

}  // namespace

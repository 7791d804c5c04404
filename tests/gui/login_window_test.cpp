// The login window as the player meets it: a real window under the X server of the test run,
// against a scripted service on loopback.
#include "gui_harness.h"

#include "account/login_window.h"
#include "scripted_server.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

namespace {

// The Qt desktop with the end of the process recorded instead of done: the test process goes on.
class StayingDesktop : public QtDesktop {
public:
    // Reaching this call is what the tests look for, so nothing after it needs to be simulated.
    void endProcess() override { ended = true; }
    bool ended = false;
};

// Every test gets a fresh object of this fixture, with its own scripted service, temporary
// folders, TForm1 and login window. The constructor prepares the replies before a window exists,
// open() shows the window, and the helpers then reach widgets by object name. Results are read
// from the widgets and from the state behind them.
class LoginView : public ::testing::Test {
protected:
    LoginView()
    {
        // Set before the link is built, so that settings come from an empty folder of this test.
        // The variable belongs to the whole process, hence the qunsetenv in the destructor.
        qputenv("TOVIX_CONFIG_FOLDER", config.path().toUtf8());
        // One value per line. The second line is the scripted server's own address, and the last
        // is the version text that the information tab is expected to show.
        server.script("/listbox4.txt", ScriptedServer::text("tovix\n" + server.baseUrl().toStdString() +
                                                            "\nx\n1000\n1000000\n1000000\n0\nversion 1.8\n"));
        server.script("/member_check2.php", ScriptedServer::text("1\n"));
        // The service sends bare digits and the window groups them: 1200000 here is expected as
        // 1,200,000 in number_a. The three amounts differ, so a field filled from the wrong reply
        // would show up.
        server.script("/member_a.php", ScriptedServer::text("1200000\n"));
        server.script("/member_b.php", ScriptedServer::text("20000\n"));
        server.script("/member_c.php", ScriptedServer::text("350000\n"));
        server.script("/member_z.php", ScriptedServer::text("TVX-7Q2M-91KD"));
        server.script("/member_check.php", ScriptedServer::text("0\n"));
        form1.state.home_url = server.baseUrl();
        // Both version texts start out equal; in that state the first test expects version_button
        // and version_guide to be hidden.
        form1.state.version_text = form1.state.version_text2;
        link = std::make_unique<LoginWindowLinkImpl>(desktop, form1);
        desktop.setMainWindow(&link->window);
        // The callback goes through link, so it may run only while link holds a window.
        desktop.setBeforeMessages([this] { link->window.sync(); });
        // A modal box would otherwise wait for a player who is not there. Tests read the texts of
        // the boxes from the others list.
        answerer = std::make_unique<ModalAnswerer>(QMessageBox::Ok);
    }
    ~LoginView() override
    {
        // The callback uses link, so it has to go before link.reset(). The window is then
        // destroyed while the answerer, form1 and desktop still exist.
        desktop.setBeforeMessages({});
        link.reset();
        qunsetenv("TOVIX_CONFIG_FOLDER");
    }

    // Shows the window and waits until its open step has run.
    void open()
    {
        link->window.show();
        // ASSERT_TRUE returns from open() alone and not from the calling test, which is why
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(
            wait_until([&] { return form1.state.Memo2.contains(QStringLiteral("폼2--접속기본정보받아오기")); }));
        // Keeps the event loop running a little longer, so that events still queued when the line
        // appeared in Memo2 are delivered before a test looks at the widgets.
        QTest::qWait(50);
    }

    template <typename T = QWidget>
    T* find(const char* name) const
    {
        // Matches both the object name and the type T, at any depth below the window. A miss is
        // recorded as a failure and null is returned; ASSERT_NE cannot be used here because it
        // needs a function returning void.
        T* widget = link->window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // QTest clicks the middle of the widget, so a button on another tab page needs that page
    // selected first.
    void click(const char* name) const { QTest::mouseClick(find(name), Qt::LeftButton); }
    void screenshot(const QString& file) const
    {
        // Unset or empty means no pictures. The folder has to exist already, since save() creates
        // none.
        const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOTS");
        if (!dir.isEmpty())
            link->window.grab().save(QDir(dir).filePath(file));
    }
    // Types into a field as the player does, then Enter when asked.
    void type(const char* name, const QString& text)
    {
        auto* edit = find<QLineEdit>(name);
        edit->setFocus();
        // With the old text selected, the first key replaces it. No Enter is sent here: a test
        // that wants one sends it itself.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Members are constructed in the order they are declared, so this one must stay above form1.
    struct AppFirst {
        AppFirst() { ensure_gui_app(); }
    } app;  // the table state paints its artwork, which needs the application
    QTemporaryDir folder;
    QTemporaryDir config;
    ScriptedServer server;
    StayingDesktop desktop;
    // Takes desktop and the path of folder, so both have to be declared above it.
    TForm1 form1{desktop, folder.path()};
    std::unique_ptr<LoginWindowLinkImpl> link;
    std::unique_ptr<ModalAnswerer> answerer;
};

TEST_F(LoginView, OpensBorderlessCentredWithItsControls)
{
    ASSERT_NO_FATAL_FAILURE(open());
    LoginWindow& window = link->window;
    EXPECT_EQ(window.size(), QSize(662, 373));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    const QRect screen = window.screen()->geometry();
    // Each half is rounded down before the subtraction. On a 1920 x 1080 screen this gives x = 960
    // - 331 = 629 and y = 540 - 186 = 354, while (1080 - 373) / 2 would give 353.
    EXPECT_EQ(window.pos(), QPoint(screen.width() / 2 - 331, screen.height() / 2 - 373 / 2));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("토빅스 로그인 및 개인지갑"));

    auto* tabs = find<QTabWidget>("PageControl1");
    ASSERT_EQ(tabs->count(), 4);
    const QString captions[] = {QStringLiteral("로그인 (Log in)"), QStringLiteral("프로그램 안내"),
                                QStringLiteral("내 지갑 송금 내역"), QStringLiteral("내 지갑 수신 내역")};
    // Runs parallel to captions by tab position. The page names do not follow that order:
    // TabSheet2 comes first.
    const char* pages[] = {"TabSheet2", "TabSheet1", "TabSheet3", "TabSheet4"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(tabs->tabText(i), captions[i]);
        EXPECT_EQ(tabs->widget(i)->objectName(), QLatin1String(pages[i]));
    }
    EXPECT_EQ(tabs->currentIndex(), 0);

    const struct {
        const char* name;
        QString caption;
        bool visible;
    } buttons[] = {
        {"login_button", QStringLiteral("로그인"), true},
        {"id_check_button", QStringLiteral("중복검사"), true},
        {"Join_member", QStringLiteral("회원가입하기"), true},
        {"SpeedButton4", QStringLiteral("암호분실/변경 "), true},
        {"SpeedButton2", QStringLiteral("나가기"), true},
        {"version_button", QStringLiteral("최신버전받기"), false},
    };
    for (const auto& b : buttons) {
        auto* button = find<QPushButton>(b.name);
        EXPECT_EQ(button->text(), b.caption) << b.name;
        EXPECT_EQ(button->isVisible(), b.visible) << b.name;
    }
    EXPECT_TRUE(find<QPushButton>("id_check_button")->isFlat());
    EXPECT_EQ(find<QCheckBox>("CheckBox1")->text(), QStringLiteral("암호기억 "));
    EXPECT_EQ(find<QCheckBox>("CheckBox2")->text(), QStringLiteral("암호보기 "));
    EXPECT_EQ(find<QLineEdit>("mypassword1")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(find<QLineEdit>("myid1")->text(), QString());  // the settings file's empty id
    // The id_check_button on the first tab is visible at this point, so these are hidden in their
    // own right and not because of the page.
    for (const char* hidden : {"member_panel", "check_pass_panel", "version_guide"})
        EXPECT_FALSE(find(hidden)->isVisible()) << hidden;
    screenshot(QStringLiteral("login_tab.png"));

    tabs->setCurrentIndex(1);
    QTest::qWait(50);
    // Compares the beginning alone, so the test does not depend on what follows the host in the
    // server's address.
    EXPECT_TRUE(find<QLabel>("Label1")->text().startsWith(QStringLiteral("홈페이지주소: 127.0.0.1")));
    EXPECT_EQ(find<QLabel>("version_text")->text(), QStringLiteral("version 1.8"));
    screenshot(QStringLiteral("login_information_tab.png"));
}

TEST_F(LoginView, SignsInWithEnterAndShowsTheMemberPanel)
{
    ASSERT_NO_FATAL_FAILURE(open());
    type("myid1", QStringLiteral("Player@Tovix.KR"));
    type("mypassword1", QStringLiteral("tovix2026"));
    // Typing sends one key at a time, and none of that may put the password into the Memo2 log.
    // filter() returns the lines that contain it.
    EXPECT_EQ(form1.state.Memo2.filter(QStringLiteral("tovix2026")).size(), 0);
    QTest::keyClick(find("mypassword1"), Qt::Key_Return);
    // Signing in needs replies from the service, which arrive through the event loop, so the panel
    // is waited for.
    ASSERT_TRUE(wait_until([&] { return find("member_panel")->isVisible(); }));
    EXPECT_EQ(find<QLineEdit>("myid1")->text(), QStringLiteral("player@tovix.kr"));
    EXPECT_FALSE(find("myid1")->isEnabled());
    EXPECT_FALSE(find("mypassword1")->isEnabled());
    EXPECT_EQ(find<QPushButton>("login_button")->text(), QStringLiteral("로그아웃"));
    EXPECT_EQ(find<QLineEdit>("number_a")->text(), QStringLiteral("1,200,000"));
    EXPECT_EQ(find<QLineEdit>("number_b")->text(), QStringLiteral("20,000"));
    EXPECT_EQ(find<QLineEdit>("number_c")->text(), QStringLiteral("350,000"));
    EXPECT_EQ(find<QLineEdit>("my_coin_address")->text(), QStringLiteral("TVX-7Q2M-91KD"));
    EXPECT_EQ(find<QPushButton>("SpeedButton7")->toolTip(), QStringLiteral("지갑주소를 클립보드로 복사합니다."));

    // A preset fills the amount and the list shows no selection again.
    auto* presets = find<QComboBox>("ComboBox1");
    presets->setFocus();
    presets->setCurrentIndex(7);
    // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it itself.
    emit presets->activated(7);
    QTest::qWait(20);
    EXPECT_EQ(find<QSpinBox>("send_cash")->value(), 100000000);
    EXPECT_EQ(presets->currentIndex(), -1);
    screenshot(QStringLiteral("login_member_panel.png"));

    // The same button now signs out, as its changed caption says.
    click("login_button");
    ASSERT_TRUE(wait_until([&] { return !find("member_panel")->isVisible(); }));
    EXPECT_TRUE(find("myid1")->isEnabled());
}

// The window is usable from the keyboard alone: it opens in the id field, Tab goes on to the
// password and to 로그인, and Enter signs in.
TEST_F(LoginView, SignsInFromTheKeyboardAlone)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // Focus arrives only once the X server has activated the window, so it is waited for; until
    // then focusWidget() may be null.
    ASSERT_TRUE(wait_until([&] { return QApplication::focusWidget() == find("myid1"); }))
        << "focus in " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "-");
    // Keys go to whatever has the focus, not to a widget found by name, so a wrong focus order
    // makes the test fail.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("player@tovix.kr"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), find("mypassword1"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("tovix2026"));

    // Tab goes on to 로그인 and through the login column in reading order, then back.
    const char* order[] = {"login_button", "id_check_button", "CheckBox1",   "CheckBox2",
                           "Join_member",  "SpeedButton4",    "SpeedButton2"};
    for (const char* name : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), find(name)) << name;
    }
    // Tab may pass other controls before it comes round. The limit of 20 turns a broken order into
    // a failure instead of an endless loop.
    for (int i = 0; i < 20 && QApplication::focusWidget() != find("mypassword1"); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), find("mypassword1")) << "the order closes on itself";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(wait_until([&] { return find("member_panel")->isVisible(); }));
    EXPECT_EQ(find<QLineEdit>("myid1")->text(), QStringLiteral("player@tovix.kr"));
    EXPECT_FALSE(find("db_create_button")->isVisible()) << "no developer marker";

    // Tab reaches 게임실행, and Space starts the game: the window's part ends there.
    for (int i = 0; i < 40 && QApplication::focusWidget() != find("game_run"); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The id and password fields are disabled after signing in, so Tab skips them on the way here.
    ASSERT_EQ(QApplication::focusWidget(), find("game_run"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Needs no wait: QTest delivers the key press and release before it returns, and a button is
    // clicked on the release of Space.
    EXPECT_TRUE(link->form.state.modalEnded) << "게임실행 from the keyboard";
}

TEST_F(LoginView, RegistrationBringsUpTheConfirmationPanel)
{
    ASSERT_NO_FATAL_FAILURE(open());
    type("myid1", QStringLiteral("new@tovix.kr"));
    click("id_check_button");
    // The check is answered by the service, so its message box comes some time after the click.
    ASSERT_TRUE(wait_until([&] { return answerer->others.contains(QStringLiteral("중복체크가 완료되었습니다.")); }));
    EXPECT_FALSE(find("id_check_button")->isVisible());
    type("mypassword1", QStringLiteral("goodpass7"));
    click("Join_member");
    // The first click on Join_member does not finish the registration; it asks for the password a
    // second time.
    ASSERT_TRUE(wait_until([&] { return find("check_pass_panel")->isVisible(); }));
    EXPECT_TRUE(answerer->others.contains(QStringLiteral("암호체크: 암호가 동일한지 체크해주세요.")));
    EXPECT_EQ(find<QLineEdit>("mypassword2")->echoMode(), QLineEdit::Password);
    type("mypassword2", QStringLiteral("goodpass7"));
    // The show-password box unmasks both fields.
    click("CheckBox2");
    ASSERT_TRUE(wait_until([&] { return find<QLineEdit>("mypassword2")->echoMode() == QLineEdit::Normal; }));
    EXPECT_EQ(find<QLineEdit>("mypassword1")->echoMode(), QLineEdit::Normal);
    screenshot(QStringLiteral("login_confirmation_panel.png"));
}

TEST_F(LoginView, HistoriesShowTheServicesLines)
{
    // Each line of a reply becomes one row of the list. The line break at the end must not add an
    // empty row: two lines here give a count of 2 below.
    server.script("/bank_send.php",
                  ScriptedServer::text("TVX-AAAA / 250,000 / 2026-12-13\nTVX-BBBB / 10,000 / 2026-12-14\n"));
    server.script("/bank_get.php", ScriptedServer::text("TVX-CCCC / 1,000,000 / 2026-12-12\n"));
    ASSERT_NO_FATAL_FAILURE(open());
    type("myid1", QStringLiteral("player@tovix.kr"));
    type("mypassword1", QStringLiteral("tovix2026"));
    click("login_button");
    ASSERT_TRUE(wait_until([&] { return find("member_panel")->isVisible(); }));
    auto* tabs = find<QTabWidget>("PageControl1");
    const struct {
        int tab;
        const char* button;
        const char* list;
        const char* file;
    } histories[] = {{2, "SpeedButton3", "ListBox1", "login_sent_tab.png"},
                     {3, "SpeedButton5", "ListBox2", "login_received_tab.png"}};
    for (const auto& h : histories) {
        // The button lies on this page and cannot be clicked while another page is in front.
        tabs->setCurrentIndex(h.tab);
        click(h.button);
        ASSERT_TRUE(wait_until([&] { return find<QListWidget>(h.list)->count() > 0; })) << h.list;
        screenshot(QLatin1String(h.file));
    }
    EXPECT_EQ(find<QListWidget>("ListBox1")->count(), 2);
    EXPECT_EQ(find<QListWidget>("ListBox2")->item(0)->text(), QStringLiteral("TVX-CCCC / 1,000,000 / 2026-12-12"));
}

TEST_F(LoginView, AWindowManagersCloseIsLeaving)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // Escape ends nothing.
    QTest::keyClick(&link->window, Qt::Key_Escape);
    // Proving that nothing happens takes some time: a close set off by Escape would have run by
    // the end of this wait.
    QTest::qWait(50);
    EXPECT_TRUE(link->window.isVisible());
    EXPECT_FALSE(link->out_form2());

    // close() delivers the close event before it returns, so the flags and msg.txt are checked at
    // once; the hiding of the window is waited for.
    link->window.close();
    EXPECT_TRUE(link->out_form2());
    EXPECT_TRUE(desktop.ended);
    EXPECT_TRUE(form1.state.closeRequested);
    EXPECT_TRUE(QFile::exists(form1.gameFile(QStringLiteral("msg.txt"))));
    EXPECT_TRUE(wait_until([&] { return !link->window.isVisible(); }));
}

}  // namespace

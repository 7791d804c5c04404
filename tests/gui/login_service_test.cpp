// The login window end to end: the real program under Xvfb against the real tovix-service on
// loopback with a fresh data folder. Each start of the program runs in a child process of its
// own (a start ends its process when the player leaves); the parent owns the service.
#include "gui_harness.h"
#include "loopback.h"

#include "account/login_window.h"
#include "base/number_text.h"
#include "game/coup.h"
#include "game/coup_fields.h"
#include "game/payout.h"
#include "service/requests.h"
#include "service/web_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <deque>

namespace {

// Runs one test executable in two roles, told apart by this environment variable. The parent sets
// up a service with a fresh data folder, then starts its own executable again for each phase,
// filtered to a single LoginServiceChild test. The phases share the game, configuration and
// service folders and must keep their order: the first registers the members and sets the password
// that later ones use. In a child, a script works the login window from inside its modal step
// while helpers answer boxes and prompts. The last fixture needs no parent and lets the game start
// the service itself.
const char* const kChildSwitch = "TOVIX_E2E_CHILD";
const QString kAlpha = QStringLiteral("alpha@tovix.kr");
const QString kBeta = QStringLiteral("beta@tovix.kr");

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// Runs tovix-service with `args`; its standard output.
QString service_tool(const QStringList& args)
{
    QProcess tool;
    tool.start(env("TOVIX_SERVICE"), args);
    // Waits for the command to end, so its changes to the data folder are made before the caller
    // goes on. A tool that cannot start gives an empty string.
    tool.waitForFinished(60000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// One line of `tovix-service member show`, such as "game coins".
QString member_value(const QString& data, const QString& id, const QString& key)
{
    const QString shown = service_tool({"member", "show", "--data", data, "--id", id});
    // The multiline option lets ^ and $ match at each line of the output. The key goes into the
    // pattern as it is, so it must hold no pattern characters. The line "wallet coins: 250000"
    // gives "250000"; a key that is not there gives an empty string, which toInt() turns into 0.
    const QRegularExpression line(QStringLiteral("^%1: (.*)$").arg(key), QRegularExpression::MultilineOption);
    return line.match(shown).captured(1).trimmed();
}

// ---- The parent: the service and the starts of the program -----------------------------------

class ServiceRun {
public:
    // The port is chosen before `init` runs, because the public address given to it must already
    // name the port that start() will listen on.
    ServiceRun()
    {
        port_ = free_loopback_port();
        url_ = QStringLiteral("http://127.0.0.1:%1").arg(port_);
        service_tool({"init", "--data", data(), "--public-url", url_, "--password-cost", "minimum"});
    }
    ~ServiceRun() { stop(); }

    // Returns true once the service has said "listening". The output is gathered over several
    // reads, since the word may arrive in pieces. Twenty seconds without output, or the end of the
    // process, ends the wait with false.
    bool start()
    {
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(env("TOVIX_SERVICE"),
                       {"serve", "--data", data(), "--listen", QStringLiteral("127.0.0.1:%1").arg(port_)});
        QByteArray said;
        while (!said.contains("listening") && process_.waitForReadyRead(20000))
            said += process_.readAll();
        return said.contains("listening");
    }
    // May be called twice: the test stops the service for its last phase and the destructor calls
    // this again, which then does nothing. The service is asked to end first and killed only after
    // ten seconds.
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(10000))
            process_.kill();
    }
    QString data() const { return folder_.filePath(QStringLiteral("service")); }
    const QString& url() const { return url_; }

private:
    // Declared first and so destroyed last: the process object is gone before the folder it works
    // in is removed.
    QTemporaryDir folder_;
    int port_ = 0;
    QString url_;
    QProcess process_;
};

// Splitting on the line feed keeps an empty last entry when the text ends in one, so "a\nb\n"
// gives "a", "b" and "". write_text_lines() joins them back to the same text, and lines nobody
// changed return as they were.
QStringList read_lines(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).split(u'\n');
}

void write_text_lines(const QString& path, const QStringList& lines)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(lines.join(u'\n').toUtf8());
}

// Runs one start of the program in a child process: the test `LoginServiceChild.<phase>`.
// `notes` is a folder where one start leaves what the next start must find.
void run_child(const QString& phase, const ServiceRun& service, const QString& game, const QString& config,
               const QString& notes = {})
{
    QProcess child;
    // Starts from the parent's own environment, so the display and TOVIX_SERVICE reach the child
    // too; the entries below are added to it.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(kChildSwitch), QStringLiteral("1"));
    environment.insert(QStringLiteral("TOVIX_E2E_HOME"), service.url());
    environment.insert(QStringLiteral("TOVIX_E2E_DATA"), service.data());
    environment.insert(QStringLiteral("TOVIX_E2E_GAME"), game);
    environment.insert(QStringLiteral("TOVIX_CONFIG_FOLDER"), config);
    environment.insert(QStringLiteral("TOVIX_E2E_NOTES"), notes);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=LoginServiceChild.") + phase});
    // A failed ASSERT only returns from this function, which is why the callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the phases that build on it.
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool finished = child.waitForFinished(180000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(finished) << phase.toStdString() << "\n" << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code alone is not enough: a run whose test was skipped, or whose filter matched
    // nothing, also ends with 0. This line appears only when the test ran through and passed.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(LoginService, RegisterMoveSendChangePasswordUpdateAndStoppedService)
{
    if (qEnvironmentVariableIsSet(kChildSwitch))
        GTEST_SKIP() << "the parent's half";
    if (env("TOVIX_SERVICE").isEmpty())
        GTEST_SKIP() << "no tovix-service built";
    ensure_gui_app();
    ServiceRun service;
    ASSERT_TRUE(service.start());
    QTemporaryDir game;
    QTemporaryDir config;

    ASSERT_NO_FATAL_FAILURE(run_child(QStringLiteral("FirstStart"), service, game.path(), config.path()));
    // Alpha is granted 3,000,000, moves 1,000,000 to the game, takes 200,000 back and sends
    // 250,000 to beta, which leaves 1,950,000. Beta was granted nothing, so its wallet holds just
    // the amount sent.
    EXPECT_EQ(member_value(service.data(), kAlpha, QStringLiteral("wallet coins")).toInt(),
              3000000 - 1000000 + 200000 - 250000);
    EXPECT_EQ(member_value(service.data(), kBeta, QStringLiteral("wallet coins")).toInt(), 250000);

    // Three coups of a new game, the exit button, then a new start continues that game.
    QTemporaryDir notes;
    // Both phases get the same notes folder: the first writes what the table showed as it left,
    // the second compares the continued table with it.
    ASSERT_NO_FATAL_FAILURE(
        run_child(QStringLiteral("PlayThreeCoupsAndLeave"), service, game.path(), config.path(), notes.path()));
    ASSERT_NO_FATAL_FAILURE(
        run_child(QStringLiteral("ContinueGame"), service, game.path(), config.path(), notes.path()));

    // A newer version in the configuration: game_run takes the update path.
    const QString configuration = QDir(service.data()).filePath(QStringLiteral("listbox4.txt"));
    QStringList lines = read_lines(configuration);
    // The two entries replaced below are the eighth and ninth lines, so a shorter file must end
    // the test here. The service keeps running while its file is rewritten.
    ASSERT_GE(lines.size(), 9);
    lines[7] = QStringLiteral("version 9.9");
    lines[8] = service.url() + QStringLiteral("/download");
    write_text_lines(configuration, lines);
    ASSERT_NO_FATAL_FAILURE(run_child(QStringLiteral("NewerVersion"), service, game.path(), config.path()));

    // This phase comes last because the others need the service. The child still gets the same
    // address, where nothing listens any more.
    service.stop();
    ASSERT_NO_FATAL_FAILURE(run_child(QStringLiteral("ServiceStopped"), service, game.path(), config.path()));
}

// ---- The children: one start of the program each --------------------------------------------

// Answers text prompts from a queue; each entry is made when its prompt comes up.
class PromptAnswerer {
public:
    // A modal prompt blocks the code that opened it but still runs an event loop, so a timer can
    // reach it. Every 50 ms it looks at the active modal widget and leaves anything but a visible
    // QInputDialog alone. With the queue empty a prompt stays open.
    PromptAnswerer()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* prompt = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!prompt || !prompt->isVisible() || entries.empty())
                return;
            titles.append(prompt->windowTitle());
            prompt->setTextValue(entries.front()());
            // The entry leaves the queue before the prompt closes, so the next prompt meets the
            // next entry.
            entries.pop_front();
            prompt->accept();
        });
        timer_.start(50);
    }
    // Functions rather than texts, because the mailed code does not exist yet when the queue is
    // filled.
    std::deque<std::function<QString()>> entries;
    QStringList titles;

private:
    // Declared last and so destroyed first: no timeout can reach the queue or the titles after
    // they are gone.
    QTimer timer_;
};

// Records what the program asks the browser to open.
class BrowserCatcher : public QObject {
    Q_OBJECT
public:
    // QDesktopServices calls the handler by its name, so `open` has to be a slot of a class with
    // Q_OBJECT. That is also why the .moc file is included at the end of this source.
    BrowserCatcher()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    // The handlers are global to the process and would otherwise outlive this object.
    ~BrowserCatcher() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    QStringList opened;

public slots:
    void open(const QUrl& url) { opened.append(url.toString()); }
};

class LoginServiceChild : public ProgramFixture {
protected:
    LoginServiceChild() : ProgramFixture(true)
    {
        // Every start of one run shares the game folder and talks to the parent's service.
        program.reset();
        // Set after the first program is gone and before the next is built, so the new one is made
        // with these values already in force and the two never exist side by side.
        qputenv("TOVIX_GAME_FOLDER", QFile::encodeName(env("TOVIX_E2E_GAME")));
        qputenv("TOVIX_HOME_URL", env("TOVIX_E2E_HOME").toUtf8());
        program = std::make_unique<Program>(env("TOVIX_E2E_GAME"));
    }
    // The constructor has already run by now; a skip here keeps the test body from running. In an
    // ordinary run of the whole executable the phases are therefore skipped, since they need the
    // parent's service and folders.
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(kChildSwitch))
            GTEST_SKIP() << "runs in a child process started by LoginService";
    }

    // Valid only while the login window exists, so it is for use inside the script given to
    // startWithLogin().
    LoginWindow& login() const { return *program->login; }
    template <typename T = QWidget>
    T* widget(const QString& name) const
    {
        // Searches the login window only. Some names exist on the table too: SpeedButton3 lists
        // the sent coins when pressed here, but is the exit button when reached through click(). A
        // missing widget fails the test and gives null.
        T* found = program->login ? program->login->findChild<T*>(name) : nullptr;
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    void press(const QString& name) const { QTest::mouseClick(widget(name), Qt::LeftButton); }
    // Clears the field with keys before typing, so a remembered id or password is replaced and not
    // added to, and the field gets the same events as from a player.
    void type(const QString& name, const QString& text) const
    {
        auto* edit = widget<QLineEdit>(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // The boxes shown since the last call.
    QStringList boxes()
    {
        // With three boxes recorded and two already seen, this gives the third. The count is not
        // reset when startWithLogin() makes a new answerer, so it holds for one start per test.
        QStringList shown = answerer->others.mid(seenBoxes_);
        seenBoxes_ = answerer->others.size();
        return shown;
    }
    bool visible(const QString& name) const { return widget(name)->isVisible(); }

    // Starts the program and runs `script` inside the login window's modal step, once its
    // open step is done. Returns once the modal step is over and the first show went on.
    void startWithLogin(QMessageBox::StandardButton gameMode, const std::function<void()>& script)
    {
        answerer = std::make_unique<ModalAnswerer>(gameMode);
        bool scripted = false;
        MomentCatcher inside(
            [this] {
                // Being visible is not enough: the line in Memo2 marks how far the open step has
                // come, and a script that began earlier would work on a window still being filled.
                return program->login && program->login->isVisible() &&
                       program->form.state.Memo2.contains(QStringLiteral("폼2--접속기본정보받아오기"));
            },
            [&] {
                QTest::qWait(100);
                script();
                // Set even when an ASSERT inside the script failed, since that only leaves the
                // script. The wait below then ends, and the caller's ASSERT_NO_FATAL_FAILURE
                // reports the failure.
                scripted = true;
                // A script that stopped early still ends the modal step, so the test can end.
                if (program->login->isVisible())
                    QTimer::singleShot(0, program->login, [this] { program->login->done(QDialog::Rejected); });
            });
        program->start();
        ASSERT_TRUE(wait_until([&] { return scripted; }, 180000)) << "the login window did not open";
    }

    // Registers a member through the duplicate check and the confirmation panel.
    void registerMember(const QString& id, const QString& password)
    {
        type(QStringLiteral("myid1"), id);
        press(QStringLiteral("id_check_button"));
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("중복체크가 완료되었습니다.")});
        EXPECT_FALSE(visible(QStringLiteral("id_check_button")));
        type(QStringLiteral("mypassword1"), password);
        press(QStringLiteral("Join_member"));
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("암호체크: 암호가 동일한지 체크해주세요.")});
        EXPECT_TRUE(visible(QStringLiteral("check_pass_panel")));
        type(QStringLiteral("mypassword2"), password);
        press(QStringLiteral("Join_member"));
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("성공적으로 회원가입하였습니다.")});
        EXPECT_FALSE(visible(QStringLiteral("Join_member")));
        EXPECT_FALSE(visible(QStringLiteral("check_pass_panel")));
    }

    // Logs in with Return in the password field instead of the button. Success is judged by the
    // member panel; if it stays hidden, the boxes shown since the last call are printed as the
    // reason.
    void logIn(const QString& id, const QString& password)
    {
        type(QStringLiteral("myid1"), id);
        type(QStringLiteral("mypassword1"), password);
        QTest::keyClick(widget(QStringLiteral("mypassword1")), Qt::Key_Return);
        ASSERT_TRUE(visible(QStringLiteral("member_panel"))) << boxes().join(u'|').toStdString();
    }
    // The same button logs in and out, so this must be called only while the member panel shows;
    // without it the press would try to log in.
    void logOut()
    {
        press(QStringLiteral("login_button"));
        ASSERT_FALSE(visible(QStringLiteral("member_panel")));
    }
    // Takes the grouping commas out first: "1,950,000" gives 1950000. Text that is no number gives
    // 0.
    qint32 shownNumber(const QString& name) const { return widget<QLineEdit>(name)->text().remove(u',').toInt(); }
    void amount(qint32 coins) const { widget<QSpinBox>(QStringLiteral("send_cash"))->setValue(coins); }

    // The code of the newest password-change mail in the service's spool.
    static QString mailedCode()
    {
        QDir spool(QDir(env("TOVIX_E2E_DATA")).filePath(QStringLiteral("spool")));
        // Sorting by time puts the newest file first, so codes of earlier mails are passed over.
        // With no mail there, the prompt gets an empty answer.
        const QFileInfoList mails = spool.entryInfoList(QDir::Files, QDir::Time);
        if (mails.isEmpty())
            return {};
        QFile mail(mails.first().filePath());
        mail.open(QIODevice::ReadOnly);
        static const QRegularExpression kCode(QStringLiteral("암호변경코드: (\\d+)"));
        return kCode.match(QString::fromUtf8(mail.readAll())).captured(1);
    }

    // Logs in as alpha and starts the game; returns once the game-mode question is answered
    // and the window has gone full screen, with the round cycle held for the test to pace.
    void startGame(QMessageBox::StandardButton gameMode)
    {
        // This password was set at the end of FirstStart, so the phases that use startGame() must
        // come after it.
        ASSERT_NO_FATAL_FAILURE(startWithLogin(gameMode, [&] {
            logIn(kAlpha, QStringLiteral("alphanew77"));
            press(QStringLiteral("game_run"));
        }));
        EXPECT_FALSE(program->form.Form2->out_form2());
        ASSERT_TRUE(wait_until([&] { return !answerer->questions.isEmpty(); }, 60000)) << "no game-mode question";
        holdRoundCycle();
        // The wait ends only at a width of 1920, so the test needs a screen that wide.
        ASSERT_TRUE(wait_until([&] { return program->window.width() == 1920; }));
    }
    // False for a widget that is not there, unlike visible(), which fails the test. That makes it
    // fit for polling while the table is still being built.
    bool tableShows(const QString& name) const { return find(name) && find(name)->isVisible(); }
    QString label(const QString& name) const
    {
        const auto* shown = find<QLabel>(name);
        return shown ? shown->text() : QString();
    }
    // What the first start saw on the table as it left, for the next start.
    QSettings notes() const
    {
        // QSettings cannot be copied; returning it works because the object is built directly in
        // the caller's variable.
        return QSettings(QDir(env("TOVIX_E2E_NOTES")).filePath(QStringLiteral("table.ini")), QSettings::IniFormat);
    }
    static QString notePath(const QString& file) { return QDir(env("TOVIX_E2E_NOTES")).filePath(file); }
    static QString roadPicture() { return notePath(QStringLiteral("main_road.png")); }

    std::unique_ptr<PromptAnswerer> prompts = std::make_unique<PromptAnswerer>();
    int seenBoxes_ = 0;
};

TEST_F(LoginServiceChild, FirstStart)
{
    const QString data = env("TOVIX_E2E_DATA");
    QString betaAddress;
    ASSERT_NO_FATAL_FAILURE(startWithLogin(QMessageBox::Yes, [&] {
        registerMember(kAlpha, QStringLiteral("alphapass1"));
        saveScreenshot(QStringLiteral("e2e_registered.png"), &login());
        // The same id again is taken.
        type(QStringLiteral("myid1"), kAlpha);
        press(QStringLiteral("id_check_button"));
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("이미 가입되어있는 이메일주소입니다.")});
        registerMember(kBeta, QStringLiteral("betapass22"));

        logIn(kBeta, QStringLiteral("betapass22"));
        betaAddress = widget<QLineEdit>(QStringLiteral("my_coin_address"))->text();
        EXPECT_FALSE(betaAddress.isEmpty());
        logOut();

        // Granted before alpha logs in, so the panel opens with a wallet of exactly 3,000,000 for
        // the sums below.
        service_tool({"member", "grant", "--data", data, "--id", kAlpha, "--wallet", "3000000"});
        // NewerVersion depends on this: it presses the login button without typing anything.
        widget<QCheckBox>(QStringLiteral("CheckBox1"))->setChecked(true);  // remember the password
        // The id was registered in lower case. Another spelling must reach the same member, and
        // the field must then show the registered form.
        logIn(QStringLiteral("ALPHA@Tovix.KR"), QStringLiteral("alphapass1"));
        EXPECT_EQ(widget<QLineEdit>(QStringLiteral("myid1"))->text(), kAlpha);
        // Read and not assumed, as the game coins a new member starts with are not set by this
        // test; only the wallet is.
        const qint32 game = shownNumber(QStringLiteral("number_a"));
        EXPECT_EQ(shownNumber(QStringLiteral("number_c")), 3000000);
        EXPECT_FALSE(program->form.state.level_img.isNull());

        amount(1000000);
        // SpeedButton10 moves coins from the wallet to the game, 3,000,000 down to 2,000,000.
        // SpeedButton11 below moves them back, 2,000,000 up to 2,200,000.
        press(QStringLiteral("SpeedButton10"));
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("성공적으로 변환되었습니다.")});
        EXPECT_EQ(shownNumber(QStringLiteral("number_a")), game + 1000000);
        EXPECT_EQ(shownNumber(QStringLiteral("number_c")), 2000000);
        EXPECT_EQ(widget<QSpinBox>(QStringLiteral("send_cash"))->value(), 0);
        amount(200000);
        press(QStringLiteral("SpeedButton11"));
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("성공적으로 변환되었습니다.")});
        EXPECT_EQ(shownNumber(QStringLiteral("number_c")), 2200000);

        // SpeedButton8 fills in the receiver from the clipboard. The confirming question below
        // must name this address.
        QGuiApplication::clipboard()->setText(betaAddress);
        press(QStringLiteral("SpeedButton8"));
        amount(250000);
        press(QStringLiteral("SpeedButton9"));
        // A transfer shows two boxes, the final question and the result. After it the wallet is
        // 2,200,000 - 250,000 = 1,950,000.
        const QStringList sent = boxes();
        ASSERT_EQ(sent.size(), 2) << sent.join(u'|').toStdString();
        EXPECT_TRUE(sent[0].startsWith(QStringLiteral("[지갑송금 최종확인질문]\r\n수신자지갑주소:") + betaAddress));
        EXPECT_EQ(sent[1], QStringLiteral("성공적으로 송금되었습니다."));
        EXPECT_EQ(shownNumber(QStringLiteral("number_c")), 1950000);
        saveScreenshot(QStringLiteral("e2e_member_panel.png"), &login());

        widget<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(2);
        press(QStringLiteral("SpeedButton3"));
        const QListWidget* sentList = widget<QListWidget>(QStringLiteral("ListBox1"));
        ASSERT_EQ(sentList->count(), 1);
        EXPECT_TRUE(sentList->item(0)->text().contains(betaAddress)) << sentList->item(0)->text().toStdString();
        saveScreenshot(QStringLiteral("e2e_sent_history.png"), &login());
        widget<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(0);
        // Taken before logging out, while the panel still shows alpha's address. Beta's list of
        // received coins must name it as the sender.
        const QString alphaAddress = widget<QLineEdit>(QStringLiteral("my_coin_address"))->text();
        logOut();
        logIn(kBeta, QStringLiteral("betapass22"));
        press(QStringLiteral("SpeedButton5"));
        const QListWidget* received = widget<QListWidget>(QStringLiteral("ListBox2"));
        ASSERT_EQ(received->count(), 1);
        EXPECT_TRUE(received->item(0)->text().contains(alphaAddress)) << received->item(0)->text().toStdString();
        logOut();

        // The password change with the code the service mailed.
        type(QStringLiteral("myid1"), kAlpha);
        // Filled before the press, which does not return until both prompts have been answered:
        // first the code, then the new password.
        prompts->entries = {[] { return mailedCode(); }, [] { return QStringLiteral("alphanew77"); }};
        press(QStringLiteral("SpeedButton4"));
        const QStringList change = boxes();
        ASSERT_EQ(change.size(), 2) << change.join(u'|').toStdString();
        EXPECT_EQ(change[1], QStringLiteral("암호변경이 성공적으로 완료되었습니다."));
        EXPECT_EQ(prompts->titles, (QStringList{QStringLiteral("암호면경1단계"), QStringLiteral("암호면경2단계")}));
        // The old password must be refused now, and the new one must work right after it.
        type(QStringLiteral("mypassword1"), QStringLiteral("alphapass1"));
        QTest::keyClick(widget(QStringLiteral("mypassword1")), Qt::Key_Return);
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("아이디나 비밀번호가 잘못된거 같습니다. 체크요망")});
        logIn(kAlpha, QStringLiteral("alphanew77"));
        press(QStringLiteral("game_run"));
    }));
    EXPECT_FALSE(program->form.Form2->out_form2());
    ASSERT_TRUE(wait_until([&] { return !answerer->questions.isEmpty(); }, 60000)) << "no game-mode question";
    // Nothing secret in the files the window wrote.
    QFile settings(program->form.gameFile(QStringLiteral("ddeffexg.ini")));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("alphanew77"));
    EXPECT_TRUE(program->form.state.Memo2.filter(QStringLiteral("alphanew77")).isEmpty());
}

TEST_F(LoginServiceChild, PlayThreeCoupsAndLeave)
{
    const QString data = env("TOVIX_E2E_DATA");
    ASSERT_NO_FATAL_FAILURE(startGame(QMessageBox::Yes));
    // A reference to the live state: the values read through it below change as the table plays.
    TableState& s = state();
    // The bankroll on the table is the member's game coins at the service.
    EXPECT_EQ(QString::number(s.mycash), member_value(data, kAlpha, QStringLiteral("game coins")));
    ASSERT_TRUE(wait_until([&] { return tableShows(QStringLiteral("Panel44")); }, 30000)) << "no cut panel";
    click(QStringLiteral("BitBtn2"));
    ASSERT_TRUE(wait_until([&] { return tableShows(QStringLiteral("SpeedButton2")); }, 30000)) << "no burn";
    click(QStringLiteral("SpeedButton2"));
    // Panel2 is enabled while bets are open; the loop below uses it to see betting close and open
    // again.
    ASSERT_TRUE(find(QStringLiteral("Panel2"))->isEnabled());
    ASSERT_TRUE(activate()) << "the round cycle runs only while the main window is active";

    // Chips (1,000 and 10,000) and the boxes they go on, and the stakes they make.
    const std::vector<std::pair<std::vector<const char*>, qint64>> plays = {
        {{"SpeedButton5", "Panel30", "Panel30", "SpeedButton4", "Panel34"}, 21000},
        {{"SpeedButton5", "Panel29"}, 10000},
        {{"SpeedButton4", "Panel30", "Panel29", "Panel56"}, 3000},
    };
    QString letters;
    // SpeedButton5 picks the 10,000 chip and SpeedButton4 the 1,000 one; each panel click lays one
    // chip. The first play is two clicks at 10,000 and one at 1,000, so 21,000; the last is three
    // boxes at 1,000, so 3,000.
    for (const auto& [clicks, stakes] : plays) {
        SCOPED_TRACE(letters.size() + 1);
        tick();
        const qint64 before = s.mycash;
        for (const char* name : clicks)
            click(QLatin1String(name));
        // Kept from before the deal, because the returns are worked out from these stakes after
        // the coup is settled.
        const Bets bets = bets_of(s);
        ASSERT_EQ(bets.total(), stakes);
        EXPECT_EQ(s.mycash, before - stakes);
        // The betting wait is counted in ticks here, with two to spare.
        ASSERT_TRUE(tickUntil([&] { return !find(QStringLiteral("Panel2"))->isEnabled(); }, s.SpinEdit6 + 2))
            << "betting did not close";
        ASSERT_TRUE(tickUntil([&] { return tableShows(QStringLiteral("Pwin")); }, 20)) << "no announcement";
        // The service dealt the coup: the table settles the cards it was answered.
        const CoupReturns returns = coup_returns(coup_cards(coup_of(s)), bets);
        const QString letter(QChar::fromLatin1(returns.letter));
        // The list holds the newest result at index 0, so the expected letters are built from the
        // front as well.
        letters.prepend(letter);
        EXPECT_EQ(s.gameListBox.value(0), letter);
        // The stakes left the bankroll when the chips were laid, so the returns are added to what
        // remained. With 21,000 staked and nothing returned, it ends 21,000 lower.
        EXPECT_EQ(s.mycash, before - stakes + returns.total());
        EXPECT_EQ(label(QStringLiteral("cash1")), format_money(s.mycash));
        // The service holds the bankroll the table reached.
        EXPECT_EQ(member_value(data, kAlpha, QStringLiteral("game coins")), QString::number(s.mycash));
        // The next play clicks on the boxes at once, so betting must be open again first.
        ASSERT_TRUE(tickUntil([&] { return find(QStringLiteral("Panel2"))->isEnabled(); }, 4));
    }
    EXPECT_EQ(s.gameListBox.join(QString()), letters);
    EXPECT_FALSE(s.mainbox.isEmpty());

    QSettings table = notes();
    table.setValue(QStringLiteral("mycash"), s.mycash);
    table.setValue(QStringLiteral("records"), s.gameListBox);
    table.setValue(QStringLiteral("mainRoad"), s.mainbox);
    table.setValue(QStringLiteral("sixRowRoad"), s.mainbox2);
    // Writes the file now: the reader is another process, started after this one has ended.
    table.sync();
    ASSERT_TRUE(find(QStringLiteral("DrawGrid1"))->grab().toImage().save(roadPicture()));
    ASSERT_TRUE(s.Image24_29[0].save(notePath(QStringLiteral("indicator.png"))));
    ASSERT_TRUE(s.Image31_36[0].image.save(notePath(QStringLiteral("card.png"))));
    saveScreenshot(QStringLiteral("e2e_table_before_leaving.png"));

    click(QStringLiteral("SpeedButton3"));
    ASSERT_TRUE(wait_until([&] { return program->form.Form2->out_form2(); }, 30000)) << "the exit did not end the run";
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("게임을 종료합니다.")});
    EXPECT_FALSE(program->window.isVisible());
}

TEST_F(LoginServiceChild, ContinueGame)
{
    const QSettings table = notes();
    // Without this check, missing notes would read as 0 and empty lists and the failures below
    // would hide the cause.
    ASSERT_TRUE(table.contains(QStringLiteral("mycash"))) << "the first start left no notes";
    // No continues the saved game; Yes, as in the phase before, begins a new one.
    ASSERT_NO_FATAL_FAILURE(startGame(QMessageBox::No));
    ASSERT_TRUE(activate());
    program->window.sync();
    QTest::qWait(200);
    const TableState& s = state();
    EXPECT_EQ(s.mycash, table.value(QStringLiteral("mycash")).toInt());
    EXPECT_EQ(label(QStringLiteral("cash1")), format_money(s.mycash));
    EXPECT_EQ(QString::number(s.mycash), member_value(env("TOVIX_E2E_DATA"), kAlpha, QStringLiteral("game coins")));
    EXPECT_EQ(s.gameListBox, table.value(QStringLiteral("records")).toStringList());
    EXPECT_EQ(find<QListWidget>(QStringLiteral("gameListBox"))->count(), s.gameListBox.size());
    EXPECT_EQ(s.mainbox, table.value(QStringLiteral("mainRoad")).toStringList());
    EXPECT_EQ(s.mainbox2, table.value(QStringLiteral("sixRowRoad")).toStringList());
    // The main road is painted as it was left.
    const QImage road = find(QStringLiteral("DrawGrid1"))->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(road, QImage(roadPicture()).convertToFormat(QImage::Format_RGB32));
    // The symbols and cards keep their clear grounds and corners.
    const auto argb = [](const QImage& picture) { return picture.convertToFormat(QImage::Format_ARGB32); };
    // Compared with the alpha channel, which the format used for the road would drop, so a lost
    // clear ground shows up as a difference.
    EXPECT_EQ(argb(s.Image24_29[0]), argb(QImage(notePath(QStringLiteral("indicator.png")))));
    EXPECT_EQ(argb(s.Image31_36[0].image), argb(QImage(notePath(QStringLiteral("card.png")))));
    EXPECT_TRUE(find(QStringLiteral("Panel2"))->isEnabled());
    EXPECT_TRUE(boxes().isEmpty());
    saveScreenshot(QStringLiteral("e2e_table_continued.png"));
}

TEST_F(LoginServiceChild, NewerVersion)
{
    // In place before the program starts, so the download address is recorded here and no browser
    // opens.
    BrowserCatcher browser;
    ASSERT_NO_FATAL_FAILURE(startWithLogin(QMessageBox::No, [&] {
        EXPECT_TRUE(visible(QStringLiteral("version_button")));
        EXPECT_TRUE(visible(QStringLiteral("version_guide")));
        saveScreenshot(QStringLiteral("login_version_gate.png"), &login());
        // The remembered id and password of the last start.
        EXPECT_EQ(widget<QLineEdit>(QStringLiteral("myid1"))->text(), kAlpha);
        press(QStringLiteral("login_button"));
        ASSERT_TRUE(visible(QStringLiteral("member_panel"))) << boxes().join(u'|').toStdString();
        press(QStringLiteral("game_run"));
    }));
    // The update path ends the run: out_form2() is true here, while it stays false when a game
    // begins.
    EXPECT_TRUE(program->form.Form2->out_form2());
    const QStringList shown = boxes();
    ASSERT_EQ(shown.size(), 2) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("[새버전 등록안내]")));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("[새버전다운로드 진행안내]")));
    EXPECT_EQ(browser.opened, QStringList{env("TOVIX_E2E_HOME") + QStringLiteral("/download")});
    // Gives a game-mode question that comes late the time to appear before the check that there is
    // none.
    QTest::qWait(300);
    EXPECT_TRUE(answerer->questions.isEmpty());
}

TEST_F(LoginServiceChild, ServiceStopped)
{
    ASSERT_NO_FATAL_FAILURE(startWithLogin(QMessageBox::No, [&] {
        type(QStringLiteral("myid1"), kAlpha);
        type(QStringLiteral("mypassword1"), QStringLiteral("alphanew77"));
        press(QStringLiteral("login_button"));
        const QStringList shown = boxes();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(QStringLiteral("is not a valid integer value"))) << shown[0].toStdString();
        EXPECT_FALSE(shown[0].contains(QStringLiteral("alphanew77")));
        // After the failed login the window must be as before: no member panel, and the button
        // visible with its login text, so the player can try again.
        EXPECT_FALSE(visible(QStringLiteral("member_panel")));
        EXPECT_TRUE(visible(QStringLiteral("login_button")));
        EXPECT_EQ(widget<QPushButton>(QStringLiteral("login_button"))->text(), QStringLiteral("로그인"));
        // Leaves from the login window, which ends the run without a game-mode question.
        press(QStringLiteral("SpeedButton2"));
    }));
    EXPECT_TRUE(program->form.Form2->out_form2());
    QTest::qWait(300);
    EXPECT_TRUE(answerer->questions.isEmpty());
    EXPECT_TRUE(QFile::exists(program->form.gameFile(QStringLiteral("msg.txt"))));
}

// The game started with no service and no TOVIX_HOME_URL, as from the menu after installing it:
// it makes this user's data folder, starts the service, plays on it, and stops it at its end.
// One start, in this process: the player does not leave, so the process goes on.
class LocalServiceFirstStart : public LoginServiceChild {
protected:
    // The base class has already built a program by now, before `settings` existed. It is replaced
    // so that the one under test is made with these settings and a game folder of its own.
    LocalServiceFirstStart() : settings(dataHome.path(), free_loopback_port())
    {
        program.reset();
        program = std::make_unique<Program>(folder.path());
    }
    // Replaces the base check, so this test runs in the ordinary process without the child switch
    // and needs only the service executable.
    void SetUp() override
    {
        if (env("TOVIX_SERVICE").isEmpty())
            GTEST_SKIP() << "no tovix-service built";
    }

    // Must stay ahead of `settings`, whose constructor takes its path; the order also keeps the
    // folder until the settings are gone.
    QTemporaryDir dataHome;
    LocalServiceSettings settings;
};

TEST_F(LocalServiceFirstStart, StartsTheServiceSignsInOnItAndStopsIt)
{
    ASSERT_NO_FATAL_FAILURE(startWithLogin(QMessageBox::Yes, [&] {
        registerMember(kAlpha, QStringLiteral("alphapass1"));
        logIn(kAlpha, QStringLiteral("alphapass1"));
        press(QStringLiteral("game_run"));
    }));
    ASSERT_NE(program->service, nullptr);
    ASSERT_TRUE(wait_until([&] { return !answerer->questions.isEmpty(); }, 60000)) << "no game-mode question";
    EXPECT_TRUE(boxes().isEmpty()) << answerer->others.join(u'|').toStdString();
    EXPECT_EQ(label(QStringLiteral("proname")), QStringLiteral("토빅스 Tovix"));

    // Read now, because the reset below destroys the object that knows it.
    const qint64 service = program->service->processId();
    ASSERT_GT(service, 0);
    program.reset();
    // The entry under /proc goes only when the process has ended and its parent has collected it,
    // so destroying the program must do both.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(service)));
    EXPECT_TRUE(GetWebPage(localServiceUrl() + QStringLiteral("/listbox4.txt")).isEmpty());
    // The member is still found with the service gone: the data folder outlives the run that made
    // it.
    EXPECT_EQ(member_value(settings.dataFolder(), kAlpha, QStringLiteral("id")), kAlpha);
}

}  // namespace

#include "login_service_test.moc"

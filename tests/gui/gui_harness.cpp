/*
 * Runs the real Program inside the test process, with a temporary game folder and a scripted
 * loopback service that it finds through environment variables. Everything is driven from the Qt
 * message loop: ModalAnswerer and MomentCatcher poll by timer, so they also act while a modal box
 * or a long handler runs its own nested loop. ProgramFixture sets the environment before it builds
 * a Program, and startAnswering puts the answerer in place before the program starts. After that a
 * test either lets Timer1 run or holds it and calls tick itself.
 */
#include "gui_harness.h"

#include "platform/program_folder.h"
#include "service/local_service.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <deque>

// answer() compares this text for exact equality, line breaks included. If the program's wording
// differs, the box is recorded in `others` and startAnswering returns false after its 15 seconds.
const QString kGameModeQuestion = QStringLiteral(
    "[게임방식 선택]\r\n\r\n1. 새게임출발시- \"Yes\" \r\n2. 이전게임연장시- \"No\"\r\n\r\n둘중 하나를 "
    "선택하세요!");

void ensure_gui_app()
{
    if (QCoreApplication::instance())
        return;
    // QApplication keeps references to argc and argv, so they must live as long as it does; hence
    // the statics.
    static int argc = 1;
    static char name[] = "gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    // The tests read the Korean interface whatever the machine's locale, unless a test's child
    // process asks for the system's.
    Program::setUpApplication(qEnvironmentVariableIsSet("TOVIX_SYSTEM_LOCALE") ? QLocale::system()
                                                                               : QLocale(QLocale::Korean));
}

bool wait_until(const std::function<bool()>& condition, int ms)
{
    return QTest::qWaitFor(condition, ms);
}

ModalAnswerer::ModalAnswerer(QMessageBox::StandardButton questionAnswer) : questionAnswer_(questionAnswer)
{
    QObject::connect(&timer_, &QTimer::timeout, [this] { answer(); });
    timer_.start(50);
}

ModalAnswerer::~ModalAnswerer() = default;

void ModalAnswerer::answer()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    // Answered one tick after it appeared, so it has been painted and can be seen.
    if (box != seen_) {
        // seen_ is a QPointer and turns null when its box is deleted, so a later box at the same
        // address still counts as new.
        seen_ = box;
        return;
    }
    if (box->text() == kGameModeQuestion) {
        // Grabbed before the click, while the box is still up, and only while `questions` is
        // empty.
        if (questions.isEmpty() && QGuiApplication::primaryScreen())
            questionScreen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        questions.append(box->text());
        box->button(questionAnswer_)->click();
        return;
    }
    others.append(box->text());
    const QList<QAbstractButton*> buttons = box->buttons();
    if (QAbstractButton* yes = box->button(QMessageBox::Yes))
        yes->click();
    else if (buttons.isEmpty())
        box->reject();
    else
        buttons.first()->click();
}

std::string test_configuration(const QString& serviceUrl)
{
    // The address takes the second line and the third is empty, so 1000 stands on the fourth.
    return QStringLiteral("tovix\r\n%1\r\n\r\n1000\r\n1000000\r\n1000000\r\n0\r\nversion 1.8\r\n\r\n문의: tovix\r\n")
        .arg(serviceUrl)
        .toStdString();
}

LocalServiceSettings::LocalServiceSettings(const QString& dataHome, int port, const QByteArray& homeUrl)
    : homeUrl("TOVIX_HOME_URL", homeUrl),
      dataHome("XDG_DATA_HOME", QFile::encodeName(dataHome)),
      port("TOVIX_LOCAL_SERVICE_PORT", QByteArray::number(port)),
      path("PATH",
           QFile::encodeName(QFileInfo(qEnvironmentVariable("TOVIX_SERVICE")).absolutePath()) + ':' + qgetenv("PATH"))
{
}

QString LocalServiceSettings::dataFolder() const
{
    return local_service_data_folder();
}

ProgramFixture::ProgramFixture(bool withLogin) : withLogin_(withLogin)
{
    ensure_gui_app();
    service.script("/time.php", ScriptedServer::text("20261214"));
    service.script("/listbox4.txt", ScriptedServer::text(test_configuration(service.baseUrl())));
    service.script("/point_a.php", ScriptedServer::text("ok"));
    // Set before the Program is made, because program_folder() takes no argument and is called
    // right after.
    qputenv("TOVIX_GAME_FOLDER", QFile::encodeName(folder.path()));
    qputenv("TOVIX_HOME_URL", service.baseUrl().toUtf8());
    program = std::make_unique<Program>(program_folder());
    if (!withLogin)
        program->form.createLoginWindow = {};
}

void ProgramFixture::restart()
{
    // Assigning the new Program directly would build it while the old one still existed, leaving
    // two on the same folder for a moment.
    program.reset();
    answerer.reset();
    program = std::make_unique<Program>(program_folder());
    if (!withLogin_)
        program->form.createLoginWindow = {};
}

ProgramFixture::~ProgramFixture()
{
    // The program goes first, while its answerer, environment, service and folder still exist.
    program.reset();
    answerer.reset();
    qunsetenv("TOVIX_GAME_FOLDER");
    qunsetenv("TOVIX_HOME_URL");
}

bool ProgramFixture::startAnswering(QMessageBox::StandardButton answer)
{
    answerer = std::make_unique<ModalAnswerer>(answer);
    program->start();
    // The first show runs from the message loop; it returns only after the question.
    const bool asked = wait_until([this] { return !answerer->questions.isEmpty(); }, 15000);
    QTest::qWait(100);
    return asked;
}

QRect ProgramFixture::placeOf(const QString& name) const
{
    const QWidget* widget = find(name);
    if (!widget)
        return {};
    return QRect(widget->mapTo(&program->window, QPoint(0, 0)), widget->size());
}

void ProgramFixture::saveScreenshot(const QString& file) const
{
    saveScreenshot(file, &program->window);
}

void ProgramFixture::saveScreenshot(const QString& file, QWidget* widget, const QRect& area) const
{
    const QString dir = qEnvironmentVariable("TOVIX_SCREENSHOTS");
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    // A null `area`, the default, means the whole widget.
    const QRect part = area.isNull() ? widget->rect() : area;
    widget->grab(part).save(QDir(dir).filePath(file));
}

void ProgramFixture::click(const QString& name) const
{
    QWidget* widget = find(name);
    ASSERT_NE(widget, nullptr) << name.toStdString();
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void ProgramFixture::holdRoundCycle()
{
    state().Timer1.enabled = false;
    program->window.sync();
}

bool ProgramFixture::activate()
{
    program->window.activateWindow();
    return wait_until([this] { return QApplication::activeWindow() == &program->window; });
}

void ProgramFixture::tick()
{
    program->form.run(&TForm1::Timer1Timer);
    program->window.sync();
    if (tickPaintMs > 0)
        QTest::qWait(tickPaintMs);
}

bool ProgramFixture::tickUntil(const std::function<bool()>& condition, int ticks)
{
    // The condition is tested before each tick and once more for the result, so it must be
    // repeatable. If it already holds, no tick runs; with `ticks` 3 and a condition that never
    // holds, it is tested four times.
    for (int i = 0; i < ticks && !condition(); ++i)
        tick();
    return condition();
}

MomentCatcher::MomentCatcher(std::function<bool()> condition, std::function<void()> action)
    : condition_(std::move(condition)), action_(std::move(action))
{
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (!condition_())
            return;
        // Stopped before the action, which may run the message loop itself: another timeout there
        // would start the action again.
        timer_.stop();
        caught_ = true;
        action_();
    });
    // The condition is sampled every 20 ms, so a state that passes faster can be missed.
    timer_.start(20);
}

Coup next_coup(const QStringList& shoe)
{
    std::deque<int> cards;
    for (const QString& line : shoe)
        cards.push_back(line.toInt());
    Coup coup;
    deal_coup(
        [&] {
            const int code = cards.front();
            cards.pop_front();
            return code;
        },
        coup);
    return coup;
}

void play_coups_in(const QString& folder, int coups)
{
    QProcess sim;
    sim.start(
        qEnvironmentVariable("TOVIX_SIM"),
        {QStringLiteral("play"), QStringLiteral("--folder"), folder, QStringLiteral("--new"), QStringLiteral("--coups"),
         QString::number(coups), QStringLiteral("--bankroll"), QStringLiteral("3000000"), QStringLiteral("--bet"),
         QStringLiteral("banker:20000"), QStringLiteral("--bet"), QStringLiteral("player_pair:1000")});
    // Also false when the simulator could not be started. A failed ASSERT leaves only this
    // function, and the calling test goes on.
    ASSERT_TRUE(sim.waitForFinished(600000));
    ASSERT_EQ(sim.exitCode(), 0) << sim.readAllStandardError().toStdString();
}

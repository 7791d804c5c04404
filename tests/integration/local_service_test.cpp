// `tovix-sim play` without --bankroll and without TOVIX_HOME_URL starts this user's local
// service as the game does, with the real tovix-service.
#include "loopback.h"
#include "table_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct SimRun {
    int status = -1;
    QJsonObject json;
    QString err;
};

// A file that is missing or cannot be opened reads as empty, so a test that needs it asserts on
// the content.
QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// GoogleTest builds a new fixture for each test, so folders, port and environment are not shared
// between tests. Within one test, repeated play() calls share them, which is how a second start
// meets the data of the first.
class LocalPlay : public ::testing::Test {
protected:
    LocalPlay()
    {
        ensure_qt_app();
        // An address inherited from the shell that runs the tests would otherwise reach the child
        // and lead it away from the local service.
        environment.remove(QStringLiteral("TOVIX_HOME_URL"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
        environment.insert(QStringLiteral("TOVIX_LOCAL_SERVICE_PORT"), QString::number(port));
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // The folder of the built service goes in front of the inherited PATH, so a copy installed
        // on the machine is not picked up instead.
        environment.insert(QStringLiteral("PATH"), QFileInfo(qEnvironmentVariable("TOVIX_SERVICE")).absolutePath() +
                                                       u':' + environment.value(QStringLiteral("PATH")));
    }
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("TOVIX_SERVICE"))
            GTEST_SKIP() << "no tovix-service built";
    }

    // Starts a new game with the current environment, so a test changes settings by editing that
    // member before the call. Running past two minutes is recorded as a failure but does not end
    // the test.
    SimRun play(const QStringList& more = {})
    {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(qEnvironmentVariable("TOVIX_SIM"), QStringList{QStringLiteral("play"), QStringLiteral("--folder"),
                                                                     game.path(), QStringLiteral("--new")} +
                                                             more);
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QJsonDocument::fromJson(process.readAllStandardOutput()).object(),
                QString::fromUtf8(process.readAllStandardError())};
    }
    QString dataFile(const QString& name) const
    {
        return QDir(dataHome.filePath(QStringLiteral("tovix-service"))).filePath(name);
    }

    QTemporaryDir dataHome;
    QTemporaryDir runtime;
    QTemporaryDir game;
    const int port = free_loopback_port();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

TEST_F(LocalPlay, StartsTheServiceItNeedsAndStopsItAtTheEnd)
{
    const SimRun first = play();
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.isEmpty()) << first.err.toStdString();
    EXPECT_TRUE(first.json.contains(QStringLiteral("coups")));
    // Made on first use, the configuration read from it, and stopped.
    const QByteArray key = read_all(dataFile(QStringLiteral("secret.key")));
    ASSERT_FALSE(key.isEmpty());
    EXPECT_TRUE(read_all(dataFile(QStringLiteral("access.log"))).contains("GET /listbox4.txt 200"));
    // Read right after play() returns, so the service has to be down, with this line written,
    // before the program exits.
    EXPECT_TRUE(read_all(dataFile(QStringLiteral("service.log"))).contains("stopped"));

    // The next start uses the same data folder as it is.
    const qsizetype requests = read_all(dataFile(QStringLiteral("access.log"))).count('\n');
    ASSERT_EQ(play().status, 0);
    EXPECT_EQ(read_all(dataFile(QStringLiteral("secret.key"))), key);
    // The count has to grow, which shows that the second run sent requests and that the log was
    // appended to, not started afresh.
    EXPECT_GT(read_all(dataFile(QStringLiteral("access.log"))).count('\n'), requests);
}

// Another local user holding the local service's port first gets nothing: the game and its
// service meet on this user's socket.
TEST_F(LocalPlay, APortTakenFirstByAnotherReceivesNothing)
{
    // Non-blocking, so the accept() at the end returns at once when nobody has connected; a
    // blocking one would hang the test.
    const int squatter = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(squatter, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(squatter, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // From here the kernel completes connections to the port by itself and queues them, so
    // accept() still finds a client that connected during the run.
    ASSERT_EQ(::listen(squatter, 16), 0);
    const SimRun run = play();
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_TRUE(read_all(dataFile(QStringLiteral("access.log"))).contains("GET /listbox4.txt 200"));
    EXPECT_TRUE(read_all(dataFile(QStringLiteral("service.log"))).contains("at the socket"));
    EXPECT_LT(::accept(squatter, nullptr, nullptr), 0);
    ::close(squatter);
}

TEST_F(LocalPlay, WithABankrollNothingIsStarted)
{
    ASSERT_EQ(play({QStringLiteral("--bankroll"), QStringLiteral("1000000")}).status, 0);
    // The service keeps its files in this folder, so its absence shows that none was started with
    // this data home.
    EXPECT_FALSE(QFileInfo::exists(dataHome.filePath(QStringLiteral("tovix-service"))));
}

// One message naming what to do, and play goes on without the service.
TEST_F(LocalPlay, AServiceThatCannotStartIsNamedAndPlayGoesOn)
{
    QTemporaryDir emptyFolder;
    const QString notAFolder = game.filePath(QStringLiteral("data-home"));
    // An ordinary file stands where a folder is needed, so making a folder below it fails even for
    // root, whom permission bits would not stop.
    QFile(notAFolder).open(QIODevice::WriteOnly);
    const struct {
        const char* setting;
        QString value;
        QString says;
    } cases[] = {
        {"PATH", emptyFolder.path(), QStringLiteral("tovix를 다시 설치한 뒤 게임을 다시 시작하세요")},
        {"XDG_DATA_HOME", notAFolder, notAFolder + QStringLiteral("/tovix-service 이 폴더에 쓰기 권한을 준 뒤")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // Put back after the run so that each case breaks one setting; otherwise the second case
        // would also run with the empty PATH.
        const QProcessEnvironment saved = environment;
        environment.insert(QLatin1String(c.setting), c.value);
        const SimRun run = play();
        environment = saved;
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_TRUE(run.json.contains(QStringLiteral("coups")));
        EXPECT_EQ(run.err.count(u'\n'), 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
    }
}

}  // namespace

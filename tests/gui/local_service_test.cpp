// The game and the local service at its start: a program holding the loopback port is never
// asked, a set address starts nothing, and a socket folder others may enter gets one message while
// the game goes on. The start of the service itself, played on end to end, is in login_service_test.
#include "gui_harness.h"

#include "service/web_page.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

namespace {

class LocalServiceStart : public ProgramFixture {
protected:
    // A new program under the settings in force now, without the login window.
    void remake()
    {
        program.reset();
        program = std::make_unique<Program>(folder.path());
        program->form.createLoginWindow = {};
    }
    QString programName() const { return find<QLabel>(QStringLiteral("proname"))->text(); }
    static bool answers(int port)
    {
        return !GetWebPage(QStringLiteral("http://127.0.0.1:%1/listbox4.txt").arg(port)).isEmpty();
    }

    QTemporaryDir dataHome;
};

// A program of anyone on this host may hold the loopback port: it is never asked. The game
// starts this user's service on its socket and plays on it.
TEST_F(LocalServiceStart, AServiceHoldingTheLoopbackPortIsNeverAsked)
{
    if (qEnvironmentVariableIsEmpty("TOVIX_SERVICE"))
        GTEST_SKIP() << "no tovix-service built";
    const LocalServiceSettings settings(dataHome.path(), service.port());
    remake();
    ASSERT_TRUE(startAnswering(QMessageBox::Yes));
    ASSERT_NE(program->service, nullptr);
    EXPECT_EQ(programName(), QStringLiteral("토빅스 Tovix"));
    EXPECT_TRUE(answerer->others.isEmpty()) << answerer->others.join(u'|').toStdString();
    EXPECT_TRUE(service.queries("/listbox4.txt").isEmpty());
    program.reset();
    EXPECT_TRUE(QFileInfo::exists(settings.dataFolder()));
}

TEST_F(LocalServiceStart, ASetAddressStartsNothing)
{
    const int port = free_loopback_port();
    const LocalServiceSettings settings(dataHome.path(), port,
                                        QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());
    remake();
    ASSERT_TRUE(startAnswering(QMessageBox::Yes));
    EXPECT_EQ(program->service, nullptr);
    EXPECT_EQ(programName(), QStringLiteral("프로그램이름"));
    EXPECT_TRUE(answerer->others.isEmpty()) << answerer->others.join(u'|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(settings.dataFolder()));
    EXPECT_FALSE(answers(port));
}

// A socket folder that others may enter (made by someone else) is not used: one message, and the
// game goes on without the service.
TEST_F(LocalServiceStart, ASocketFolderOthersMayEnterGivesOneMessageAndTheGameGoesOn)
{
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir(runtime.path()).mkdir(QStringLiteral("tovix-service"));
    QFile::setPermissions(QDir(runtime.path()).filePath(QStringLiteral("tovix-service")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                              QFileDevice::ReadOther | QFileDevice::ExeOther);
    const ScopedSetting place("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const LocalServiceSettings settings(dataHome.path(), free_loopback_port());
    remake();
    ASSERT_TRUE(startAnswering(QMessageBox::Yes));
    EXPECT_EQ(program->service, nullptr);
    ASSERT_EQ(answerer->others.size(), 1);
    EXPECT_TRUE(answerer->others[0].contains(QStringLiteral("이 사용자만 쓸 수 있는 실행 폴더")));
}

}  // namespace

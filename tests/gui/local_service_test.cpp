// The game and the local service at its start: a service that answers is used as it is, a set
// address starts nothing, and a service that cannot start gets one message while the game goes
// on. The start of the service itself, played on end to end, is in login_service_test.
#include "gui_harness.h"

#include "service/web_page.h"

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

TEST_F(LocalServiceStart, AServiceThatAnswersIsUsedAsItIs)
{
    const LocalServiceSettings settings(dataHome.path(), service.port());
    remake();
    ASSERT_TRUE(startAnswering(QMessageBox::Yes));
    EXPECT_EQ(program->service, nullptr);
    EXPECT_EQ(programName(), QStringLiteral("tovix"));
    EXPECT_TRUE(answerer->others.isEmpty()) << answerer->others.join(u'|').toStdString();
    program.reset();
    EXPECT_FALSE(QFileInfo::exists(settings.dataFolder()));
    EXPECT_TRUE(answers(service.port()));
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

// Another program holds the port and does not answer the catalogue: the service cannot listen.
TEST_F(LocalServiceStart, APortHeldByAnotherProgramGivesOneMessageAndTheGameGoesOn)
{
    ScriptedServer other;
    const LocalServiceSettings settings(dataHome.path(), other.port());
    remake();
    ASSERT_TRUE(startAnswering(QMessageBox::Yes));
    EXPECT_EQ(program->service, nullptr);
    ASSERT_EQ(answerer->others.size(), 1);
    EXPECT_TRUE(answerer->others[0].contains(QStringLiteral("127.0.0.1:%1").arg(other.port())));
    EXPECT_TRUE(answerer->others[0].contains(QStringLiteral("그 프로그램을 끝낸 뒤 게임을 다시 시작하세요")));
}

}  // namespace

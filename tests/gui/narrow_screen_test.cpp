// On a screen narrower than 1920 pixels the bottom region stays hidden. The screen of the
// test run is 1920 wide, so the check runs in a child process on an X server of its own,
// 1919 pixels wide.
#include "gui_harness.h"

#include "app/layout.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

namespace {

const char* const kChildSwitch = "TOVIX_NARROW_SCREEN_CHILD";

// A virtual X server with a screen of the given size on a free display.
class ScreenServer {
public:
    explicit ScreenServer(const QString& screen)
    {
        // -displayfd makes the server choose a free display and print its number when ready.
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server_.waitForStarted(10000))
            return;
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(10000))
            number += server_.readAllStandardOutput();
        if (number.contains('\n'))
            display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    }
    ~ScreenServer()
    {
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
    }

    // ":N", or empty when the server did not start.
    QString display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

TEST(NarrowScreen, BottomRegionHidesOnAScreen1919Wide)
{
    if (qEnvironmentVariableIsSet(kChildSwitch))
        GTEST_SKIP() << "the parent's half";
    ensure_gui_app();
    ScreenServer server(QStringLiteral("1919x1080x24"));
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.insert(QLatin1String(kChildSwitch), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=NarrowScreenChild.*")});
    ASSERT_TRUE(child.waitForStarted(10000));
    const bool finished = child.waitForFinished(180000);
    const QString output = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

class NarrowScreenChild : public ProgramFixture {
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(kChildSwitch))
            GTEST_SKIP() << "runs in a child process on a 1919 px screen";
    }
};

TEST_F(NarrowScreenChild, HidesTheBottomRegion)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().width(), 1919);
    ASSERT_TRUE(startAnswering(QMessageBox::No));
    ASSERT_TRUE(wait_until([&] { return program->window.width() == 1919; }));
    EXPECT_FALSE(state().Panel5);
    EXPECT_FALSE(find(QStringLiteral("Panel5"))->isVisible());
    // The rest of the table works the same: the chip bar moves down to the bottom edge.
    EXPECT_TRUE(find(QStringLiteral("Panel49"))->isVisible());
    EXPECT_EQ(placeOf(QStringLiteral("Panel49")).bottom(), program->window.height() - 1);
    EXPECT_EQ(placeOf(QStringLiteral("DrawGrid1")).width(), 1919);
    saveScreenshot(QStringLiteral("main_window_1919.png"));
}

}  // namespace

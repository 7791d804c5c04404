// Finding the local service's program, the address it listens on, and telling its answer.
#include "service/local_service.h"
#include "loopback.h"
#include "service/requests.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Nothing here runs the file; its name, folder and permission bits are what count. Opening for
// writing empties an earlier file of that name, and the bits are set after closing, so a second
// call on the same folder changes what the first left there.
QString make_program(const QString& folder, QFileDevice::Permissions permissions)
{
    const QString path = QDir(folder).filePath(QStringLiteral("tovix-service"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(permissions);
    return path;
}

constexpr auto kRunnable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

TEST(find_service_program, BesideTheProgramFileElseOnThePath)
{
    QTemporaryDir beside;
    QTemporaryDir onPath;
    QTemporaryDir empty;
    const QString pathProgram = make_program(onPath.path(), kRunnable);
    // The first folder on this PATH holds no program, so the search has to go on to the second.
    const ScopedSetting path("PATH", QFile::encodeName(empty.path() + u':' + onPath.path()));

    EXPECT_EQ(find_service_program(beside.path()), pathProgram);
    // A file that cannot be run is no program.
    make_program(beside.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(find_service_program(beside.path()), pathProgram);
    // Rewrites the refused file at the same path with the owner's run bit added, and now it wins
    // over the one on PATH.
    const QString besideProgram = make_program(beside.path(), kRunnable);
    EXPECT_EQ(find_service_program(beside.path()), besideProgram);

    // QString() equals both a null and an empty text, so either passes as "not found".
    const ScopedSetting nowhere("PATH", QFile::encodeName(empty.path()));
    EXPECT_EQ(find_service_program(empty.path()), QString());
}

TEST(local_service_socket, InAFolderOfThisUserAloneInTheRuntimeFolder)
{
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const ScopedSetting place("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const ScopedSetting port("TOVIX_LOCAL_SERVICE_PORT", "28000");
    const QString folder = QDir(runtime.path()).filePath(QStringLiteral("tovix-service"));
    // This call has to come before the stat below: the test itself made only the runtime folder,
    // so the inner one exists because local_service_socket made it.
    EXPECT_EQ(local_service_socket(), QDir(folder).filePath(QStringLiteral("28000.sock")));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving 0700: all rights for
    // the owner, none for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A folder others may enter is refused, not repaired: someone else may have made it.
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    EXPECT_EQ(local_service_socket(), QString());
}

TEST(localServicePort, TheSettingElse18420)
{
    // Surrounding spaces are dropped. 65536 is one above the largest port, and it falls back to
    // 18420 just as zero, a negative number and a word do.
    const struct {
        QByteArray setting;
        int port;
    } cases[] = {{QByteArray(), 18420}, {"", 18420},      {"28000", 28000}, {" 28000 ", 28000},
                 {"0", 18420},          {"65536", 18420}, {"-1", 18420},    {"port", 18420}};
    // A home address set by the user would win over the port in defaultHomeUrl, so it is cleared
    // for all the cases.
    const ScopedSetting homeUrl("TOVIX_HOME_URL", QByteArray());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        const ScopedSetting port("TOVIX_LOCAL_SERVICE_PORT", c.setting);
        EXPECT_EQ(localServicePort(), c.port);
        EXPECT_EQ(defaultHomeUrl(), QStringLiteral("http://127.0.0.1:%1").arg(c.port));
    }
}

TEST(is_configuration_text, OnlyATextWithWholeNumberLimits)
{
    // Six lines are enough and five are too few. In the second accepted case the lines end in CR
    // LF, the third is empty and the fifth has spaces around its number. "many" on the fifth line
    // is refused although the line count is right.
    const struct {
        QString answer;
        bool configuration;
    } cases[] = {
        {QStringLiteral("토빅스 Tovix\nhttp://127.0.0.1:18420\nnone\n1000\n1000000\n1000000\n1000000\nversion 1.8\n"),
         true},
        {QStringLiteral("tovix\r\nhttp://x\r\n\r\n1000\r\n 1000000 \r\n1000000"), true},
        {QString(), false},
        {QStringLiteral("no script"), false},
        {QStringLiteral("<html><body><h1>404 Not Found</h1></body></html>\n"), false},
        {QStringLiteral("tovix\nhttp://x\nnone\n1000\n1000000\n"), false},
        {QStringLiteral("tovix\nhttp://x\nnone\n1000\nmany\n1000000\n"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_configuration_text(c.answer), c.configuration) << c.answer.toStdString();
}

}  // namespace

// One run of the game per game folder.
#include "storage/game_lock.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

TEST(GameFolderLock, ASecondRunOnTheSameFolderIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir folder;
    QTemporaryDir other;
    auto first = std::make_unique<GameFolderLock>(folder.path());
    EXPECT_TRUE(first->held());
    EXPECT_FALSE(GameFolderLock(folder.path()).held());
    EXPECT_TRUE(GameFolderLock(other.path()).held());
    first.reset();
    EXPECT_TRUE(GameFolderLock(folder.path()).held());
}

TEST(GameFolderLock, ALockLeftByAnEndedRunIsTakenOver)
{
    QTemporaryDir folder;
    QFile left(QDir(folder.path()).filePath(QStringLiteral("tovix.lock")));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    // A process id no running process has (above the kernel's largest).
    left.write("999999999\ntovix\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    left.close();
    EXPECT_TRUE(GameFolderLock(folder.path()).held());
}

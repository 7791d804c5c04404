// Where the game keeps its files: never in an installed program's folder, whoever runs it.
#include "platform/program_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ProgramFolder, SystemFoldersAreInstalledProgramFolders)
{
    // The check has to resolve a path before comparing it: "/usr/games/../games" matches only once
    // the ".." step is worked out.
    for (const char* folder : {"/usr/games", "/usr/bin", "/usr/local/games", "/opt/tovix", "/bin", "/usr", "/var/games",
                               "/usr/games/../games"}) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(is_installed_program_folder(QString::fromLatin1(folder)));
    }
    // "/usrx" shares its first letters with "/usr", so a match must end at a folder boundary.
    // Under /var only some folders count: "/var/games" does, "/var/tmp/games" does not.
    for (const char* folder : {"/usrx/games", "/home/player/tovix", "/tmp/build", "/var/tmp/games"}) {
        SCOPED_TRACE(folder);
        EXPECT_FALSE(is_installed_program_folder(QString::fromLatin1(folder)));
    }
}

TEST(ProgramFolder, APackagesLayoutUnpackedAnywhereIsAnInstalledProgramFolder)
{
    QTemporaryDir root;
    const QDir usr(root.filePath(QStringLiteral("usr")));
    ASSERT_TRUE(usr.mkpath(QStringLiteral("games")) && usr.mkpath(QStringLiteral("share/applications")));
    // Folders named usr/games are not enough. The same question turns true below once a .desktop
    // entry lies in the sibling share/applications.
    EXPECT_FALSE(is_installed_program_folder(usr.filePath(QStringLiteral("games"))));
    QFile entry(usr.filePath(QStringLiteral("share/applications/tovix.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.close();
    EXPECT_TRUE(is_installed_program_folder(usr.filePath(QStringLiteral("games"))));
    // No bin folder was created here, so the answer comes from the layout around the path and not
    // from the folder's own existence.
    EXPECT_TRUE(is_installed_program_folder(usr.filePath(QStringLiteral("bin"))));
    // A build folder or a user's own copy is no package's layout.
    EXPECT_FALSE(is_installed_program_folder(root.path()));
}

/*
 * Runs the install and uninstall steps for real inside a temporary home and checks what they leave
 * on disk. The fixture points HOME and the XDG variables into that home, works out the
 * InstallPlaces paths from them and puts files of the user's beside them. The tests then click the
 * form's install or delete step and compare the folder tree, the file contents, the lines traced
 * in s.Memo2 and what the desktop object recorded. The variables have to be set before the places
 * are worked out. The last test checks the launcher text escaping by itself, without a home.
 */
#include "install/desktop_entry.h"
#include "install/install_places.h"
#include "install/uninstall_program.h"
#include "storage/settings_store.h"
#include "table_fixture.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

#include <filesystem>

namespace {

// Compared as a whole list, so both the order and the exact spelling count, "unintall" included. A
// clean first install adds these six lines; a launcher that fails adds one more, which that test
// lists itself.
const QStringList kInstallTrace{QStringLiteral("tovix folder creation -first"),
                                QStringLiteral("tovix folder creation -second"),
                                QStringLiteral("tovix.exe copy -first"),
                                QStringLiteral("unintall.exe copy -first"),
                                QStringLiteral("lnk created"),
                                QStringLiteral("registry added.")};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is read in the initializer list, before the body overwrites it. had_ is kept
    // apart because qgetenv gives an empty array both for an unset variable and for an empty one.
    // The name is held as a pointer, so it must outlive the object, as a string literal does.
    ScopedEnv(const char* name, const QString& value)
        : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    // A variable that did not exist before is removed again instead of being left behind empty.
    ~ScopedEnv() { had_ ? qputenv(name_, old_) : qunsetenv(name_); }

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

// Every file and folder below `root`, relative to it.
QSet<QString> tree(const QString& root)
{
    QSet<QString> paths;
    // Hidden and System bring in dot files and dangling links too, so stray entries of those kinds
    // also show up when two trees are compared.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.insert(QDir(root).relativeFilePath(it.next()));
    return paths;
}

// A file that cannot be opened reads as empty, the same as an empty file, so a missing file shows
// only when compared with bytes that are not empty.
QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A home whose folder names hold spaces, quotes, a dollar sign, a backslash and Korean text.
class Install : public TableFixture {
protected:
    // places gets a first value here because the member needs one, but at this point the
    // user-dirs.dirs file does not exist yet. The body writes that file and then works the places
    // out again.
    Install()
        : homeEnv("HOME", home.path()),
          dataEnv("XDG_DATA_HOME", home.filePath(QStringLiteral("da ta \"q\" $x \\ 'y'"))),
          configEnv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config"))),
          places(InstallPlaces::current())
    {
        QDir(home.path()).mkpath(QStringLiteral("config"));
        QDir(home.path()).mkpath(QStringLiteral("바탕 화면"));
        QFile dirs(home.filePath(QStringLiteral("config/user-dirs.dirs")));
        EXPECT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DESKTOP_DIR=\"$HOME/\xeb\xb0\x94\xed\x83\x95 \xed\x99\x94\xeb\xa9\xb4\"\n");
        // Closing flushes the buffered line to disk, where it has to be before the places are
        // worked out again.
        dirs.close();
        places = InstallPlaces::current();
        // Files of the user's that share the folders.
        writeFile(home.filePath(QStringLiteral("바탕 화면/notes.txt")), "mine");
        // Shares the program's base name in the folder that also receives the launcher, so a step
        // that went by name alone would hit it.
        writeFile(home.filePath(QStringLiteral("바탕 화면/tovix.txt")), "mine");
    }

    // Makes missing parent folders and replaces existing content. ASSERT_TRUE leaves just this
    // function when the file cannot be opened; the calling test runs on.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Needs the desktop-file-validate tool on the PATH; waitForFinished also returns false when it
    // cannot be started. The output has to be empty as well, because the tool can print warnings
    // and still exit with 0.
    static void expectValidDesktopFile(const QString& path)
    {
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {path});
        ASSERT_TRUE(validate.waitForFinished(20000)) << "desktop-file-validate (desktop-file-utils) runs";
        const QByteArray report = validate.readAllStandardOutput() + validate.readAllStandardError();
        EXPECT_EQ(validate.exitCode(), 0) << report.toStdString();
        EXPECT_TRUE(report.isEmpty()) << report.toStdString();
    }

    // The order of these members matters: the variables take their values from home, and places is
    // worked out from the variables. Destruction runs backwards, so the environment is restored
    // before the folder is deleted.
    QTemporaryDir home;
    ScopedEnv homeEnv, dataEnv, configEnv;
    InstallPlaces places;
};

TEST_F(Install, LaysDownTheCopiesBothLaunchersTheNoteAndTheTrace)
{
    // Stops the test before the click if the places fall outside the temporary home, so that
    // nothing is written into the real one.
    ASSERT_TRUE(places.folder.startsWith(home.path()));
    ASSERT_TRUE(places.desktopLauncher.contains(QStringLiteral("바탕 화면")));
    const QSet<QString> before = tree(home.path());
    // A line already in the memo shows that the install adds to the trace instead of replacing it.
    s.Memo2 = {QStringLiteral("Memo2")};
    s.home_url = QStringLiteral("https://tovix.example.org/game");

    form.install_keyClick();

    // The program that gets installed is the running one, here the test executable, and the game
    // copy and the uninstaller are both byte for byte the same file.
    const QByteArray program = read_all(QCoreApplication::applicationFilePath());
    for (const QString& copy : {places.gameCopy(), places.uninstaller()}) {
        EXPECT_TRUE(read_all(copy) == program) << copy.toStdString();
        EXPECT_TRUE(QFileInfo(copy).isExecutable());
    }
    QStringList trace = kInstallTrace;
    trace.prepend(QStringLiteral("Memo2"));
    EXPECT_EQ(s.Memo2, trace);
    EXPECT_EQ(read_all(places.file(QStringLiteral("msg.txt"))), (trace.join(QStringLiteral("\r\n")) + "\r\n").toUtf8())
        << "the trace's lines end as every list file's do";
    EXPECT_EQ(ReadSetting(QStringLiteral("UninstallString"), QStringLiteral("tovix")), places.uninstaller());
    EXPECT_FALSE(QFileInfo::exists(places.file(QStringLiteral("ccc.bat")))) << "no kill script";
    EXPECT_FALSE(QImage(places.icon()).isNull());

    EXPECT_EQ(std::filesystem::status(QFile::encodeName(places.desktopLauncher).toStdString()).permissions(),
              std::filesystem::perms(0755))
        << "desktops start only an executable launcher";
    for (const QString& launcher : {places.desktopLauncher, places.menuEntry}) {
        expectValidDesktopFile(launcher);
        const QString text = QString::fromUtf8(read_all(launcher));
        // The line break right after the argument proves that nothing follows the program on the
        // Exec line. The quotes, dollar sign and backslash in the data folder's name go through
        // the escaping here.
        EXPECT_TRUE(text.contains(QStringLiteral("Exec=") + exec_argument(places.gameCopy()) + u'\n'));
        EXPECT_TRUE(text.contains(QStringLiteral("Icon=") + desktop_string(places.icon()) + u'\n'));
    }
    // The menu entry holds a second Exec line, which starts the uninstaller.
    EXPECT_TRUE(QString::fromUtf8(read_all(places.menuEntry))
                    .contains(QStringLiteral("Exec=") + exec_argument(places.uninstaller()) + u'\n'));
    // Just the host of home_url may stand after the equals sign, without scheme or path.
    EXPECT_TRUE(QString::fromUtf8(read_all(places.menuEntry)).contains(QStringLiteral("=tovix.example.org\n")));
    EXPECT_TRUE(desktop.openedFiles.isEmpty());
    EXPECT_TRUE(desktop.errors().isEmpty());

    // Nothing else changed in the home: the install folder, the launchers, the settings store.
    for (const QString& path : tree(home.path()) - before) {
        const QString full = home.filePath(path);
        // The second condition admits parent folders made on the way: with an install folder
        // /h/d/tovix, a new /h/d passes because the folder starts with "/h/d/". The added slash
        // keeps out a sibling such as /h/d/to.
        const bool ours = full.startsWith(places.folder) || places.folder.startsWith(full + u'/') ||
                          full == places.desktopLauncher ||
                          full.startsWith(QFileInfo(places.menuEntry).absolutePath()) ||
                          full.startsWith(home.filePath(QStringLiteral("config")));
        EXPECT_TRUE(ours) << path.toStdString();
    }
    // The tree difference shows new names but not changed content, so this file's bytes are
    // checked separately.
    EXPECT_EQ(read_all(home.filePath(QStringLiteral("바탕 화면/tovix.txt"))), "mine");
}

TEST_F(Install, TwiceOverwritesAndTheDeveloperMarkerOpensTheTrace)
{
    form.install_keyClick();
    writeFile(places.gameCopy(), "old");
    // The marker counts by its presence, since it is empty. It is laid down between the two
    // installs, so the trace file is opened once, by the second.
    writeFile(places.file(QStringLiteral("1.txt")), "");
    form.install_keyClick();
    EXPECT_EQ(read_all(places.gameCopy()), read_all(QCoreApplication::applicationFilePath()));
    EXPECT_EQ(s.Memo2.count(QStringLiteral("registry added.")), 2);
    EXPECT_EQ(desktop.openedFiles, QStringList{places.file(QStringLiteral("msg.txt"))});
    expectValidDesktopFile(places.menuEntry);
}

// A launcher that cannot be written is tried once more; both attempts are traced all the same.
TEST_F(Install, ALauncherThatCannotBeWrittenIsTriedAgainAndBothAttemptsAreTraced)
{
    QDir().mkpath(places.desktopLauncher);  // a folder in the launcher's place
    // Starts from an empty memo so that the whole list can be compared.
    s.Memo2.clear();
    form.install_keyClick();
    const QStringList expected{QStringLiteral("tovix folder creation -first"),
                               QStringLiteral("tovix folder creation -second"),
                               QStringLiteral("tovix.exe copy -first"),
                               QStringLiteral("unintall.exe copy -first"),
                               QStringLiteral("lnk created"),
                               QStringLiteral("lnk created again"),
                               QStringLiteral("registry added.")};
    EXPECT_EQ(s.Memo2, expected);
    EXPECT_TRUE(QFileInfo(places.desktopLauncher).isDir()) << "the folder is left as it was";
    EXPECT_TRUE(QFileInfo(places.menuEntry).isFile()) << "the installation goes on";
    EXPECT_TRUE(desktop.errors().isEmpty());
}

TEST_F(Install, UninstallRemovesTheGameFilesAndLaunchersAndLeavesTheRest)
{
    form.install_keyClick();
    // Puts a file under each name on the removal list, so the checks below do not pass merely
    // because a file was absent.
    for (const QString& name : removal_list())
        writeFile(places.file(name), "game");
    writeFile(places.file(QStringLiteral("keep.txt")), "other");
    // Taken after the install, so the comparison below covers the removal alone.
    const QStringList traceBefore = s.Memo2;

    form.delete_tvxClick();

    for (const QString& name : removal_list())
        EXPECT_FALSE(QFileInfo::exists(places.file(name))) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(places.desktopLauncher));
    EXPECT_FALSE(QFileInfo::exists(places.menuEntry));
    EXPECT_TRUE(ReadSetting(QStringLiteral("UninstallString"), QStringLiteral("tovix")).isEmpty());
    // Run from elsewhere (this test), the game copy stays; so do the uninstaller and the rest.
    EXPECT_TRUE(QFileInfo::exists(places.gameCopy()));
    EXPECT_TRUE(QFileInfo::exists(places.uninstaller()));
    EXPECT_TRUE(QFileInfo::exists(places.file(QStringLiteral("keep.txt"))));
    EXPECT_EQ(read_all(home.filePath(QStringLiteral("바탕 화면/notes.txt"))), "mine");
    EXPECT_EQ(s.Memo2, traceBefore) << "nothing traced";
    EXPECT_TRUE(desktop.messages.empty());
}

TEST_F(Install, UninstallWithNothingInstalledOrLaunchersOfOthersTouchesNothing)
{
    const QSet<QString> before = tree(home.path());
    form.delete_tvxClick();
    // The settings folder is exempt, because the step may create its store there even when nothing
    // is installed.
    for (const QString& path : tree(home.path()) - before)
        EXPECT_TRUE(home.filePath(path).startsWith(home.filePath(QStringLiteral("config")))) << path.toStdString();
    EXPECT_TRUE(desktop.messages.empty());

    // A launcher under our name that someone else wrote stays.
    writeFile(places.desktopLauncher, "[Desktop Entry]\nType=Application\nName=Other\nExec=other\n");
    // The launcher lies at the very path that an install would use, but its Exec line starts
    // another program.
    form.delete_tvxClick();
    EXPECT_TRUE(QFileInfo::exists(places.desktopLauncher));
}

TEST_F(Install, StartedAsUninstallItAsksFirst)
{
    // The file name decides, not a folder on the way: the second path has "uninstall" as a folder
    // and is not taken for the uninstaller.
    EXPECT_TRUE(started_as_uninstaller(QStringLiteral("/somewhere/tovix/uninstall")));
    EXPECT_FALSE(started_as_uninstaller(QStringLiteral("/somewhere/uninstall/tovix")));

    form.install_keyClick();
    // Closing the question counts as No. Both leave the installation in place, and the exit code
    // is 0 just as after a removal.
    for (Desktop::Answer answer : {Desktop::Answer::No, Desktop::Answer::Closed}) {
        desktop.answers = {answer};
        EXPECT_EQ(run_uninstaller(desktop, form), 0);
        EXPECT_TRUE(QFileInfo::exists(places.menuEntry));
    }
    desktop.answers = {Desktop::Answer::Yes};
    EXPECT_EQ(run_uninstaller(desktop, form), 0);
    EXPECT_FALSE(QFileInfo::exists(places.menuEntry));
    EXPECT_FALSE(QFileInfo::exists(places.desktopLauncher));
    // Guards the call to last() below, which must not be made on an empty list.
    ASSERT_FALSE(desktop.infos().isEmpty());
    EXPECT_EQ(desktop.infos().last(), QStringLiteral("tovix 프로그램을 제거했습니다."));
}

TEST(DesktopEntryText, ArgumentsAndStringsAreEscaped)
{
    // A leading space becomes \s, a backslash is doubled, and a line break or tab turns into \n or
    // \t.
    const std::pair<QString, QString> strings[] = {
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral(" lead"), QStringLiteral("\\slead")},
        {QStringLiteral("a\\b\nc\td"), QStringLiteral("a\\\\b\\nc\\td")},
    };
    for (const auto& [value, escaped] : strings)
        EXPECT_EQ(desktop_string(value), escaped);
    // Two layers apply in turn. Quoting puts a backslash before a quote, dollar sign, backtick or
    // backslash, and the string escaping then doubles each backslash. So a dollar sign ends up
    // behind two backslashes, and a single backslash becomes two and then four. A percent sign is
    // doubled, as it would otherwise begin a field code.
    const std::pair<QString, QString> arguments[] = {
        {QStringLiteral("/a b/tovix"), QStringLiteral("\"/a b/tovix\"")},
        {QStringLiteral("/x\"$`/100%"), QStringLiteral("\"/x\\\\\"\\\\$\\\\`/100%%\"")},
        {QStringLiteral("/back\\slash"), QStringLiteral("\"/back\\\\\\\\slash\"")},
    };
    for (const auto& [argument, quoted] : arguments)
        EXPECT_EQ(exec_argument(argument), quoted) << argument.toStdString();
}

}  // namespace

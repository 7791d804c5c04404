// The developer operations that install the program for the current user and remove it again.
#include "app/tform1.h"
#include "assets/artwork.h"
#include "base/durations.h"
#include "base/errors.h"
#include "install/desktop_entry.h"
#include "install/install_places.h"
#include "platform/desktop.h"
#include "storage/file_io.h"
#include "storage/list_file.h"
#include "storage/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace {

const QString kSettingsGroup = QStringLiteral("tovix");
constexpr int kLauncherMode = 0755;

// Copies the program file over `target` through a temporary file in the same folder, so a
// running copy keeps its file; copying a file onto itself does nothing. No error is reported:
// a failed copy leaves no new file.
void copy_program(const QString& source, const QString& target)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path from = QFile::encodeName(source).toStdString();
    const fs::path to = QFile::encodeName(target).toStdString();
    if (fs::equivalent(from, to, error))
        return;
    const fs::path temporary = to.string() + ".part";
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, error);
    if (!error)
        fs::rename(temporary, to, error);
    if (error)
        fs::remove(temporary, error);
}

bool is_file(const QString& path)
{
    return QFileInfo(path).isFile();
}

// Removes a file the installation owns; a missing one is no error, and nothing else is
// touched: not a folder, and not a launcher someone else wrote under our name.
void remove_owned(const QString& path, bool launcher)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return;
    if (launcher && !info.isSymLink() && !is_our_launcher(path))
        return;
    QFile::remove(path);
}

// The service's web domain, which the menu entry names as the publisher.
QString publisher_of(const QString& homeUrl)
{
    return QUrl(homeUrl).host();
}

}  // namespace

void TForm1::install_keyClick()
{
    const InstallPlaces places = InstallPlaces::current();
    const auto waitRetry = [this] { desktop.pause(durations::kInstallRetryWaitMs); };

    QDir().mkpath(places.folder);
    trace(QStringLiteral("tovix folder creation -first"));
    processMessages();
    if (!QFileInfo(places.folder).isDir()) {
        QDir().mkpath(places.folder);
        waitRetry();
    }
    trace(QStringLiteral("tovix folder creation -second"));

    // Each copy gets one more try when the first left no file; no copy reports an error.
    const auto copyTo = [&](const QString& target, const QString& first, const QString& second, const QString& failed) {
        copy_program(places.programFile, target);
        trace(first);
        processMessages();
        if (is_file(target))
            return;
        copy_program(places.programFile, target);
        trace(is_file(target) ? second : failed);
        waitRetry();
    };
    copyTo(places.gameCopy(), QStringLiteral("tovix.exe copy -first"), QStringLiteral("tovix.exe copy -second"),
           QStringLiteral("tovix.exe copy -second"));
    copyTo(places.uninstaller(), QStringLiteral("unintall.exe copy -first"),
           QStringLiteral("unintall.exe copy -second "), QStringLiteral("unintall.exe copy -second...failed "));

    const LauncherFacts facts{places.gameCopy(), places.folder, places.icon(), places.uninstaller(),
                              publisher_of(state.home_url)};
    // The desktop launcher, executable as desktops require before they start it: a second try
    // when the first left no file; neither reports an error.
    const QByteArray launcher = desktop_entry(facts, false).toUtf8();
    const auto makeLauncher = [&] {
        try {
            file_io::replace_file(places.desktopLauncher, launcher, kLauncherMode);
        } catch (const TovixError&) {
        }
    };
    makeLauncher();
    trace(QStringLiteral("lnk created"));
    if (!is_file(places.desktopLauncher)) {
        makeLauncher();
        waitRetry();
        trace(QStringLiteral("lnk created again"));
    }
    processMessages();

    // The entry in the applications menu with its icon; one more try, then the error passes on.
    trace(QStringLiteral("registry added."));
    const auto makeMenuEntry = [&] {
        if (!artwork::program_icon(256).save(places.icon(), "PNG"))
            throw TovixError(QStringLiteral("파일을 저장할 수 없습니다: %1").arg(places.icon()));
        QDir().mkpath(QFileInfo(places.menuEntry).absolutePath());
        file_io::replace_file(places.menuEntry, desktop_entry(facts, true).toUtf8());
    };
    try {
        makeMenuEntry();
    } catch (const TovixError&) {
        makeMenuEntry();
    }
    processMessages();

    SaveSetting(QStringLiteral("UninstallString"), places.uninstaller(), kSettingsGroup);

    const QString traceFile = places.file(QStringLiteral("msg.txt"));
    list_file::write(traceFile, state.Memo2);
    if (is_file(places.file(QStringLiteral("1.txt"))))
        desktop.openFile(traceFile);
}

void TForm1::delete_tvxClick()
{
    const InstallPlaces places = InstallPlaces::current();

    // The game copy beside the running uninstaller; only when that is the install folder.
    desktop.pause(durations::kUninstallStepWaitMs);
    const QFileInfo running(places.programFile);
    if (QFileInfo(running.absolutePath()) == QFileInfo(places.folder))
        remove_owned(places.gameCopy(), false);
    desktop.pause(durations::kUninstallStepWaitMs);

    for (const QString& name : removal_list())
        remove_owned(places.file(name), false);
    remove_owned(places.desktopLauncher, true);

    for (const char* value : {"Uninstall", "Displayname", "Publisher", "URLInfoAbout", "UninstallString"})
        DeleteSetting(QString::fromLatin1(value), kSettingsGroup);

    remove_owned(places.menuEntry, true);
}

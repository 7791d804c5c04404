/*
 * Chooses the folder for the game files, trying the environment setting, the program's own folder
 * and the user's data folder in that order. is_installed_program_folder rules out the second
 * choice where a package owns the folder, even if it is writable.
 */
#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

bool is_installed_program_folder(const QString& folder)
{
    const QFileInfo info(folder);
    // Symbolic links are resolved so that a link into /usr is recognised; canonicalFilePath gives
    // an empty string for a missing path, hence the textual clean-up there.
    const QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    static const QStringList systemFolders{
        QStringLiteral("/usr"),     QStringLiteral("/opt"),      QStringLiteral("/bin"),   QStringLiteral("/sbin"),
        QStringLiteral("/lib"),     QStringLiteral("/lib32"),    QStringLiteral("/lib64"), QStringLiteral("/libx32"),
        QStringLiteral("/etc"),     QStringLiteral("/boot"),     QStringLiteral("/snap"),  QStringLiteral("/srv"),
        QStringLiteral("/var/lib"), QStringLiteral("/var/games")};
    // The added slash keeps the match to whole folder names: /opt/x matches /opt, but /optional
    // does not.
    for (const QString& system : systemFolders)
        if (path == system || path.startsWith(system + u'/'))
            return true;
    const QDir dir(path);
    const bool layoutFolder = dir.dirName() == QStringLiteral("games") || dir.dirName() == QStringLiteral("bin");
    // For /home/u/pkg/games this looks for /home/u/pkg/share/applications/tovix.desktop.
    return layoutFolder &&
           QFileInfo::exists(QDir::cleanPath(path + QStringLiteral("/../share/applications/tovix.desktop")));
}

QString program_folder()
{
    const QString setting = qEnvironmentVariable("TOVIX_GAME_FOLDER");
    // An explicit setting wins without the installed-folder test.
    if (!setting.isEmpty()) {
        QDir().mkpath(setting);
        return QDir(setting).absolutePath();
    }
    const QString beside = QCoreApplication::applicationDirPath();
    if (QFileInfo(beside).isWritable() && !is_installed_program_folder(beside))
        return beside;
    // A program installed for every user (/usr/games) keeps each user's games in their data folder.
    const QString own =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("tovix"));
    QDir().mkpath(own);
    return own;
}

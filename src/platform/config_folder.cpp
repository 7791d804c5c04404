/*
 * Finds the config folder, creating it when missing, and returns it as an absolute path.
 */
#include "platform/config_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

QString user_config_folder()
{
    QString folder = qEnvironmentVariable("TOVIX_CONFIG_FOLDER");
    if (folder.isEmpty())
        folder = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                     .filePath(QStringLiteral("tovix"));
    if (!QDir(folder).exists()) {
        // Only a folder created here gets mode 0700; an existing one keeps its permissions.
        QDir().mkpath(folder);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    return QDir(folder).absolutePath();
}

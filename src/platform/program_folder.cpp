#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString program_folder()
{
    const QString setting = qEnvironmentVariable("TOVIX_GAME_FOLDER");
    if (!setting.isEmpty()) {
        QDir().mkpath(setting);
        return QDir(setting).absolutePath();
    }
    const QString beside = QCoreApplication::applicationDirPath();
    if (QFileInfo(beside).isWritable())
        return beside;
    // A program installed for every user (/usr/games) keeps each user's games in their data folder.
    const QString own =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(QStringLiteral("tovix"));
    QDir().mkpath(own);
    return own;
}

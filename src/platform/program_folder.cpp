#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>

QString program_folder()
{
    const QString setting = qEnvironmentVariable("TOVIX_GAME_FOLDER");
    if (!setting.isEmpty()) {
        QDir().mkpath(setting);
        return QDir(setting).absolutePath();
    }
    return QCoreApplication::applicationDirPath();
}

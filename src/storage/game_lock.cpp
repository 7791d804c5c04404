#include "storage/game_lock.h"

#include <QDir>

GameFolderLock::GameFolderLock(const QString& folder) : lock_(QDir(folder).filePath(QStringLiteral("tovix.lock")))
{
    // Stale only when the process that wrote the lock is gone, however long it has been running.
    lock_.setStaleLockTime(0);
    held_ = lock_.tryLock(0);
}

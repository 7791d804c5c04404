#pragma once

#include <QLockFile>
#include <QString>

// What the game says before it ends when another copy plays on the same game folder: two
// tables on one folder would write over each other's saves and bankroll reports.
inline const QString kGameFolderInUse = QStringLiteral(
    "토빅스가 이미 이 게임폴더에서 실행중입니다. 같은 게임폴더에서는 한 번에 하나만 실행할 수 있습니다.");

// Holds the game folder for this run; a lock left by a run that ended without cleaning up is
// taken over.
class GameFolderLock {
public:
    explicit GameFolderLock(const QString& folder);
    // False when another running copy holds the folder.
    bool held() const { return held_; }

private:
    QLockFile lock_;
    bool held_ = false;
};

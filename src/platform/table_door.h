#pragma once

#include <QLocalServer>
#include <QString>

#include <functional>

// How a second start of the game reaches the table already running on the same game folder:
// the running table listens on a local socket in the user's runtime folder, named after the game
// folder (whose lock, tovix.lock, says a table runs), and a second start knocks there instead of
// opening a second table; the running one then comes to the front.
class TableDoor {
public:
    // Listens for knocks on the door of `gameFolder`; `onKnock` runs on the message loop. Only
    // the holder of the game folder's lock opens it, so a socket left by a crash is taken over.
    TableDoor(const QString& gameFolder, std::function<void()> onKnock);
    bool open() const { return server_.isListening(); }

    // Knocks on the door of `gameFolder`, for up to `waitMs` while a starting table opens it:
    // true when a running table answered.
    static bool knock(const QString& gameFolder, int waitMs = 2000);
    // The socket's path: the runtime folder and a name made from the game folder's path.
    static QString address(const QString& gameFolder);

private:
    QLocalServer server_;
    std::function<void()> onKnock_;
};

/*
 * Ties two starts of the game on one folder together through a local socket whose path both derive
 * from that folder. The constructor listens there and answers a received line from the message
 * loop. knock() blocks instead: it connects, sends one line and waits for the answer, sharing one
 * deadline across its waits.
 */
#include "platform/table_door.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

constexpr char kKnock[] = "front\n";
constexpr char kAnswer[] = "ok\n";

}  // namespace

QString TableDoor::address(const QString& gameFolder)
{
    // The absolute path is hashed, so a relative and an absolute spelling of one folder meet at
    // the same socket. Sixteen hex digits keep the name short however long the folder's path is.
    const QByteArray folder = QDir(gameFolder).absolutePath().toUtf8();
    const QString name = QString::fromLatin1(
        QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(runtime.isEmpty() ? QDir::tempPath() : runtime).filePath(QStringLiteral("tovix-%1.door").arg(name));
}

TableDoor::TableDoor(const QString& gameFolder, std::function<void()> onKnock) : onKnock_(std::move(onKnock))
{
    const QString path = address(gameFolder);
    // A leftover socket file would make listen() fail, so it is removed first.
    QLocalServer::removeServer(path);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(path))
        return;
    QObject::connect(&server_, &QLocalServer::newConnection, &server_, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                // Part of a line stays buffered in the socket until a later readyRead completes
                // it.
                if (!socket->canReadLine())
                    return;
                const bool knocked = socket->readLine(64) == kKnock;
                socket->write(kAnswer);
                socket->disconnectFromServer();
                if (knocked && onKnock_)
                    onKnock_();
            });
        }
    });
}

bool TableDoor::knock(const QString& gameFolder, int waitMs)
{
    const QString path = address(gameFolder);
    const QDeadlineTimer deadline(waitMs);
    do {
        QLocalSocket socket;
        socket.connectToServer(path);
        // At least 1 ms is passed, so an expired deadline still allows a short wait.
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 1)))) {
            socket.write(kKnock);
            socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1)));
            while (!socket.canReadLine() && socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
                ;
            // Once connected there is no second try: a reply that timed out reads as empty and
            // gives false.
            return socket.readLine(64) == kAnswer;
        }
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return false;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunningWindow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace
{

// Bounded: a window that does not answer is as good as none.
constexpr int ConnectMs = 1000;
constexpr int AnswerMs = 5000;
// A path longer than this is no path.
constexpr qint64 MostBytes = 64 * 1024;

} // namespace

QString RunningWindow::socketName()
{
    // Tests run windows of their own, apart from the user's.
    const QByteArray own = qgetenv("ZOLVYR_WINDOW_SOCKET");
    if (!own.isEmpty())
        return QString::fromLocal8Bit(own);
    const QByteArray home = QDir::homePath().toUtf8();
    return QStringLiteral("zolvyr-") +
           QString::fromLatin1(
               QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().first(16));
}

bool RunningWindow::handOver(const QString &fileName)
{
    QLocalSocket socket;
    socket.connectToServer(socketName());
    if (!socket.waitForConnected(ConnectMs))
        return false;
    // The window reads the folder of its own start, not this one's: the path goes whole.
    const QString path = fileName.isEmpty() ? QString() : QDir(fileName).absolutePath();
    socket.write(path.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(AnswerMs))
        return false;
    while (!socket.canReadLine())
        if (!socket.waitForReadyRead(AnswerMs))
            return false;
    return socket.readLine() == "ok\n";
}

RunningWindow::RunningWindow(QObject *parent) : QObject(parent), server(new QLocalServer(this))
{
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a start that crashed answers no one; it is taken over.
    if (!server->listen(socketName())) {
        QLocalServer::removeServer(socketName());
        server->listen(socketName());
    }
    connect(server, &QLocalServer::newConnection, this, &RunningWindow::answer);
}

void RunningWindow::answer()
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > MostBytes) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            const QString fileName = QString::fromUtf8(socket->readLine().chopped(1));
            // Answered before the file is opened: opening may ask the user, and the second
            // start should not wait for that.
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            emit asked(fileName);
        });
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunningWindow.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// A Unix socket in the user's own runtime folder (mode 0700), which no other user can reach.
// Plain system calls and Qt Core: Qt's local sockets would load Qt Network at every start, a
// tenth of the window's start-up.

namespace
{

// Bounded: a window that does not answer is as good as none.
constexpr int AnswerSeconds = 5;
// A path longer than this is no path.
constexpr qsizetype MostBytes = 64 * 1024;

std::optional<sockaddr_un> socketAddress()
{
    const QByteArray path =
        QFile::encodeName(QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
                              .filePath(RunningWindow::socketName()));
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

int unixSocket()
{
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
}

} // namespace

struct RunningWindow::Listening {
    int socket = -1;
};

bool RunningWindow::handOver(const QString &fileName)
{
    const std::optional<sockaddr_un> address = socketAddress();
    const int socket = address ? unixSocket() : -1;
    if (socket < 0)
        return false;
    const timeval limit{AnswerSeconds, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    bool answered = false;
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) == 0) {
        // The window reads the folder of its own start, not this one's: the path goes whole.
        const QByteArray line =
            (fileName.isEmpty() ? QString() : QDir(fileName).absolutePath()).toUtf8() + '\n';
        char answer[4] = {};
        answered =
            ::send(socket, line.constData(), size_t(line.size()), MSG_NOSIGNAL) == line.size() &&
            ::recv(socket, answer, 3, MSG_WAITALL) == 3 && std::memcmp(answer, "ok\n", 3) == 0;
    }
    ::close(socket);
    return answered;
}

RunningWindow::RunningWindow(QObject *parent) : QObject(parent)
{
    const std::optional<sockaddr_un> address = socketAddress();
    const int socket = address ? unixSocket() : -1;
    if (socket < 0)
        return;
    // No window answered this start (handOver): a socket left there is one a crash left.
    ::unlink(address->sun_path);
    if (::bind(socket, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) != 0 ||
        ::listen(socket, 4) != 0) {
        ::close(socket);
        return;
    }
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    listening = std::make_unique<Listening>(Listening{socket});
    auto *notifier = new QSocketNotifier(socket, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &RunningWindow::answer);
}

RunningWindow::~RunningWindow()
{
    if (!listening)
        return;
    ::close(listening->socket);
    if (const std::optional<sockaddr_un> address = socketAddress())
        ::unlink(address->sun_path);
}

void RunningWindow::answer()
{
    const int client = ::accept4(listening->socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0)
        return;
    // The line is read as it comes, never waited for: the window goes on meanwhile.
    auto *notifier = new QSocketNotifier(client, QSocketNotifier::Read, this);
    auto *line = new QByteArray;
    const auto done = [notifier, line, client] {
        notifier->setEnabled(false);
        notifier->deleteLater();
        delete line;
        ::close(client);
    };
    connect(notifier, &QSocketNotifier::activated, this, [this, client, line, done] {
        char bytes[4096];
        const ssize_t got = ::recv(client, bytes, sizeof bytes, 0);
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (got <= 0 || line->size() + got > MostBytes) {
            done();
            return;
        }
        line->append(bytes, got);
        const qsizetype end = line->indexOf('\n');
        if (end < 0)
            return;
        const QString fileName = QString::fromUtf8(line->first(end));
        // Answered before the file is opened: opening may ask the user, and the second start
        // should not wait for that.
        ::send(client, "ok\n", 3, MSG_NOSIGNAL);
        done();
        emit asked(fileName);
    });
}

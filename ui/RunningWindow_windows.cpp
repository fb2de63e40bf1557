// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunningWindow.h"

#include <QDir>
#include <QWinEventNotifier>

#include <windows.h>

// A named pipe of the user's: its name is made from the user's home folder, it takes no clients
// from other machines, and the window makes it as the pipe's first instance, so a pipe some other
// program made first under that name is never the one listened on. Overlapped reads and writes
// signal an event the window's loop watches: the window never waits for a later start.

namespace
{

// Bounded: a window that does not answer is as good as none.
constexpr DWORD AnswerMilliseconds = 5000;
// A path longer than this is no path.
constexpr qsizetype MostBytes = 64 * 1024;

std::wstring pipeName()
{
    return (QStringLiteral("\\\\.\\pipe\\") + RunningWindow::socketName()).toStdWString();
}

// Waits at most `milliseconds` for an overlapped transfer; false (and the transfer cancelled)
// where it did not end well in time.
bool finishTransfer(HANDLE pipe, OVERLAPPED &transfer, bool started, DWORD &bytes,
                    DWORD milliseconds)
{
    if (!started && GetLastError() != ERROR_IO_PENDING)
        return false;
    if (WaitForSingleObject(transfer.hEvent, milliseconds) != WAIT_OBJECT_0) {
        CancelIo(pipe);
        GetOverlappedResult(pipe, &transfer, &bytes, TRUE);
        return false;
    }
    return GetOverlappedResult(pipe, &transfer, &bytes, FALSE) != 0;
}

} // namespace

// The pipe the window keeps, with the one transfer under way on it.
struct RunningWindow::Listening {
    HANDLE pipe = INVALID_HANDLE_VALUE;
    OVERLAPPED transfer = {};
    QWinEventNotifier *notifier = nullptr;
    enum Step { Connecting, Reading, Answering, Closing } step = Connecting;
    // A start was there before the pipe waited for one: no transfer to ask about.
    bool connectedAlready = false;
    char bytes[4096] = {};
    QByteArray line;

    // The pipe waits for the next start; false where it cannot.
    bool waitForStart()
    {
        step = Connecting;
        line.clear();
        connectedAlready = false;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (ConnectNamedPipe(pipe, &transfer) || GetLastError() == ERROR_IO_PENDING)
                return true;
            if (GetLastError() == ERROR_PIPE_CONNECTED) {
                connectedAlready = true;
                SetEvent(transfer.hEvent);
                return true;
            }
            // A start that came and went before it was waited for leaves the pipe to be let go.
            if (GetLastError() != ERROR_NO_DATA)
                return false;
            DisconnectNamedPipe(pipe);
        }
        return false;
    }
};

bool RunningWindow::handOver(const QString &fileName)
{
    const std::wstring name = pipeName();
    HANDLE pipe = INVALID_HANDLE_VALUE;
    // A window busy with another start is waited for, a little.
    for (int attempt = 0; attempt < 2 && pipe == INVALID_HANDLE_VALUE; ++attempt) {
        pipe = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_OVERLAPPED, nullptr);
        if (pipe == INVALID_HANDLE_VALUE &&
            (GetLastError() != ERROR_PIPE_BUSY || !WaitNamedPipeW(name.c_str(), 2000)))
            return false;
    }
    if (pipe == INVALID_HANDLE_VALUE)
        return false;
    // Windows lets a program come to the front only where the one the user is using allows it.
    ULONG window = 0;
    if (GetNamedPipeServerProcessId(pipe, &window))
        AllowSetForegroundWindow(window);
    OVERLAPPED transfer = {};
    transfer.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The window reads the folder of its own start, not this one's: the path goes whole.
    const QByteArray line =
        (fileName.isEmpty() ? QString() : QDir(fileName).absolutePath()).toUtf8() + '\n';
    DWORD bytes = 0;
    bool answered =
        transfer.hEvent &&
        finishTransfer(pipe, transfer,
                       WriteFile(pipe, line.constData(), DWORD(line.size()), nullptr, &transfer),
                       bytes, AnswerMilliseconds) &&
        bytes == DWORD(line.size());
    char answer[4] = {};
    DWORD got = 0;
    // "ok\n" may come in pieces, as any pipe's bytes may.
    while (answered && got < 3) {
        ResetEvent(transfer.hEvent);
        answered = finishTransfer(pipe, transfer,
                                  ReadFile(pipe, answer + got, 3 - got, nullptr, &transfer), bytes,
                                  AnswerMilliseconds) &&
                   bytes > 0;
        got += bytes;
    }
    answered = answered && memcmp(answer, "ok\n", 3) == 0;
    if (transfer.hEvent)
        CloseHandle(transfer.hEvent);
    CloseHandle(pipe);
    return answered;
}

RunningWindow::RunningWindow(QObject *parent) : QObject(parent)
{
    HANDLE pipe = CreateNamedPipeW(
        pipeName().c_str(),
        PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 4096, 4096,
        0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE)
        return;
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!event) {
        CloseHandle(pipe);
        return;
    }
    listening = std::make_unique<Listening>();
    listening->pipe = pipe;
    listening->transfer.hEvent = event;
    listening->notifier = new QWinEventNotifier(event, this);
    connect(listening->notifier, &QWinEventNotifier::activated, this, &RunningWindow::answer);
    if (!listening->waitForStart())
        listening->notifier->setEnabled(false);
}

RunningWindow::~RunningWindow()
{
    if (!listening)
        return;
    delete listening->notifier;
    CancelIo(listening->pipe);
    DWORD bytes = 0;
    GetOverlappedResult(listening->pipe, &listening->transfer, &bytes, TRUE);
    CloseHandle(listening->pipe);
    CloseHandle(listening->transfer.hEvent);
}

void RunningWindow::answer()
{
    Listening &own = *listening;
    DWORD bytes = 0;
    bool done = own.step == Listening::Connecting && own.connectedAlready;
    if (!done) {
        done = GetOverlappedResult(own.pipe, &own.transfer, &bytes, FALSE) != 0;
        // Woken while the transfer is still under way: nothing has happened yet.
        if (!done && GetLastError() == ERROR_IO_INCOMPLETE)
            return;
    }
    ResetEvent(own.transfer.hEvent);
    // A start gone, a failed transfer, or the answer read and the start's end closed: the pipe
    // takes the next start.
    const auto again = [&own] {
        DisconnectNamedPipe(own.pipe);
        if (!own.waitForStart())
            own.notifier->setEnabled(false);
    };
    const auto read = [&own, &again](Listening::Step step) {
        own.step = step;
        if (!ReadFile(own.pipe, own.bytes, sizeof own.bytes, nullptr, &own.transfer) &&
            GetLastError() != ERROR_IO_PENDING)
            again();
    };
    if (!done || own.step == Listening::Closing) {
        again();
        return;
    }
    switch (own.step) {
    case Listening::Connecting:
        read(Listening::Reading);
        return;
    case Listening::Answering:
        // The pipe is let go only once the start has read the answer and closed its end, which
        // ends this read; letting go at once would throw the answer away unread.
        read(Listening::Closing);
        return;
    case Listening::Reading:
    case Listening::Closing:
        break;
    }
    if (bytes == 0 || own.line.size() + qsizetype(bytes) > MostBytes) {
        again();
        return;
    }
    own.line.append(own.bytes, qsizetype(bytes));
    const qsizetype end = own.line.indexOf('\n');
    if (end < 0) {
        read(Listening::Reading);
        return;
    }
    const QString fileName = QString::fromUtf8(own.line.first(end));
    // Answered before the file is opened: opening may ask the user, and the second start
    // should not wait for that.
    own.step = Listening::Answering;
    if (!WriteFile(own.pipe, "ok\n", 3, nullptr, &own.transfer) &&
        GetLastError() != ERROR_IO_PENDING) {
        again();
        return;
    }
    emit asked(fileName);
}

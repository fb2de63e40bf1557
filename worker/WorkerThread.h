// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs one piece of work at a time on a thread of its own, so that the window never waits on a
// server, and keeps what it threw for the thread that started it. RconWork and RemoteWork run
// their steps on it.
//
// Nothing that runs on the worker matches a QRegularExpression or keeps a thread_local object
// with a destructor (Qt's regular expressions keep their JIT stack in one). In the Windows build
// the thread's emulated TLS is freed before such destructors run: the thread's end crashes in
// the middle of winpthreads' key clean-up, leaving its lock held, and the program never exits.

#include <QObject>

#include <exception>
#include <functional>

class QThread;

class WorkerThread : public QObject
{
    Q_OBJECT

public:
    // `cancel` asks the work under way to end; the destructor calls it and waits, the work's own
    // limits bounding the wait.
    explicit WorkerThread(std::function<void()> cancel, QObject *parent = nullptr);
    ~WorkerThread() override;

    // Runs `work` on a new thread; finished() follows on this object's thread.
    void start(std::function<void()> work);
    bool isRunning() const { return thread != nullptr; }
    // Throws what the last run threw; returns when it ended well.
    void rethrowFailure() const;

signals:
    void finished();

private:
    std::function<void()> cancel;
    QThread *thread = nullptr;
    std::exception_ptr failure;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs RCON steps on a worker thread, so that the window never waits on a game server: a map
// change alone takes seconds. The channel is made on that thread for the run (a socket belongs
// to the thread that made it) and ends with it.
//
// Nothing that runs on the worker matches a QRegularExpression or keeps a thread_local object
// with a destructor (Qt's regular expressions keep their JIT stack in one). In the Windows build
// the thread's emulated TLS is freed before such destructors run: the thread's end crashes in
// the middle of winpthreads' key clean-up, leaving its lock held, and the program never exits.

#include "RconChannel.h"

#include <QObject>

#include <exception>
#include <functional>
#include <memory>

class QThread;

class RconWork : public QObject
{
    Q_OBJECT

public:
    using Opener = std::function<std::unique_ptr<RconChannel>(const std::atomic_bool *cancelled)>;
    // Says, from the worker thread, what the run is doing now, in the admin's words.
    using Stage = std::function<void(const QString &now)>;

    explicit RconWork(QObject *parent = nullptr);
    // Cancels a run still going and waits for it: its bounds bound the wait.
    ~RconWork() override;

    // `work` gets the channel, a way to say its step, and the cancel flag for its own waits.
    using Work =
        std::function<void(RconChannel &, const Stage &, const std::atomic_bool &cancelled)>;
    void run(Opener open, Work work);
    bool isRunning() const { return thread != nullptr; }
    void cancel() { cancelled = true; }
    // Throws what the last run threw; returns when it ended well.
    void rethrowFailure() const;

signals:
    void stage(const QString &now);
    void finished();

private:
    QThread *thread = nullptr;
    std::atomic_bool cancelled = false;
    std::exception_ptr failure;
};

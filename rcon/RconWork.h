// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs RCON steps on a worker thread (WorkerThread), so that the window never waits on a game
// server: a map change alone takes seconds. The channel is made on that thread for the run (a
// socket belongs to the thread that made it) and ends with it.

#include "RconChannel.h"
#include "WorkerThread.h"

#include <QObject>

#include <functional>
#include <memory>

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
    bool isRunning() const { return worker.isRunning(); }
    void cancel() { cancelled = true; }
    // Throws what the last run threw; returns when it ended well.
    void rethrowFailure() const;

signals:
    void stage(const QString &now);
    void finished();

private:
    std::atomic_bool cancelled = false;
    // Last: it is the first to go, cancelling and waiting for a run still going.
    WorkerThread worker;
};

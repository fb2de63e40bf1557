// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs the steps of an install or a check on a worker thread (WorkerThread), one run at a time
// over the same session, so that the window never waits on the network. Between runs the window
// may ask the admin (trust this key? replace that plugin?) while the login stays open.

#include "RemoteSession.h"
#include "WorkerThread.h"

#include <QObject>

#include <functional>
#include <memory>

class RemoteWork : public QObject
{
    Q_OBJECT

public:
    explicit RemoteWork(QObject *parent = nullptr);
    // Cancels a run still going and waits for it: its limits bound the wait.
    ~RemoteWork() override;

    // A new session with `server` for the runs that follow; the connection opens at the first.
    void open(const FileHost &server, const QString &password, const TransportOpener &transports);
    // Runs `work` with the open session on the worker thread; finished() follows on this
    // object's thread.
    void run(std::function<void(RemoteSession &)> work);
    bool isRunning() const { return worker.isRunning(); }
    void cancel();
    // Throws what the last run threw; returns when it ended well.
    void rethrowFailure() const;

signals:
    void progress(qint64 done, qint64 total);
    // What the run is doing now, in the admin's words.
    void stage(const QString &stage);
    void finished();

private:
    std::unique_ptr<RemoteSession> session;
    // Last: it is the first to go, cancelling and waiting for a run still going.
    WorkerThread worker;
};

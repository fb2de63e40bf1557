// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteWork.h"

// Lends one session to work on a worker thread and turns its progress, stages and end into
// signals. open() must come before run() and not during one, as it replaces the session the work
// uses; rethrowFailure() then brings the work's exception to the caller.
RemoteWork::RemoteWork(QObject *parent) : QObject(parent), worker([this] { cancel(); })
{
    connect(&worker, &WorkerThread::finished, this, &RemoteWork::finished);
}

RemoteWork::~RemoteWork() = default;

void RemoteWork::open(const FileHost &server, const QString &password,
                      const TransportOpener &transports)
{
    Q_ASSERT(!worker.isRunning());
    session = std::make_unique<RemoteSession>(server, password, transports);
    // Called for every turn of libcurl's loop; only a change is worth a signal.
    session->setProgress([this, last = qint64(-1)](qint64 done, qint64 total) mutable {
        // `last` starts at -1 so that a first report of 0 bytes still goes out.
        if (done != last)
            emit progress(done, total);
        last = done;
    });
    session->setStageListener([this](const QString &now) { emit stage(now); });
}

void RemoteWork::run(std::function<void(RemoteSession &)> work)
{
    Q_ASSERT(session);
    worker.start([this, work = std::move(work)] { work(*session); });
}

void RemoteWork::cancel()
{
    // Nothing clears the session's flag again: after a cancel, open() a new one.
    if (session)
        session->cancel();
}

void RemoteWork::rethrowFailure() const
{
    worker.rethrowFailure();
}

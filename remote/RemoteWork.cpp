// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteWork.h"

#include <QThread>

RemoteWork::RemoteWork(QObject *parent) : QObject(parent) {}

RemoteWork::~RemoteWork()
{
    // A run that may not be cancelled is waited out in full. The session outlives this body, so
    // the work's reference to it holds until the thread ends.
    if (thread) {
        cancel();
        thread->wait();
        delete thread;
    }
}

void RemoteWork::open(const RemoteServer &server, const QString &password)
{
    Q_ASSERT(!thread);
    session = std::make_unique<RemoteSession>(server, password);
    // Called for every turn of libcurl's loop; only a change is worth a signal.
    session->setProgress([this, last = qint64(-1)](qint64 done, qint64 total) mutable {
        // Starting from -1 lets the first report through even at 0 bytes.
        if (done != last)
            emit progress(done, total);
        last = done;
    });
    session->setStageListener([this](const QString &now) { emit stage(now); });
}

void RemoteWork::run(std::function<void(RemoteSession &)> work)
{
    Q_ASSERT(session && !thread);
    failure = nullptr;
    thread = QThread::create([this, work = std::move(work)] {
        try {
            work(*session);
        } catch (...) {
            // An exception leaving the thread would end the program; it is kept for
            // rethrowFailure(), to be called after finished().
            failure = std::current_exception();
        }
    });
    connect(thread, &QThread::finished, this, [this] {
        thread->deleteLater();
        // Cleared before finished() is emitted, so that its handler may start the next run.
        thread = nullptr;
        emit finished();
    });
    thread->start();
}

void RemoteWork::cancel()
{
    // The session never clears this flag, so running again after a cancel takes a new open().
    if (session)
        session->cancel();
}

void RemoteWork::rethrowFailure() const
{
    if (failure)
        std::rethrow_exception(failure);
}

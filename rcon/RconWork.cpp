// SPDX-License-Identifier: GPL-3.0-or-later
#include "RconWork.h"

#include <QThread>

// Starts a worker thread for a run, opens the channel and does the work there, keeps what was
// thrown for rethrowFailure(), and emits finished() on this object's thread once `thread` is null
// again.
RconWork::RconWork(QObject *parent) : QObject(parent) {}

RconWork::~RconWork()
{
    if (thread) {
        cancel();
        // The thread's lambda uses this object's members, so they must outlive it.
        thread->wait();
        delete thread;
    }
}

void RconWork::run(Opener open, Work work)
{
    Q_ASSERT(!thread);
    failure = nullptr;
    cancelled = false;
    thread = QThread::create([this, open = std::move(open), work = std::move(work)] {
        try {
            const std::unique_ptr<RconChannel> channel = open(&cancelled);
            work(
                *channel, [this](const QString &now) { emit stage(now); }, cancelled);
        } catch (...) {
            // An exception leaving the thread's function would end the program.
            failure = std::current_exception();
        }
    });
    connect(thread, &QThread::finished, this, [this] {
        thread->deleteLater();
        thread = nullptr;
        emit finished();
    });
    thread->start();
}

void RconWork::rethrowFailure() const
{
    if (failure)
        std::rethrow_exception(failure);
}

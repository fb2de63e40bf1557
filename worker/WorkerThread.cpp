// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkerThread.h"

#include <QThread>

// Carries one callable to a fresh thread and its exception back: start(), then finished(), then
// rethrowFailure().
WorkerThread::WorkerThread(std::function<void()> cancel, QObject *parent)
    : QObject(parent), cancel(std::move(cancel))
{
}

WorkerThread::~WorkerThread()
{
    if (thread) {
        cancel();
        // The work's wrapper writes to this object, so the thread must end before the members go.
        thread->wait();
        delete thread;
    }
}

void WorkerThread::start(std::function<void()> work)
{
    Q_ASSERT(!thread);
    failure = nullptr;
    thread = QThread::create([this, work = std::move(work)] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    connect(thread, &QThread::finished, this, [this] {
        thread->deleteLater();
        // Cleared before the signal, so a slot on finished() may call start() again.
        thread = nullptr;
        emit finished();
    });
    thread->start();
}

void WorkerThread::rethrowFailure() const
{
    if (failure)
        std::rethrow_exception(failure);
}

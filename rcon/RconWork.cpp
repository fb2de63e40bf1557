// SPDX-License-Identifier: GPL-3.0-or-later
#include "RconWork.h"

// Clears the cancel flag for each run, then opens the channel inside the worker's job, so it is
// destroyed there when the work returns or throws; stage reports leave as signals.
RconWork::RconWork(QObject *parent) : QObject(parent), worker([this] { cancel(); })
{
    connect(&worker, &WorkerThread::finished, this, &RconWork::finished);
}

RconWork::~RconWork() = default;

void RconWork::run(Opener open, Work work)
{
    cancelled = false;
    worker.start([this, open = std::move(open), work = std::move(work)] {
        const std::unique_ptr<RconChannel> channel = open(&cancelled);
        work(
            *channel, [this](const QString &now) { emit stage(now); }, cancelled);
    });
}

void RconWork::rethrowFailure() const
{
    worker.rethrowFailure();
}

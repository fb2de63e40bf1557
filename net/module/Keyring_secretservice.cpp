// SPDX-License-Identifier: GPL-3.0-or-later
// The Secret Service, through Debian's qtkeychain.
#include "Keyring.h"

#include <qt6keychain/keychain.h>

namespace
{

// Part of the key each entry is stored under, together with the account: with another text here,
// passwords already kept would no longer be found.
const QString service = QStringLiteral("ZOLVYR");

template <typename JobType> JobType *job(const QString &account)
{
    auto *made = new JobType(service);
    // The job deletes itself once it has finished, so the callers here hold no ownership and must
    // not use the pointer later.
    made->setAutoDelete(true);
    // qtkeychain would otherwise keep the password in a plain file where no keyring runs.
    made->setInsecureFallback(false);
    made->setKey(account);
    return made;
}

QString problemOf(const QKeychain::Job *finished)
{
    // A missing entry is an answer, not a problem: a read then gives `found` false with an empty
    // `problem`, and forgetting an unknown account counts as done.
    if (finished->error() == QKeychain::NoError || finished->error() == QKeychain::EntryNotFound)
        return QString();
    // An empty text would tell the caller that all went well, so an error without words gets some.
    return finished->errorString().isEmpty() ? QStringLiteral("хранилище паролей не ответило")
                                             : finished->errorString();
}

} // namespace

void KeyringRead(const QString &account, QObject *context,
                 std::function<void(const KeyringAnswer &)> done)
{
    auto *reading = job<QKeychain::ReadPasswordJob>(account);
    // With `context` as the receiver, its destruction drops the connection and `done` is not
    // called. Connecting comes before start(), so that the end of the job cannot be missed.
    QObject::connect(reading, &QKeychain::Job::finished, context, [done](QKeychain::Job *finished) {
        KeyringAnswer answer;
        answer.problem = problemOf(finished);
        answer.found = finished->error() == QKeychain::NoError;
        // Only a read without error carries a password; otherwise it stays empty.
        if (answer.found)
            answer.password = static_cast<QKeychain::ReadPasswordJob *>(finished)->textData();
        done(answer);
    });
    reading->start();
}

void KeyringKeep(const QString &account, const QString &password, QObject *context,
                 std::function<void(const QString &)> done)
{
    auto *writing = job<QKeychain::WritePasswordJob>(account);
    writing->setTextData(password);
    QObject::connect(writing, &QKeychain::Job::finished, context,
                     [done](QKeychain::Job *finished) { done(problemOf(finished)); });
    writing->start();
}

void KeyringForget(const QString &account, QObject *context,
                   std::function<void(const QString &)> done)
{
    auto *deleting = job<QKeychain::DeletePasswordJob>(account);
    QObject::connect(deleting, &QKeychain::Job::finished, context,
                     [done](QKeychain::Job *finished) { done(problemOf(finished)); });
    deleting->start();
}

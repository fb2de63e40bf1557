// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasswordStore.h"

#include "NetworkModule.h"
#include "RemoteError.h"

#include <QMetaObject>
#include <QObject>

namespace
{

// The keyring lives in the transfer stack; where that cannot be loaded, the keyring is one that
// does not answer, and says why, later as always.
NetworkModule *backendOr(QObject *context, const std::function<void(const QString &)> &unanswered)
{
    try {
        // The address of a reference is never null, so a null result means just one thing: loading
        // threw, and `unanswered` is already queued.
        return &LoadedNetworkModule();
    } catch (const RemoteError &error) {
        // Queued, so the answer comes after the caller has returned, even on the same thread, and
        // is dropped if `context` is destroyed first. The callback and the message are captured by
        // copy, because neither the reference nor `error` outlives this call.
        QMetaObject::invokeMethod(
            context, [unanswered, why = error.message()] { unanswered(why); },
            Qt::QueuedConnection);
        return nullptr;
    }
}

} // namespace

void ReadPassword(const QString &account, QObject *context,
                  std::function<void(const KeyringAnswer &)> done)
{
    // The lambda holds its own copy of `done`, so the move below, reached only with a backend,
    // cannot empty the one a queued failure will call.
    if (NetworkModule *backend = backendOr(context, [done](const QString &why) {
            KeyringAnswer answer;
            answer.problem = why;
            done(answer);
        }))
        backend->readPassword(account, context, std::move(done));
}

void KeepPassword(const QString &account, const QString &password, QObject *context,
                  std::function<void(const QString &problem)> done)
{
    if (NetworkModule *backend = backendOr(context, done))
        backend->keepPassword(account, password, context, std::move(done));
}

void ForgetPassword(const QString &account, QObject *context,
                    std::function<void(const QString &problem)> done)
{
    if (NetworkModule *backend = backendOr(context, done))
        backend->forgetPassword(account, context, std::move(done));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteConnection.h"

#include "LogIn.h"
#include "NetworkModule.h"
#include "ProgramSettings.h"
#include "RemoteError.h"
#include "RemoteWork.h"
#include "Tell.h"

#include <QMessageBox>

namespace
{

// What the admin can do about a failure, in the window's own words: its menus.
QString withAdvice(const RemoteError &error)
{
    // Each piece of advice opens with its own full stop, because the message comes without one.
    // The two conditions are separate, so a failure may get both.
    QString told = error.message();
    if (error.kind == RemoteError::ChangedKey)
        told += QStringLiteral(". Если по словам хостинга отпечаток новый, удалите сервер в "
                               "«Сборка» → «Папка сервера…» → «Сервер в сети…» и добавьте его "
                               "заново");
    if (error.replaceLeftHalfDone())
        told += QStringLiteral(". Подключитесь снова (Ctrl+F9 или «Проверить» в «Серверы в "
                               "сети»): ZOLVYR первым делом закончит замену");
    return told;
}

} // namespace

RemoteConnection::RemoteConnection(QWidget *window, ErrorFunnel funnel, QObject *parent)
    : QObject(parent), window(window), funnel(std::move(funnel)), running(new RemoteWork(this))
{
    connect(running, &RemoteWork::finished, this, &RemoteConnection::stepEnded);
}

bool RemoteConnection::isBusy() const
{
    return busy;
}

void RemoteConnection::cancel()
{
    running->cancel();
}

void RemoteConnection::start(const FileHost &server, const QString &password,
                             std::function<void(RemoteSession &)> step, std::function<void()> then)
{
    // Checked only in builds with asserts on, so callers ask isBusy() first.
    Q_ASSERT(!busy);
    // A copy of its own: the consent and the key agreed to below are written into it, and
    // connectWith() opens with it.
    this->server = server;
    this->step = std::move(step);
    this->then = std::move(then);
    busy = true;
    // Ends a start() whose login was refused: no step has run, so `then` is not called, but
    // ended() still tells the window.
    const auto end = [this] {
        busy = false;
        emit ended();
    };

    LogIn(
        window, this, FileHostQuestions(server, password),
        [this] {
            this->server.clearTextAccepted = true;
            ProgramSettings().keepTrust(this->server);
            emit serverTrusted(this->server);
        },
        [this](const QString &password) { connectWith(password); }, [end](LoginRefusal) { end(); });
}

void RemoteConnection::next(std::function<void(RemoteSession &)> step, std::function<void()> then)
{
    this->step = std::move(step);
    this->then = std::move(then);
    // Set again, since stepEnded() clears it when `then` returned without starting another step.
    busy = true;
    running->run(this->step);
}

void RemoteConnection::connectWith(const QString &password)
{
    // Kept for the second connection that stepEnded() makes after a new key is trusted.
    this->password = password;
    // The funnel shows what open() throws instead of passing it on, so this flag staying false is
    // how the failure is noticed here.
    bool opened = false;
    funnel([&] {
        running->open(server, password, NetworkTransports());
        opened = true;
    });
    if (!opened) {
        busy = false;
        emit ended();
        return;
    }
    running->run(step);
}

void RemoteConnection::stepEnded()
{
    bool succeeded = false;
    bool trusted = false;
    funnel([&] {
        try {
            // Brings the step's failure, if there was one, to this thread, where the funnel can
            // show it.
            running->rethrowFailure();
            succeeded = true;
        } catch (const RemoteError &error) {
            if (error.kind == RemoteError::UnknownKey) {
                // A key not seen before is a question, not an error: if the admin declines, both
                // flags stay false and the run ends without a message.
                trusted = trustKey(error.seenKey);
                return;
            }
            throw PluginError(withAdvice(error));
        }
    });
    // Opens the connection anew and repeats the kept step; `busy` stays true all along.
    if (trusted)
        return connectWith(password); // the same step, with the key now trusted
    if (succeeded && then)
        then();
    // `then` may have called next(). In that case a step is running again, and its own end will
    // clear `busy` and emit ended().
    if (!running->isRunning()) {
        busy = false;
        emit ended();
    }
}

bool RemoteConnection::trustKey(const QString &seenKey)
{
    if (!AskToTrustKey(window, server, seenKey))
        return false;
    // Set before connectWith() runs again, so that the second attempt already carries the key.
    server.trustedKey = seenKey;
    ProgramSettings().keepTrust(server);
    emit serverTrusted(server);
    return true;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Connecting to a hosted server from the window: asks what must be asked before anything is sent
// (plain FTP's warning, once per server; the password where the keyring has none; a host key or
// certificate not seen before), then runs the steps on the worker thread. What the admin agreed
// to is kept with the server in the settings.

#include "ErrorFunnel.h"
#include "FileHost.h"

#include <QObject>

#include <functional>

class QWidget;
class RemoteSession;
class RemoteWork;

class RemoteConnection : public QObject
{
    Q_OBJECT

public:
    // Questions appear over `window`; `funnel` runs a part of the work and shows what it throws.
    RemoteConnection(QWidget *window, ErrorFunnel funnel, QObject *parent = nullptr);

    // Connects to `server` and runs `step`; `then` follows on the window's thread when it ended
    // well. With `password` empty, the keyring's is used, or the admin is asked.
    void start(const FileHost &server, const QString &password,
               std::function<void(RemoteSession &)> step, std::function<void()> then);
    // Another step over the same login, after start()'s `then`.
    void next(std::function<void(RemoteSession &)> step, std::function<void()> then);

    bool isBusy() const;
    void cancel();
    RemoteWork *work() const { return running; }

signals:
    // The server with a key the admin trusted, or plain FTP's warning read: worth keeping.
    void serverTrusted(const FileHost &server);
    // The steps are over: done, failed, cancelled, or the admin said no.
    void ended();

private:
    void connectWith(const QString &password);
    void stepEnded();
    bool trustKey(const QString &seenKey);

    QWidget *window;
    ErrorFunnel funnel;
    RemoteWork *running;
    FileHost server;
    QString password;
    std::function<void(RemoteSession &)> step;
    std::function<void()> then;
    bool busy = false;
};

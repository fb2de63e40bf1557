// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What RemoteSession sends over the wire, one step at a time, and the stack that does it:
// libcurl with OpenSSL and libssh2, the system's keyring, and RCON over Qt Network (RconChannel).
// On Linux that stack is a module
// (remote/transfer/) the program loads the first time it reaches a hosted server, so that a
// start that never does pays nothing for it; on Windows it is linked in.

#include "FileHost.h"
#include "PasswordStore.h"
#include "RconChannel.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

// Limits that keep a silent server from holding the admin: to connect, and for a transfer or
// reply that stops moving.
inline constexpr int RemoteConnectSeconds = 15;
inline constexpr int RemoteIdleSeconds = 30;

// One step: what a failure calls it, the path on the server it is about, and what it sends.
struct TransportStep {
    QString step;
    QString path;
    // The path is a folder: its listing, or the place commands run in.
    bool folder = false;
    QByteArray sent;
    bool upload = false;
    bool listOnly = false;
    bool noBody = false;
    QStringList commands;
};

// What the session that owns a transport lets it see while a step runs, from the worker thread.
struct TransportControl {
    const std::atomic_bool *cancelled = nullptr;
    const std::atomic_bool *cancellable = nullptr;
    const std::function<void(qint64 done, qint64 total)> *progress = nullptr;
};

class RemoteTransport
{
public:
    virtual ~RemoteTransport() = default;
    // Runs `step` over the one connection and returns what the server sent. Throws RemoteError.
    virtual QByteArray perform(const TransportStep &step) = 0;
};

class RemoteBackend
{
public:
    virtual ~RemoteBackend() = default;
    // A transport for one login; it connects at its first step.
    virtual std::unique_ptr<RemoteTransport> open(const FileHost &server, const QString &password,
                                                  const TransportControl &control) = 0;
    // A game server's RCON; `cancelled` ends the command under way.
    virtual std::unique_ptr<RconChannel> openRcon(const QString &host, quint16 port,
                                                  const QByteArray &password,
                                                  const std::atomic_bool *cancelled) = 0;
    virtual void readPassword(const QString &account, QObject *context,
                              std::function<void(const KeyringAnswer &)> done) = 0;
    virtual void keepPassword(const QString &account, const QString &password, QObject *context,
                              std::function<void(const QString &problem)> done) = 0;
    virtual void forgetPassword(const QString &account, QObject *context,
                                std::function<void(const QString &problem)> done) = 0;
};

// The stack, loaded the first time it is asked for and kept for the program's life; each system
// has its own RemoteBackend_<system>.cpp. Throws RemoteError where it cannot be loaded.
RemoteBackend &LoadedRemoteBackend();

// What the stack gives the program: the one entry point of the module.
extern "C" RemoteBackend *ZolvyrRemoteBackend();

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's network module: everything that goes over the wire or to the keyring, behind one
// interface. libcurl with OpenSSL and libssh2 for the file hosts (RemoteTransport), RCON over Qt
// Network for the game servers (RconChannel), the system's keyring (PasswordStore.h). On Linux
// it is a module (net/module/) the program loads the first time it reaches a server, so that a
// start that never does pays nothing for it; on Windows it is linked in.

#include "PasswordStore.h"
#include "RconChannel.h"
#include "RemoteTransport.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class NetworkModule
{
public:
    virtual ~NetworkModule() = default;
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

// The module, loaded the first time it is asked for and kept for the program's life; each system
// has its own NetworkModule_<system>.cpp. Throws RemoteError where it cannot be loaded.
NetworkModule &LoadedNetworkModule();

// The transports of file-host logins, made by the module.
TransportOpener NetworkTransports();

// What the module gives the program: its one entry point.
extern "C" NetworkModule *ZolvyrRemoteBackend();

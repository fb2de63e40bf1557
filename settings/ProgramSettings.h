// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the program remembers between runs, in one INI file on every system (so that the choices
// live in one plain file there too): the compiler and where plugins are installed, the hosted
// servers with what the admin agreed to for each. Never a password: those live in the keyring.
// Every key and default is here and nowhere else.

#include "RemoteServer.h"

#include <QSettings>

#include <optional>

class ProgramSettings
{
public:
    // The user's settings file.
    ProgramSettings();
    // Another file, in the same format.
    explicit ProgramSettings(const QString &fileName);

    // The plugin compiler the admin chose; empty: none chosen.
    QString compiler() const;
    void setCompiler(const QString &program);

    // The addons/amxmodx folder on this computer plugins are installed to; empty: none chosen.
    QString serverFolder() const;
    // Plugins go to `folder` from now on, no longer to a hosted server.
    void setServerFolder(const QString &folder);

    // The hosted servers kept, in the admin's order.
    QList<RemoteServer> servers() const;
    void setServers(const QList<RemoteServer> &servers);
    // The kept server plugins are installed to, where one is chosen.
    std::optional<RemoteServer> chosenServer() const;
    // Plugins go to `server` from now on; it is known by its address and folder, so that the
    // choice stays with it wherever it moves in the list.
    void setChosenServer(const RemoteServer &server);
    // Where the chosen server is in `servers()`, or -1.
    int chosenServerRow() const;

    // Keeps what the admin agreed to for `server` with every kept server it holds for
    // (CarryTrust).
    void keepTrust(const RemoteServer &server);

    QString fileName() const { return settings.fileName(); }
    void sync() { settings.sync(); }

private:
    mutable QSettings settings;
};

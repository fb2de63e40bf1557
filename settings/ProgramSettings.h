// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the program remembers between runs, in one INI file on every system (so that the choices
// live in one plain file there too): the compiler and where plugins are installed, the hosted
// servers with what the admin agreed to for each. Never a password: those live in the keyring.
// Every key and default is here and nowhere else.

#include "FileHost.h"

#include <QSettings>

#include <optional>

// The game server behind an install target, for RCON: its address and what the admin agreed to.
// The RCON password lives in the keyring, under RconAccount().
struct RconTarget {
    QString host;
    int port = 27015;
    // The admin was told, once, that RCON sends its password readable to anyone between.
    bool clearTextAccepted = false;

    bool operator==(const RconTarget &) const = default;
};

// What the admin agreed to for a game server (the clear-text warning read) holds for the same
// address, as for a file host (CarryTrust in FileHost.h).
void CarryTrust(RconTarget &to, const RconTarget &from);
// "203.0.113.5:27015": the game server as the admin is told of it.
QString GameServerAddress(const RconTarget &target);
// "RCON 203.0.113.5:27015": the keyring's entry for the game server's RCON password.
QString RconAccount(const RconTarget &target);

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
    QList<FileHost> servers() const;
    void setServers(const QList<FileHost> &servers);
    // The kept server plugins are installed to, where one is chosen.
    std::optional<FileHost> chosenServer() const;
    // Plugins go to `server` from now on; it is known by its address and folder, so that the
    // choice stays with it wherever it moves in the list.
    void setChosenServer(const FileHost &server);
    // Where the chosen server is in `servers()`, or -1.
    int chosenServerRow() const;

    // Keeps what the admin agreed to for `server` with every kept server it holds for
    // (CarryTrust).
    void keepTrust(const FileHost &server);

    // Where plugins go, as RCON settings are kept for it: a hosted server by its address and
    // folder, a folder on this computer by its path.
    static QString InstallTarget(const FileHost &server);
    static QString InstallTarget(const QString &localFolder);
    // The game server behind `installTarget`; nullopt where none is set, and then nothing is
    // asked over RCON.
    std::optional<RconTarget> rconTarget(const QString &installTarget) const;
    void setRconTarget(const QString &installTarget, const std::optional<RconTarget> &target);

    // The install targets marked in «Серверы в сети», as InstallTarget() names them: with two or
    // more, Ctrl+F9 installs onto all of them at once; with fewer, where the chosen one is.
    QStringList markedTargets() const;
    void setMarkedTargets(const QStringList &targets);

    // The plugins opened or saved last, newest first.
    static constexpr int MaxRecentFiles = 8;
    QStringList recentFiles() const;
    // `file` goes first, once; the oldest past MaxRecentFiles go.
    void addRecentFile(const QString &file);
    void removeRecentFile(const QString &file);

    QString fileName() const { return settings.fileName(); }
    void sync() { settings.sync(); }

private:
    mutable QSettings settings;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The plugin running on the game server, as the server itself says over RCON, for where plugins
// go (a folder on this computer or a hosted server) when the admin gave its game server's
// address («RCON сервера…»); where none is given, nothing here runs and nothing is asked.
//
// The steps an install takes of it (InstallRun puts them in order): the login, then the server
// asked its AMX Mod X (a plugin of a newer one it would refuse, "Load error 17") and its map;
// after the install, one question: change the map now (AMX Mod X reads plugins.ini only when a
// map starts), naming the map and the players on it; then the server's verdict on the plugin in
// «Компиляция». RCON sends its password readable, which the admin is told once per server; a
// password the server refuses is said once and never sent again by itself. The steps run on
// RconWork's thread with their step and «Отмена» in «Компиляция»; every outcome ends as a line
// there.

#include "ErrorFunnel.h"
#include "GameServerCheck.h"
#include "ProgramSettings.h"
#include "RconWork.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class CompileWindow;
class QWidget;

class ServerRun : public QObject
{
    Q_OBJECT

public:
    ServerRun(QWidget *window, ErrorFunnel funnel, QObject *parent);

    struct Login {
        RconTarget target;
        QString password;
    };
    // What the server said before an install: its state, or how asking it failed, with the line
    // «Компиляция» shows for that after the install.
    struct StateAnswer {
        std::optional<ServerState> state;
        std::optional<RconError::Kind> failed;
        QString line;
    };

    // The login of `installTarget`'s game server: the clear-text warning once, the password from
    // the keyring or asked. `otherwise` follows where there is none, with the line that says why
    // the server is not asked. Steps show in `resultWindow`.
    void logIn(const QString &installTarget, CompileWindow *resultWindow,
               std::function<void(const Login &)> then,
               std::function<void(const QString &notAsked)> otherwise);
    // Its AMX Mod X and map.
    void askState(const Login &login, CompileWindow *resultWindow,
                  std::function<void(const StateAnswer &)> then);
    // Whether a plugin built by `compilerVersion` goes on: it loads there, or the admin wants it
    // anyway; where not, the line says so.
    bool versionLoads(const ServerState &state, const QString &compilerVersion);
    // The question after the install, `installed` its first words; where the admin declines,
    // the line says when the plugin will start.
    bool mapChangeWanted(const ServerState &state, const QString &installed);
    // The map change and the verdict on the plugin, as a line.
    void restartAndCheck(const Login &login, const QString &map, const QString &fileName,
                         const QString &title);
    void showVerdict(const QString &verdict);

    // «Проверить на сервере»: the plugin's state now, without a map change.
    void check(const QString &installTarget, const QString &where, const QString &fileName,
               const QString &title, CompileWindow *shownIn);
    // «RCON сервера…»: what was chosen, in the admin's words; empty where they cancelled.
    QString configure(const QString &installTarget, const QString &where,
                      const QString &defaultHost);

    bool isBusy() const;

private:
    void run(const Login &login, const QString &step, RconWork::Work steps,
             std::function<void()> done);
    // How the last run failed, once the admin was told what needs telling (and `outcome` holds
    // the line «Компиляция» shows for it); nullopt where it ended well.
    std::optional<RconError::Kind> failure(const Login &login);

    QWidget *window;
    ErrorFunnel funnel;
    RconWork *work;
    QPointer<CompileWindow> shownIn;
    // What the server did not answer; the line for the last run's failure.
    QString unanswered;
    QString outcome;
};

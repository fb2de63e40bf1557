// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The plugin running on the game server, as the server itself says over RCON, for where plugins
// go (a folder on this computer or a hosted server) when the admin gave its game server's
// address («RCON сервера…»); where none is given, nothing here runs and nothing is asked.
//
// Before an install the server is asked its AMX Mod X (a plugin of a newer one it would refuse,
// "Load error 17") and its map; after it, one question: change the map now (AMX Mod X reads
// plugins.ini only when a map starts), naming the map and the players on it; then the server's
// verdict on the plugin in «Компиляция». RCON sends its password readable, which the admin is told
// once per server; a password the server refuses is said once and never sent again by itself.
// The steps run on RconWork's thread with their step and «Отмена» in «Компиляция».

#include "ErrorFunnel.h"
#include "ProgramSettings.h"
#include "RconWork.h"
#include "ServerCheck.h"

#include <QObject>
#include <QPointer>

#include <functional>

class CompileWindow;
class QWidget;

class ServerRun : public QObject
{
    Q_OBJECT

public:
    ServerRun(QWidget *window, ErrorFunnel funnel, QObject *parent);

    // Before an install into `installTarget`: `then` follows with what the server said
    // (nullopt where it is not asked or did not answer), or not at all where the admin declines.
    void beforeInstall(const QString &installTarget, const QString &compilerVersion,
                       CompileWindow *shownIn,
                       std::function<void(const std::optional<ServerState> &)> then);
    // After it: `installed` is what the install says; with RCON it comes with the question.
    void afterInstall(const std::optional<ServerState> &state, const QString &installed,
                      const QString &fileName, const QString &title);
    // «Проверить на сервере»: the plugin's state now, without a map change.
    void check(const QString &installTarget, const QString &where, const QString &fileName,
               const QString &title, CompileWindow *shownIn);
    // «RCON сервера…»: what was chosen, in the admin's words; empty where they cancelled.
    QString configure(const QString &installTarget, const QString &where,
                      const QString &defaultHost);

    bool isBusy() const;

private:
    struct Login {
        RconTarget target;
        QString password;
    };
    // The target's login: the clear-text warning once, the password from the keyring or asked.
    // `otherwise` follows where there is none, with the line that says why the server is not
    // asked.
    void logIn(const QString &installTarget, std::function<void(const Login &)> then,
               std::function<void(const QString &notAsked)> otherwise);
    void run(const Login &login, const QString &step, RconWork::Work steps,
             std::function<void()> done);
    // How the last run failed, once the admin was told what needs telling (and `outcome` holds
    // the line «Компиляция» shows for it); nullopt where it ended well.
    std::optional<RconError::Kind> failure(const Login &login);
    void showVerdict(const QString &verdict);

    QWidget *window;
    ErrorFunnel funnel;
    RconWork *work;
    QPointer<CompileWindow> shownIn;
    // The login of the install under way, for the step after it; what the server did not answer.
    std::optional<Login> installLogin;
    QString unanswered;
    // The line for the last run's failure; why the server is not asked after the install under
    // way.
    QString outcome;
    QString notAsked;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Ctrl+F9's install once the plugin is compiled, as one sequence of steps taken in order, each
// going on when the admin or a server has answered: ask the game server, check its AMX Mod X,
// plan (connecting to a file host), ask the admin, carry it out, tell, offer the map change,
// restart and give the verdict. The install goes into a folder on this computer or onto a file
// host; the game server's steps are taken only where one is given for it (ServerRun).

#include "ErrorFunnel.h"
#include "FileHost.h"
#include "FolderInstall.h"
#include "InstallConsent.h"
#include "ServerRun.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class CompileWindow;
class RemoteInstaller;
class QWidget;

class InstallRun : public QObject
{
    Q_OBJECT

public:
    struct Request {
        QString amxxFile;
        // A file host, or else the server folder on this computer.
        std::optional<FileHost> host;
        QString folder;
        // Where plugins go, as RCON settings are kept for it.
        QString installTarget;
        QString compilerVersion;
        QString pluginTitle;
    };

    // Questions appear over `window`, failures go to `funnel`.
    InstallRun(QWidget *window, ErrorFunnel funnel, ServerRun *gameServer,
               RemoteInstaller *fileHost, QObject *parent);

    void start(const Request &request, CompileWindow *resultWindow);
    // A step waits on a server.
    bool isBusy() const;

private:
    using Step = void (InstallRun::*)();
    // Takes the next step; a step that ends the run takes none.
    void next();

    void logInToGameServer();
    void askGameServer();
    void checkVersion();
    void plan();
    void consent();
    void carryOut();
    void tell();
    void offerMapChange();
    void restartAndCheck();

    QWidget *window;
    ErrorFunnel funnel;
    ServerRun *gameServer;
    RemoteInstaller *fileHost;
    QPointer<CompileWindow> shownIn;

    QList<Step> steps;
    Request request;
    // What the steps found out, for the steps after them.
    std::optional<ServerRun::Login> login;
    std::optional<ServerState> state;
    // Why the game server gives no verdict after the install: not asked, or no answer.
    QString serverLine;
    InstallFacts facts;
    InstallPlan localPlan;
    InstallConsent agreed;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "InstallRun.h"

#include "CompileWindow.h"
#include "NativePath.h"
#include "RemoteInstaller.h"
#include "Tell.h"

#include <QFileInfo>

// Runs an install as a queue of member functions: start() fills it, and each step calls next()
// itself once its work is done or its answer has come. A step that returns without calling next()
// ends the run, so stopping needs no code of its own. Steps pass results on through members: login
// and state from the game server, then facts, the local plan and the admin's consent.
InstallRun::InstallRun(QWidget *window, ErrorFunnel funnel, ServerRun *gameServer,
                       RemoteInstaller *fileHost, QObject *parent)
    : QObject(parent), window(window), funnel(std::move(funnel)), gameServer(gameServer),
      fileHost(fileHost)
{
}

bool InstallRun::isBusy() const
{
    return gameServer->isBusy() || fileHost->isBusy();
}

void InstallRun::start(const Request &request, CompileWindow *resultWindow)
{
    this->request = request;
    // Held by a QPointer, so it reads null if the window is destroyed while a step waits; tell()
    // then falls back to a box.
    shownIn = resultWindow;
    // Later steps decide by whether login and state are set, so values left from the last run must
    // go first.
    login.reset();
    state.reset();
    serverLine.clear();
    gameServer->showVerdict(QString());
    steps = {&InstallRun::logInToGameServer,
             &InstallRun::askGameServer,
             &InstallRun::checkVersion,
             &InstallRun::plan,
             &InstallRun::consent,
             &InstallRun::carryOut,
             &InstallRun::tell,
             &InstallRun::offerMapChange,
             &InstallRun::restartAndCheck};
    next();
}

void InstallRun::next()
{
    if (steps.isEmpty())
        return;
    // Taken off the list before it runs, because a step may call next() from inside itself, as
    // askGameServer() does without a login.
    const Step step = steps.takeFirst();
    (this->*step)();
}

void InstallRun::logInToGameServer()
{
    gameServer->logIn(
        request.installTarget, shownIn,
        [this](const ServerRun::Login &given) {
            login = given;
            next();
        },
        [this](const QString &notAsked) {
            // The install goes on without the game server.
            serverLine = notAsked;
            next();
        });
}

void InstallRun::askGameServer()
{
    // state stays empty on this path, so checkVersion() lets the install through and tell() ends
    // the run with serverLine.
    if (!login)
        return next();
    gameServer->askState(*login, shownIn, [this](const ServerRun::StateAnswer &answer) {
        if (answer.failed == RconError::Cancelled)
            return gameServer->showVerdict(answer.line); // «Отмена» cancels the install
        // Any other failure was told, and the install goes on without the server; one that did
        // not answer may after the map change.
        if (answer.failed && *answer.failed != RconError::NoAnswer)
            login.reset();
        serverLine = answer.line;
        state = answer.state;
        next();
    });
}

void InstallRun::checkVersion()
{
    // A refusal here ends the run before anything is planned or carried out.
    if (state && !gameServer->versionLoads(*state, request.compilerVersion))
        return;
    next();
}

void InstallRun::plan()
{
    facts = InstallFacts();
    if (request.host)
        return fileHost->plan(request.amxxFile, *request.host, shownIn,
                              [this](const InstallFacts &planned) {
                                  facts = planned;
                                  next();
                              });
    // Set only after PlanInstall() returns: a failure that leaves the lambda early keeps it false,
    // and the run stops. carryOut() uses its flag the same way.
    bool planned = false;
    funnel([&] {
        localPlan = PlanInstall(request.amxxFile, request.folder);
        planned = true;
    });
    if (!planned)
        return;
    facts = FactsOfInstall(localPlan);
    next();
}

void InstallRun::consent()
{
    agreed = AskToInstall(facts, [this](const QString &question) { return Ask(window, question); });
    if (agreed.install)
        next();
}

void InstallRun::carryOut()
{
    if (request.host)
        return fileHost->carryOut(agreed.enable, [this] { next(); });
    bool done = false;
    funnel([&] {
        CarryOutInstall(localPlan, agreed.enable);
        done = true;
    });
    if (done)
        next();
}

void InstallRun::tell()
{
    const QString installed = InstalledMessage(facts, agreed.enable);
    // Said where the compile's verdict is, and stays there; a box only without that window.
    if (shownIn)
        shownIn->showDone(installed);
    else
        Tell(window, QMessageBox::Information, installed);
    // The two steps after this one dereference login and state unchecked, so the run may go on
    // only with both.
    if (!login || !state)
        return gameServer->showVerdict(serverLine);
    next();
}

void InstallRun::offerMapChange()
{
    if (gameServer->mapChangeWanted(*state, InstalledMessage(facts, agreed.enable)))
        next();
}

void InstallRun::restartAndCheck()
{
    gameServer->restartAndCheck(*login, state->status.map, facts.name, request.pluginTitle);
}

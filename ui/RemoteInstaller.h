// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An install on a hosted server, in the two steps InstallRun takes of it: connect and plan (what
// is there, what plugins.ini becomes), then, once the admin agreed, carry it out over the same
// login. The steps run on the worker thread while «Компиляция» shows them, their progress and
// «Отмена».

#include "ErrorFunnel.h"
#include "FileHost.h"
#include "InstallConsent.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class CompileWindow;
class RemoteConnection;
struct RemoteInstallPlan;
class QWidget;

class RemoteInstaller : public QObject
{
    Q_OBJECT

public:
    // Questions appear over `window`, failures go to `funnel`.
    RemoteInstaller(QWidget *window, const ErrorFunnel &funnel, QObject *parent);

    bool isBusy() const;
    // Connects to `server` and plans the install of `amxxFile`: `planned` follows with what the
    // admin is asked about, where the server answered.
    void plan(const QString &amxxFile, const FileHost &server, CompileWindow *resultWindow,
              std::function<void(const InstallFacts &)> planned);
    // The planned install, plugins.ini's line enabled where `enable`; `done` follows once it is.
    void carryOut(bool enable, std::function<void()> done);

private:
    RemoteConnection *connection;
    QPointer<CompileWindow> shownIn;
    std::shared_ptr<RemoteInstallPlan> planned;
};

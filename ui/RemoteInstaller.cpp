// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteInstaller.h"

#include "CompileWindow.h"
#include "RemoteConnection.h"
#include "RemoteInstall.h"
#include "RemoteSession.h"
#include "RemoteWork.h"

#include <QFileInfo>

// Runs a remote install as two steps over one RemoteConnection and mirrors their progress in the
// result window. plan() connects, fills a shared RemoteInstallPlan and hands its facts to the
// caller; carryOut() then applies that same plan over the login still open. The window is held by
// a QPointer, so the handlers here do nothing once it is gone.
RemoteInstaller::RemoteInstaller(QWidget *window, const ErrorFunnel &funnel, QObject *parent)
    : QObject(parent), connection(new RemoteConnection(window, funnel, this))
{
    connect(connection->work(), &RemoteWork::progress, this, [this](qint64 done, qint64 total) {
        if (shownIn)
            shownIn->showTransferProgress(done, total);
    });
    connect(connection->work(), &RemoteWork::stage, this, [this](const QString &stage) {
        if (shownIn)
            shownIn->showTransfer(stage);
    });
    connect(connection, &RemoteConnection::ended, this, [this] {
        if (shownIn)
            shownIn->hideTransfer();
    });
}

bool RemoteInstaller::isBusy() const
{
    return connection->isBusy();
}

void RemoteInstaller::plan(const QString &amxxFile, const FileHost &server,
                           CompileWindow *resultWindow,
                           std::function<void(const InstallFacts &)> then)
{
    shownIn = resultWindow;
    // The same window may serve many installs; a unique connection keeps one press of cancel from
    // calling cancel() once per plan().
    connect(shownIn, &CompileWindow::cancelRequested, connection, &RemoteConnection::cancel,
            Qt::UniqueConnection);
    shownIn->showTransfer(QStringLiteral("Подключаюсь к %1…").arg(FileHostAddress(server)));
    planned = std::make_shared<RemoteInstallPlan>();
    // The session is at hand only inside the step, so the path is carried out of it here for the
    // facts built afterwards.
    auto where = std::make_shared<QString>();
    connection->start(
        server, QString(),
        [plan = planned, where, amxxFile](RemoteSession &session) {
            *plan = PlanRemoteInstall(session, amxxFile);
            *where = session.serverPath(QStringLiteral("plugins"));
        },
        [plan = planned, where, server, then] {
            // Reached only when the step ended well, so the plan and the path are filled by now.
            then(FactsOfRemoteInstall(*plan, *where, server));
        });
}

void RemoteInstaller::carryOut(bool enable, std::function<void()> done)
{
    // Needs a plan() that ended well before it. The captured pointer keeps this plan alive even if
    // `planned` is replaced meanwhile.
    connection->next([plan = planned, enable](
                         RemoteSession &session) { CarryOutRemoteInstall(session, *plan, enable); },
                     std::move(done));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteInstaller.h"

#include "CompileWindow.h"
#include "InstallQuestions.h"
#include "RemoteConnection.h"
#include "RemoteInstall.h"
#include "RemoteSession.h"
#include "RemoteWork.h"

#include <QFileInfo>

RemoteInstaller::RemoteInstaller(QWidget *window, const ErrorFunnel &funnel, QObject *parent)
    : QObject(parent), window(window), connection(new RemoteConnection(window, funnel, this))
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

void RemoteInstaller::install(const QString &amxxFile, const RemoteServer &server,
                              CompileWindow *resultWindow)
{
    if (connection->isBusy())
        return;
    shownIn = resultWindow;
    connect(shownIn, &CompileWindow::cancelRequested, connection, &RemoteConnection::cancel,
            Qt::UniqueConnection);
    const QString name = QFileInfo(amxxFile).fileName();
    shownIn->showTransfer(QStringLiteral("Подключаюсь к %1…").arg(ServerAddress(server)));

    auto plan = std::make_shared<RemoteInstallPlan>();
    auto where = std::make_shared<QString>();
    connection->start(
        server, QString(),
        [plan, where, amxxFile](RemoteSession &session) {
            *plan = PlanRemoteInstall(session, amxxFile);
            *where = session.serverPath(QStringLiteral("plugins"));
        },
        [this, plan, where, name, server] {
            const QString place = QStringLiteral("%1 на %2").arg(*where, ServerAddress(server));
            if (plan->replacesOtherPlugin && !AskReplacePlugin(window, place, name))
                return;
            const bool enable =
                plan->ini.isDisabled() && AskEnableCommented(window, name, plan->ini.change);
            connection->next(
                [plan, enable](RemoteSession &session) {
                    CarryOutRemoteInstall(session, *plan, enable);
                },
                [this, plan, place, name, enable] {
                    TellInstalled(window, name, place, plan->ini.change, enable, plan->repaired);
                });
        });
}

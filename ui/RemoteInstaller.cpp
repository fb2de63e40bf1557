// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteInstaller.h"

#include "CompileWindow.h"
#include "InstallQuestions.h"
#include "RemoteConnection.h"
#include "RemoteInstall.h"
#include "RemoteSession.h"
#include "RemoteWork.h"
#include "Unit1.h"

#include <QFileInfo>

RemoteInstaller::RemoteInstaller(TForm1 *form)
    : QObject(form), form(form),
      connection(new RemoteConnection(
          form, [form](const std::function<void()> &step) { form->runCommand(step); }, this))
{
    connect(connection->work(), &RemoteWork::progress, this, [this](qint64 done, qint64 total) {
        if (window)
            window->showTransferProgress(done, total);
    });
    connect(connection->work(), &RemoteWork::stage, this, [this](const QString &stage) {
        if (window)
            window->showTransfer(stage);
    });
    connect(connection, &RemoteConnection::ended, this, [this] {
        if (window)
            window->hideTransfer();
    });
}

void RemoteInstaller::install(const QString &amxxFile, const RemoteServer &server,
                              CompileWindow *shownIn)
{
    if (connection->isBusy())
        return;
    window = shownIn;
    connect(window, &CompileWindow::cancelRequested, connection, &RemoteConnection::cancel,
            Qt::UniqueConnection);
    const QString name = QFileInfo(amxxFile).fileName();
    window->showTransfer(QStringLiteral("Подключаюсь к %1…").arg(ServerAddress(server)));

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
            if (plan->replacesOtherPlugin && !AskReplacePlugin(form, place, name))
                return;
            const bool enable =
                plan->ini.isDisabled() && AskEnableCommented(form, name, plan->ini.change);
            connection->next(
                [plan, enable](RemoteSession &session) {
                    CarryOutRemoteInstall(session, *plan, enable);
                },
                [this, plan, place, name, enable] {
                    TellInstalled(form, name, place, plan->ini.change, enable, plan->repaired);
                });
        });
}

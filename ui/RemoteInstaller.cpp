// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteInstaller.h"

#include "CompileWindow.h"
#include "InstallDialogue.h"
#include "RemoteConnection.h"
#include "RemoteInstall.h"
#include "RemoteSession.h"
#include "RemoteWork.h"
#include "Tell.h"

#include <QFileInfo>

// Runs an install as two steps over one login. The first fills a RemoteInstallPlan on the worker
// thread, the admin is asked about it on the window's thread, and only after a yes does the second
// step carry it out. Stages and progress go to the window in `shownIn`, a QPointer, so each of
// these slots first tests whether that window still exists. ended() takes the progress away,
// however the install went.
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
                              CompileWindow *resultWindow,
                              std::function<void(const QString &installed)> installed)
{
    // An install or its questions are still under way: this call is dropped, and `installed` is
    // not called for it.
    if (connection->isBusy())
        return;
    shownIn = resultWindow;
    // The same window may serve many installs; without Qt::UniqueConnection each of them would add
    // one more connection.
    connect(shownIn, &CompileWindow::cancelRequested, connection, &RemoteConnection::cancel,
            Qt::UniqueConnection);
    const QString name = QFileInfo(amxxFile).fileName();
    shownIn->showTransfer(QStringLiteral("Подключаюсь к %1…").arg(ServerAddress(server)));

    // Shared, because the worker's step fills them and the callback reads them after that step has
    // ended.
    auto plan = std::make_shared<RemoteInstallPlan>();
    auto where = std::make_shared<QString>();
    connection->start(
        server, QString(),
        [plan, where, amxxFile](RemoteSession &session) {
            *plan = PlanRemoteInstall(session, amxxFile);
            *where = session.serverPath(QStringLiteral("plugins"));
        },
        [this, plan, where, name, server, installed] {
            InstallFacts facts;
            facts.name = name;
            facts.where = QStringLiteral("%1 на %2").arg(*where, ServerAddress(server));
            facts.replacesOtherPlugin = plan->replacesOtherPlugin;
            // The file host's listing gives no time here: the size says what is there.
            facts.installedSize = plan->installedSize;
            facts.change = plan->ini.change;
            facts.repaired = plan->repaired;
            const InstallConsent consent = AskToInstall(
                facts, [this](const QString &question) { return Ask(window, question); });
            // Without next() there is no further run, so the connection emits ended() by itself.
            if (!consent.install)
                return;
            connection->next(
                [plan, consent](RemoteSession &session) {
                    CarryOutRemoteInstall(session, *plan, consent.enable);
                },
                [facts, consent, installed] {
                    installed(InstalledMessage(facts, consent.enable));
                });
        });
}

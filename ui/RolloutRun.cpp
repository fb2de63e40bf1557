// SPDX-License-Identifier: GPL-3.0-or-later
#include "RolloutRun.h"

#include "CompileWindow.h"
#include "LogIn.h"
#include "NetworkModule.h"
#include "ProgramSettings.h"
#include "RconChannel.h"
#include "Rollout.h"
#include "RussianCount.h"
#include "TargetRows.h"
#include "Tell.h"

#include <QFileInfo>
#include <QMessageBox>

namespace
{

// The forms that follow «на»: «сервере» for one, «серверах» for few and for many, which are alike
// in this case.
QString serversText(qsizetype count)
{
    return RussianCount(
        count, {QStringLiteral("сервере"), QStringLiteral("серверах"), QStringLiteral("серверах")});
}

} // namespace

RolloutRun::RolloutRun(QWidget *window, ErrorFunnel funnel, QObject *parent)
    : QObject(parent), window(window), funnel(std::move(funnel))
{
}

// Defined here, where Rollout is a complete type, as the unique_ptr needs to delete it.
RolloutRun::~RolloutRun() = default;

void RolloutRun::start(const QString &amxxFile, const QString &compilerVersion,
                       const QString &title, const QList<Target> &targets,
                       CompileWindow *resultWindow)
{
    if (busy)
        return;
    busy = true;
    this->amxxFile = amxxFile;
    this->compilerVersion = compilerVersion;
    this->title = title;
    this->targets = targets;
    shownIn = resultWindow;
    // `ready` and `rows` run in parallel: rollout target k stands in table row rows[k]. With three
    // targets and the second left out at its login, `rows` is {0, 2}, so rollout index 1 is row 2.
    // `next` counts in `targets`, that is, in rows.
    ready.clear();
    rows.clear();
    leftOut.clear();
    next = 0;
    // Drops the last run's rollout, and with it the connections to the table and the window that
    // had it as sender or context.
    rollout.reset();
    QStringList names;
    for (const Target &target : targets)
        names << target.name;
    shownIn->targetRows()->showTargets(names);
    shownIn->showServerVerdict(QString());
    logInNext();
}

void RolloutRun::logInNext()
{
    // The logins form a chain: each one ends in logInNext() again, by way of logInToGameServer()
    // or leaveOut(), until no target remains.
    if (next >= targets.size())
        return installAll();
    const Target &target = targets[next];
    shownIn->targetRows()->showStep(next, QStringLiteral("Вход…"));
    RolloutTarget made{target.name, target.host, target.folder, QString(), std::nullopt, QString()};
    // Entered before the login is made, so that the callbacks can fill in ready.last(); leaveOut()
    // takes the pair back if it is refused.
    ready << made;
    rows << next;
    // A target without a file host is a folder: there is no file login to make, only perhaps one
    // to its game server.
    if (!target.host)
        return logInToGameServer();
    LogIn(
        window, this, FileHostQuestions(*target.host),
        [this] {
            FileHost &host = *ready.last().host;
            host.clearTextAccepted = true;
            ProgramSettings().keepTrust(host);
        },
        [this](const QString &password) {
            ready.last().password = password;
            logInToGameServer();
        },
        [this](LoginRefusal refusal) {
            leaveOut(refusal == LoginRefusal::WarningDeclined
                         ? QStringLiteral("Пропущен: вы не разрешили отправлять пароль FTP "
                                          "открытым текстом")
                         : QStringLiteral("Пропущен: пароль не введён"));
        });
}

void RolloutRun::logInToGameServer()
{
    const QString installTarget = targets[next].installTarget;
    std::optional<RconTarget> server = ProgramSettings().rconTarget(installTarget);
    const auto done = [this] {
        ++next;
        logInNext();
    };
    // No RCON settings are kept for this target, so `gameServer` stays empty.
    if (!server)
        return done();
    LogIn(
        window, this, GameServerQuestions(*server),
        [installTarget, server] {
            RconTarget read = *server;
            read.clearTextAccepted = true;
            ProgramSettings().setRconTarget(installTarget, read);
        },
        [this, server, done](const QString &password) {
            // Set only together with the password, so a refused login leaves the target without a
            // game server to ask.
            ready.last().gameServer = server;
            ready.last().rconPassword = password;
            done();
        },
        // The plugin still goes there; only the game server is not asked, as onto one target.
        [done](LoginRefusal) { done(); });
}

void RolloutRun::leaveOut(const QString &why)
{
    // Uses `next` before it moves on. It is called only while the current target's pair is the
    // last in both lists, so removing the last entries removes that one.
    leftOut.insert(next, why);
    shownIn->targetRows()->showResult(next, why, false);
    ready.removeLast();
    rows.removeLast();
    ++next;
    logInNext();
}

void RolloutRun::installAll()
{
    // Every login was refused, or there were no targets: no rollout is made.
    if (ready.isEmpty())
        return end(QStringLiteral("Плагин не установлен ни на один сервер"));
    rollout = std::make_unique<Rollout>(
        ready, NetworkTransports(),
        [](const RconTarget &server, const QString &password, const std::atomic_bool *cancelled) {
            return LoadedNetworkModule().openRcon(server.host, quint16(server.port),
                                                  password.toUtf8(), cancelled);
        });
    TargetRows *table = shownIn->targetRows();
    // The rollout's signals carry its own indexes, which rowOf() turns into table rows before
    // anything is shown.
    connect(rollout.get(), &Rollout::step, table,
            [this, table](int index, const QString &now) { table->showStep(rowOf(index), now); });
    connect(rollout.get(), &Rollout::progress, table,
            [this, table](int index, qint64 done, qint64 total) {
                table->showProgress(rowOf(index), done, total);
            });
    connect(table, &TargetRows::stopRequested, rollout.get(), [this](int row) {
        // The way back from row to index. A row left out at its login is not in `rows`, gives -1
        // and is ignored.
        if (const qsizetype index = rows.indexOf(row); index >= 0)
            rollout->cancel(int(index));
    });
    // The rollout is the context object here, so the connection goes with it and a later run's
    // cancel does not reach this one.
    connect(shownIn, &CompileWindow::cancelRequested, rollout.get(), [this] { rollout->cancel(); });
    shownIn->showTransfer(QStringLiteral("Устанавливаю на %1…").arg(serversText(ready.size())));

    // Keys and certificates not trusted yet are seen by connecting, before anything is sent:
    // each is asked about first, and a host the admin does not trust is left out.
    QList<int> unknown;
    for (int k = 0; k < ready.size(); ++k)
        if (ready[k].host && ready[k].host->protocol != FileHost::Ftp &&
            ready[k].host->trustedKey.isEmpty())
            unknown << k;
    // The rollout emits finished() after the probe, the install and the restart alike. Each stage
    // connects its own handler for one shot, so that it answers only its own end.
    connect(
        rollout.get(), &Rollout::finished, this,
        [this, unknown] {
            QList<int> going;
            for (int k = 0; k < rollout->size(); ++k) {
                const RolloutOutcome &outcome = rollout->outcome(k);
                // Targets that were not probed go on as they are, and so do probed ones still
                // pending, as the probe settled nothing against them.
                if (!unknown.contains(k) || outcome.kind == RolloutOutcome::Pending) {
                    going << k;
                    continue;
                }
                if (!outcome.seenKey.isEmpty() &&
                    AskToTrustKey(window, *rollout->target(k).host, outcome.seenKey)) {
                    FileHost host = *rollout->target(k).host;
                    host.trustedKey = outcome.seenKey;
                    ProgramSettings().keepTrust(host);
                    // The settings keep the key for later runs; this call gives it to the rollout
                    // already made, which is about to install.
                    rollout->trust(k, outcome.seenKey);
                    going << k;
                    continue;
                }
                const QString why =
                    outcome.seenKey.isEmpty()
                        ? outcome.text
                        : QStringLiteral("Пропущен: вы не доверились ключу сервера");
                // Unlike leaveOut(), the target stays in `ready` and `rows`, because the rollout
                // already counts by these indexes. It is just not in `going`.
                leftOut.insert(rowOf(k), why);
                shownIn->targetRows()->showResult(rowOf(k), why, false);
            }
            // Connected only after the probe, so that the probe's outcomes are not shown as
            // install results. It stays for the restart, whose verdicts reach the rows the same
            // way.
            connect(rollout.get(), &Rollout::targetFinished, shownIn->targetRows(),
                    [this](int index) {
                        const RolloutOutcome &outcome = rollout->outcome(index);
                        shownIn->targetRows()->showResult(rowOf(index), outcome.text, outcome.ok());
                    });
            connect(rollout.get(), &Rollout::finished, this, &RolloutRun::askRestart,
                    Qt::SingleShotConnection);
            rollout->install(amxxFile, compilerVersion, false, going);
        },
        Qt::SingleShotConnection);
    // Called even when `unknown` is empty, since the install starts only from the handler above.
    rollout->probe(unknown);
}

void RolloutRun::askRestart()
{
    QList<int> asked;
    QList<int> empty;
    QStringList lines;
    for (int k = 0; k < rollout->size(); ++k) {
        const RolloutOutcome &outcome = rollout->outcome(k);
        // Only a server that took the plugin and told its state can be asked about; `empty` is the
        // part of `asked` with no players.
        if (!outcome.ok() || !outcome.state)
            continue;
        asked << k;
        if (outcome.state->status.players == 0)
            empty << k;
        lines << QStringLiteral("%1 — карта %2, игроков %3 из %4")
                     .arg(rollout->target(k).name, outcome.state->status.map)
                     .arg(outcome.state->status.players)
                     .arg(outcome.state->status.maxPlayers);
    }
    int installedCount = 0;
    for (int k = 0; k < rollout->size(); ++k)
        installedCount += rollout->outcome(k).ok() ? 1 : 0;
    // Counted against all marked targets, not just those in the rollout: with 10 marked, 2 left
    // out at login and 7 of the other 8 installed, it says 7 of 10.
    const QString installedLine =
        QStringLiteral("Установлен на %1 из %2")
            .arg(installedCount)
            .arg(
                RussianCount(targets.size(), {QStringLiteral("сервера"), QStringLiteral("серверов"),
                                              QStringLiteral("серверов")}));
    if (asked.isEmpty())
        return end(installedLine);
    QStringList choices{QStringLiteral("Перезапустить карту")};
    // The second choice makes sense only for a mix. With three servers asked and one empty it is
    // offered; with none empty it would restart nothing, and with all empty it would equal the
    // first.
    const bool someBusy = empty.size() < asked.size();
    if (someBusy && !empty.isEmpty())
        choices << QStringLiteral("Только где нет игроков");
    const int chosen = Choose(
        window, QMessageBox::Question,
        QStringLiteral("%1. AMX Mod X запустит плагин только при смене карты.\n\nПерезапустить "
                       "карту на %2 сейчас? Смена карты коснётся всех, кто играет:\n\n%3")
            .arg(installedLine, serversText(asked.size()), lines.join(u'\n')),
        choices, QStringLiteral("Не сейчас"), someBusy ? -1 : 0);
    // 0 and 1 are places in `choices`; 1 can come only where the second choice was added. Any
    // other answer restarts nothing.
    const QList<int> restarted = chosen == 0 ? asked : chosen == 1 ? empty : QList<int>();
    if (restarted.isEmpty())
        return end(installedLine + QStringLiteral(". Серверы запустят плагин при следующей смене "
                                                  "карты"));
    for (const int k : restarted)
        shownIn->targetRows()->showResult(rowOf(k), QString(), true);
    connect(
        rollout.get(), &Rollout::finished, this, [this] { end(runningSummary()); },
        Qt::SingleShotConnection);
    rollout->restart(restarted, QFileInfo(amxxFile).fileName(), title);
}

QString RolloutRun::runningSummary() const
{
    // Every target the admin marked, those left out at the logins too.
    int running = 0;
    QStringList others;
    // Goes by table row, not by rollout index, so the list keeps the table's order and includes
    // targets the rollout never had.
    for (int row = 0; row < targets.size(); ++row) {
        const qsizetype index = rows.indexOf(row);
        // A row is missing from `rows` when it was left out at its login, and is in both `rows`
        // and `leftOut` when it was left out after the probe. `leftOut` holds the reason in either
        // case.
        if (index < 0 || leftOut.contains(row)) {
            others << QStringLiteral("%1: %2").arg(targets[row].name, leftOut.value(row));
            continue;
        }
        const RolloutOutcome &outcome = rollout->outcome(int(index));
        // A target that was installed but not restarted is not counted as running: if only the
        // empty servers were restarted, the busy ones are listed with their install text.
        if (outcome.kind == RolloutOutcome::Running)
            ++running;
        else
            others << QStringLiteral("%1: %2").arg(targets[row].name, outcome.text);
    }
    return RunningSummary(running, targets.size(), others);
}

void RolloutRun::end(const QString &summary)
{
    // The window may have been closed meanwhile; the run is over all the same, and `busy` must be
    // cleared for the next start(). The rollout is kept until then, as this can be running inside
    // its finished() signal.
    if (shownIn) {
        shownIn->hideTransfer();
        shownIn->showServerVerdict(summary);
    }
    busy = false;
}

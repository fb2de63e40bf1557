// SPDX-License-Identifier: GPL-3.0-or-later
#include "Rollout.h"

#include "FolderInstall.h"
#include "InstallConsent.h"
#include "RconAnswers.h"
#include "RconChannel.h"
#include "RemoteInstall.h"
#include "RemoteSession.h"
#include "RussianCount.h"
#include "WorkerThread.h"

#include <QFileInfo>
#include <QMutex>

// One target's run: its worker, the way to stop it, and what it found, which only the worker
// writes while it runs and only the driving thread reads once it has ended.
struct Rollout::Running {
    int index = -1;
    std::atomic_bool cancelled = false;
    QMutex sessionLock;
    RemoteSession *session = nullptr; // while one is open
    RolloutOutcome found;
    std::unique_ptr<WorkerThread> worker;

    void stop()
    {
        cancelled = true;
        const QMutexLocker lock(&sessionLock);
        if (session)
            session->cancel();
    }

    // While it lives, stop() reaches the session too, one stopped already at once.
    struct Stoppable {
        Running &run;
        Stoppable(Running &run, RemoteSession &session) : run(run)
        {
            const QMutexLocker lock(&run.sessionLock);
            run.session = &session;
            if (run.cancelled)
                session.cancel();
        }
        ~Stoppable()
        {
            const QMutexLocker lock(&run.sessionLock);
            run.session = nullptr;
        }
        Stoppable(const Stoppable &) = delete;
        Stoppable &operator=(const Stoppable &) = delete;
    };
};

namespace
{

// The install's own texts for a failure on a file host: what it left, and what to do.
QString remoteFailure(const RemoteError &error)
{
    QString told = error.message();
    if (error.replaceLeftHalfDone())
        told += QStringLiteral(". Подключитесь снова: ZOLVYR первым делом закончит замену");
    return told;
}

RolloutOutcome::Kind kindOf(const RemoteError &error)
{
    if (error.kind == RemoteError::Cancelled)
        return RolloutOutcome::Cancelled;
    if (error.kind == RemoteError::UnknownKey || error.kind == RemoteError::ChangedKey)
        return RolloutOutcome::NotInstalled;
    if (error.connecting || error.connectionLost)
        return RolloutOutcome::Unreachable;
    return RolloutOutcome::NotInstalled;
}

} // namespace

Rollout::Rollout(const QList<RolloutTarget> &targets, TransportOpener transports, RconOpener rcon,
                 QObject *parent)
    : QObject(parent), targets(targets), outcomes(targets.size()),
      transports(std::move(transports)), rcon(std::move(rcon))
{
    // The workers read the targets while this thread may write one (a key trusted between
    // steps): the list is this object's own from the start, and the workers only read it.
    this->targets.detach();
}

Rollout::~Rollout()
{
    waiting.clear();
    for (const std::unique_ptr<Running> &run : running)
        run->stop();
    // Each worker's destructor waits for its thread.
    running.clear();
}

void Rollout::runAll(const QList<int> &which, Work work, int atOnce)
{
    this->work = std::move(work);
    waiting = which;
    if (waiting.isEmpty())
        return phaseEnded();
    for (int k = 0; k < atOnce && !waiting.isEmpty(); ++k)
        startNext();
}

void Rollout::startNext()
{
    const int index = waiting.takeFirst();
    auto run = std::make_unique<Running>();
    run->index = index;
    run->found = outcomes[index];
    Running *own = run.get();
    run->worker = std::make_unique<WorkerThread>([own] { own->stop(); });
    connect(run->worker.get(), &WorkerThread::finished, this, [this, index] { ended(index); });
    running.push_back(std::move(run));
    own->worker->start([this, index, own] { work(index, *own); });
}

void Rollout::ended(int index)
{
    const auto at = std::find_if(running.begin(), running.end(),
                                 [index](const auto &run) { return run->index == index; });
    Running &run = **at;
    outcomes[index] = run.found;
    try {
        run.worker->rethrowFailure();
    } catch (const std::exception &error) {
        // Whatever the steps did not say in their own words.
        outcomes[index].kind = RolloutOutcome::NotInstalled;
        outcomes[index].text = QString::fromUtf8(error.what());
    }
    if (run.cancelled && !outcomes[index].ok()) {
        outcomes[index].kind = RolloutOutcome::Cancelled;
        outcomes[index].text = QStringLiteral("Отменено");
    }
    // The worker goes once its own signal has returned.
    run.worker.release()->deleteLater();
    running.erase(at);
    // A target has ended only once its last step has; the first of two says nothing yet, unless
    // it ended the target (refused or stopped).
    if (!quietPhase || outcomes[index].kind != RolloutOutcome::Pending)
        emit targetFinished(index);
    if (!waiting.isEmpty())
        startNext();
    else if (running.empty())
        phaseEnded();
}

void Rollout::phaseEnded()
{
    const bool betweenSteps = std::exchange(quietPhase, false);
    if (const std::function<void()> next = std::exchange(thenRun, nullptr))
        return next();
    // Stopped between the game servers' answers and the transfers: what did not go is said so.
    if (betweenSteps)
        for (const int k : installing)
            if (outcomes[k].kind == RolloutOutcome::Pending) {
                outcomes[k].kind = RolloutOutcome::Cancelled;
                outcomes[k].text = QStringLiteral("Отменено");
                emit targetFinished(k);
            }
    emit finished();
}

void Rollout::install(const QString &amxxFile, const QString &compilerVersion, bool enableDisabled)
{
    QList<int> all;
    for (int k = 0; k < targets.size(); ++k)
        all << k;
    install(amxxFile, compilerVersion, enableDisabled, all);
}

void Rollout::trust(int index, const QString &key)
{
    if (targets[index].host)
        targets[index].host->trustedKey = key;
}

void Rollout::install(const QString &amxxFile, const QString &compilerVersion, bool enableDisabled,
                      const QList<int> &which)
{
    for (const int k : which)
        outcomes[k] = RolloutOutcome();
    installing = which;
    // The game servers first, all at once (a wait on each, no transfer): a plugin of a newer
    // AMX Mod X than its own a server would not load. Then the transfers, a handful at a time.
    QList<int> asked;
    for (const int k : which)
        if (targets[k].gameServer)
            asked << k;
    thenRun = [this, which, amxxFile, enableDisabled] {
        runAll(which, [this, amxxFile, enableDisabled](int index, Running &run) {
            transfer(index, run, amxxFile, enableDisabled);
        });
    };
    quietPhase = true;
    runAll(
        asked,
        [this, compilerVersion](int index, Running &run) {
            const RolloutTarget &target = targets.at(index);
            RolloutOutcome &found = run.found;
            emit step(index, QStringLiteral("Спрашиваю игровой сервер…"));
            try {
                const std::unique_ptr<RconChannel> channel =
                    rcon(*target.gameServer, target.rconPassword, &run.cancelled);
                found.state = AskServerState(*channel);
            } catch (const RconError &error) {
                if (error.kind == RconError::Cancelled)
                    throw;
                // The install goes on without the game server, as onto one target.
                found.serverProblem = error.message();
            }
            if (found.state && !found.state->amxxVersion.isEmpty() && !compilerVersion.isEmpty() &&
                !AmxxVersionLoads(found.state->amxxVersion, compilerVersion)) {
                found.kind = RolloutOutcome::NotInstalled;
                found.text = QStringLiteral("Не установлен: на сервере AMX Mod X %1, а плагин "
                                            "собран компилятором %2")
                                 .arg(found.state->amxxVersion, compilerVersion);
            }
        },
        RestartsAtOnce);
}

void Rollout::transfer(int index, Running &run, const QString &amxxFile, bool enableDisabled)
{
    const RolloutTarget &target = targets.at(index);
    RolloutOutcome &found = run.found;
    // Refused by its game server, or stopped, before anything was sent.
    if (found.kind != RolloutOutcome::Pending)
        return;
    {
        InstallFacts facts;
        bool enable = false;
        if (target.host) {
            emit step(index,
                      QStringLiteral("Подключаюсь к %1…").arg(FileHostAddress(*target.host)));
            try {
                RemoteSession session(*target.host, target.password, transports);
                const Running::Stoppable stoppable(run, session);
                session.setStageListener(
                    [this, index](const QString &now) { emit step(index, now); });
                session.setProgress([this, index](qint64 done, qint64 total) {
                    emit progress(index, done, total);
                });
                CheckRemoteFolder(session);
                const RemoteInstallPlan plan = PlanRemoteInstall(session, amxxFile);
                facts = FactsOfRemoteInstall(plan, session.serverPath(QStringLiteral("plugins")),
                                             *target.host);
                enable = facts.isDisabled() && enableDisabled;
                CarryOutRemoteInstall(session, plan, enable);
            } catch (const RemoteError &error) {
                found.kind = kindOf(error);
                found.text = remoteFailure(error);
                found.seenKey = error.kind == RemoteError::UnknownKey ? error.seenKey : QString();
                found.filesLeft = error.filesLeft;
                return;
            }
        } else {
            emit step(index, QStringLiteral("Устанавливаю…"));
            const InstallPlan plan = PlanInstall(amxxFile, target.folder);
            facts = FactsOfInstall(plan);
            enable = facts.isDisabled() && enableDisabled;
            CarryOutInstall(plan, enable);
        }
        found.kind = RolloutOutcome::Installed;
        found.text = InstalledMessage(facts, enable);
        found.lineSwitchedOff = facts.isDisabled() && !enable;
    }
}

void Rollout::probe(const QList<int> &which)
{
    for (const int k : which)
        outcomes[k] = RolloutOutcome();
    runAll(which, [this](int index, Running &run) {
        const RolloutTarget &target = targets.at(index);
        if (!target.host)
            return;
        emit step(index, QStringLiteral("Подключаюсь к %1…").arg(FileHostAddress(*target.host)));
        try {
            RemoteSession session(*target.host, target.password, transports);
            const Running::Stoppable stoppable(run, session);
            session.list(QStringLiteral("plugins"));
        } catch (const RemoteError &error) {
            // Only what stops the install: the rest it meets again and says itself.
            if (error.kind == RemoteError::UnknownKey || error.kind == RemoteError::ChangedKey ||
                error.kind == RemoteError::Cancelled) {
                run.found.kind = kindOf(error);
                run.found.text = remoteFailure(error);
                run.found.seenKey =
                    error.kind == RemoteError::UnknownKey ? error.seenKey : QString();
            }
        }
    });
}

void Rollout::restart(const QList<int> &which, const QString &fileName, const QString &title)
{
    runAll(
        which,
        [this, fileName, title](int index, Running &run) {
            const RolloutTarget &target = targets.at(index);
            RolloutOutcome &found = run.found;
            if (!target.gameServer || !found.state)
                return;
            emit step(index, QStringLiteral("Меняю карту %1…").arg(found.state->status.map));
            try {
                const std::unique_ptr<RconChannel> channel =
                    rcon(*target.gameServer, target.rconPassword, &run.cancelled);
                RestartMap(*channel, found.state->status.map, &run.cancelled);
                emit step(index, QStringLiteral("Спрашиваю, работает ли плагин…"));
                const PluginVerdict verdict = CheckPlugin(*channel, fileName, title);
                found.kind = verdict.running ? RolloutOutcome::Running : RolloutOutcome::NotRunning;
                found.text = verdict.text;
            } catch (const RconError &error) {
                found.kind = error.kind == RconError::Cancelled  ? RolloutOutcome::Cancelled
                             : error.kind == RconError::NoAnswer ? RolloutOutcome::Unreachable
                                                                 : RolloutOutcome::NotRunning;
                found.text = error.kind == RconError::NoAnswer
                                 ? QStringLiteral("Сервер не ответил после смены карты: %1")
                                       .arg(error.message())
                                 : error.message();
            }
        },
        RestartsAtOnce);
}

void Rollout::cancel()
{
    // What the next step would have run is stopped as well.
    thenRun = nullptr;
    waiting.clear();
    for (const std::unique_ptr<Running> &run : running)
        run->stop();
}

void Rollout::cancel(int index)
{
    if (waiting.removeOne(index)) {
        outcomes[index].kind = RolloutOutcome::Cancelled;
        outcomes[index].text = QStringLiteral("Отменено");
        emit targetFinished(index);
        if (waiting.isEmpty() && running.empty())
            emit finished();
        return;
    }
    for (const std::unique_ptr<Running> &run : running)
        if (run->index == index)
            return run->stop();
    // Between its two steps: its transfer will not start.
    if (outcomes[index].kind == RolloutOutcome::Pending && installing.contains(index)) {
        outcomes[index].kind = RolloutOutcome::Cancelled;
        outcomes[index].text = QStringLiteral("Отменено");
        emit targetFinished(index);
    }
}

QString RunningSummary(qsizetype running, qsizetype total, const QStringList &others)
{
    QString line =
        QStringLiteral("Работает на %1 из %2")
            .arg(running)
            .arg(RussianCount(total, {QStringLiteral("сервера"), QStringLiteral("серверов"),
                                      QStringLiteral("серверов")}));
    if (!others.isEmpty())
        line += QStringLiteral(". Остальные:\n") + others.join(u'\n');
    return line;
}

QString Rollout::summary() const
{
    int runningCount = 0;
    QStringList others;
    for (int k = 0; k < targets.size(); ++k) {
        if (outcomes[k].kind == RolloutOutcome::Running)
            ++runningCount;
        else
            others << QStringLiteral("%1: %2").arg(targets[k].name, outcomes[k].text);
    }
    return RunningSummary(runningCount, targets.size(), others);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One compiled plugin onto many install targets at once, each with its own outcome. Every
// target's steps are those of an install onto one (the game server's AMX Mod X asked first where
// it has one, then the plugin and plugins.ini put in place by the same rules, later the map
// change and the server's verdict), run on a worker thread of the target's own, at most
// `AtOnce` targets at a time, so that one slow, dead or refusing server holds no other and the
// thread that drives them never waits. Nothing is asked here: whoever drives it has asked the
// admin before (passwords, trust, the map change).

#include "FileHost.h"
#include "GameServerCheck.h"
#include "ProgramSettings.h"
#include "RemoteError.h"
#include "RemoteTransport.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class RconChannel;

// "Работает на 8 из 10 серверов", with the `others` (a line each: name and why) named after it.
QString RunningSummary(qsizetype running, qsizetype total, const QStringList &others);
class WorkerThread;

struct RolloutTarget {
    QString name; // as the admin knows it
    // A file host, or else the server folder on this computer.
    std::optional<FileHost> host;
    QString folder;
    QString password;
    std::optional<RconTarget> gameServer;
    QString rconPassword;
};

struct RolloutOutcome {
    enum Kind {
        Pending,
        // In place; the server runs it from the next map on (or no game server was asked).
        Installed,
        Running,
        // Installed, but the server did not start it.
        NotRunning,
        // Left as it was: refused before anything was changed (the server's AMX Mod X is older
        // than the compiler, a key not trusted, a folder that is no server's).
        NotInstalled,
        // The server could not be reached, or the connection was lost.
        Unreachable,
        Cancelled,
    };
    Kind kind = Pending;
    // What became of it, in the admin's words: the install's message, the verdict, the reason.
    QString text;
    // The game server's state before the install, where it answered.
    std::optional<ServerState> state;
    // Why the game server gave no state, where it was asked and did not.
    QString serverProblem;
    // An SFTP key or FTPS certificate not trusted yet, for the admin to trust.
    QString seenKey;
    RemoteError::FilesLeft filesLeft = RemoteError::FilesNotSaid;
    // Installed, but its line in plugins.ini stays switched off, as the admin keeps it.
    bool lineSwitchedOff = false;

    bool ok() const { return kind == Installed || kind == Running; }
};

class Rollout : public QObject
{
    Q_OBJECT

public:
    // A handful of transfers at once: enough that a network of ten is done in the time of a few,
    // few enough that hundreds of targets do not open hundreds of connections from one address.
    static constexpr int AtOnce = 8;
    // A map change is a wait on the game server, a few datagrams: more of them at once.
    static constexpr int RestartsAtOnce = 32;

    using RconOpener = std::function<std::unique_ptr<RconChannel>(
        const RconTarget &, const QString &password, const std::atomic_bool *cancelled)>;

    Rollout(const QList<RolloutTarget> &targets, TransportOpener transports, RconOpener rcon,
            QObject *parent = nullptr);
    // Cancels what still runs and waits for it: every step's own limits bound the wait.
    ~Rollout() override;

    // Installs `amxxFile` (built by `compilerVersion`) everywhere; a line plugins.ini keeps
    // switched off is switched on only with `enableDisabled`. finished() follows once every
    // target has ended.
    void install(const QString &amxxFile, const QString &compilerVersion, bool enableDisabled);
    // The same for the `targets` given only (those whose key the admin has trusted since, say);
    // the others keep their outcomes.
    void install(const QString &amxxFile, const QString &compilerVersion, bool enableDisabled,
                 const QList<int> &targets);
    // A target's key, trusted since its outcome said it was not.
    void trust(int index, const QString &key);
    // Connects to the file hosts of the `targets` given and lists their folder, changing
    // nothing: a key or certificate not trusted yet is seen before anything is sent, and the
    // outcome's seenKey holds it (Pending otherwise, or why the host could not be reached).
    void probe(const QList<int> &targets);
    // Changes the map of the `targets` given (installed, with a game server that answered) and
    // gives the server's verdict on `fileName` (NAME.amxx) titled `title`.
    void restart(const QList<int> &targets, const QString &fileName, const QString &title);

    void cancel();
    void cancel(int target);

    qsizetype size() const { return targets.size(); }
    const RolloutTarget &target(int index) const { return targets[index]; }
    const RolloutOutcome &outcome(int index) const { return outcomes[index]; }
    // "Работает на 8 из 10 серверов", with the others named and why; after restart().
    QString summary() const;

signals:
    // What target `index` is doing now, in the admin's words.
    void step(int index, const QString &now);
    void progress(int index, qint64 done, qint64 total);
    void targetFinished(int index);
    void finished();

private:
    struct Running;
    using Work = std::function<void(int index, Running &)>;
    void runAll(const QList<int> &which, Work work, int atOnce = AtOnce);
    // The install's transfer onto target `index`, once its game server has answered.
    void transfer(int index, Running &run, const QString &amxxFile, bool enableDisabled);
    // The targets of one step have all ended: the next step, or finished().
    void phaseEnded();
    void startNext();
    void ended(int index);

    QList<RolloutTarget> targets;
    QList<RolloutOutcome> outcomes;
    TransportOpener transports;
    RconOpener rcon;
    Work work;
    // The step that follows the one running, for the same targets.
    std::function<void()> thenRun;
    bool quietPhase = false;
    QList<int> installing;
    QList<int> waiting;
    std::vector<std::unique_ptr<Running>> running;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// install: what Ctrl+F9 does, for a script: compile, install into a server folder on this
// computer or onto a hosted server, and, where a game server is given, its AMX Mod X checked
// first, the map changed after (only with --restart) and the server's verdict.
//
// Nothing is asked: the command is the admin's yes to installing, --restart to the map change,
// --enable to switching on a line plugins.ini keeps switched off. A password comes from the
// keyring or standard input, is sent once, and never again after a refusal.
#include "Command.h"
#include "CompilerOutput.h"
#include "Console.h"
#include "FileHost.h"
#include "FolderInstall.h"
#include "NetworkModule.h"
#include "PasswordStore.h"
#include "PawnLiteral.h"
#include "PluginCompiler.h"
#include "PluginParse.h"
#include "PluginsIni.h"
#include "ProgramSettings.h"
#include "Rollout.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

namespace
{

// Where the plugin goes: a hosted server kept in the settings, or a folder on this computer.
struct Target {
    // A hosted server fills `host` and leaves `folder` empty, a local folder does the reverse; the
    // code below tells the two apart by whether `host` is set.
    std::optional<FileHost> host;
    QString folder;
    QString installTarget; // as the settings keep its game server
    QString name;          // for people
};

// A kept hosted server by the name the admin knows it by: its address, its address with the
// folder, or its host where only one kept server has it.
Target keptServer(const ProgramSettings &settings, const QString &name)
{
    // Looks through the kept servers once. A match on the address or the description ends the
    // search at once; a match on the bare host is only collected, because a later server may still
    // match exactly.
    const QList<FileHost> servers = settings.servers();
    QList<FileHost> byHost;
    for (const FileHost &server : servers) {
        // These two comparisons are exact, letter case included, while the bare host below is
        // compared without regard to case.
        if (FileHostAddress(server) == name || FileHostDescription(server) == name)
            return {server, QString(), ProgramSettings::InstallTarget(server),
                    FileHostDescription(server)};
        if (server.host.compare(name, Qt::CaseInsensitive) == 0)
            byHost << server;
    }
    // A bare host is taken only when it names one server. With two kept servers on the same host
    // the list has two entries, nothing is chosen and the failure asks for the address instead.
    if (byHost.size() == 1)
        return {byHost.first(), QString(), ProgramSettings::InstallTarget(byHost.first()),
                FileHostDescription(byHost.first())};
    // The failure lists the addresses that would have matched. With no server kept at all the list
    // is empty, and the text says where to add one instead.
    QStringList known;
    for (const FileHost &server : servers)
        known << QStringLiteral("  ") + FileHostAddress(server);
    throw CommandFailure(
        ExitBadUse,
        (byHost.size() > 1
             ? QStringLiteral("Серверов с хостом «%1» несколько: назовите его адресом.")
             : QStringLiteral("Сервера «%1» в настройках нет."))
                .arg(name) +
            (known.isEmpty() ? QStringLiteral(" Добавьте его в окне: «Сборка» → «Папка сервера…» "
                                              "→ «Сервер в сети…»")
                             : QStringLiteral(" Известны:\n") + known.join(u'\n')));
}

Target folderTarget(QString folder)
{
    // Made absolute before anything else uses it: the key under which the settings keep the game
    // server and the name shown to people are both taken from this path, so neither depends on the
    // directory the command was started in.
    folder = QDir(folder).absolutePath();
    if (const QString problem = ServerFolderProblem(folder); !problem.isEmpty())
        throw CommandFailure(ExitBadUse, problem);
    return {std::nullopt, folder, ProgramSettings::InstallTarget(folder),
            QDir::toNativeSeparators(folder)};
}

// Every target named, in the order named; none named: where the window installs.
QList<Target> targetsOf(const CommandOptions &options, const ProgramSettings &settings)
{
    // Every `--target` comes before every `--folder`, even where the command line mixes them. The
    // order matters to scripts: passwords on standard input are read in it, and the results are
    // reported in it.
    QList<Target> targets;
    for (const QString &name : options.all(QStringLiteral("--target")))
        targets << keptServer(settings, name);
    for (const QString &folder : options.all(QStringLiteral("--folder")))
        targets << folderTarget(folder);
    if (!targets.isEmpty())
        return targets;
    // With nothing named, a hosted server chosen in the settings goes before the server folder
    // kept there; only when both are absent does the command refuse.
    if (const std::optional<FileHost> chosen = settings.chosenServer())
        return {{chosen, QString(), ProgramSettings::InstallTarget(*chosen),
                 FileHostDescription(*chosen)}};
    if (settings.serverFolder().isEmpty())
        throw CommandFailure(ExitBadUse,
                             QStringLiteral("Куда ставить, не сказано: назовите --folder ПАПКА "
                                            "(addons/amxmodx) или --target СЕРВЕР, или выберите "
                                            "папку сервера в окне"));
    return {folderTarget(settings.serverFolder())};
}

// The game server of one target: the one given by `--rcon`, or else the one the settings keep for
// that target. An empty result is no error: the plugin is then installed without a game server to
// ask.
std::optional<RconTarget> gameServerOf(const CommandOptions &options,
                                       const ProgramSettings &settings, const Target &target)
{
    if (!options.has(QStringLiteral("--rcon")))
        return settings.rconTarget(target.installTarget);
    const QString address = options.value(QStringLiteral("--rcon"));
    RconTarget server;
    // "host", "host:port", "[v6]:port".
    QString host = address;
    // Decides whether the last colon starts a port. "host:27016" has one colon, so the port is
    // 27016. "[a::b]:27016" starts with a bracket and has none after the last colon, so it splits
    // as well. In "[a::b]" the bracket follows the last colon, and a bare "a::b" has two colons:
    // both stay whole, without a port.
    const qsizetype colon = address.lastIndexOf(u':');
    if (colon > 0 && !address.sliced(colon).contains(u']') &&
        (address.startsWith(u'[') || address.count(u':') == 1)) {
        // The host is cut before the port is checked. Without a port in the text this branch is
        // skipped and `server.port` keeps the default of its type. A 0 from `PortOfText` means the
        // text is no port, and it is refused rather than replaced by that default.
        host = address.first(colon);
        server.port = PortOfText(address.sliced(colon + 1));
        if (server.port == 0)
            throw CommandFailure(ExitBadUse, NotAPortText(address.sliced(colon + 1)));
    }
    // The brackets only set an IPv6 address apart from its port, so they come off after the split
    // and before `HostProblem` sees the host.
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.sliced(1, host.size() - 2);
    if (const QString problem = HostProblem(host); !problem.isEmpty())
        throw CommandFailure(ExitBadUse, QStringLiteral("--rcon %1: %2").arg(address, problem));
    server.host = host;
    // What the admin agreed to for this game server in the window holds here too.
    if (const std::optional<RconTarget> kept = settings.rconTarget(target.installTarget))
        CarryTrust(server, *kept);
    return server;
}

// A password from the keyring, waited for (it may ask to be unlocked), or why there is none.
QString keyringPassword(const QString &account, const QString &forWhat, const QString &option)
{
    // The callback below writes to locals of this call, so it must not run once the call has
    // ended, as a late answer after the time limit might; `context` ends together with them.
    QObject context;
    QEventLoop loop;
    std::optional<KeyringAnswer> answer;
    ReadPassword(account, &context, [&](const KeyringAnswer &answered) {
        answer = answered;
        loop.quit();
    });
    // The answer may come before `ReadPassword` returns. Quitting a loop that is not running yet
    // has no effect, so entering it then would wait for an event already past; hence the test
    // first.
    if (!answer) {
        // A keyring that never answers would hang a script for good. After two minutes the loop
        // ends with `answer` still empty, and that is reported below as no answer.
        QTimer::singleShot(std::chrono::minutes(2), &loop, &QEventLoop::quit);
        loop.exec();
    }
    // An entry that is found is returned as it is, even if it is empty; standard input is stricter
    // and refuses an empty line.
    if (answer && answer->found)
        return answer->password;
    // Three cases are told apart: no answer in time, an answer that there is no such entry, and a
    // problem the keyring itself reported.
    const QString why = !answer ? QStringLiteral("связка ключей не ответила")
                        : answer->problem.isEmpty()
                            ? QStringLiteral("в связке ключей его нет")
                            : QStringLiteral("связка ключей не ответила: ") + answer->problem;
    throw CommandFailure(ExitBadUse,
                         QStringLiteral("Нет пароля %1 (%2, запись «%3»). Сохраните его в окне "
                                        "программы или передайте на стандартном вводе: %4")
                             .arg(forWhat, why, account, option));
}

QString passwordFromInput(const QString &forWhat)
{
    // Each call takes the next line, so a script sends one line for each password, in the order
    // `RunInstall` asks. For two hosted servers with a game server each and both options given,
    // that is four lines: host, RCON, host, RCON.
    const std::optional<QString> line = ReadStandardInputLine();
    if (!line || line->isEmpty())
        throw CommandFailure(
            ExitBadUse, QStringLiteral("Пароль %1 не пришёл на стандартный ввод").arg(forWhat));
    return *line;
}

// What the admin can do about a failure on a hosted server.
QString withAdvice(const RolloutOutcome &outcome, const Target &target)
{
    // A key here means the server showed one that is not yet trusted. The code relies on that
    // happening for hosted targets only, since it reads `target.host` without a test. The
    // fingerprint fills `%3` twice: once to compare, once ready to paste after `--trust`.
    if (!outcome.seenKey.isEmpty())
        return QStringLiteral("%1 ещё не знаком: его %2 имеет отпечаток SHA-256:\n  %3\nСверьте "
                              "его с отпечатком, который даёт хостинг, и если они совпадают, "
                              "доверьтесь серверу в окне программы или так: --trust %3")
            .arg(FileHostAddress(*target.host),
                 target.host->protocol == FileHost::Sftp ? QStringLiteral("ключ SSH")
                                                         : QStringLiteral("сертификат"),
                 outcome.seenKey);
    return outcome.text;
}

// The words under "outcome" in the JSON report. Scripts compare them, so changing one breaks those
// scripts.
QString kindKey(RolloutOutcome::Kind kind)
{
    // There is no default case, so that a compiler can warn when a new kind is left out; such a
    // kind would come out as an empty text.
    switch (kind) {
    case RolloutOutcome::Pending:
        return QStringLiteral("pending");
    case RolloutOutcome::Installed:
        return QStringLiteral("installed");
    case RolloutOutcome::Running:
        return QStringLiteral("running");
    case RolloutOutcome::NotRunning:
        return QStringLiteral("notRunning");
    case RolloutOutcome::NotInstalled:
        return QStringLiteral("notInstalled");
    case RolloutOutcome::Unreachable:
        return QStringLiteral("unreachable");
    case RolloutOutcome::Cancelled:
        return QStringLiteral("cancelled");
    }
    return QString();
}

// Runs one phase of the rollout and waits for its end.
void waitFor(Rollout &rollout, const std::function<void()> &start)
{
    // `finished` is connected before the phase starts, and `ended` remembers it, because a phase
    // with little to do may finish inside `start()`. Without the flag the loop would then be
    // entered with nothing left to end it.
    QEventLoop loop;
    bool ended = false;
    const QMetaObject::Connection done = QObject::connect(&rollout, &Rollout::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    start();
    if (!ended)
        loop.exec();
    // The rollout lives on and may be waited for again for the restart, while the lambda refers to
    // locals of this call, so the connection must not outlast it.
    QObject::disconnect(done);
}

} // namespace

// Everything that can be refused is checked first, then the passwords are collected, the plugin is
// compiled once, and only then is a server touched. Wrong use is thrown as `CommandFailure`; a
// plugin the compiler did not take, or a target that failed, is told in the report and in the exit
// code returned.
int RunInstall(const CommandOptions &options, CommandReport &report)
{
    // Waiting for the keyring and for the rollout runs event loops, which Qt needs an application
    // object for.
    NeedApplication();
    // At least one file must have been given; that is not tested here.
    const QString file = options.files.first();
    const QByteArray bytes = ReadPluginFile(file);
    // The compiled file's name is checked, not the source's, because that is the file the server
    // has to load.
    const QString amxxName = QFileInfo(PluginCompiler::AmxxFileName(file)).fileName();
    if (const QString problem = PluginFileNameProblem(amxxName); !problem.isEmpty())
        throw CommandFailure(
            ExitBadUse, QStringLiteral("Сервер не загрузит этот плагин: %1. Переименуйте "
                                       "файл плагина, например в «%2.sma»")
                            .arg(problem, LatinPluginName(QFileInfo(file).completeBaseName())));
    ProgramSettings settings;
    QList<Target> targets = targetsOf(options, settings);
    const bool one = targets.size() == 1;
    if (options.has(QStringLiteral("--rcon")) && !one)
        throw CommandFailure(ExitBadUse, QStringLiteral("--rcon — для одной цели; у каждой из "
                                                        "нескольких свой игровой сервер из "
                                                        "настроек"));
    // `one` is tested first, so `first()` is reached only with a target in the list.
    if (options.has(QStringLiteral("--trust")) && !(one && targets.first().host))
        throw CommandFailure(ExitBadUse, QStringLiteral("--trust — для одного сервера в сети"));
    // The key goes into this run's copy of the server only. The settings get it further down, once
    // the connection has shown it to be right.
    if (options.has(QStringLiteral("--trust")))
        targets.first().host->trustedKey = options.value(QStringLiteral("--trust"));
    const bool restart = options.has(QStringLiteral("--restart"));
    QList<RolloutTarget> rolled;
    for (const Target &target : targets) {
        // The two empty texts are the passwords, filled in further down once every target has
        // passed its checks.
        RolloutTarget made{target.name,
                           target.host,
                           target.folder,
                           QString(),
                           gameServerOf(options, settings, target),
                           QString()};
        // Refused only for a single target. Among several, one without a game server is still
        // installed and simply left out of the map change.
        if (restart && one && !made.gameServer)
            throw CommandFailure(ExitBadUse,
                                 QStringLiteral("Для --restart нужен игровой сервер: --rcon "
                                                "АДРЕС[:ПОРТ], или задайте его в окне («RCON "
                                                "сервера…»)"));
        rolled << made;
    }
    // Looked for before the passwords, so that a missing compiler does not first make the admin
    // unlock the keyring.
    const QString compiler = CompilerFor(options, file);
    if (compiler.isEmpty())
        throw CommandFailure(ExitBadUse, NoCompilerText());

    // Every password first, before anything is sent anywhere: for each target in its order, the
    // file host's, then its game server's.
    for (RolloutTarget &target : rolled) {
        if (target.host)
            target.password = options.has(QStringLiteral("--password-stdin"))
                                  ? passwordFromInput(QStringLiteral("сервера в сети"))
                                  : keyringPassword(FileHostAddress(*target.host),
                                                    QStringLiteral("сервера в сети"),
                                                    QStringLiteral("--password-stdin"));
        // Independent of the file host: a folder on this computer has no host password but may
        // well have a game server with one.
        if (target.gameServer)
            target.rconPassword =
                options.has(QStringLiteral("--rcon-password-stdin"))
                    ? passwordFromInput(QStringLiteral("RCON"))
                    : keyringPassword(RconAccount(*target.gameServer), QStringLiteral("RCON"),
                                      QStringLiteral("--rcon-password-stdin"));
        // Only a warning, and only while the settings do not say the admin has accepted it; the
        // install goes on.
        if (target.host && target.host->protocol == FileHost::Ftp &&
            !target.host->clearTextAccepted)
            report.warn(QStringLiteral("%1: FTP передаёт пароль открытым текстом: его может "
                                       "прочесть любой по пути до сервера. Если хостинг даёт "
                                       "FTPS или SFTP, выберите их")
                            .arg(target.name));
        if (target.gameServer && !target.gameServer->clearTextAccepted)
            report.warn(QStringLiteral("%1: RCON передаёт пароль открытым текстом")
                            .arg(GameServerAddress(*target.gameServer)));
    }
    report.document.insert(QStringLiteral("file"), QDir::toNativeSeparators(file));

    // The plugin, compiled once, beside nothing of the admin's: only the install puts it anywhere.
    std::optional<PluginMenuInput> input;
    // Being readable as a form is not required. A plugin that `ParsePluginSource` refuses leaves
    // `input` empty and is compiled all the same; the compiler's messages are then reported
    // without the form, and the restart looks for the file's base name.
    try {
        input = ParsePluginSource(bytes);
    } catch (const PluginError &) {
    }
    // The folder is deleted when this object goes. It is declared before `rollout` and so outlives
    // it, which keeps the compiled file in place for as long as the rollout may read it.
    QTemporaryDir work;
    if (!work.isValid())
        throw CommandFailure(
            ExitBadUse,
            QStringLiteral("Не удалось создать временную папку: %1").arg(work.errorString()));
    const QString amxx = work.filePath(amxxName);
    const CompileResult compiled = CompileNow(compiler, file, amxx, false);
    if (compiled.outcome != CompileResult::Compiled) {
        report.say(QStringLiteral("Плагин не установлен: %1")
                       .arg(compiled.failure.isEmpty() ? QStringLiteral("компилятор его не принял")
                                                       : compiled.failure));
        report.document.insert(QStringLiteral("installed"), false);
        report.compilerMessages(compiled, input ? &*input : nullptr, QList<PluginProblem>());
        // `Failed` exits as wrong use; a refusal, a crash and a timeout of the compiler all exit
        // as refused.
        return compiled.outcome == CompileResult::Failed ? ExitBadUse : ExitRefused;
    }
    report.say(QStringLiteral("Скомпилирован: %1").arg(amxxName));

    // `targets`, `rolled` and the rollout's outcomes share one numbering: index `k` means the same
    // target in each of them, so none may be reordered or filtered from here on.
    Rollout rollout(
        rolled, NetworkTransports(),
        [](const RconTarget &server, const QString &password, const std::atomic_bool *cancelled) {
            return LoadedNetworkModule().openRcon(server.host, quint16(server.port),
                                                  password.toUtf8(), cancelled);
        });
    // The compiler's version goes along with the plugin; it is empty when the output has no
    // version banner near its start.
    waitFor(rollout, [&] {
        rollout.install(amxx, CompilerVersion(compiled.output),
                        options.has(QStringLiteral("--enable")));
    });
    // Indices of the targets whose map is to be changed: installed, with a state from their game
    // server, and `--restart` given.
    QList<int> restarted;
    for (int k = 0; k < rollout.size(); ++k) {
        const RolloutOutcome &outcome = rollout.outcome(k);
        // What failed is said where errors go.
        if (outcome.ok())
            report.say(QStringLiteral("%1: %2").arg(targets[k].name, outcome.text));
        else
            report.warn(
                QStringLiteral("%1: %2").arg(targets[k].name, withAdvice(outcome, targets[k])));
        if (outcome.lineSwitchedOff)
            report.warn(
                QStringLiteral("%1: строка плагина в plugins.ini выключена, и сервер его не "
                               "загрузит; --enable включит её")
                    .arg(targets[k].name));
        if (!outcome.serverProblem.isEmpty())
            report.warn(QStringLiteral("игровой сервер %1: %2")
                            .arg(GameServerAddress(*rolled[k].gameServer), outcome.serverProblem));
        // A target that failed to install is never restarted, and neither is one whose game server
        // gave no state: the lines below read the map and the players from it.
        if (outcome.ok() && outcome.state && restart)
            restarted << k;
        else if (outcome.ok() && outcome.state)
            report.say(QStringLiteral("  Сервер %1 запустит плагин при следующей смене карты "
                                      "(--restart сменит её сейчас)")
                           .arg(GameServerAddress(*rolled[k].gameServer)));
    }
    // A key that proved right is kept, as the window keeps one trusted.
    if (options.has(QStringLiteral("--trust")) && rollout.outcome(0).seenKey.isEmpty() &&
        rollout.outcome(0).kind != RolloutOutcome::Unreachable)
        settings.keepTrust(*targets.first().host);
    // A copy of how the install ended, taken before the restart gives the same targets new
    // outcomes. Below, `installed[k]` answers whether the plugin was put in place,
    // `rollout.outcome(k)` how it all ended.
    QList<RolloutOutcome> installed;
    for (int k = 0; k < rollout.size(); ++k)
        installed << rollout.outcome(k);
    if (!restarted.isEmpty()) {
        // The map and the player count come from the state held since the install phase; they are
        // not asked for anew here.
        for (const int k : restarted)
            report.say(QStringLiteral("%1: меняю карту %2 (игроков: %3 из %4)…")
                           .arg(targets[k].name, installed[k].state->status.map)
                           .arg(installed[k].state->status.players)
                           .arg(installed[k].state->status.maxPlayers));
        waitFor(rollout, [&] {
            rollout.restart(restarted, amxxName,
                            // The name the server lists is the string's value, escapes resolved, as
                            // the window asks for it.
                            input ? QString::fromUtf8(PawnLiteralValue(input->pluginName))
                                  : QFileInfo(file).completeBaseName());
        });
        for (const int k : restarted) {
            const QString line =
                QStringLiteral("%1: %2").arg(targets[k].name, rollout.outcome(k).text);
            if (rollout.outcome(k).ok())
                report.say(line);
            else
                report.warn(line);
        }
        if (!one)
            report.say(rollout.summary());
    }

    // What became of each target, and one exit code for all: a server not reached counts most.
    QJsonArray list;
    bool allInstalled = true;
    bool anyUnreachable = false;
    // Starts true and stays so when no target was asked to restart, so it means something only
    // together with `anyAsked`.
    bool allRunning = true;
    bool anyAsked = false;
    for (int k = 0; k < rollout.size(); ++k) {
        const RolloutOutcome &now = rollout.outcome(k);
        const bool wasInstalled = installed[k].ok();
        const bool asked = restarted.contains(k);
        allInstalled = allInstalled && wasInstalled;
        // Three things count as not reached: the outcome says so, the server showed a key not yet
        // trusted, or the plugin was installed but its game server gave no state. In the last case
        // "installed" is true while the exit code is still `ExitUnreachable`.
        anyUnreachable = anyUnreachable || now.kind == RolloutOutcome::Unreachable ||
                         !now.seenKey.isEmpty() ||
                         (rolled[k].gameServer && !installed[k].state && wasInstalled);
        anyAsked = anyAsked || asked;
        // Only targets that were asked count. Of three targets with one left out of the restart,
        // the other two decide.
        allRunning = allRunning && (!asked || now.kind == RolloutOutcome::Running);
        // "installed" and its message tell of the install phase, "outcome" and "text" of the
        // latest one. "running" is null when no restart was asked of the target, and false when it
        // was but the plugin was not seen running.
        list.append(QJsonObject{
            {QStringLiteral("name"), targets[k].name},
            {QStringLiteral("outcome"), kindKey(now.kind)},
            {QStringLiteral("installed"), wasInstalled},
            {QStringLiteral("installedMessage"), wasInstalled ? installed[k].text : QString()},
            {QStringLiteral("running"),
             asked ? QJsonValue(now.kind == RolloutOutcome::Running) : QJsonValue()},
            {QStringLiteral("text"), withAdvice(now, targets[k])},
            {QStringLiteral("seenKey"), now.seenKey},
            {QStringLiteral("players"),
             installed[k].state ? QJsonValue(installed[k].state->status.players) : QJsonValue()},
        });
    }
    report.document.insert(QStringLiteral("targets"), list);
    report.document.insert(QStringLiteral("installed"), allInstalled);
    // Null rather than true when nothing was restarted, so that a script does not take an unasked
    // question for a good answer.
    report.document.insert(QStringLiteral("running"),
                           anyAsked ? QJsonValue(allRunning) : QJsonValue());
    if (one)
        report.document.insert(QStringLiteral("verdict"), rollout.outcome(0).text);
    // Tested before the rest: with one target refused and another not reached, the exit code is
    // `ExitUnreachable`.
    if (anyUnreachable)
        return ExitUnreachable;
    // A plugin installed everywhere but not running after a requested restart still exits as
    // refused.
    return allInstalled && allRunning ? ExitDone : ExitRefused;
}

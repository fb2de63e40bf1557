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
#include "GameServerCheck.h"
#include "InstallConsent.h"
#include "NetworkModule.h"
#include "PasswordStore.h"
#include "PluginCompiler.h"
#include "PluginParse.h"
#include "PluginsIni.h"
#include "ProgramSettings.h"
#include "RconAnswers.h"
#include "RemoteError.h"
#include "RemoteInstall.h"
#include "RemoteSession.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTimer>

namespace
{

// Where the plugin goes: a hosted server kept in the settings, or a folder on this computer.
struct Target {
    std::optional<FileHost> host;
    QString folder;
    QString installTarget; // as the settings keep its game server
    QString name;          // for people
};

// A kept hosted server by the name the admin knows it by: its address, its address with the
// folder, or its host where only one kept server has it.
Target keptServer(const ProgramSettings &settings, const QString &name)
{
    const QList<FileHost> servers = settings.servers();
    QList<FileHost> byHost;
    for (const FileHost &server : servers) {
        if (FileHostAddress(server) == name || FileHostDescription(server) == name)
            return {server, QString(), ProgramSettings::InstallTarget(server),
                    FileHostDescription(server)};
        if (server.host.compare(name, Qt::CaseInsensitive) == 0)
            byHost << server;
    }
    if (byHost.size() == 1)
        return {byHost.first(), QString(), ProgramSettings::InstallTarget(byHost.first()),
                FileHostDescription(byHost.first())};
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

Target targetOf(const CommandOptions &options, const ProgramSettings &settings)
{
    const bool folderGiven = options.has(QStringLiteral("--folder"));
    const bool serverGiven = options.has(QStringLiteral("--target"));
    if (folderGiven && serverGiven)
        throw CommandFailure(ExitBadUse, QStringLiteral("Назовите что-то одно: --target или "
                                                        "--folder"));
    if (serverGiven)
        return keptServer(settings, options.value(QStringLiteral("--target")));
    QString folder = options.value(QStringLiteral("--folder"));
    if (!folderGiven) {
        // Where the window installs.
        if (const std::optional<FileHost> chosen = settings.chosenServer())
            return {chosen, QString(), ProgramSettings::InstallTarget(*chosen),
                    FileHostDescription(*chosen)};
        folder = settings.serverFolder();
        if (folder.isEmpty())
            throw CommandFailure(ExitBadUse,
                                 QStringLiteral("Куда ставить, не сказано: назовите --folder "
                                                "ПАПКА (addons/amxmodx) или --target СЕРВЕР, или "
                                                "выберите папку сервера в окне"));
    }
    folder = QDir(folder).absolutePath();
    if (const QString problem = ServerFolderProblem(folder); !problem.isEmpty())
        throw CommandFailure(ExitBadUse, problem);
    return {std::nullopt, folder, ProgramSettings::InstallTarget(folder),
            QDir::toNativeSeparators(folder)};
}

std::optional<RconTarget> gameServerOf(const CommandOptions &options,
                                       const ProgramSettings &settings, const Target &target)
{
    if (!options.has(QStringLiteral("--rcon")))
        return settings.rconTarget(target.installTarget);
    const QString address = options.value(QStringLiteral("--rcon"));
    RconTarget server;
    // "host", "host:port", "[v6]:port".
    QString host = address;
    const qsizetype colon = address.lastIndexOf(u':');
    if (colon > 0 && !address.sliced(colon).contains(u']') &&
        (address.startsWith(u'[') || address.count(u':') == 1)) {
        host = address.first(colon);
        server.port = PortOfText(address.sliced(colon + 1));
        if (server.port == 0)
            throw CommandFailure(ExitBadUse, NotAPortText(address.sliced(colon + 1)));
    }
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
    QObject context;
    QEventLoop loop;
    std::optional<KeyringAnswer> answer;
    ReadPassword(account, &context, [&](const KeyringAnswer &answered) {
        answer = answered;
        loop.quit();
    });
    if (!answer) {
        QTimer::singleShot(std::chrono::minutes(2), &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (answer && answer->found)
        return answer->password;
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
    const std::optional<QString> line = ReadStandardInputLine();
    if (!line || line->isEmpty())
        throw CommandFailure(
            ExitBadUse, QStringLiteral("Пароль %1 не пришёл на стандартный ввод").arg(forWhat));
    return *line;
}

QString rconLine(const RconError &error, const RconTarget &server)
{
    return QStringLiteral("Игровой сервер %1: %2").arg(GameServerAddress(server), error.message());
}

ExitCode codeOf(const RconError &error)
{
    return error.kind == RconError::Cancelled || error.kind == RconError::Failed ? ExitRefused
                                                                                 : ExitUnreachable;
}

// What the admin can do about a failure on a hosted server.
QString remoteFailureText(const RemoteError &error, const FileHost &server)
{
    QString told = error.message();
    if (error.kind == RemoteError::UnknownKey)
        told = QStringLiteral("%1 ещё не знаком: его %2 имеет отпечаток SHA-256:\n  %3\nСверьте "
                              "его с отпечатком, который даёт хостинг, и если они совпадают, "
                              "доверьтесь серверу в окне программы или так: --trust %3")
                   .arg(FileHostAddress(server),
                        server.protocol == FileHost::Sftp ? QStringLiteral("ключ SSH")
                                                          : QStringLiteral("сертификат"),
                        error.seenKey);
    if (error.kind == RemoteError::ChangedKey)
        told += QStringLiteral(". Если по словам хостинга отпечаток новый, удалите сервер в окне "
                               "и добавьте его заново");
    if (error.replaceLeftHalfDone())
        told += QStringLiteral(". Запустите установку снова: ZOLVYR первым делом закончит замену");
    return told;
}

} // namespace

int RunInstall(const CommandOptions &options, CommandReport &report)
{
    const QString file = options.files.first();
    const QByteArray bytes = ReadPluginFile(file);
    const QString amxxName = QFileInfo(PluginCompiler::AmxxFileName(file)).fileName();
    if (const QString problem = PluginFileNameProblem(amxxName); !problem.isEmpty())
        throw CommandFailure(
            ExitBadUse, QStringLiteral("Сервер не загрузит этот плагин: %1. Переименуйте "
                                       "файл плагина, например в «%2.sma»")
                            .arg(problem, LatinPluginName(QFileInfo(file).completeBaseName())));
    ProgramSettings settings;
    Target target = targetOf(options, settings);
    const std::optional<RconTarget> gameServer = gameServerOf(options, settings, target);
    const bool restart = options.has(QStringLiteral("--restart"));
    if (restart && !gameServer)
        throw CommandFailure(ExitBadUse,
                             QStringLiteral("Для --restart нужен игровой сервер: --rcon "
                                            "АДРЕС[:ПОРТ], или задайте его в окне («RCON "
                                            "сервера…»)"));
    if (options.has(QStringLiteral("--trust")) && !target.host)
        throw CommandFailure(ExitBadUse, QStringLiteral("--trust — для сервера в сети"));
    if (target.host && options.has(QStringLiteral("--trust")))
        target.host->trustedKey = options.value(QStringLiteral("--trust"));
    report.document.insert(QStringLiteral("file"), QDir::toNativeSeparators(file));
    report.document.insert(QStringLiteral("target"), target.name);

    const QString compiler = CompilerFor(options, file);
    if (compiler.isEmpty())
        throw CommandFailure(ExitBadUse, NoCompilerText());

    // Every password first, before anything is sent anywhere.
    QString hostPassword;
    if (target.host)
        hostPassword =
            options.has(QStringLiteral("--password-stdin"))
                ? passwordFromInput(QStringLiteral("сервера в сети"))
                : keyringPassword(FileHostAddress(*target.host), QStringLiteral("сервера в сети"),
                                  QStringLiteral("--password-stdin"));
    QString rconPassword;
    if (gameServer)
        rconPassword = options.has(QStringLiteral("--rcon-password-stdin"))
                           ? passwordFromInput(QStringLiteral("RCON"))
                           : keyringPassword(RconAccount(*gameServer), QStringLiteral("RCON"),
                                             QStringLiteral("--rcon-password-stdin"));
    if (target.host && target.host->protocol == FileHost::Ftp && !target.host->clearTextAccepted)
        report.warn(QStringLiteral("FTP передаёт пароль открытым текстом: его может прочесть "
                                   "любой по пути до сервера. Если хостинг даёт FTPS или SFTP, "
                                   "выберите их"));
    if (gameServer && !gameServer->clearTextAccepted)
        report.warn(QStringLiteral("RCON передаёт пароль открытым текстом"));

    // The plugin, compiled beside nothing of the admin's: only the install puts it anywhere.
    std::optional<PluginMenuInput> input;
    try {
        input = ParsePluginSource(bytes);
    } catch (const PluginError &) {
    }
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
        return compiled.outcome == CompileResult::Failed ? ExitBadUse : ExitRefused;
    }
    report.say(QStringLiteral("Скомпилирован: %1").arg(QFileInfo(amxx).fileName()));

    // The game server first: a plugin of a newer AMX Mod X than the server's does not load.
    std::unique_ptr<RconChannel> rcon;
    std::optional<ServerState> state;
    std::optional<ExitCode> serverFailure;
    if (gameServer) {
        try {
            rcon = LoadedNetworkModule().openRcon(gameServer->host, quint16(gameServer->port),
                                                  rconPassword.toUtf8(), nullptr);
            state = AskServerState(*rcon);
        } catch (const RconError &error) {
            // The install goes on without the game server, as from the window.
            report.warn(rconLine(error, *gameServer));
            serverFailure = codeOf(error);
            rcon.reset();
        } catch (const RemoteError &error) {
            throw CommandFailure(ExitBadUse, error.message());
        }
        const QString version = CompilerVersion(compiled.output);
        if (state && !state->amxxVersion.isEmpty() && !version.isEmpty() &&
            !AmxxVersionLoads(state->amxxVersion, version)) {
            report.say(QStringLiteral("Плагин не установлен: на сервере AMX Mod X %1, а плагин "
                                      "собран компилятором %2 — сервер его не загрузит")
                           .arg(state->amxxVersion, version));
            report.document.insert(QStringLiteral("installed"), false);
            return ExitRefused;
        }
    }

    // Replacing the plugin of the same name is what the command asks for; a line the admin
    // switched off in plugins.ini is switched on only when they say so.
    const auto agree = [&options](const InstallFacts &found) {
        return InstallConsent{true, found.isDisabled() && options.has(QStringLiteral("--enable"))};
    };
    InstallFacts facts;
    InstallConsent agreed;
    if (target.host) {
        try {
            RemoteSession session(*target.host, hostPassword, NetworkTransports());
            CheckRemoteFolder(session);
            const RemoteInstallPlan plan = PlanRemoteInstall(session, amxx);
            facts = FactsOfRemoteInstall(plan, session.serverPath(QStringLiteral("plugins")),
                                         *target.host);
            agreed = agree(facts);
            CarryOutRemoteInstall(session, plan, agreed.enable);
        } catch (const RemoteError &error) {
            report.document.insert(QStringLiteral("installed"), false);
            throw CommandFailure(error.connecting || error.connectionLost ||
                                         error.kind == RemoteError::UnknownKey ||
                                         error.kind == RemoteError::ChangedKey
                                     ? ExitUnreachable
                                     : ExitRefused,
                                 remoteFailureText(error, *target.host));
        }
        // A key trusted by --trust proved right: it is kept, as the window keeps one trusted.
        if (options.has(QStringLiteral("--trust")))
            settings.keepTrust(*target.host);
    } else {
        const InstallPlan plan = PlanInstall(amxx, target.folder);
        facts = FactsOfInstall(plan);
        agreed = agree(facts);
        CarryOutInstall(plan, agreed.enable);
    }
    for (const QString &repaired : facts.repaired)
        report.say(repaired);
    const QString installed = InstalledMessage(facts, agreed.enable);
    report.say(installed);
    report.document.insert(QStringLiteral("installed"), true);
    report.document.insert(QStringLiteral("installedMessage"), installed);
    if (facts.isDisabled() && !agreed.enable)
        report.warn(QStringLiteral("строка плагина в plugins.ini выключена, и сервер его не "
                                   "загрузит; --enable включит её"));

    if (!gameServer)
        return ExitDone;
    if (!state) {
        report.document.insert(QStringLiteral("running"), QJsonValue());
        return serverFailure.value_or(ExitUnreachable);
    }
    if (!restart) {
        report.say(QStringLiteral("Сервер %1 запустит плагин при следующей смене карты (--restart "
                                  "сменит её сейчас)")
                       .arg(GameServerAddress(*gameServer)));
        report.document.insert(QStringLiteral("running"), QJsonValue());
        return ExitDone;
    }
    const QString title = input ? input->pluginName : QFileInfo(file).completeBaseName();
    try {
        report.say(QStringLiteral("Меняю карту %1 на %2 (игроков: %3 из %4)…")
                       .arg(state->status.map, GameServerAddress(*gameServer))
                       .arg(state->status.players)
                       .arg(state->status.maxPlayers));
        RestartMap(*rcon, state->status.map, nullptr);
        const PluginVerdict verdict = CheckPlugin(*rcon, facts.name, title);
        report.say(verdict.text);
        report.document.insert(QStringLiteral("running"), verdict.running);
        report.document.insert(QStringLiteral("verdict"), verdict.text);
        return verdict.running ? ExitDone : ExitRefused;
    } catch (const RconError &error) {
        report.warn(rconLine(error, *gameServer));
        report.document.insert(QStringLiteral("running"), QJsonValue());
        return codeOf(error);
    }
}

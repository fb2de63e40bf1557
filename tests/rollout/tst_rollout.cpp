// SPDX-License-Identifier: GPL-3.0-or-later
// One plugin onto many targets at once, on real servers on 127.0.0.1: fifteen game servers
// reached over FTP, over SFTP and in a folder here, each with its RCON, beside two file hosts
// that are not listening, one that refuses the password, one whose connection is cut between the
// two renames, one that never answers and one whose key is not trusted. The healthy ones end with
// the plugin running, each faulty one with its own reason and its files as said, and none holds
// another.
#include "FileHelpers.h"
#include "GameServer.h"
#include "NetworkModule.h"
#include "PluginCompiler.h"
#include "PluginSource.h"
#include "RconChannel.h"
#include "Rollout.h"
#include "ServerCopy.h"
#include "WindowDefaults.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// A server's addons/amxmodx with plugins/ and a plugins.ini of `ini`, under `root`.
QString serverFolder(const QString &root, const QByteArray &ini)
{
    const QString amxmodx = root + u"/addons/amxmodx"_s;
    QDir().mkpath(amxmodx + u"/plugins"_s);
    QDir().mkpath(amxmodx + u"/configs"_s);
    writeFile(amxmodx + u"/configs/plugins.ini"_s, ini);
    return amxmodx;
}

Rollout::RconOpener rconOfModule()
{
    return
        [](const RconTarget &server, const QString &password, const std::atomic_bool *cancelled) {
            return LoadedNetworkModule().openRcon(server.host, quint16(server.port),
                                                  password.toUtf8(), cancelled);
        };
}

} // namespace

class RolloutTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTargetItsOwnOutcome();
    void nothingToDo();

private:
    ServerCopy compiler;
    QTemporaryDir folder;
    QString amxx;
    QString skipReason;
};

void RolloutTest::initTestCase()
{
    skipReason = compiler.make();
    if (skipReason.isEmpty())
        skipReason = TestServer::missing(FileHost::Sftp);
    if (!skipReason.isEmpty())
        return;
    const QString source = folder.filePath(u"menu.sma"_s);
    writeFile(source,
              PluginOutputText(windowDefaults({{u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s}})));
    PluginCompiler compile;
    QSignalSpy done(&compile, &PluginCompiler::finished);
    compile.start(compiler.compiler, source);
    QVERIFY(done.wait(60'000));
    QCOMPARE(done.first().first().value<CompileResult>().outcome, CompileResult::Compiled);
    amxx = folder.filePath(u"menu.amxx"_s);
}

void RolloutTest::everyTargetItsOwnOutcome()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    // Fifteen healthy game servers: five reached over FTP, five over SFTP, five in a folder here.
    constexpr int Healthy = 15;
    std::vector<std::unique_ptr<GameServer>> games;
    for (int k = 0; k < Healthy; ++k) {
        games.push_back(std::make_unique<GameServer>());
        REQUIRE_GAME_SERVER(*games.back());
    }
    QTemporaryDir spare;
    std::vector<std::unique_ptr<TestServer>> hosts;
    const auto serve = [&hosts](FileHost::Protocol protocol, const QString &root,
                                const QString &key, const QStringList &options = {}) {
        hosts.push_back(std::make_unique<TestServer>());
        return hosts.back()->start(protocol, root, key, options) ? hosts.back()->server
                                                                 : FileHost();
    };
    const auto gameOf = [](const GameServer &game) {
        RconTarget target;
        target.host = u"127.0.0.1"_s;
        target.port = game.port;
        return std::optional(target);
    };
    const QString password = TestPassword;
    const QString rcon = QString::fromLatin1(games[0]->password);
    QList<RolloutTarget> targets;
    for (int k = 0; k < Healthy; ++k) {
        const GameServer &game = *games[k];
        const QString valve = game.root.filePath(u"valve"_s);
        const QString name = u"healthy %1"_s.arg(k);
        if (k % 3 == 0)
            targets << RolloutTarget{name,      std::nullopt, game.amxmodx,
                                     QString(), gameOf(game), rcon};
        else if (k % 3 == 1)
            targets << RolloutTarget{name,         serve(FileHost::Ftp, valve, QString()),
                                     QString(),    password,
                                     gameOf(game), rcon};
        else
            targets << RolloutTarget{
                name,         serve(FileHost::Sftp, valve, spare.filePath(u"key"_s)),
                QString(),    password,
                gameOf(game), rcon};
        QVERIFY(k % 3 == 0 || !targets.last().host->host.isEmpty());
    }
    const QByteArray ini = "admin.amxx\n";
    // Two hosts not listening, one that refuses the password, one cut between putting the
    // plugin and plugins.ini in place, one that takes the connection and never answers, and one
    // whose key is not trusted.
    FileHost nobody = *targets[1].host;
    nobody.port = GameServer::freePort();
    FileHost nobodySecure = *targets[2].host;
    nobodySecure.port = GameServer::freePort();
    const QString refusing = serverFolder(spare.filePath(u"refusing"_s), ini);
    const QString cut = serverFolder(spare.filePath(u"cut"_s), ini);
    const QString untrusted = serverFolder(spare.filePath(u"untrusted"_s), ini);
    const int first = int(targets.size());
    targets << RolloutTarget{u"not listening"_s, nobody,       QString(),
                             password,           std::nullopt, QString()}
            << RolloutTarget{u"not listening either"_s,
                             nobodySecure,
                             QString(),
                             password,
                             std::nullopt,
                             QString()}
            << RolloutTarget{u"wrong password"_s,
                             serve(FileHost::Ftp, spare.filePath(u"refusing"_s), QString()),
                             QString(),
                             u"wrong"_s,
                             std::nullopt,
                             QString()}
            << RolloutTarget{u"cut"_s,
                             serve(FileHost::Ftp, spare.filePath(u"cut"_s), QString(),
                                   {u"--drop-rename"_s, u"plugins.ini.part"_s}),
                             QString(),
                             password,
                             std::nullopt,
                             QString()}
            << RolloutTarget{u"silent"_s,
                             serve(FileHost::Ftp, spare.path(), QString(), {u"--silent"_s}),
                             QString(),
                             password,
                             std::nullopt,
                             QString()}
            << RolloutTarget{u"untrusted"_s,
                             serve(FileHost::Sftp, spare.filePath(u"untrusted"_s),
                                   spare.filePath(u"other-key"_s)),
                             QString(),
                             password,
                             std::nullopt,
                             QString()};
    const int notListening = first, refused = first + 2, cutOff = first + 3, silent = first + 4,
              notTrusted = first + 5;

    Rollout rollout(targets, NetworkTransports(), rconOfModule());
    QSignalSpy finished(&rollout, &Rollout::finished);
    // The healthy SFTP hosts' key is the one the admin trusts once it is seen, before anything
    // is sent; the other one's stays untrusted.
    QList<int> secure;
    for (int k = 2; k < Healthy; k += 3)
        secure << k;
    rollout.probe(QList<int>(secure) << notTrusted);
    QVERIFY(finished.wait(60'000));
    for (const int k : secure) {
        QVERIFY2(!rollout.outcome(k).seenKey.isEmpty(), qPrintable(rollout.outcome(k).text));
        rollout.trust(k, rollout.outcome(k).seenKey);
    }
    QVERIFY(!rollout.outcome(notTrusted).seenKey.isEmpty());

    QList<int> ended;
    connect(&rollout, &Rollout::targetFinished, this, [&ended](int index) { ended << index; });
    finished.clear();
    rollout.install(amxx, u"1.10.0-manual"_s, false);
    // Every other target ends while the silent one still holds its connection: it holds none.
    QTRY_VERIFY_WITH_TIMEOUT(ended.size() == targets.size() - 1, 120'000);
    QVERIFY(!ended.contains(silent));
    rollout.cancel(silent);
    QVERIFY(finished.wait(20'000));
    QCOMPARE(rollout.outcome(silent).kind, RolloutOutcome::Cancelled);

    for (int k = 0; k < Healthy; ++k) {
        QVERIFY2(rollout.outcome(k).kind == RolloutOutcome::Installed,
                 qPrintable(u"%1: %2"_s.arg(k).arg(rollout.outcome(k).text)));
        QVERIFY(rollout.outcome(k).state);
        QVERIFY(QFileInfo(games[k]->amxmodx + u"/plugins/menu.amxx"_s).size() > 0);
    }
    QCOMPARE(rollout.outcome(notListening).kind, RolloutOutcome::Unreachable);
    QCOMPARE(rollout.outcome(notListening + 1).kind, RolloutOutcome::Unreachable);
    QVERIFY(!rollout.outcome(refused).ok());
    QVERIFY(!rollout.outcome(refused).text.isEmpty());
    QVERIFY(!QFileInfo::exists(refusing + u"/plugins/menu.amxx"_s));
    // Cut after the plugin was in place: plugins.ini as it was, and said so.
    QCOMPARE(rollout.outcome(cutOff).kind, RolloutOutcome::Unreachable);
    QCOMPARE(rollout.outcome(cutOff).filesLeft, RemoteError::PluginOnly);
    QVERIFY2(rollout.outcome(cutOff).text.contains(u"configs/plugins.ini прежний"_s),
             qPrintable(rollout.outcome(cutOff).text));
    QCOMPARE(readAll(cut + u"/configs/plugins.ini"_s), ini);
    // Not trusted: refused before the password went, with the key to trust.
    QCOMPARE(rollout.outcome(notTrusted).kind, RolloutOutcome::NotInstalled);
    QVERIFY(!rollout.outcome(notTrusted).seenKey.isEmpty());
    QVERIFY(!QFileInfo::exists(untrusted + u"/plugins/menu.amxx"_s));

    // The map changed on the fifteen, each with its own verdict.
    QList<int> healthy;
    for (int k = 0; k < Healthy; ++k)
        healthy << k;
    finished.clear();
    rollout.restart(healthy, u"menu.amxx"_s, u"Мой первый плагин!"_s);
    QVERIFY(finished.wait(Healthy * MapChangeLimitMs / Rollout::AtOnce + MapChangeLimitMs));
    for (int k = 0; k < Healthy; ++k) {
        QVERIFY2(rollout.outcome(k).kind == RolloutOutcome::Running,
                 qPrintable(u"%1: %2"_s.arg(k).arg(rollout.outcome(k).text)));
        QCOMPARE(rollout.outcome(k).text, u"Работает на сервере: Мой первый плагин! 0.1"_s);
        bool listed = false;
        for (const auto &[file, status] : games[k]->plugins())
            listed = listed || (file == "menu.amxx" && status == "running");
        QVERIFY(listed);
    }
    const QString summary = rollout.summary();
    QVERIFY2(summary.startsWith(u"Работает на 15 из 21 сервера. Остальные:\n"_s),
             qPrintable(summary));
    for (int k = first; k < targets.size(); ++k)
        QVERIFY2(summary.contains(targets[k].name + u": "_s), qPrintable(targets[k].name));
}

void RolloutTest::nothingToDo()
{
    Rollout rollout({}, NetworkTransports(), rconOfModule());
    QSignalSpy finished(&rollout, &Rollout::finished);
    rollout.install(amxx, QString(), false);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(rollout.summary(), u"Работает на 0 из 0 серверов"_s);
}

QTEST_GUILESS_MAIN(RolloutTest)
#include "tst_rollout.moc"

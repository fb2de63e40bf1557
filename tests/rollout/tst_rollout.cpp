// SPDX-License-Identifier: GPL-3.0-or-later
// One plugin onto many targets at once, on real servers on 127.0.0.1: game servers reached over
// FTP and in a folder here, each with its RCON, beside a file host that is not listening, one
// that refuses the password, one whose connection is cut between the two renames, one whose key
// is not trusted yet and one that never answers. The healthy ones end with the plugin running,
// each faulty one with its own reason and its files as said, and none holds another.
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
    // Three healthy game servers: two reached over FTP, one in a folder here.
    GameServer games[3];
    for (GameServer &game : games)
        REQUIRE_GAME_SERVER(game);
    TestServer hosts[6];
    QTemporaryDir spare;
    for (int k = 0; k < 2; ++k)
        QVERIFY(hosts[k].start(FileHost::Ftp, games[k].root.filePath(u"valve"_s), QString()));
    const auto gameOf = [](const GameServer &game) {
        RconTarget target;
        target.host = u"127.0.0.1"_s;
        target.port = game.port;
        return std::optional(target);
    };
    const QByteArray ini = "admin.amxx\n";
    // A host that refuses the password, one cut between putting the plugin and plugins.ini in
    // place, one whose key is not trusted, one that takes the connection and never answers.
    const QString refusing = serverFolder(spare.filePath(u"refusing"_s), ini);
    QVERIFY(hosts[2].start(FileHost::Ftp, spare.filePath(u"refusing"_s), QString()));
    const QString cut = serverFolder(spare.filePath(u"cut"_s), ini);
    QVERIFY(hosts[3].start(FileHost::Ftp, spare.filePath(u"cut"_s), QString(),
                           {u"--drop-rename"_s, u"plugins.ini.part"_s}));
    const QString untrusted = serverFolder(spare.filePath(u"untrusted"_s), ini);
    QVERIFY(
        hosts[4].start(FileHost::Sftp, spare.filePath(u"untrusted"_s), spare.filePath(u"key"_s)));
    QVERIFY(hosts[5].start(FileHost::Ftp, spare.path(), QString(), {u"--silent"_s}));
    FileHost nobody = hosts[0].server;
    nobody.port = GameServer::freePort();

    const QString password = TestPassword;
    const QString rcon = QString::fromLatin1(games[0].password);
    const QList<RolloutTarget> targets{
        {u"ftp A"_s, hosts[0].server, QString(), password, gameOf(games[0]), rcon},
        {u"ftp B"_s, hosts[1].server, QString(), password, gameOf(games[1]), rcon},
        {u"folder C"_s, std::nullopt, games[2].amxmodx, QString(), gameOf(games[2]), rcon},
        {u"not listening"_s, nobody, QString(), password, std::nullopt, QString()},
        {u"wrong password"_s, hosts[2].server, QString(), u"wrong"_s, std::nullopt, QString()},
        {u"cut"_s, hosts[3].server, QString(), password, std::nullopt, QString()},
        {u"untrusted"_s, hosts[4].server, QString(), password, std::nullopt, QString()},
        {u"silent"_s, hosts[5].server, QString(), password, std::nullopt, QString()},
    };
    const int silent = 7;
    Rollout rollout(targets, NetworkTransports(), rconOfModule());
    QList<int> ended;
    connect(&rollout, &Rollout::targetFinished, this, [&ended](int index) { ended << index; });
    QSignalSpy finished(&rollout, &Rollout::finished);
    rollout.install(amxx, u"1.10.0-manual"_s, false);
    // Every other target ends while the silent one still holds its connection: it holds none.
    QTRY_VERIFY_WITH_TIMEOUT(ended.size() == targets.size() - 1, 60'000);
    QVERIFY(!ended.contains(silent));
    rollout.cancel(silent);
    QVERIFY(finished.wait(20'000));
    QCOMPARE(rollout.outcome(silent).kind, RolloutOutcome::Cancelled);

    for (int k = 0; k < 3; ++k) {
        QVERIFY2(rollout.outcome(k).kind == RolloutOutcome::Installed,
                 qPrintable(rollout.outcome(k).text));
        QVERIFY(rollout.outcome(k).state);
        QVERIFY(QFileInfo(games[k].amxmodx + u"/plugins/menu.amxx"_s).size() > 0);
    }
    QCOMPARE(rollout.outcome(3).kind, RolloutOutcome::Unreachable);
    QVERIFY(!rollout.outcome(4).ok());
    QVERIFY(!rollout.outcome(4).text.isEmpty());
    QVERIFY(!QFileInfo::exists(refusing + u"/plugins/menu.amxx"_s));
    // Cut after the plugin was in place: plugins.ini as it was, and said so.
    QCOMPARE(rollout.outcome(5).kind, RolloutOutcome::Unreachable);
    QCOMPARE(rollout.outcome(5).filesLeft, RemoteError::PluginOnly);
    QVERIFY2(rollout.outcome(5).text.contains(u"configs/plugins.ini прежний"_s),
             qPrintable(rollout.outcome(5).text));
    QCOMPARE(readAll(cut + u"/configs/plugins.ini"_s), ini);
    // Not trusted: refused before the password went, with the key to trust.
    QCOMPARE(rollout.outcome(6).kind, RolloutOutcome::NotInstalled);
    QVERIFY(!rollout.outcome(6).seenKey.isEmpty());
    QVERIFY(!QFileInfo::exists(untrusted + u"/plugins/menu.amxx"_s));

    // The map changed on the three, each with its own verdict.
    finished.clear();
    rollout.restart({0, 1, 2}, u"menu.amxx"_s, u"Мой первый плагин!"_s);
    QVERIFY(finished.wait(4 * MapChangeLimitMs));
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(rollout.outcome(k).kind, RolloutOutcome::Running);
        QCOMPARE(rollout.outcome(k).text, u"Работает на сервере: Мой первый плагин! 0.1"_s);
        bool listed = false;
        for (const auto &[file, status] : games[k].plugins())
            listed = listed || (file == "menu.amxx" && status == "running");
        QVERIFY(listed);
    }
    const QString summary = rollout.summary();
    QVERIFY2(summary.startsWith(u"Работает на 3 из 8 серверов. Остальные:\n"_s),
             qPrintable(summary));
    for (int k = 3; k < targets.size(); ++k)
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

// SPDX-License-Identifier: GPL-3.0-or-later
// RCON against the real game server, run from a copy on 127.0.0.1: its answers gathered whole
// (a long one comes in several datagrams), a wrong password said as such, nobody listening and a
// cancel ending the command; and split datagrams put together in any order.
#include "FileHelpers.h"
#include "GameServer.h"
#include "GameServerCheck.h"
#include "RconAnswers.h"
#include "RconClient.h"
#include "ServerCopy.h"

#include <QtEndian>

using namespace Qt::StringLiterals;

namespace
{

QByteArray splitPart(qint32 sequence, int part, int count, const QByteArray &bytes)
{
    QByteArray datagram("\xfe\xff\xff\xff", 4);
    char number[4];
    qToLittleEndian(sequence, number);
    datagram.append(number, 4);
    datagram.append(char(part * 16 + count));
    return datagram + bytes;
}

RconError::Kind failureOf(RconClient &client, const QByteArray &command)
{
    try {
        client.send(command);
    } catch (const RconError &error) {
        return error.kind;
    }
    return RconError::Failed;
}

} // namespace

class TestRconClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answersWhole();
    void wrongPassword();
    void nobodyListens();
    void cancelled();
    void splitDatagrams();
    void mapChangeAndVerdicts();

private:
    GameServer server;
    QString skipped;
};

void TestRconClient::initTestCase()
{
    skipped = server.copy();
    if (skipped.isEmpty() && !server.start())
        skipped = u"the game server does not answer RCON"_s;
}

void TestRconClient::answersWhole()
{
    if (!skipped.isEmpty())
        QSKIP(qPrintable(skipped));
    RconClient client(u"127.0.0.1"_s, server.port, server.password);
    QCOMPARE(ParseAmxxVersion(client.send("amxx version")), std::optional(u"1.10.0-manual"_s));
    const std::optional<ServerStatus> status = ParseServerStatus(client.send("status"));
    QVERIFY(status);
    QCOMPARE(status->map, u"boot"_s);
    QCOMPARE(status->players, 0);
    // Some 2,600 bytes, in two datagrams: every stock plugin, each running.
    const QByteArray answer = client.send("amxx plugins");
    QVERIFY2(answer.endsWith("20 plugins, 20 running\n"), answer.right(200).constData());
    const QList<AmxxPlugin> plugins = ParseAmxxPlugins(answer);
    QCOMPARE(plugins.size(), 20);
    for (const AmxxPlugin &plugin : plugins)
        QCOMPARE(plugin.status, u"running"_s);
    QVERIFY(FindAmxxPlugin(plugins, u"statscfg.amxx"_s, QString()));
}

// One wrong password is said as such; the next command with the right one is answered (five
// within 30 s would have the server ban this address).
void TestRconClient::wrongPassword()
{
    if (!skipped.isEmpty())
        QSKIP(qPrintable(skipped));
    RconClient wrong(u"127.0.0.1"_s, server.port, "not-the-password");
    QCOMPARE(failureOf(wrong, "status"), RconError::BadPassword);
    RconClient right(u"127.0.0.1"_s, server.port, server.password);
    QVERIFY(ParseServerStatus(right.send("status")));
}

void TestRconClient::nobodyListens()
{
    RconClient client(u"127.0.0.1"_s, GameServer::freePort(), "x");
    QCOMPARE(failureOf(client, "status"), RconError::NoAnswer);
    RconClient nowhere(u"no-such-host.invalid"_s, 27015, "x");
    QCOMPARE(failureOf(nowhere, "status"), RconError::NoAnswer);
}

void TestRconClient::cancelled()
{
    if (!skipped.isEmpty())
        QSKIP(qPrintable(skipped));
    std::atomic_bool cancel = true;
    RconClient client(u"127.0.0.1"_s, server.port, server.password, &cancel);
    QCOMPARE(failureOf(client, "status"), RconError::Cancelled);
}

void TestRconClient::splitDatagrams()
{
    const QByteArray packet =
        QByteArray("\xff\xff\xff\xffl", 5) + "first part, second part\n" + '\0';
    RconDatagrams answer;
    answer.add(splitPart(7, 1, 3, packet.mid(10, 10)));
    answer.add(splitPart(9, 0, 2,
                         "\xff\xff\xff\xffl"
                         "never completed")); // its other part never comes
    answer.add(splitPart(7, 2, 3, packet.mid(20)));
    QCOMPARE(answer.text(), QByteArray());
    answer.add(splitPart(7, 0, 3, packet.left(10)));
    answer.add(QByteArray("\xff\xff\xff\xffl", 5) + "then whole\n" + '\0' + "after the end");
    answer.add(splitPart(8, 3, 2, "a part past the count"));
    answer.add("garbage");
    QCOMPARE(answer.text(), QByteArray("first part, second part\nthen whole\n"));

    RconDatagrams bounded;
    const QByteArray big = QByteArray("\xff\xff\xff\xffl", 5) + QByteArray(1400, 'x');
    for (int i = 0; i < 1000; ++i)
        bounded.add(big);
    QVERIFY(bounded.full());
    QCOMPARE(bounded.text().size(), RconChannel::MaxAnswerBytes);
}

// Plugins put into the server's folder run only after a map change; the verdict on each is what
// the server says of it.
void TestRconClient::mapChangeAndVerdicts()
{
    if (!skipped.isEmpty())
        QSKIP(qPrintable(skipped));
    ServerCopy compiler;
    REQUIRE_SERVER_COPY(compiler);
    QCOMPARE(
        compiler.installInto(server.amxmodx, u"zolvyr_test_menu"_s,
                             "#include <amxmodx>\npublic plugin_init() { register_plugin(\"Test "
                             "Menu\", \"2.5\", \"admin\"); }\n"),
        QString());
    QCOMPARE(compiler.installInto(server.amxmodx, u"needs_cstrike"_s,
                                  "#include <amxmodx>\n#include <cstrike>\npublic plugin_init() { "
                                  "register_plugin(\"Money\", \"1\", \"a\"); }\npublic show(id) "
                                  "{ return cs_get_user_money(id); }\n"),
             QString());

    RconClient client(u"127.0.0.1"_s, server.port, server.password);
    const ServerState before = AskServerState(client);
    QCOMPARE(before.amxxVersion, u"1.10.0-manual"_s);
    QCOMPARE(before.status.map, u"boot"_s);
    QCOMPARE(before.status.maxPlayers, 8);
    QVERIFY(!CheckPlugin(client, u"zolvyr_test_menu.amxx"_s, u"Test Menu"_s).running);

    RestartMap(client, before.status.map, nullptr);
    const PluginVerdict menu = CheckPlugin(client, u"zolvyr_test_menu.amxx"_s, u"Test Menu"_s);
    QVERIFY2(menu.running, qPrintable(menu.text));
    QCOMPARE(menu.text, u"Работает на сервере: Test Menu 2.5"_s);
    const PluginVerdict money = CheckPlugin(client, u"needs_cstrike.amxx"_s, u"Money"_s);
    QVERIFY(!money.running);
    QVERIFY2(money.text.contains(u"нужен модуль cstrike"_s), qPrintable(money.text));
    const PluginVerdict absent = CheckPlugin(client, u"never_installed.amxx"_s, QString());
    QVERIFY(absent.text.contains(u"его нет в списке плагинов"_s));

    // No map of that name: the server says so, in the admin's words.
    try {
        RestartMap(client, u"no_such_map"_s, nullptr);
        QFAIL("a map change to a map the server lacks succeeded");
    } catch (const RconError &error) {
        QVERIFY2(error.message().contains(u"не сменил карту"_s), qPrintable(error.message()));
    }
}

QTEST_GUILESS_MAIN(TestRconClient)
#include "tst_rconclient.moc"

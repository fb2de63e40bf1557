// SPDX-License-Identifier: GPL-3.0-or-later
// Items that act on a player, on the real game server: an admin among fake players opens the
// plugin's menu, picks the item and a player, key by key, as a player's game does. The page the
// server sends is the preview's, byte for byte; the command gets the picked player and nothing
// else, whatever his name holds; a player who left between the list and the pick is not acted on.
#include "MenuPage.h"
#include "PlayerCommand.h"
#include "PluginSource.h"

#include "GameServer.h"
#include "ServerCopy.h"
#include "WindowDefaults.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

enum Row { Echo = 1, AsPlayer, Kick, Plain };

PluginMenuInput playerForm()
{
    PluginMenuInput input = windowDefaults({
        {u"Пнуть"_s, u"ADMIN_KICK"_s, u"tp_echo #%userid% %name% ^\"[%name%]^\" %authid% 100%%"_s},
        {u"Как игрок"_s, u"0"_s, u"tp_clecho %name% x%userid%"_s},
        {u"Кик"_s, u"ADMIN_KICK"_s, u"kick #%userid%"_s},
        {u"Обычный"_s, u"0"_s, u"tp_echo plain"_s},
    });
    input.openCommand = u"say /zmenu"_s;
    input.itemPlaces = {CommandPlace::ServerConsole, CommandPlace::AsPlayerOnServer,
                        CommandPlace::ServerConsole, CommandPlace::ServerConsole};
    return input;
}

struct Player {
    int entity = 0;
    ServerPlayer shown;
};

} // namespace

class PlayerMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void pageAndPick_data();
    void pageAndPick();
    void runAsThePlayer();
    void kickByUserId();
    void leftBeforeThePick();

private:
    // A fake player; `flags` are access letters.
    Player add(const QByteArray &name, const QByteArray &flags);
    // The players as the plugin lists them: in the server's order.
    QList<Player> players();
    // The menu the server sends `player` next, after `send` ran as his own command: its text
    // (pieces joined) and keys.
    std::pair<QByteArray, int> menuAfter(const Player &player, const QByteArray &send);
    // Opens the menu and picks `row`: the player page the admin gets.
    std::pair<QByteArray, int> openPlayerList(const Player &admin, Row row);

    GameServer served;
    ServerCopy compiler;
    const PluginMenuInput input = playerForm();
};

void PlayerMenuTest::initTestCase()
{
    served.capturing = true;
    REQUIRE_SERVER_COPY(compiler);
    REQUIRE_GAME_SERVER(served);
    QByteArray said;
    QCOMPARE(
        compiler.installInto(served.amxmodx, u"players_menu"_s, PluginOutputText(input), &said),
        QString());
    // The plugin compiles without a word of warning.
    QVERIFY2(!said.contains("warning"), said.constData());
    QVERIFY(served.loadTestPlayers());
    // The engine answers at most 3 queries a second from one address, averaged over a minute,
    // and these tests ask more often than an admin's tool does.
    served.rcon("max_queries_sec 1000");
    served.rcon("max_queries_sec_global 1000");
}

void PlayerMenuTest::cleanup()
{
    for (const Player &player : players())
        served.rcon("kick #" + QByteArray::number(player.shown.userId));
    QVERIFY(GameServer::waitFor([this] { return players().isEmpty(); }));
}

Player PlayerMenuTest::add(const QByteArray &name, const QByteArray &flags)
{
    const QByteArray said = served.rcon("tp_add \"" + name + "\" \"" + flags + '"');
    const QRegularExpression player(u"TP player ent=(\\d+) userid=(\\d+)"_s);
    const QRegularExpressionMatch found = player.match(QString::fromUtf8(said));
    if (!found.hasMatch())
        qFatal("no player: %s", said.constData());
    for (const Player &listed : players())
        if (listed.entity == found.captured(1).toInt())
            return listed;
    qFatal("the player is not listed");
}

QList<Player> PlayerMenuTest::players()
{
    QList<Player> listed;
    const QRegularExpression line(
        u"^TP player ent=(\\d+) userid=(\\d+) bot=\\d flags=([a-z]*) name=(.*)$"_s);
    for (const QByteArray &text : served.rcon("tp_list").split('\n')) {
        const QRegularExpressionMatch found = line.match(QString::fromUtf8(text));
        if (!found.hasMatch())
            continue;
        Player player;
        player.entity = found.captured(1).toInt();
        player.shown.userId = found.captured(2).toInt();
        for (const QChar letter : found.captured(3))
            player.shown.flags |= 1 << (letter.unicode() - u'a');
        player.shown.name = found.captured(4).toUtf8();
        player.shown.authId = "BOT";
        listed << player;
    }
    return listed;
}

std::pair<QByteArray, int> PlayerMenuTest::menuAfter(const Player &player, const QByteArray &send)
{
    const GameServer::Menu menu = served.menuAfter(player.entity, send);
    return {menu.text, menu.keys};
}

std::pair<QByteArray, int> PlayerMenuTest::openPlayerList(const Player &admin, Row row)
{
    menuAfter(admin, "say /zmenu");
    return menuAfter(admin, "menuselect " + QByteArray::number(int(row)));
}

void PlayerMenuTest::pageAndPick_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("Latin") << "Vasya"_ba;
    QTest::newRow("Cyrillic") << "Вася Пупкин"_ba;
    // What a name may hold to run a command of its own: ; ends one, ' and // are the console's
    // own, ^ and % are Pawn's and the format's.
    QTest::newRow("a command after ;") << "x;quit"_ba;
    QTest::newRow("a cvar after ;") << ";sv_gravity 100"_ba;
    QTest::newRow("quotes and a comment") << "a';quit;'//b"_ba;
    QTest::newRow("Pawn and format signs") << "^n^x22;%s%d"_ba;
    // The engine cuts a name at 31 bytes.
    QTest::newRow("long") << QByteArray(40, 'w');
}

void PlayerMenuTest::pageAndPick()
{
    QFETCH(QByteArray, name);
    const Player admin = add("Админ", "abcdefghijklmnopqrstu");
    add("Immune", "az");
    const Player target = add(name, "z");
    const QList<Player> listed = players();
    QList<ServerPlayer> shown;
    qint32 viewer = -1;
    qint32 targetKey = 0;
    for (const Player &player : listed) {
        if (player.entity == admin.entity)
            viewer = qint32(shown.size());
        if (player.entity == target.entity)
            targetKey = qint32(shown.size()) + 1;
        shown << player.shown;
    }

    // The page is the preview's, byte for byte: the immune player grey, the admin not.
    const auto [page, keys] = openPlayerList(admin, Echo);
    QCOMPARE(page, PlayerPageText(input, Echo - 1, shown, viewer, 0));
    QCOMPARE(keys, PlayerPageKeys(shown, viewer, 0));

    const qsizetype before = served.consoleLines("TP ").size();
    served.rcon("mc_clientcmd " + QByteArray::number(admin.entity) + " menuselect " +
                QByteArray::number(targetKey));
    QVERIFY(GameServer::waitFor([&] { return served.consoleLines("TP ").size() >= before + 6; }));
    const QByteArray userId = QByteArray::number(target.shown.userId);
    const QByteArray &held = target.shown.name;
    QCOMPARE(served.consoleLines("TP ").sliced(before, 6),
             QList<QByteArray>({"TP echo argc=5", "TP arg 1=<#" + userId + '>',
                                "TP arg 2=<" + held + '>', "TP arg 3=<[" + held + "]>",
                                "TP arg 4=<BOT>", "TP arg 5=<100%>"}));
    // Nothing else ran: the server answers, its gravity is as it was.
    QVERIFY(served.rcon("sv_gravity").contains("\"800\""));
    QVERIFY(served.rcon("status").contains("players"));
}

void PlayerMenuTest::runAsThePlayer()
{
    const Player admin = add("Админ", "abcdefghijklmnopqrstu");
    const Player target = add("Ва;ся 'q'", "z");
    const auto [page, keys] = openPlayerList(admin, AsPlayer);
    QVERIFY2(page.contains("Ва;ся 'q'"), page.constData());
    const qsizetype before = served.consoleLines("TP cl").size();
    served.rcon("mc_clientcmd " + QByteArray::number(admin.entity) + " menuselect 2");
    QVERIFY(GameServer::waitFor([&] { return served.consoleLines("TP cl").size() >= before + 3; }));
    QCOMPARE(served.consoleLines("TP cl").sliced(before, 3),
             QList<QByteArray>({"TP clecho ent=" + QByteArray::number(admin.entity) + " argc=2",
                                "TP clarg 1=<Ва;ся 'q'>",
                                "TP clarg 2=<x" + QByteArray::number(target.shown.userId) + '>'}));
}

void PlayerMenuTest::kickByUserId()
{
    const Player admin = add("Админ", "abcdefghijklmnopqrstu");
    const Player target = add("Kicked", "z");
    openPlayerList(admin, Kick);
    served.rcon("mc_clientcmd " + QByteArray::number(admin.entity) + " menuselect 2");
    QVERIFY(GameServer::waitFor([&] { return !served.rcon("status").contains("\"Kicked\""); }));
    QCOMPARE(players().size(), 1);
}

// The list holds the player who was in the slot; picking him after another took it acts on no
// one. (The plugin tells the admin in chat, which the server sends no fake client.)
void PlayerMenuTest::leftBeforeThePick()
{
    const Player admin = add("Админ", "abcdefghijklmnopqrstu");
    const Player gone = add("Gone", "z");
    openPlayerList(admin, Echo);
    served.rcon("kick #" + QByteArray::number(gone.shown.userId));
    QVERIFY(GameServer::waitFor([&] { return players().size() == 1; }));
    const Player newcomer = add("Newcomer", "z");
    QCOMPARE(newcomer.entity, gone.entity);

    const qsizetype echoes = served.consoleLines("TP echo").size();
    served.rcon("mc_clientcmd " + QByteArray::number(admin.entity) + " menuselect 2");
    // A command the pick queued runs by the next frame, before the menu opened after it.
    QVERIFY(!menuAfter(admin, "say /zmenu").first.isEmpty());
    QCOMPARE(served.consoleLines("TP echo").size(), echoes);
    // The newcomer, picked from a list that holds him, is acted on.
    const auto [page, keys] = menuAfter(admin, "menuselect 1");
    QVERIFY2(page.contains("Newcomer"), page.constData());
    served.rcon("mc_clientcmd " + QByteArray::number(admin.entity) + " menuselect 2");
    QVERIFY(
        GameServer::waitFor([&] { return served.consoleLines("TP echo").size() == echoes + 1; }));
}

QTEST_GUILESS_MAIN(PlayerMenuTest)
#include "tst_playermenu.moc"

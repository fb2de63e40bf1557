// SPDX-License-Identifier: GPL-3.0-or-later
// Menus inside menus, on the real game server: an admin among fake players walks down the tree
// and back key by key, as a player's game does. Every page the server sends is the one the
// preview lays out for the same menu; the exit key of a submenu leads back, that of the top menu
// closes; a submenu closed by another menu shown over it stays closed; the server logs no error.
#include "MenuPage.h"
#include "PluginSource.h"

#include "GameServer.h"
#include "ServerCopy.h"
#include "WindowDefaults.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

constexpr qint32 FullAdmin = FullAdminFlags;

// Top: 1 Погода → submenu 0, 2 echo. Погода: 1 Дождь → submenu 1, 2 an echo the admin may not
// pick, 3 Много → submenu 2. Дождь: 1 a deep echo, 2 one that acts on a player. Много: 20 echoes.
PluginMenuInput treeForm()
{
    PluginMenuInput input = windowDefaults({
        {u"Погода"_s, u"0"_s, QString()},
        {u"Эхо"_s, u"0"_s, u"tp_echo top"_s},
    });
    input.openCommand = u"say /zmenu"_s;
    input.itemPlaces = {CommandPlace::ServerConsole, CommandPlace::ServerConsole};
    input.itemOpens = {0, -1};
    PluginMenuInput weather =
        submenuOf(u"Погода"_s, {
                                   {u"Дождь"_s, u"0"_s, QString()},
                                   {u"Недоступно"_s, u"ADMIN_LEVEL_F"_s, u"tp_echo never"_s},
                                   {u"Много"_s, u"0"_s, QString()},
                               });
    weather.itemOpens = {1, -1, 2};
    PluginMenuInput rain = submenuOf(u"Дождь"_s, {
                                                     {u"Глубоко"_s, u"0"_s, u"tp_echo deep"_s},
                                                     {u"Игрок"_s, u"0"_s, u"tp_echo #%userid%"_s},
                                                 });
    rain.itemPlaces = {CommandPlace::ServerConsole, CommandPlace::ServerConsole};
    QList<QStringList> many;
    for (int row = 1; row <= 20; ++row)
        many << QStringList{u"Пункт %1"_s.arg(row), u"0"_s, u"tp_echo many %1"_s.arg(row)};
    PluginMenuInput manyRows = submenuOf(u"Много"_s, many);
    manyRows.itemPlaces = QList<CommandPlace>(20, CommandPlace::ServerConsole);
    input.submenus = {weather, rain, manyRows};
    return input;
}

} // namespace

class SubmenuMenuTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void walkDownAndBack();
    void pagesOfASubmenu();
    void deepItemRuns();
    void playerItemInASubmenu();
    void closedByAnotherMenu();
    void noErrorLogged();

private:
    // The next menu the server sends the admin after `send` ran as his own command: its text
    // (pieces joined) and keys.
    std::pair<QByteArray, int> menuAfter(const QByteArray &send);
    // The same, told apart from a page of the preview's.
    void expectPage(const QByteArray &send, const PluginMenuInput &menu, qint32 page = 0);
    // Runs `send` as the admin's own command.
    void press(const QByteArray &send);
    // Runs `send` and then opens the top menu: what reached the server's console in between.
    QList<QByteArray> echoesOf(const QByteArray &send);

    GameServer served;
    ServerCopy compiler;
    const PluginMenuInput input = treeForm();
    int admin = 0;
    int adminUserId = 0;
};

void SubmenuMenuTest::initTestCase()
{
    served.capturing = true;
    REQUIRE_SERVER_COPY(compiler);
    REQUIRE_GAME_SERVER(served);
    QByteArray said;
    QCOMPARE(compiler.installInto(served.amxmodx, u"tree_menu"_s, PluginOutputText(input), &said),
             QString());
    QVERIFY2(!said.contains("warning"), said.constData());
    QVERIFY(served.loadTestPlayers());
    served.rcon("max_queries_sec 1000");
    served.rcon("max_queries_sec_global 1000");
    const QByteArray added = served.rcon("tp_add \"Админ\" \"abcdefghijklmnopqstu\"");
    const QRegularExpressionMatch found =
        QRegularExpression(u"TP player ent=(\\d+) userid=(\\d+)"_s).match(QString::fromUtf8(added));
    QVERIFY2(found.hasMatch(), added.constData());
    admin = found.captured(1).toInt();
    adminUserId = found.captured(2).toInt();
}

std::pair<QByteArray, int> SubmenuMenuTest::menuAfter(const QByteArray &send)
{
    const GameServer::Menu menu = served.menuAfter(admin, send);
    return {menu.text, menu.keys};
}

void SubmenuMenuTest::expectPage(const QByteArray &send, const PluginMenuInput &menu, qint32 page)
{
    const auto [text, keys] = menuAfter(send);
    // The admin lacks r (ADMIN_LEVEL_F): that item is grey.
    const qint32 flags = FullAdmin & ~(1 << 17);
    QCOMPARE(text, MenuPageText(menu, page, flags));
    QCOMPARE(keys, MenuPageKeys(menu, page, flags));
}

void SubmenuMenuTest::press(const QByteArray &send)
{
    served.rcon("mc_clientcmd " + QByteArray::number(admin) + ' ' + send);
}

QList<QByteArray> SubmenuMenuTest::echoesOf(const QByteArray &send)
{
    const qsizetype before = served.consoleLines("TP ").size();
    served.rcon("mc_clientcmd " + QByteArray::number(admin) + ' ' + send);
    // A command the key queued runs by the next frame, before the menu opened after it.
    [&] { QVERIFY(!menuAfter("say /zmenu").first.isEmpty()); }();
    return served.consoleLines("TP ").sliced(before);
}

void SubmenuMenuTest::walkDownAndBack()
{
    expectPage("say /zmenu", input);
    expectPage("menuselect 1", input.submenus[0]);
    expectPage("menuselect 1", input.submenus[1]);
    // Exit twice: each submenu's exit key shows its parent again.
    expectPage("menuselect 10", input.submenus[0]);
    expectPage("menuselect 10", input);
    // The top menu's exit closes it: its keys then do nothing.
    press("menuselect 10");
    QCOMPARE(echoesOf("menuselect 2"), QList<QByteArray>());
    press("menuselect 10");
}

void SubmenuMenuTest::pagesOfASubmenu()
{
    expectPage("say /zmenu", input);
    expectPage("menuselect 1", input.submenus[0]);
    expectPage("menuselect 3", input.submenus[2], 0);
    expectPage("menuselect 9", input.submenus[2], 1);
    expectPage("menuselect 9", input.submenus[2], 2);
    expectPage("menuselect 8", input.submenus[2], 1);
    // Exit on a later page goes back to the parent's first page.
    expectPage("menuselect 10", input.submenus[0]);
    expectPage("menuselect 10", input);
    press("menuselect 10");
}

void SubmenuMenuTest::deepItemRuns()
{
    expectPage("say /zmenu", input);
    expectPage("menuselect 1", input.submenus[0]);
    expectPage("menuselect 1", input.submenus[1]);
    QCOMPARE(echoesOf("menuselect 1"), QList<QByteArray>({"TP echo argc=1", "TP arg 1=<deep>"}));
    // The grey item cannot be picked: the key does nothing, the submenu stays.
    expectPage("menuselect 1", input.submenus[0]);
    press("menuselect 2");
    expectPage("menuselect 10", input);
    press("menuselect 10");
}

void SubmenuMenuTest::playerItemInASubmenu()
{
    expectPage("say /zmenu", input);
    expectPage("menuselect 1", input.submenus[0]);
    expectPage("menuselect 1", input.submenus[1]);
    const auto [list, keys] = menuAfter("menuselect 2");
    QVERIFY2(list.contains("Админ"), list.constData());
    QCOMPARE(echoesOf("menuselect 1"),
             QList<QByteArray>(
                 {"TP echo argc=1", "TP arg 1=<#" + QByteArray::number(adminUserId) + '>'}));
    press("menuselect 10");
}

void SubmenuMenuTest::closedByAnotherMenu()
{
    expectPage("say /zmenu", input);
    expectPage("menuselect 1", input.submenus[0]);
    expectPage("menuselect 1", input.submenus[1]);
    // The open command shows the top menu over the submenu, which closes without showing its
    // parent first: the first page sent is the top menu's.
    expectPage("say /zmenu", input);
    press("menuselect 10");
}

void SubmenuMenuTest::noErrorLogged()
{
    const QDir logs(served.amxmodx + u"/logs"_s);
    for (const QString &name : logs.entryList({u"error_*.log"_s}, QDir::Files)) {
        QFile log(logs.filePath(name));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QFAIL(log.readAll().constData());
    }
}

QTEST_GUILESS_MAIN(SubmenuMenuTest)
#include "tst_submenumenu.moc"

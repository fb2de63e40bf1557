// SPDX-License-Identifier: GPL-3.0-or-later
// The picked player put into an item's command, as the plugin does it when the item runs (the
// plugin's own code is run on the real server in tst_playermenu): a name reaches a console line as
// one quoted argument or not at all, and an argument run as the player as it is.
#include "PlayerCommand.h"

#include <QTest>

using namespace Qt::StringLiterals;

class PlayerCommandTest : public QObject
{
    Q_OBJECT

private slots:
    void namesPlayer_data();
    void namesPlayer();
    void putIn_data();
    void putIn();
};

Q_DECLARE_METATYPE(CommandPlace)

void PlayerCommandTest::namesPlayer_data()
{
    QTest::addColumn<QString>("command"); // as typed
    QTest::addColumn<CommandPlace>("place");
    QTest::addColumn<bool>("names");
    const auto console = CommandPlace::ServerConsole;
    const auto asPlayer = CommandPlace::AsPlayerOnServer;
    QTest::newRow("the user id") << u"amx_kick #%userid%"_s << console << true;
    QTest::newRow("the name") << u"amx_slap %name% 5"_s << CommandPlace::Player << true;
    QTest::newRow("the authid") << u"amx_ban %authid% 0"_s << asPlayer << true;
    QTest::newRow("none") << u"amx_kickmenu"_s << console << false;
    QTest::newRow("misspelt") << u"amx_kick %userid %user% %nick%"_s << console << false;
    // A console line is a format: %% is one %, so %%name% names no one there.
    QTest::newRow("%% in a console line") << u"say 100%%name%"_s << console << false;
    QTest::newRow("%% as the player") << u"say 100%%name%"_s << asPlayer << true;
    // ^% is Pawn's escape for %: the plugin holds %name%.
    QTest::newRow("a Pawn escape") << u"kick ^%name%"_s << console << true;
    QTest::newRow("after the end of the string") << u"kick ^x00 %name%"_s << console << false;
}

void PlayerCommandTest::namesPlayer()
{
    QFETCH(QString, command);
    QFETCH(CommandPlace, place);
    QFETCH(bool, names);
    QCOMPARE(CommandNamesPlayer(command, place), names);
}

void PlayerCommandTest::putIn_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("console");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("expected"); // null: nothing runs
    const QByteArray vasya = "Ва;ся 'q'//";
    QTest::newRow("the user id") << "amx_kick #%userid%"_ba << true << vasya << "amx_kick #12"_ba;
    QTest::newRow("a name in quotes of its own")
        << "amx_slap %name% 5"_ba << true << vasya << "amx_slap \"Ва;ся 'q'//\" 5"_ba;
    QTest::newRow("a name inside the command's quotes")
        << "say \"bye %name%!\" %name%"_ba << true << vasya
        << "say \"bye Ва;ся 'q'//!\" \"Ва;ся 'q'//\""_ba;
    QTest::newRow("the authid") << "amx_ban %authid%"_ba << true << vasya
                                << "amx_ban \"STEAM_0:1:5\""_ba;
    QTest::newRow("%% is one %") << "say 100%% %%name% %s"_ba << true << vasya
                                 << "say 100% %name% %s"_ba;
    QTest::newRow("a line break in the name")
        << "kick %name%"_ba << true << "a\nquit"_ba << QByteArray();
    QTest::newRow("a quote in the name")
        << "kick %name%"_ba << true << "a\";quit"_ba << QByteArray();
    QTest::newRow("a line break is nothing to an argument") << "%name%"_ba << false << "a\nquit"_ba
                                                            << "a\nquit"_ba;
    QTest::newRow("as the player, as it is")
        << "%name%-x%userid% 100%%"_ba << false << vasya << "Ва;ся 'q'//-x12 100%%"_ba;
    QTest::newRow("cut where the plugin's buffer ends")
        << QByteArray(1020, 'a') + "%name%" << true << "Vasya"_ba << QByteArray(1020, 'a') + "\"Va";
}

void PlayerCommandTest::putIn()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, console);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, expected);
    const ServerPlayer player{name, 12, "STEAM_0:1:5"};
    const std::optional<QByteArray> put =
        PutPlayerIn(value, player, console, console ? PlayerConsoleLineBytes : PlayerArgumentBytes);
    QCOMPARE(put.has_value(), !expected.isNull());
    if (put)
        QCOMPARE(*put, expected);
}

QTEST_APPLESS_MAIN(PlayerCommandTest)
#include "tst_playercommand.moc"

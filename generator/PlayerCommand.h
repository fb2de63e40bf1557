// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An item's command may name a player the admin picks from a list of those on the server, in the
// platform's own words (as in configs/clcmds.ini): %userid%, %name% and %authid%. The plugin puts
// the picked player in when the item runs; these functions do it the same way, for the checks and
// the preview. They read the command as the compiled plugin holds it: its bytes, escapes resolved.
//
// A player's name and authid are texts of the player's choosing, so in a console line (the
// player's game or the server's console) each goes in quotes, unless it stands inside the
// command's own, and a text that could end them (a quote, a control character) is never put in:
// the item then runs nothing. Run as the player on the server, each argument is a text of its
// own, and the name is put in as it is.

#include "PluginSource.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVarLengthArray>

#include <cstring>
#include <optional>

enum class PlayerWord : quint8 { UserId, Name, AuthId };

struct PlayerWordAt {
    qsizetype at = 0;
    qsizetype size = 0;
    PlayerWord word = PlayerWord::UserId;
};

using PlayerWords = QVarLengthArray<PlayerWordAt, 8>;

// The words in `value`, as the plugin reads them: in a console line (`console`) %% is one % and
// starts no word.
PlayerWords FindPlayerWords(QByteArrayView value, bool console);
// The words, and the first word after a % that looks meant for the player (%userid, %user%,
// %nick%) but is none of the three: where it starts and its length, 0 where there is none. In a
// command's value, or in its typed text where nothing in it is special to the compiler
// (PlainLiteralBytes): its value is then the text itself.
struct PlayerWordScan {
    PlayerWords words;
    qsizetype misspeltAt = 0;
    qsizetype misspeltSize = 0;
};
PlayerWordScan ScanPlayerWords(QByteArrayView value, bool console);
PlayerWordScan ScanPlayerWords(QStringView plainText, bool console);

// Whether a command at `place` names the player: the item then shows the player list first.
bool CommandNamesPlayer(QStringView command, CommandPlace place);
// The same for a command known to be plain (PlainLiteralBytes), which is its own value.
bool PlainCommandNamesPlayer(QStringView command, CommandPlace place);
// Whether it may: it holds a %. Cheap enough for every row of every plugin written: eight
// characters at a time, the last eight overlapping those before.
inline bool CommandMayNamePlayer(QStringView command)
{
    const char16_t *unit = command.utf16();
    const char16_t *const end = unit + command.size();
    if (end - unit < 8) {
        for (; unit != end; ++unit)
            if (*unit == u'%')
                return true;
        return false;
    }
    const auto eightHold = [](const char16_t *at) {
        constexpr quint64 percents = 0x0025002500250025ULL;
        constexpr quint64 ones = 0x0001000100010001ULL, highs = 0x8000800080008000ULL;
        quint64 four[2];
        std::memcpy(four, at, sizeof four);
        const quint64 x = four[0] ^ percents, y = four[1] ^ percents; // 0 where a % stands
        return (((x - ones) & ~x) | ((y - ones) & ~y)) & highs;
    };
    for (; end - unit > 8; unit += 8)
        if (eightHold(unit))
            return true;
    return eightHold(end - 8);
}

// Whether any row of the plugin's menus does (a row that opens a submenu runs no command).
bool MenuNamesPlayers(const PluginMenuInput &input);

// A player on the server, as the server gives him.
struct ServerPlayer {
    QByteArray name;
    qint32 userId = 0;
    QByteArray authId;
    // His access flags (a is immunity).
    qint32 flags = 0;
};

// The line the player list shows when no one is on the server.
inline const QString NoPlayersText = QStringLiteral("Игроков нет");

// What the plugin's buffers hold: a console line, and each argument run as the player.
inline constexpr qsizetype PlayerConsoleLineBytes = 1023;
inline constexpr qsizetype PlayerArgumentBytes = 255;

// `value` with the player put in, cut where the plugin's buffer ends (`limit` bytes); nothing
// where the name or authid cannot go into a console line.
std::optional<QByteArray> PutPlayerIn(QByteArrayView value, const ServerPlayer &player,
                                      bool console, qsizetype limit);

// Whether a name or authid can go into a console line: no quote, no control character.
bool ConsoleCarries(QByteArrayView text);

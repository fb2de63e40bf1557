// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlayerCommand.h"

#include "PawnLiteral.h"

#include <algorithm>

namespace
{

// How far apart two short words are: the fewest letters put in, taken out or changed.
qsizetype editDistance(QByteArrayView a, QByteArrayView b)
{
    QVarLengthArray<qsizetype, 16> row(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const qsizetype above = row[j];
            row[j] =
                std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// A character of a command's value, as a byte: what is not ASCII is none of the letters here.
inline char asciiOf(char c)
{
    return c;
}
inline char asciiOf(QChar c)
{
    return c.unicode() < 0x80 ? char(c.unicode()) : '\x80';
}
// The C library's tolower asks the locale for every letter.
inline char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
inline bool isAsciiWordLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

enum class Scan {
    // Only whether there is a word of the player's.
    First,
    Words,
    // The words, and the first that looks meant for the player but is none of them.
    WordsAndMisspelt,
};

// The words after % in `text` (a command's value as bytes, or as its plain typed text), as the
// plugin reads them: in a console line %% is one % and starts no word, and the plugin's words
// are case-sensitive, as its comparison is.
template <typename Text> PlayerWordScan scanWords(Text text, bool console, Scan scan)
{
    static constexpr std::pair<QByteArrayView, PlayerWord> spelt[] = {
        {"userid", PlayerWord::UserId}, {"name", PlayerWord::Name}, {"authid", PlayerWord::AuthId}};
    static constexpr QByteArrayView meant[] = {"uid", "nick", "nickname", "steamid", "steam_id"};
    PlayerWordScan found;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (asciiOf(text[at]) != '%')
            continue;
        if (console && at + 1 < text.size() && asciiOf(text[at + 1]) == '%') {
            ++at;
            continue;
        }
        qsizetype end = at + 1;
        char typed[17];
        while (end < text.size() && end - at <= 16 && isAsciiWordLetter(asciiOf(text[end]))) {
            typed[end - at - 1] = asciiOf(text[end]);
            ++end;
        }
        const QByteArrayView word(typed, end - at - 1);
        const bool closed = end < text.size() && asciiOf(text[end]) == '%';
        if (closed) {
            if (const auto right = std::find_if(std::begin(spelt), std::end(spelt),
                                                [&](const auto &w) { return w.first == word; });
                right != std::end(spelt)) {
                found.words.append({at, end - at + 1, right->second});
                if (scan == Scan::First)
                    return found;
                at = end;
                continue;
            }
        }
        if (scan != Scan::WordsAndMisspelt || found.misspeltSize > 0 || word.size() < 2)
            continue;
        char lower[17];
        for (qsizetype i = 0; i < word.size(); ++i)
            lower[i] = lowerAscii(word[i]);
        const QByteArrayView lowered(lower, word.size());
        const bool near = lowered.size() >= 3 &&
                          std::any_of(std::begin(spelt), std::end(spelt), [&](const auto &w) {
                              return editDistance(lowered, w.first) <= 2;
                          });
        if (near || std::find(std::begin(meant), std::end(meant), lowered) != std::end(meant)) {
            found.misspeltAt = at;
            found.misspeltSize = end - at + (closed ? 1 : 0);
        }
    }
    return found;
}

} // namespace

PlayerWords FindPlayerWords(QByteArrayView value, bool console)
{
    return scanWords(value, console, Scan::Words).words;
}

PlayerWordScan ScanPlayerWords(QByteArrayView value, bool console)
{
    return scanWords(value, console, Scan::WordsAndMisspelt);
}

PlayerWordScan ScanPlayerWords(QStringView plainText, bool console)
{
    return scanWords(plainText, console, Scan::WordsAndMisspelt);
}

bool CommandNamesPlayer(QStringView command, CommandPlace place)
{
    // Most commands hold no %, and most of the rest no escape: nothing to decode.
    const bool console = place != CommandPlace::AsPlayerOnServer;
    if (!CommandMayNamePlayer(command))
        return false;
    // A text with nothing special to the compiler is its own value.
    if (PlainLiteralBytes(command) >= 0)
        return !scanWords(command, console, Scan::First).words.isEmpty();
    return !scanWords(QByteArrayView(PawnLiteralValue(command)), console, Scan::First)
                .words.isEmpty();
}

bool PlainCommandNamesPlayer(QStringView command, CommandPlace place)
{
    return !scanWords(command, place != CommandPlace::AsPlayerOnServer, Scan::First)
                .words.isEmpty();
}

bool MenuNamesPlayers(const PluginMenuInput &input)
{
    for (qint32 row = 0; row < input.rowCount && row < input.itemCommands.size(); ++row)
        if (input.opensOf(row) < 0 &&
            CommandNamesPlayer(input.itemCommands[row], input.placeOf(row)))
            return true;
    for (const PluginMenuInput &submenu : input.submenus)
        if (MenuNamesPlayers(submenu))
            return true;
    return false;
}

bool ConsoleCarries(QByteArrayView text)
{
    for (const char c : text)
        if (c == '"' || uchar(c) < uchar(' '))
            return false;
    return true;
}

std::optional<QByteArray> PutPlayerIn(QByteArrayView value, const ServerPlayer &player,
                                      bool console, qsizetype limit)
{
    QByteArray out;
    const auto put = [&](QByteArrayView text) {
        out.append(text.first(std::min(text.size(), limit - out.size())));
    };
    const PlayerWords words = FindPlayerWords(value, console);
    bool quoted = false;
    qsizetype next = 0;
    for (qsizetype at = 0; at < value.size() && out.size() < limit; ++at) {
        if (value[at] == '"')
            quoted = !quoted;
        if (value[at] != '%') {
            out.append(value[at]);
            continue;
        }
        if (next < words.size() && words[next].at == at) {
            const PlayerWordAt &word = words[next++];
            at += word.size - 1;
            if (word.word == PlayerWord::UserId) {
                put(QByteArray::number(player.userId));
                continue;
            }
            const QByteArrayView text =
                word.word == PlayerWord::Name ? QByteArrayView(player.name) : player.authId;
            if (console && !ConsoleCarries(text))
                return std::nullopt;
            const bool addQuotes = console && !quoted;
            if (addQuotes)
                put("\"");
            put(text);
            if (addQuotes)
                put("\"");
            continue;
        }
        // %% in a console line is one %.
        out.append('%');
        if (console && at + 1 < value.size() && value[at + 1] == '%')
            ++at;
    }
    return out;
}

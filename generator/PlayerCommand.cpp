// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlayerCommand.h"

#include "PawnLiteral.h"

namespace
{

struct Spelling {
    QByteArrayView text;
    PlayerWord word;
};
constexpr Spelling spellings[] = {
    {"%userid%", PlayerWord::UserId},
    {"%name%", PlayerWord::Name},
    {"%authid%", PlayerWord::AuthId},
};

// The words of `text` (bytes or UTF-16), or only whether there is one (`first`).
template <typename Text> PlayerWords findWords(Text text, bool console, bool first)
{
    PlayerWords words;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] != u'%')
            continue;
        if (console && at + 1 < text.size() && text[at + 1] == u'%') {
            ++at;
            continue;
        }
        for (const Spelling &spelling : spellings) {
            const QByteArrayView word = spelling.text;
            if (text.size() - at < word.size())
                continue;
            qsizetype i = 1;
            while (i < word.size() && text[at + i] == QLatin1Char(word[i]))
                ++i;
            if (i < word.size())
                continue;
            words.append({at, word.size(), spelling.word});
            if (first)
                return words;
            at += word.size() - 1;
            break;
        }
    }
    return words;
}

} // namespace

PlayerWords FindPlayerWords(QByteArrayView value, bool console)
{
    return findWords(value, console, false);
}

PlayerWords FindPlayerWords(QStringView text, bool console)
{
    return findWords(text, console, false);
}

bool CommandNamesPlayer(QStringView command, CommandPlace place)
{
    // Most commands hold no %, and most of the rest no escape: nothing to decode.
    const bool console = place != CommandPlace::AsPlayerOnServer;
    if (!CommandMayNamePlayer(command))
        return false;
    // A text with nothing special to the compiler is its own value.
    if (PlainLiteralBytes(command) >= 0)
        return !findWords(command, console, true).isEmpty();
    return !findWords(QByteArrayView(PawnLiteralValue(command)), console, true).isEmpty();
}

bool PlainCommandNamesPlayer(QStringView command, CommandPlace place)
{
    return !findWords(command, place != CommandPlace::AsPlayerOnServer, true).isEmpty();
}

bool MenuNamesPlayers(const PluginMenuInput &input)
{
    for (qint32 row = 0; row < input.rowCount && row < input.itemCommands.size(); ++row)
        if (CommandNamesPlayer(input.itemCommands[row], input.placeOf(row)))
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

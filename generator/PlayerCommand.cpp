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

// The word that starts at `at`, if any.
const Spelling *wordAt(QByteArrayView value, qsizetype at)
{
    for (const Spelling &spelling : spellings)
        if (value.sliced(at).startsWith(spelling.text))
            return &spelling;
    return nullptr;
}

} // namespace

QList<PlayerWordAt> FindPlayerWords(QByteArrayView value, bool console)
{
    QList<PlayerWordAt> words;
    for (qsizetype at = 0; at < value.size(); ++at) {
        if (value[at] != '%')
            continue;
        if (console && at + 1 < value.size() && value[at + 1] == '%') {
            ++at;
            continue;
        }
        if (const Spelling *spelling = wordAt(value, at)) {
            words.append({at, spelling->text.size(), spelling->word});
            at += spelling->text.size() - 1;
        }
    }
    return words;
}

bool CommandNamesPlayer(QStringView command, CommandPlace place)
{
    // Most commands hold no %: nothing to decode.
    if (!command.contains(u'%'))
        return false;
    return !FindPlayerWords(PawnLiteralValue(command), place != CommandPlace::AsPlayerOnServer)
                .isEmpty();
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
    const QList<PlayerWordAt> words = FindPlayerWords(value, console);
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

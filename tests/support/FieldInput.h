// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "WindowDefaults.h"

#include <optional>

// The window's defaults with `text` in `field`, a name of the checks' fields as the probes and
// the corpora write them: access, name, command, server (a command in the server's console),
// title, open, plugin, version, author, label (key 9's), playername and playercommand (a row
// that acts on a player, the text after its command's player). Null for another name.
inline std::optional<PluginMenuInput> inputWith(const QString &field, const QString &text)
{
    const QString kick = QStringLiteral("Кикнуть");
    const QString player = QStringLiteral("amx_kick #%userid%");
    PluginMenuInput input =
        windowDefaults({{kick, QStringLiteral("ADMIN_KICK"), QStringLiteral("amx_kick")}});
    if (field == u"access")
        input.itemAccess[0] = text;
    else if (field == u"name")
        input.itemNames[0] = text;
    else if (field == u"command")
        input.itemCommands[0] = text;
    else if (field == u"server")
        input.itemCommands[0] = text, input.itemPlaces = {CommandPlace::ServerConsole};
    else if (field == u"title")
        input.menuTitle = text;
    else if (field == u"open")
        input.openCommand = text;
    else if (field == u"plugin")
        input.pluginName = text;
    else if (field == u"version")
        input.version = text;
    else if (field == u"author")
        input.author = text;
    else if (field == u"label")
        input.nextName = text, input.itemCommands[0] = player;
    else if (field == u"playername")
        input.itemNames[0] = text, input.itemCommands[0] = player;
    else if (field == u"playercommand")
        input.itemCommands[0] = player + u' ' + text;
    else
        return std::nullopt;
    return input;
}

// A text as the probes print it and the corpora keep it: \n, \r, \t and \\ for a line break, a
// carriage return, a TAB and a backslash.
inline QString visible(QString text)
{
    return text.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\r', QStringLiteral("\\r"))
        .replace(u'\t', QStringLiteral("\\t"));
}

inline QString unescaped(QStringView line)
{
    QString text;
    for (qsizetype at = 0; at < line.size(); ++at) {
        if (line[at] != u'\\' || at + 1 == line.size()) {
            text += line[at];
            continue;
        }
        const QChar escaped = line[++at];
        text += escaped == u'n'   ? u'\n'
                : escaped == u'r' ? u'\r'
                : escaped == u't' ? u'\t'
                                  : escaped;
    }
    return text;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginLines.h"

#include "PlayerCommand.h"

#include <algorithm>

namespace
{

qint32 lineSpan(QStringView text)
{
    return 1 + qint32(text.count(u'\n'));
}

// Walks the template's lines as PluginSource writes them, giving each stretch of lines that
// holds texts of the form to `visit(first, last, place)`, until it returns true.
template <typename Visit> void walkPluginLines(const PluginMenuInput &in, Visit visit)
{
    qint32 next = 1;
    const auto fixed = [&](qint32 lines) { next += lines; };
    const auto texts = [&](qint32 lines, PluginLinePlace place) {
        const qint32 first = next;
        next += lines;
        return visit(first, next - 1, place);
    };
    using F = PluginField;

    fixed(1); // #include
    if (texts(lineSpan(in.pluginName), {{F::PluginName}}) ||
        texts(lineSpan(in.version), {{F::Version}}) || texts(lineSpan(in.author), {{F::Author}}))
        return;
    fixed(4);
    // The three names are macros here: the line is one, whatever their texts.
    if (texts(1, {{F::PluginName, F::Version, F::Author}}) ||
        texts(lineSpan(in.openCommand), {{F::OpenCommand}}))
        return;
    fixed(2);
    // Each menu: its function's first lines, its title, its rows, its labels, its handler.
    bool namesPlayers = false;
    for (qint32 menu = -1; menu < qint32(in.submenus.size()); ++menu) {
        const PluginMenuInput &m = menu < 0 ? in : in.submenus[menu];
        const qint32 rows = std::max<qint32>(m.rowCount, 0);
        fixed(3);
        if (texts(lineSpan(m.menuTitle), {{F::MenuTitle}, -1, menu}))
            return;
        for (qint32 row = 0; row < rows; ++row)
            if (texts(lineSpan(m.itemNames[row]) + lineSpan(m.itemAccess[row]) - 1,
                      {{F::ItemName, F::ItemAccess}, row, menu}))
                return;
        fixed(1);
        if (texts(lineSpan(m.nextName), {{F::NextName}, -1, menu}) ||
            texts(lineSpan(m.backName), {{F::BackName}, -1, menu}) ||
            texts(lineSpan(m.exitName), {{F::ExitName}, -1, menu}))
            return;
        // A submenu's exit goes back to its parent, a line more than the top menu's.
        fixed(menu < 0 ? 22 : 23);
        for (qint32 row = 0; row < rows; ++row) {
            fixed(2);
            if (m.opensOf(row) >= 0) {
                fixed(1);
            } else if (CommandNamesPlayer(m.itemCommands[row], m.placeOf(row))) {
                namesPlayers = true;
                if (texts(lineSpan(m.itemNames[row]), {{F::ItemName}, row, menu}))
                    return;
            } else if (texts(lineSpan(m.itemCommands[row]), {{F::ItemCommand}, row, menu})) {
                return;
            }
            fixed(1);
        }
        fixed(6);
    }
    if (!in.submenus.isEmpty())
        fixed(7); // ExitKeyPressed
    if (!namesPlayers)
        return;
    // The player list's own lines, its labels the top menu's, then each player row's command.
    fixed(14);
    if (texts(lineSpan(in.nextName), {{F::NextName}}) ||
        texts(lineSpan(in.backName), {{F::BackName}}) ||
        texts(lineSpan(in.exitName), {{F::ExitName}}))
        return;
    fixed(38);
    for (qint32 menu = -1; menu < qint32(in.submenus.size()); ++menu) {
        const PluginMenuInput &m = menu < 0 ? in : in.submenus[menu];
        for (qint32 row = 0; row < std::max<qint32>(m.rowCount, 0); ++row) {
            if (m.opensOf(row) >= 0 || !CommandNamesPlayer(m.itemCommands[row], m.placeOf(row)))
                continue;
            fixed(2);
            if (texts(lineSpan(m.itemCommands[row]), {{F::ItemCommand}, row, menu}))
                return;
            fixed(1);
        }
    }
}

} // namespace

PluginLinePlace PluginLineFields(const PluginMenuInput &input, qint32 line)
{
    PluginLinePlace found;
    walkPluginLines(input, [&](qint32 first, qint32 last, const PluginLinePlace &place) {
        if (line < first)
            return true;
        if (line > last)
            return false;
        found = place;
        // A row's name and access share a line only where the name ends.
        if (place.fields.size() == 2 && place.row >= 0) {
            const PluginMenuInput &menu = place.menu < 0 ? input : input.submenus[place.menu];
            const qint32 nameEnds = first + lineSpan(menu.itemNames[place.row]) - 1;
            if (line < nameEnds)
                found.fields = {PluginField::ItemName};
            else if (line > nameEnds)
                found.fields = {PluginField::ItemAccess};
        }
        return true;
    });
    return found;
}

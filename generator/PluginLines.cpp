// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginLines.h"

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
    const qint32 rows = std::max<qint32>(in.rowCount, 0);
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
    fixed(5);
    if (texts(lineSpan(in.menuTitle), {{F::MenuTitle}}))
        return;
    for (qint32 row = 0; row < rows; ++row)
        if (texts(lineSpan(in.itemNames[row]) + lineSpan(in.itemAccess[row]) - 1,
                  {{F::ItemName, F::ItemAccess}, row}))
            return;
    fixed(1);
    if (texts(lineSpan(in.nextName), {{F::NextName}}) ||
        texts(lineSpan(in.backName), {{F::BackName}}) ||
        texts(lineSpan(in.exitName), {{F::ExitName}}))
        return;
    fixed(22);
    for (qint32 row = 0; row < rows; ++row) {
        fixed(2);
        if (texts(lineSpan(in.itemCommands[row]), {{F::ItemCommand}, row}))
            return;
        fixed(1);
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
            const qint32 nameEnds = first + lineSpan(input.itemNames[place.row]) - 1;
            if (line < nameEnds)
                found.fields = {PluginField::ItemName};
            else if (line > nameEnds)
                found.fields = {PluginField::ItemAccess};
        }
        return true;
    });
    return found;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds the generator any texts and row counts and checks what must hold for every input: the line
// count, each value standing verbatim in its line, the three forms agreeing, and valid UTF-8 bytes
// without a byte-order mark.
#include "PlayerCommand.h"
#include "PluginSource.h"

#include "FuzzText.h"

using namespace Qt::StringLiterals;

namespace
{

// Now and then one text grows to 64 Ki units, far past any line the compiler reads. Not more, and
// not often: an input that takes this path keeps taking it under mutation, and a million units
// made every such input cost the time of a thousand others.
void maybeLengthen(FuzzedDataProvider &data, PluginMenuInput &input)
{
    // Exhausted data reads as 0, so the rare case must be another value.
    if (data.ConsumeIntegralInRange(0, 255) != 255)
        return;
    QList<QString *> texts{&input.pluginName, &input.version, &input.author, &input.menuTitle,
                           &input.openCommand};
    for (QStringList *column : {&input.itemNames, &input.itemAccess, &input.itemCommands})
        for (QString &text : *column)
            texts << &text;
    QString &text = *texts[data.ConsumeIntegralInRange<qsizetype>(0, texts.size() - 1)];
    text = text.isEmpty() ? QString(1 << 16, u'\t') : text.repeated((1 << 16) / text.size());
}

void requireLine(const QString &line, const QString &prefix, const QString &value,
                 const QString &suffix, const char *what)
{
    require(line == prefix + value + suffix, what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    PluginMenuInput input;
    input.pluginName = anyText(data);
    input.version = anyText(data);
    input.author = anyText(data);
    input.menuTitle = anyText(data);
    input.openCommand = anyText(data);
    const int columnLength = data.ConsumeIntegralInRange(0, 40);
    for (int row = 0; row < columnLength; ++row) {
        input.itemNames << anyText(data);
        input.itemAccess << anyText(data);
        input.itemCommands << anyText(data);
        input.itemPlaces << CommandPlace(data.ConsumeIntegralInRange(0, 2));
    }
    if (data.ConsumeBool()) {
        input.nextName = anyText(data);
        input.backName = anyText(data);
        input.exitName = anyText(data);
    }
    maybeLengthen(data, input);
    // Callers guarantee the columns hold at least the row count; below zero means no rows.
    input.rowCount = data.ConsumeBool() ? data.ConsumeIntegralInRange<qint32>(INT32_MIN, -1)
                                        : data.ConsumeIntegralInRange<qint32>(0, columnLength);

    const QStringList lines = BuildPluginSource(input);
    const int rows = qMax(input.rowCount, 0);
    // A row that acts on a player adds the player list after the menu, and its case opens the
    // list instead of running the command: the rows' own lines are where the template puts them
    // only without such rows.
    bool namesPlayer = false;
    for (int row = 0; row < rows; ++row)
        namesPlayer =
            namesPlayer || CommandNamesPlayer(input.itemCommands[row], input.placeOf(row));
    require(namesPlayer || lines.size() == 50 + 5 * rows, "50 + 5n lines");
    requireLine(lines[1], u"#define PLUGIN \""_s, input.pluginName, u"\""_s, "plugin name");
    requireLine(lines[2], u"#define VERSION \""_s, input.version, u"\""_s, "version");
    requireLine(lines[3], u"#define AUTHOR \""_s, input.author, u"\""_s, "author");
    requireLine(lines[9], u"register_clcmd(\""_s, input.openCommand, u"\", \"server_menu\" )"_s,
                "open command");
    requireLine(lines[15], u"new i_Menu = menu_create(\""_s, input.menuTitle, u"\", \"MMENU\" )"_s,
                "menu title");
    for (int row = 0; row < rows; ++row) {
        const QString number = QString::number(row + 1);
        requireLine(lines[16 + row],
                    u"menu_additem(i_Menu, \""_s + input.itemNames[row] + u"\", \""_s + number +
                        u"\", "_s,
                    input.itemAccess[row], u")"_s, "item line");
        if (namesPlayer)
            continue;
        require(lines[42 + rows + 4 * row] == u"case "_s + number + u":"_s, "case label");
        const QString &command = input.itemCommands[row];
        const QString &line = lines[44 + rows + 4 * row];
        switch (input.placeOf(row)) {
        case CommandPlace::Player:
            requireLine(line, u"client_cmd(id, \""_s, command, u"\" )"_s, "command");
            break;
        case CommandPlace::ServerConsole:
            requireLine(line, u"server_cmd(\""_s, command, u"\" )"_s, "console command");
            break;
        case CommandPlace::AsPlayerOnServer: {
            // The words are the command's own, in order, without the blanks between them.
            const CommandWords words = SplitCommandWords(command);
            QString expected = u"amxclient_cmd(id, \""_s;
            expected.append(words.word).append(u'"');
            for (qsizetype i = 0; i < words.argumentCount; ++i)
                expected.append(u", \""_s).append(words.arguments[i]).append(u'"');
            require(line == expected + u" )"_s, "command as the player");
            require(words.argumentCount <= 2, "at most two arguments");
            break;
        }
        }
    }

    QString joined;
    for (const QString &line : lines)
        joined += line + u"\r\n"_s;
    require(PluginSourceText(input) == joined, "text form");
    const QByteArray output = PluginOutputText(input);
    require(output == PluginOutputText(joined), "output bytes");
    require(QString::fromUtf8(output).toUtf8() == output, "valid UTF-8");
    require(output.startsWith("#include amxmodx\r\n"), "no byte-order mark");
    return 0;
}

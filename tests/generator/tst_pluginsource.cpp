// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginParse.h"
#include "PluginSource.h"
#include "WindowDefaults.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks the plugin source built from a PluginMenuInput line by line, by size and as UTF-8 bytes.
// The tests start from windowDefaults or threeRows, change a few fields and look at fixed
// positions in the list from BuildPluginSource, so a line added to or moved in the generated text
// shifts the numbers used here. A menu row adds one menu_additem line and a case block of four
// lines, which makes the plugin five lines longer. The later tests hold the line list,
// PluginSourceText and PluginOutputText to one text, even for lone surrogates, and read written
// bytes back through ParsePluginSource.
Q_DECLARE_METATYPE(PluginMenuInput)

namespace
{

// Three rows whose texts tell them apart.
PluginMenuInput threeRows()
{
    // Each inner list is item name, access and command, in that order: "n1" and "a1" end up in the
    // row's menu_additem line, "c1" in its case block. The other fields keep the window's
    // defaults.
    return windowDefaults(
        {{u"n1"_s, u"a1"_s, u"c1"_s}, {u"n2"_s, u"a2"_s, u"c2"_s}, {u"n3"_s, u"a3"_s, u"c3"_s}});
}

// The complete plugin for the window's defaults and one default row, as admins compile it.
const QStringList oneRowPlugin = {
    u"#include amxmodx"_s,
    u"#define PLUGIN \"Мой первый плагин!\""_s,
    u"#define VERSION \"0.1\""_s,
    u"#define AUTHOR \"Я\""_s,
    u""_s,
    u"public plugin_init()"_s,
    u""_s,
    u"{"_s,
    u"register_plugin(PLUGIN, VERSION, AUTHOR)"_s,
    u"register_clcmd(\"say /servermenu\", \"server_menu\" )"_s,
    u"}"_s,
    u""_s,
    u"public server_menu(id)"_s,
    u"{"_s,
    u""_s,
    u"new i_Menu = menu_create(\"Мое первое меню представляет:\", \"MMENU\" )"_s,
    u"menu_additem(i_Menu, \"Название пункта\", \"1\", Права)"_s, // line 17: the row
    u""_s,
    u"menu_setprop(i_Menu, MPROP_NEXTNAME, \"Вперед\")"_s,
    u"menu_setprop(i_Menu, MPROP_BACKNAME, \"Назад\")"_s,
    u"menu_setprop(i_Menu, MPROP_EXITNAME, \"Выход\")"_s,
    u""_s,
    u"menu_display(id, i_Menu, 0)"_s,
    u""_s,
    u"return PLUGIN_HANDLED"_s,
    u"}"_s,
    u"public MMENU(id, menu, item)"_s,
    u"{"_s,
    u"if (item == MENU_EXIT)"_s,
    u"{"_s,
    u"menu_destroy(menu)"_s,
    u""_s,
    u"return PLUGIN_HANDLED"_s,
    u"}"_s,
    u"new s_Data[6], s_Name[64], i_Access, i_Callback"_s,
    u""_s,
    u"menu_item_getinfo(menu, item, i_Access, s_Data, charsmax(s_Data), s_Name, "
    u"charsmax(s_Name), i_Callback)"_s,
    u""_s,
    u"new i_Key = str_to_num(s_Data)"_s,
    u""_s,
    u"switch(i_Key)"_s,
    u"{"_s,
    u""_s,
    u"case 1:"_s, // lines 44 to 47: the row's case block
    u"{"_s,
    u"client_cmd(id, \"Функция\" )"_s,
    u"}"_s,
    u"}"_s,
    u""_s,
    u"menu_destroy(menu)"_s,
    u"return PLUGIN_HANDLED"_s,
    u""_s,
    u"}"_s,
    u"//Created by ZOLVYR(Quintarel"_s,
    u""_s,
};

// Takes the five row lines out of the one-row plugin, 55 lines down to 50. The list is passed by
// value, so oneRowPlugin itself stays whole.
QStringList withoutRowLines(QStringList plugin)
{
    plugin.remove(43, 4);
    plugin.remove(16);
    return plugin;
}

void compareLines(const QStringList &actual, const QStringList &expected)
{
    // A failed QCOMPARE returns from this function, so the loop below cannot index past the end of
    // the shorter list. It returns only from the helper: a test that did more after calling it
    // would carry on.
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i)
        QVERIFY2(actual[i] == expected[i],
                 qPrintable(u"line %1: \"%2\" instead of \"%3\""_s.arg(i + 1).arg(actual[i],
                                                                                  expected[i])));
}

} // namespace

// Qt Test runs the private slots in the order declared, and a slot whose name ends in _data
// supplies the rows for the slot named without that ending. Rename both of a pair together, or
// QFETCH finds no data.
class PluginSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void wholePlugin_data();
    void wholePlugin();
    void lineCount_data();
    void lineCount();
    void rowsInOrder();
    void valuesCopiedUnchanged_data();
    void valuesCopiedUnchanged();
    void commandPlaces_data();
    void commandPlaces();
    void entriesPastRowCountIgnored();
    void knownSizes();
    void everyFormHasTheSameText_data();
    void everyFormHasTheSameText();
    void utf8Width_data();
    void utf8Width();
};

void PluginSourceTest::wholePlugin_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no rows") << 0 << withoutRowLines(oneRowPlugin);
    QTest::newRow("one row") << 1 << oneRowPlugin;
}

void PluginSourceTest::wholePlugin()
{
    QFETCH(int, rows);
    QFETCH(QStringList, expected);
    compareLines(BuildPluginSource(windowDefaults(addStripRows(rows))), expected);
}

void PluginSourceTest::lineCount_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("lines");
    // A count below zero means no rows. At the smallest 32-bit value, 5 * rowCount would overflow
    // an int, so the count has to be limited before it is used in such a sum.
    QTest::newRow("most negative") << int(INT32_MIN) << 50;
    QTest::newRow("negative") << -1 << 50;
    QTest::newRow("none") << 0 << 50;
    QTest::newRow("one") << 1 << 55;
    // 50 fixed lines and five a row: 50 + 5 * 3 = 65, and likewise 50 + 5 * 100 = 550 below.
    QTest::newRow("three") << 3 << 65;
    QTest::newRow("hundred") << 100 << 550;
}

void PluginSourceTest::lineCount()
{
    QFETCH(int, rowCount);
    QFETCH(int, lines);
    // addStripRows gets at least zero, and the raw count is put in afterwards, so that
    // BuildPluginSource itself meets the negative number.
    PluginMenuInput input = windowDefaults(addStripRows(std::max(rowCount, 0)));
    input.rowCount = rowCount;
    QCOMPARE(BuildPluginSource(input).size(), lines);
}

void PluginSourceTest::rowsInOrder()
{
    const QStringList lines = BuildPluginSource(threeRows());
    QCOMPARE(lines.mid(16, 4), (QStringList{
                                   u"menu_additem(i_Menu, \"n1\", \"1\", a1)"_s,
                                   u"menu_additem(i_Menu, \"n2\", \"2\", a2)"_s,
                                   u"menu_additem(i_Menu, \"n3\", \"3\", a3)"_s,
                                   u""_s,
                               }));
    QCOMPARE(lines.mid(43, 15), (QStringList{
                                    u"{"_s,
                                    u""_s,
                                    u"case 1:"_s,
                                    u"{"_s,
                                    u"client_cmd(id, \"c1\" )"_s,
                                    u"}"_s,
                                    u"case 2:"_s,
                                    u"{"_s,
                                    u"client_cmd(id, \"c2\" )"_s,
                                    u"}"_s,
                                    u"case 3:"_s,
                                    u"{"_s,
                                    u"client_cmd(id, \"c3\" )"_s,
                                    u"}"_s,
                                    u"}"_s,
                                }));
}

// These values index the fields array in valuesCopiedUnchanged, so the two must keep the same
// order.
enum Field { PluginName, Version, Author, MenuTitle, OpenCommand, ItemName, Access, Command };

void PluginSourceTest::valuesCopiedUnchanged_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");
    QTest::newRow("quotes in plugin name")
        << int(PluginName) << u"a \"b\" c"_s << 2 << u"#define PLUGIN \"a \"b\" c\""_s;
    QTest::newRow("backslash in version")
        << int(Version) << u"1\\2\\"_s << 3 << u"#define VERSION \"1\\2\\\""_s;
    QTest::newRow("blanks around author")
        << int(Author) << u"  Я \t"_s << 4 << u"#define AUTHOR \"  Я \t\""_s;
    QTest::newRow("empty open command")
        << int(OpenCommand) << QString() << 10 << u"register_clcmd(\"\", \"server_menu\" )"_s;
    // The break stays inside one list entry, so the list still has 65 entries although the text
    // shows one more line.
    QTest::newRow("line break in menu title")
        << int(MenuTitle) << u"a\r\nb"_s << 16
        << u"new i_Menu = menu_create(\"a\r\nb\", \"MMENU\" )"_s;
    QTest::newRow("quote in item name")
        << int(ItemName) << u"\""_s << 17 << u"menu_additem(i_Menu, \"\"\", \"1\", a1)"_s;
    QTest::newRow("empty access") << int(Access) << QString() << 17
                                  << u"menu_additem(i_Menu, \"n1\", \"1\", )"_s;
    QTest::newRow("expression as access")
        << int(Access) << u"ADMIN_KICK|ADMIN_BAN"_s << 17
        << u"menu_additem(i_Menu, \"n1\", \"1\", ADMIN_KICK|ADMIN_BAN)"_s;
    QTest::newRow("quotes and backslash in command")
        << int(Command) << u"say \"hi\\\""_s << 48 << u"client_cmd(id, \"say \"hi\\\"\" )"_s;
}

void PluginSourceTest::valuesCopiedUnchanged()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(int, line);
    QFETCH(QString, expected);
    PluginMenuInput input = threeRows();
    // Pointers into the local input let a data row choose its field by number. The last three
    // point at the first menu row, which exists because threeRows filled the lists.
    QString *const fields[] = {&input.pluginName,    &input.version,        &input.author,
                               &input.menuTitle,     &input.openCommand,    &input.itemNames[0],
                               &input.itemAccess[0], &input.itemCommands[0]};
    *fields[field] = value;
    const QStringList lines = BuildPluginSource(input);
    QCOMPARE(lines.size(), 65);
    QCOMPARE(lines[line - 1], expected);
}

// QTest::addColumn takes only types known to Qt's meta-type system, so this has to stand before
// commandPlaces_data uses the enum as a column.
Q_DECLARE_METATYPE(CommandPlace)

void PluginSourceTest::commandPlaces_data()
{
    QTest::addColumn<CommandPlace>("place");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected");
    const CommandPlace player = CommandPlace::Player, asPlayer = CommandPlace::AsPlayerOnServer,
                       console = CommandPlace::ServerConsole;
    // Here the command is kept whole, with its outer and doubled blanks; the AsPlayerOnServer rows
    // below are split into words instead.
    QTest::newRow("at the player's")
        << player << u" say  /rtv "_s << u"client_cmd(id, \" say  /rtv \" )"_s;
    QTest::newRow("a word alone") << asPlayer << u"kill"_s << u"amxclient_cmd(id, \"kill\" )"_s;
    // After say, the rest is a single argument. Blanks around the command and after its first word
    // are dropped, so "say  /rtv now " gives "say" and "/rtv now".
    QTest::newRow("say keeps the rest as one")
        << asPlayer << u"say  /rtv now "_s << u"amxclient_cmd(id, \"say\", \"/rtv now\" )"_s;
    // The word is recognised in either case but written as typed.
    QTest::newRow("say_team in capitals")
        << asPlayer << u"SAY_TEAM hi all"_s << u"amxclient_cmd(id, \"SAY_TEAM\", \"hi all\" )"_s;
    QTest::newRow("two arguments") << asPlayer << u"\tamx_kick\tVasya  1"_s
                                   << u"amxclient_cmd(id, \"amx_kick\", \"Vasya\", \"1\" )"_s;
    // No more than two arguments are written, so the second takes all that is left: "5", then
    // "Vasya cheat".
    QTest::newRow("more words go to the second")
        << asPlayer << u"amx_ban 5 Vasya cheat"_s
        << u"amxclient_cmd(id, \"amx_ban\", \"5\", \"Vasya cheat\" )"_s;
    // Blanks alone hold no word, yet the call is still written, with one empty string, so the case
    // block keeps its four lines.
    QTest::newRow("empty") << asPlayer << u"  "_s << u"amxclient_cmd(id, \"\" )"_s;
    QTest::newRow("in the server's console")
        << console << u"amx_map de_dust2"_s << u"server_cmd(\"amx_map de_dust2\" )"_s;
}

// Each place writes its own line in the row's case block, with the command's text as typed.
void PluginSourceTest::commandPlaces()
{
    QFETCH(CommandPlace, place);
    QFETCH(QString, command);
    QFETCH(QString, expected);
    PluginMenuInput input = threeRows();
    input.itemCommands[1] = command;
    // Two places for three rows: the third row has none and falls back to client_cmd. The rows'
    // commands lie four entries apart, at indexes 47, 51 and 55.
    input.itemPlaces = {CommandPlace::Player, place};
    const QStringList lines = BuildPluginSource(input);
    QCOMPARE(lines.size(), 65);
    QCOMPARE(lines[51], expected);
    QCOMPARE(lines[47], u"client_cmd(id, \"c1\" )"_s);
    QCOMPARE(lines[55], u"client_cmd(id, \"c3\" )"_s); // past the places given
}

void PluginSourceTest::entriesPastRowCountIgnored()
{
    PluginMenuInput input = threeRows();
    // The lists still hold three rows; rowCount alone decides how many are written.
    input.rowCount = 1;
    const QString text = PluginSourceText(input);
    QCOMPARE(BuildPluginSource(input).size(), 55);
    // One text from each of the three lists, and the second case label. On failure the message is
    // the text that should have been absent.
    for (const char *unwritten : {"n2", "a3", "c2", "case 2"})
        QVERIFY2(!text.contains(QLatin1StringView(unwritten)), unwritten);
}

void PluginSourceTest::knownSizes()
{
    // Counted in UTF-16 units here and in UTF-8 bytes on the next line. The default texts hold 57
    // Cyrillic letters, each one unit but two bytes, and 932 + 57 = 989.
    QCOMPARE(PluginSourceText(windowDefaults()).size(), 932);
    QCOMPARE(PluginOutputText(windowDefaults()).size(), 989);
    const QStringList lines = BuildPluginSource(windowDefaults(addStripRows(1)));
    // 15 characters up to the opening quote, 18 for the name and 2 quotes make 35.
    QCOMPARE(lines[1].size(), 35);
    QCOMPARE(lines[16].size(), 51);
    QCOMPARE(lines[45].size(), 26);
}

// The line list, the text form and the output bytes are built separately for speed; they must still
// be one text, also for values that trip up encoders at their edges.
void PluginSourceTest::everyFormHasTheSameText_data()
{
    QTest::addColumn<PluginMenuInput>("input");
    QTest::newRow("defaults") << windowDefaults();
    QTest::newRow("three rows") << threeRows();
    PluginMenuInput awkward = windowDefaults(addStripRows(2));
    awkward.pluginName = u"\U0001F600 smile \u00a0nbsp"_s;
    awkward.version = QString(QChar(0xD83D)); // a lone high surrogate, then the closing quote
    awkward.author = QString(QChar(0xDE00)) + u"x"_s; // a lone low surrogate after the quote
    awkward.menuTitle = QString(QChar(u'\0')) + u"\t\r\n\r"_s;
    awkward.itemNames[0] = u"„quoted“ – … • † ‡ ‰ € ™ №"_s;
    // Two high surrogates in a row: the second does not complete the first, so neither is a
    // character.
    awkward.itemAccess[1] = QString(QChar(0xD800)) + QString(QChar(0xD800));
    // A long value whose size in bytes, 200,000, is twice its length, so room reckoned from the
    // character count alone would be too small.
    awkward.itemCommands[1] = QString(100'000, u'ж');
    QTest::newRow("awkward values") << awkward;
    PluginMenuInput placed = threeRows();
    // The same kinds of character in commands that are split into words: a surrogate pair, and a
    // no-break space next to ordinary blanks.
    placed.itemCommands = {u"say \U0001F600 x"_s, u"amx_kick ж\u00a0 \t1"_s,
                           QString(QChar(0xD800))};
    placed.itemPlaces = {CommandPlace::AsPlayerOnServer, CommandPlace::AsPlayerOnServer,
                         CommandPlace::ServerConsole};
    QTest::newRow("every place") << placed;
}

void PluginSourceTest::everyFormHasTheSameText()
{
    QFETCH(PluginMenuInput, input);
    const QStringList lines = BuildPluginSource(input);
    QString joined;
    // The reference text. The last, empty line gets its line end too, which is why the text ends
    // in two of them.
    for (const QString &line : lines)
        joined += line + u"\r\n"_s;
    QCOMPARE(PluginSourceText(lines), joined);
    QCOMPARE(PluginSourceText(input), joined);
    const QByteArray output = PluginOutputText(input);
    QCOMPARE(output, PluginOutputText(joined));
    // Decoding gives the text back only if it was valid UTF-16. A replaced surrogate cannot be
    // recovered, so in that case only the replacement's bytes are looked for.
    if (QStringView(joined).isValidUtf16())
        QCOMPARE(QString::fromUtf8(output), joined);
    else
        QVERIFY(output.contains("\xEF\xBF\xBD")); // a lone surrogate becomes U+FFFD
    QVERIFY(joined.endsWith(u"//Created by ZOLVYR(Quintarel\r\n\r\n"_s));
}

void PluginSourceTest::utf8Width_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("Latin") << u"a"_s << QByteArray("a");
    QTest::newRow("Cyrillic") << u"ж"_s << QByteArray("\xD0\xB6");
    QTest::newRow("no-break space") << u"\u00a0"_s << QByteArray("\xC2\xA0");
    // Characters between U+2013 and U+2122: one UTF-16 unit each, three bytes in UTF-8.
    const char16_t *threeByteCharacters[] = {u"„", u"“", u"”", u"–", u"—", u"…", u"•",
                                             u"†", u"‡", u"‰", u"€", u"™", u"№"};
    for (const char16_t *character : threeByteCharacters) {
        const QString text = QString::fromUtf16(character);
        QTest::newRow(qPrintable(text)) << text << text.toUtf8();
    }
    QTest::newRow("outside the BMP") << u"\U0001F600"_s << QByteArray("\xF0\x9F\x98\x80");
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) << QByteArray("\xEF\xBF\xBD");
    QTest::newRow("lone low surrogate") << QString(QChar(0xDE00)) << QByteArray("\xEF\xBF\xBD");
}

void PluginSourceTest::utf8Width()
{
    QFETCH(QString, character);
    QFETCH(QByteArray, bytes);
    // A check on the data rows themselves: a single unit from U+0800 up, surrogates aside, takes
    // three bytes.
    if (character.size() == 1 && character[0].unicode() >= 0x800 && !character[0].isSurrogate())
        QCOMPARE(bytes.size(), 3);

    PluginMenuInput input = windowDefaults();
    const QByteArray plain = PluginOutputText(input);
    // The author is the only field changed, so the size may differ only by its bytes: "a" makes
    // the output one byte shorter than "Я" does, the emoji two bytes longer.
    input.author = character;
    const QByteArray output = PluginOutputText(input);

    QVERIFY(output.startsWith("#include amxmodx\r\n")); // no byte-order mark
    QVERIFY(output.contains("#define AUTHOR \"" + bytes + "\"\r\n"));
    QCOMPARE(output.size(), plain.size() - 2 + bytes.size()); // "Я" is two bytes
    QVERIFY(
        output.contains("\"\xD0\x92\xD0\xBF\xD0\xB5\xD1\x80\xD0\xB5\xD0\xB4\")")); // Вперед, once
    if (QStringView(character).isValidUtf16())
        QCOMPARE(QString::fromUtf8(output), PluginSourceText(input));

    // The same after runs of ASCII, which are written several characters at a time, and read
    // back the same way.
    for (const qsizetype ascii : {7, 8, 16, 23}) {
        // The lengths are multiples of eight or one short of one, which puts the character at the
        // end of a block or right after it. The second run shows that ASCII is still written
        // correctly after it.
        const QString run = QString(ascii, u'a');
        input.author = run + character + run;
        const QByteArray written = PluginOutputText(input);
        QVERIFY(written.contains("#define AUTHOR \"" + run.toLatin1() + bytes + run.toLatin1() +
                                 "\"\r\n"));
        // This holds for lone surrogates too: the written bytes already contain U+FFFD, which is
        // read and written again as the same three bytes.
        QCOMPARE(PluginOutputText(ParsePluginSource(written)), written);
    }
}

// Runs the tests under a QCoreApplication, without a display. The .moc file is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(PluginSourceTest)
#include "tst_pluginsource.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a plugin back: whatever the form can hold comes back as it was typed, in CR LF or LF
// files alike, and every file that the template would not write again is refused with a message
// that says why.
#include "PluginError.h"
#include "PluginParse.h"
#include "WindowDefaults.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

PluginMenuInput withRows(PluginMenuInput input, const QList<QStringList> &rows)
{
    for (const QStringList &row : rows) {
        input.itemNames << row.at(0);
        input.itemAccess << row.at(1);
        input.itemCommands << row.at(2);
    }
    input.rowCount = qint32(input.itemNames.size());
    return input;
}

// Every field holding the same text.
PluginMenuInput everywhere(const QString &text, int rows)
{
    PluginMenuInput input;
    for (QString *field : {&input.pluginName, &input.version, &input.author, &input.menuTitle,
                           &input.openCommand, &input.nextName, &input.backName, &input.exitName})
        *field = text;
    return withRows(input, QList<QStringList>(rows, {text, text, text}));
}

// The message ParsePluginSource throws, or an empty text when it reads the file.
QString refusal(const QByteArray &bytes)
{
    try {
        ParsePluginSource(bytes);
    } catch (const PluginError &error) {
        return error.message();
    }
    return QString();
}

QString templateRefusal(int line)
{
    return u"Открыть можно только плагин, написанный по шаблону ZOLVYR: строка %1 отличается от "
           u"шаблона."_s.arg(line);
}

QByteArray withLf(QByteArray bytes)
{
    return bytes.replace("\r\n", "\n");
}

// The file with its line `number` (from 1) replaced by `text`, or removed when `text` is null.
QByteArray editedLine(const QByteArray &bytes, int number, const QByteArray &text)
{
    QList<QByteArray> lines = bytes.split('\n');
    if (text.isNull())
        lines.removeAt(number - 1);
    else
        lines[number - 1] = text;
    return lines.join('\n');
}

// A chain of `levels` submenus below the top menu, each opened by its parent's first row, with
// a row that runs a command and one that acts on a player beside it.
PluginMenuInput chain(int levels)
{
    PluginMenuInput input = windowDefaults(
        {{u"Вниз"_s, u"0"_s, QString()}, {u"Эхо"_s, u"ADMIN_KICK"_s, u"echo top"_s}});
    input.itemOpens = {0};
    for (int level = 1; level <= levels; ++level) {
        PluginMenuInput submenu = submenuOf(
            u"Уровень %1"_s.arg(level), {{u"Вниз"_s, u"0"_s, QString()},
                                         {u"Эхо %1"_s.arg(level), u"0"_s, u"echo %1"_s.arg(level)},
                                         {u"Игрок"_s, u"ADMIN_SLAY"_s, u"amx_slay #%userid%"_s}});
        submenu.itemPlaces = {CommandPlace::Player, CommandPlace::ServerConsole,
                              CommandPlace::AsPlayerOnServer};
        if (level < levels)
            submenu.itemOpens = {level};
        else
            submenu.itemOpens.clear();
        input.submenus << submenu;
    }
    return input;
}

// Whether two menus hold the same texts, rows, places and submenus, row by row.
bool sameMenu(const PluginMenuInput &read, const PluginMenuInput &written)
{
    bool same = read.menuTitle == written.menuTitle && read.rowCount == written.rowCount &&
                read.itemNames == written.itemNames && read.itemAccess == written.itemAccess &&
                read.nextName == written.nextName && read.backName == written.backName &&
                read.exitName == written.exitName &&
                read.submenus.size() == written.submenus.size();
    for (qint32 row = 0; same && row < written.rowCount; ++row)
        same = read.opensOf(row) == written.opensOf(row) &&
               (written.opensOf(row) >= 0 || (read.itemCommands[row] == written.itemCommands[row] &&
                                              read.placeOf(row) == written.placeOf(row)));
    for (qsizetype k = 0; same && k < written.submenus.size(); ++k)
        same = sameMenu(read.submenus[k], written.submenus[k]);
    return same;
}

} // namespace

Q_DECLARE_METATYPE(PluginMenuInput)

class PluginParseTest : public QObject
{
    Q_OBJECT

private slots:
    void readsBack_data();
    void readsBack();
    void splitsThatWriteTheSameText();
    void valuesReadBackAreTextsOfTheirOwn();
    void placesReadBack_data();
    void placesReadBack();
    void treesReadBack_data();
    void treesReadBack();
    void refuses_data();
    void refuses();
};

void PluginParseTest::readsBack_data()
{
    QTest::addColumn<PluginMenuInput>("input");
    QTest::newRow("the window's defaults, no rows") << windowDefaults();
    QTest::newRow("one row") << windowDefaults(
        {{u"Сменить карту"_s, u"ADMIN_MAP"_s, u"amx_mapmenu"_s}});
    QTest::newRow("1,000 rows") << withRows(windowDefaults(), [] {
        QList<QStringList> rows;
        for (int row = 1; row <= 1000; ++row)
            rows << QStringList{u"Пункт %1"_s.arg(row), u"ADMIN_LEVEL_%1"_s.arg(row % 8),
                                u"say %1"_s.arg(row)};
        return rows;
    }());
    QTest::newRow("quotes") << everywhere(u"\"q\" \"\""_s, 2);
    QTest::newRow("the separators of the item line") << everywhere(u"a\", \"b\", c)"_s, 2);
    QTest::newRow("Pawn escapes") << everywhere(u"^\" ^^ ^n \\"_s, 2);
    QTest::newRow("blanks around") << everywhere(u"  x \t "_s, 2);
    QTest::newRow("empty") << everywhere(QString(), 3);
    QTest::newRow("Cyrillic") << everywhere(u"Кикнуть игрока «Вася»"_s, 2);
    QTest::newRow("outside the Basic Multilingual Plane") << everywhere(u"😀 𝄞 𠀀"_s, 2);
    QTest::newRow("one, two and three bytes of UTF-8 in one value")
        << everywhere(u"Кик ½ € ß ӿ ߿ ࠀ"_s, 2);
    QTest::newRow("template lines inside values")
        << everywhere(u"#include amxmodx\", \"server_menu\" ) case 1: }"_s, 2);
    QTest::newRow("line breaks inside values") << everywhere(u"a\r\nb\nc\rd"_s, 2);
    QTest::newRow("every row acts on a player")
        << everywhere(u"kick #%userid% %name% \", \"\")"_s, 3);
}

void PluginParseTest::readsBack()
{
    QFETCH(PluginMenuInput, input);
    const QByteArray bytes = PluginOutputText(input);
    const PluginMenuInput read = ParsePluginSource(bytes);
    QCOMPARE(read.pluginName, input.pluginName);
    QCOMPARE(read.version, input.version);
    QCOMPARE(read.author, input.author);
    QCOMPARE(read.menuTitle, input.menuTitle);
    QCOMPARE(read.openCommand, input.openCommand);
    QCOMPARE(read.itemNames, input.itemNames);
    QCOMPARE(read.itemAccess, input.itemAccess);
    QCOMPARE(read.itemCommands, input.itemCommands);
    QCOMPARE(read.rowCount, input.rowCount);
    QCOMPARE(read.nextName, input.nextName);
    QCOMPARE(read.backName, input.backName);
    QCOMPARE(read.exitName, input.exitName);
    QCOMPARE(read.itemPlaces, input.itemPlaces);

    // The same file with LF line ends, where the values hold no CR that LF would stand for.
    if (!bytes.contains("\r\n\r\n\r\n") && !input.pluginName.contains(u'\r')) {
        const PluginMenuInput fromLf = ParsePluginSource(withLf(bytes));
        QCOMPARE(PluginOutputText(fromLf), bytes);
    }
}

// A name that holds what separates it from the access can be split two ways; both write the file
// again, and a negative row count writes, and reads back as, no rows.
void PluginParseTest::splitsThatWriteTheSameText()
{
    PluginMenuInput twoWays = windowDefaults({{u"a\", \"1\", b"_s, u"0"_s, u"say 1"_s}});
    const QByteArray bytes = PluginOutputText(twoWays);
    QCOMPARE(PluginOutputText(ParsePluginSource(bytes)), bytes);

    PluginMenuInput negative = windowDefaults();
    negative.rowCount = -5;
    const PluginMenuInput read = ParsePluginSource(PluginOutputText(negative));
    QCOMPARE(read.rowCount, 0);
    QCOMPARE(PluginOutputText(read), PluginOutputText(negative));
}

// The values read share memory; each still behaves as a text of its own: changed, it changes
// alone, and one kept after the rest are gone keeps its text and can grow.
void PluginParseTest::valuesReadBackAreTextsOfTheirOwn()
{
    const PluginMenuInput written = windowDefaults(
        {{u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kick"_s}, {u"Бан"_s, u"ADMIN_BAN"_s, u"amx_ban"_s}});
    PluginMenuInput read = ParsePluginSource(PluginOutputText(written));
    for (const QString &value : read.itemNames + read.itemCommands)
        QCOMPARE(value.utf16()[value.size()], u'\0');
    read.itemNames[0].append(u" игрока"_s);
    read.itemNames[1].prepend(u'«');
    QCOMPARE(read.itemNames, (QStringList{u"Кик игрока"_s, u"«Бан"_s}));
    QCOMPARE(read.itemCommands, written.itemCommands);
    QCOMPARE(read.itemAccess, written.itemAccess);

    QString kept = ParsePluginSource(PluginOutputText(written)).itemCommands[0];
    QString other = ParsePluginSource(PluginOutputText(written)).itemCommands[1];
    kept.append(QString(100, u'x'));
    kept.prepend(u"say "_s);
    other[0] = u'A';
    QCOMPARE(kept, u"say amx_kick"_s + QString(100, u'x'));
    QCOMPARE(other, u"Amx_ban"_s);
}

Q_DECLARE_METATYPE(CommandPlace)

void PluginParseTest::placesReadBack_data()
{
    QTest::addColumn<CommandPlace>("place");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("readBack"); // the command as the form gets it again
    const CommandPlace asPlayer = CommandPlace::AsPlayerOnServer;
    QTest::newRow("a word alone") << asPlayer << u"kill"_s << u"kill"_s;
    QTest::newRow("say with its text") << asPlayer << u"say  /rtv  now"_s << u"say /rtv  now"_s;
    QTest::newRow("two arguments") << asPlayer << u" amx_kick\tVasya 1 "_s << u"amx_kick Vasya 1"_s;
    QTest::newRow("more words than fit") << asPlayer << u"a b c d"_s << u"a b c d"_s;
    QTest::newRow("the separators in a word") << asPlayer << u"say a\", \"b"_s << u"say a\", \"b"_s;
    QTest::newRow("empty") << asPlayer << QString() << QString();
    QTest::newRow("in the server's console")
        << CommandPlace::ServerConsole << u"amx_map de_dust2 "_s << u"amx_map de_dust2 "_s;
    QTest::newRow("console, line breaks and template text inside")
        << CommandPlace::ServerConsole << u"x\" ) case 2:\r\nb\nc"_s << u"x\" ) case 2:\r\nb\nc"_s;
    QTest::newRow("as the player, a line break inside")
        << asPlayer << u"say a\r\nb"_s << u"say a\r\nb"_s;
    // An item that acts on a player: its command is written with the player list.
    QTest::newRow("a player, at the player's")
        << CommandPlace::Player << u"amx_kick #%userid%"_s << u"amx_kick #%userid%"_s;
    QTest::newRow("a player, in the server's console")
        << CommandPlace::ServerConsole << u"amx_ban %authid% 0 ^\"%name%^\""_s
        << u"amx_ban %authid% 0 ^\"%name%^\""_s;
    QTest::newRow("a player, as the player")
        << asPlayer << u" say  %name% ушёл "_s << u"say %name% ушёл"_s;
    QTest::newRow("a player, the list's own text inside")
        << CommandPlace::ServerConsole << u"x\")\r\n}\r\ncase 9: %userid%"_s
        << u"x\")\r\n}\r\ncase 9: %userid%"_s;
}

// Opening a plugin gives each row its place; open, Create and save writes the same bytes.
void PluginParseTest::placesReadBack()
{
    QFETCH(CommandPlace, place);
    QFETCH(QString, command);
    QFETCH(QString, readBack);
    PluginMenuInput input = withRows(
        windowDefaults(),
        {{u"a"_s, u"0"_s, u"say 1"_s}, {u"b"_s, u"0"_s, command}, {u"c"_s, u"0"_s, u"kill"_s}});
    input.itemPlaces = {CommandPlace::Player, place};
    const QByteArray bytes = PluginOutputText(input);
    const PluginMenuInput read = ParsePluginSource(bytes);
    for (qint32 row = 0; row < input.rowCount; ++row)
        QCOMPARE(read.placeOf(row), input.placeOf(row));
    QCOMPARE(read.itemCommands, QStringList({u"say 1"_s, readBack, u"kill"_s}));
    QCOMPARE(PluginOutputText(read), bytes);
    if (!command.contains(u'\r')) // LF for every CR LF would change the command too
        QCOMPARE(withLf(PluginOutputText(ParsePluginSource(withLf(bytes)))), withLf(bytes));
}

void PluginParseTest::treesReadBack_data()
{
    QTest::addColumn<PluginMenuInput>("input");
    QTest::newRow("one level") << chain(1);
    QTest::newRow("two levels") << chain(2);
    QTest::newRow("eight levels") << chain(8);
    PluginMenuInput wide = chain(1);
    for (int row = 4; row <= 20; ++row) {
        wide.submenus[0].itemNames << u"Пункт %1"_s.arg(row);
        wide.submenus[0].itemAccess << u"0"_s;
        wide.submenus[0].itemCommands << u"echo %1"_s.arg(row);
    }
    wide.submenus[0].rowCount = 20;
    QTest::newRow("a submenu of 20 rows") << wide;
    // Two submenus of the top menu, the second with one of its own: the exit of each goes back
    // to its own parent.
    PluginMenuInput branches = chain(2);
    branches.itemOpens = {0, 2};
    branches.submenus << submenuOf(u"Ветка"_s, {{u"Лист"_s, u"0"_s, QString()}});
    branches.submenus[2].itemOpens = {3};
    branches.submenus << submenuOf(u"Лист"_s, {{u"Эхо"_s, u"0"_s, u"echo leaf"_s}});
    QTest::newRow("branches") << branches;
    // Texts that hold the lines the reader looks for.
    PluginMenuInput tricky = chain(2);
    tricky.submenus[0].menuTitle = u"ShowSubmenu2(id) } \", \"MMENU1\" )"_s;
    tricky.submenus[1].exitName = u"\") if (ExitKeyPressed()) server_menu(id)"_s;
    tricky.submenus[1].itemNames[1] = u"case 1: { ShowSubmenu1(id)"_s;
    QTest::newRow("the template's lines inside texts") << tricky;
    PluginMenuInput lines = chain(2);
    lines.submenus[1].menuTitle = u"a\r\nb\nc"_s;
    lines.submenus[0].exitName = u"\r\n"_s;
    QTest::newRow("line breaks inside texts") << lines;
    PluginMenuInput empty = chain(1);
    empty.submenus[0].itemNames.clear();
    empty.submenus[0].itemAccess.clear();
    empty.submenus[0].itemCommands.clear();
    empty.submenus[0].itemOpens.clear();
    empty.submenus[0].itemPlaces.clear();
    empty.submenus[0].rowCount = 0;
    QTest::newRow("an empty submenu") << empty;
}

void PluginParseTest::treesReadBack()
{
    QFETCH(PluginMenuInput, input);
    const QByteArray bytes = PluginOutputText(input);
    QCOMPARE(refusal(bytes), QString());
    const PluginMenuInput read = ParsePluginSource(bytes);
    QVERIFY(sameMenu(read, input));
    QCOMPARE(SubmenuParents(read), SubmenuParents(input));
    QCOMPARE(PluginOutputText(read), bytes);
    // With LF line ends, where no text holds a CR of its own.
    if (!QTest::currentDataTag() || qstrcmp(QTest::currentDataTag(), "line breaks inside texts"))
        QCOMPARE(PluginOutputText(ParsePluginSource(withLf(bytes))), bytes);
}

void PluginParseTest::refuses_data()
{
    const QByteArray plugin = PluginOutputText(windowDefaults(
        {{u"Правила"_s, u"0"_s, u"say /rules"_s}, {u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s}}));
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << u"Файл пуст: в нём нет плагина."_s;
    QTest::newRow("over 64 MB") << QByteArray(MaxPluginFileSize + 1, ' ')
                                << u"Файл больше 64 МБ: плагин ZOLVYR не бывает таким большим."_s;
    QTest::newRow("byte-order mark")
        << "\xEF\xBB\xBF" + plugin
        << u"Файл начинается с метки порядка байтов (BOM): ZOLVYR пишет UTF-8 без неё, этот файл "
           u"сохранила другая программа."_s;
    const QString notUtf8 = u"Файл не в кодировке UTF-8: ZOLVYR пишет плагины только в UTF-8."_s;
    QTest::newRow("Windows-1251") << editedLine(plugin, 2, "#define PLUGIN \"\xCC\xEE\xE9\"\r")
                                  << notUtf8;
    QTest::newRow("cut inside a character")
        << plugin.left(plugin.indexOf("\xD0\xBC") + 1) << notUtf8;
    QTest::newRow("another program's plugin")
        << QByteArray("#include <amxmodx>\r\n\r\npublic plugin_init()\r\n") << templateRefusal(1);
    QTest::newRow("a line added by hand")
        << editedLine(plugin, 30, "// my note\r\nnew i_Key = str_to_num(s_Data)\r")
        << templateRefusal(30);
    QTest::newRow("a template line changed")
        << editedLine(plugin, 9, "register_plugin(PLUGIN, VERSION, \"me\")\r")
        << templateRefusal(9);
    QTest::newRow("an item's number changed")
        << editedLine(plugin, 17, "menu_additem(i_Menu, \"Правила\", \"7\", 0)\r")
        << templateRefusal(17);
    QTest::newRow("a case block removed")
        << editedLine(editedLine(plugin, 48, {}), 48, {}) << templateRefusal(48);
    QTest::newRow("last line end missing") << plugin.chopped(2) << templateRefusal(60);
    QTest::newRow("one LF among CR LF") << editedLine(plugin, 5, "") << templateRefusal(5);
    QTest::newRow("two plugins in one file") << plugin + plugin << templateRefusal(61);
    // amxclient_cmd takes three words at most, each a word: what ZOLVYR never writes.
    QTest::newRow("two blanks between the words")
        << editedLine(plugin, 47, "amxclient_cmd(id, \"say\",  \"/rtv\" )\r")
        << templateRefusal(47);
    QTest::newRow("a blank inside the word")
        << editedLine(plugin, 51, "amxclient_cmd(id, \"amx kick\" )\r") << templateRefusal(51);
    QTest::newRow("another server function")
        << editedLine(plugin, 47, "engclient_cmd(id, \"kill\" )\r") << templateRefusal(47);
    // Each place as ZOLVYR writes it is taken (the refusals above are the edits, not the form).
    const QByteArray tree = PluginOutputText(chain(2));
    const qsizetype submenuLine = tree.first(tree.indexOf("ShowSubmenu2(id)\r\n{")).count('\n') + 1;
    QTest::newRow("a submenu's number changed")
        << editedLine(tree, int(submenuLine), "ShowSubmenu3(id)\r")
        << templateRefusal(int(submenuLine));
    const qsizetype backLine =
        tree.first(tree.lastIndexOf("if (ExitKeyPressed())")).count('\n') + 2;
    QTest::newRow("a submenu that goes back elsewhere")
        << editedLine(tree, int(backLine), "server_menu(id)\r") << templateRefusal(int(backLine));
    // A large file is compared piece by piece as it is written again.
    QList<QStringList> rows;
    for (int row = 1; row <= 300; ++row)
        rows << QStringList{u"Пункт %1"_s.arg(row), u"ADMIN_KICK"_s, u"amx_kick %1"_s.arg(row)};
    rows[150][2] = u"amx_kick #%userid%"_s;
    const QByteArray large = PluginOutputText(windowDefaults(rows));
    const auto lineOf = [&](const QByteArray &text) {
        return int(large.first(large.indexOf(text)).count('\n') + 1);
    };
    QTest::newRow("a large file's last command line changed")
        << editedLine(large, lineOf("client_cmd(id, \"amx_kick 300\" )"),
                      "client_cmd(id, \"amx_kick 300\")\r")
        << templateRefusal(lineOf("client_cmd(id, \"amx_kick 300\" )"));
    QTest::newRow("a large file's player row shown as a command")
        << editedLine(large, lineOf("ShowPlayerMenu(id, 151"),
                      "client_cmd(id, \"amx_kick #%userid%\" )\r")
        << templateRefusal(lineOf("ShowPlayerMenu(id, 151"));
    QTest::newRow("a large file, one byte more")
        << large + ' ' << templateRefusal(lineOf("//Created") + 2);
    QTest::newRow("the console, as written")
        << editedLine(plugin, 51, "server_cmd(\"amx_kickmenu\" )\r") << QString();
}

void PluginParseTest::refuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QCOMPARE(refusal(bytes), message);
}

QTEST_GUILESS_MAIN(PluginParseTest)
#include "tst_pluginparse.moc"

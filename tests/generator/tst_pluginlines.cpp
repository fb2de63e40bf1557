// SPDX-License-Identifier: GPL-3.0-or-later
// Every line of a written plugin against the texts of the form found in it: each text is made of
// marked pieces, so that the lines it lands on can be read off the plugin itself.

#include "PluginLines.h"

#include <QTest>

using namespace Qt::StringLiterals;

class PluginLinesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyLine_data();
    void everyLine();
};

namespace
{

struct Marked {
    PluginField field;
    qint32 row;
};

// A text of `lines` lines, each piece a marker that names the field, the menu and the row.
QString markedText(const char *field, qint32 row, int lines, qint32 menu = -1)
{
    QStringList pieces;
    for (int line = 0; line < lines; ++line)
        pieces << u"@%1.%2.%3.%4@"_s.arg(QLatin1StringView(field)).arg(menu).arg(row).arg(line);
    return pieces.join(u'\n');
}

// A menu's own texts and rows, marked; with `players`, every other row's command acts on a
// player. With `submenus`, its first row opens submenu `opens`.
void markMenu(PluginMenuInput &m, qint32 menu, int rows, int headerLines, int rowLines,
              bool players, qint32 opens)
{
    m.menuTitle = markedText("title", -1, headerLines, menu);
    m.nextName = markedText("next", -1, headerLines, menu);
    m.backName = markedText("back", -1, headerLines, menu);
    m.exitName = markedText("exit", -1, headerLines, menu);
    for (qint32 row = 0; row < rows; ++row) {
        m.itemNames << markedText("item", row, rowLines, menu);
        m.itemAccess << markedText("access", row, rowLines, menu);
        m.itemCommands << markedText("command", row, rowLines, menu) +
                              (players && row % 2 ? u" #%userid%"_s : QString());
    }
    m.rowCount = rows;
    if (opens >= 0 && rows > 0)
        m.itemOpens = {opens};
}

} // namespace

void PluginLinesTest::everyLine_data()
{
    QTest::addColumn<int>("rows");
    // How many lines each text spreads over.
    QTest::addColumn<int>("headerLines");
    QTest::addColumn<int>("rowLines");
    // Submenus, each opened by the first row of the one before.
    QTest::addColumn<int>("submenus");
    QTest::addColumn<bool>("players");

    QTest::newRow("no rows") << 0 << 1 << 1 << 0 << false;
    QTest::newRow("three rows") << 3 << 1 << 1 << 0 << false;
    QTest::newRow("a line break in every text") << 3 << 2 << 2 << 0 << false;
    QTest::newRow("texts of three lines") << 2 << 3 << 3 << 0 << false;
    QTest::newRow("rows that act on a player") << 4 << 2 << 2 << 0 << true;
    QTest::newRow("two submenus") << 3 << 1 << 1 << 2 << false;
    QTest::newRow("submenus, line breaks, players") << 4 << 2 << 3 << 3 << true;
}

void PluginLinesTest::everyLine()
{
    QFETCH(int, rows);
    QFETCH(int, headerLines);
    QFETCH(int, rowLines);

    QFETCH(int, submenus);
    QFETCH(bool, players);

    PluginMenuInput input;
    input.pluginName = markedText("name", -1, headerLines);
    input.version = markedText("version", -1, headerLines);
    input.author = markedText("author", -1, headerLines);
    input.openCommand = markedText("open", -1, headerLines);
    markMenu(input, -1, rows, headerLines, rowLines, players, submenus > 0 ? 0 : -1);
    for (qint32 menu = 0; menu < submenus; ++menu) {
        input.submenus << PluginMenuInput();
        markMenu(input.submenus.last(), menu, rows, headerLines, rowLines, players,
                 menu + 1 < submenus ? menu + 1 : -1);
    }
    const std::pair<const char *, PluginField> names[] = {
        {"name", PluginField::PluginName},   {"version", PluginField::Version},
        {"author", PluginField::Author},     {"title", PluginField::MenuTitle},
        {"open", PluginField::OpenCommand},  {"item", PluginField::ItemName},
        {"access", PluginField::ItemAccess}, {"command", PluginField::ItemCommand},
        {"next", PluginField::NextName},     {"back", PluginField::BackName},
        {"exit", PluginField::ExitName}};

    // The compiler counts lines at each line feed, those inside a text too.
    const QStringList lines = PluginSourceText(input).split(u'\n');
    if (submenus == 0 && !players)
        QCOMPARE(lines.size() - 1,
                 50 + 5 * rows + 8 * (headerLines - 1) + 3 * rows * (rowLines - 1));
    for (qint32 number = 1; number < lines.size(); ++number) {
        const QString &line = lines[number - 1];
        PluginLinePlace expected;
        for (const auto &[name, field] : names)
            for (qint32 menu = -1; menu < submenus; ++menu)
                for (qint32 row = -1; row < rows; ++row)
                    if (line.contains(
                            u"@%1.%2.%3."_s.arg(QLatin1StringView(name)).arg(menu).arg(row))) {
                        expected.fields << field;
                        expected.row = row;
                        expected.menu = menu;
                    }
        // The three names stand in this line as the macros that hold them.
        if (line.startsWith(u"register_plugin(PLUGIN, VERSION, AUTHOR)"_s))
            expected.fields = {PluginField::PluginName, PluginField::Version, PluginField::Author};
        QVERIFY2(PluginLineFields(input, number) == expected, qPrintable(line));
    }
    QCOMPARE(PluginLineFields(input, 0), PluginLinePlace());
    QCOMPARE(PluginLineFields(input, qint32(lines.size())), PluginLinePlace());
}

QTEST_APPLESS_MAIN(PluginLinesTest)
#include "tst_pluginlines.moc"

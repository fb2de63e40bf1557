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

// A text of `lines` lines, each piece a marker that names the field and row.
QString markedText(const char *field, qint32 row, int lines)
{
    QStringList pieces;
    for (int line = 0; line < lines; ++line)
        pieces << u"@%1.%2.%3@"_s.arg(QLatin1StringView(field)).arg(row).arg(line);
    return pieces.join(u'\n');
}

} // namespace

void PluginLinesTest::everyLine_data()
{
    QTest::addColumn<int>("rows");
    // How many lines each text spreads over.
    QTest::addColumn<int>("headerLines");
    QTest::addColumn<int>("rowLines");

    QTest::newRow("no rows") << 0 << 1 << 1;
    QTest::newRow("three rows") << 3 << 1 << 1;
    QTest::newRow("a line break in every text") << 3 << 2 << 2;
    QTest::newRow("texts of three lines") << 2 << 3 << 3;
}

void PluginLinesTest::everyLine()
{
    QFETCH(int, rows);
    QFETCH(int, headerLines);
    QFETCH(int, rowLines);

    PluginMenuInput input;
    input.pluginName = markedText("name", -1, headerLines);
    input.version = markedText("version", -1, headerLines);
    input.author = markedText("author", -1, headerLines);
    input.menuTitle = markedText("title", -1, headerLines);
    input.openCommand = markedText("open", -1, headerLines);
    input.nextName = markedText("next", -1, headerLines);
    input.backName = markedText("back", -1, headerLines);
    input.exitName = markedText("exit", -1, headerLines);
    for (qint32 row = 0; row < rows; ++row) {
        input.itemNames << markedText("item", row, rowLines);
        input.itemAccess << markedText("access", row, rowLines);
        input.itemCommands << markedText("command", row, rowLines);
    }
    input.rowCount = rows;
    const std::pair<const char *, PluginField> names[] = {
        {"name", PluginField::PluginName},   {"version", PluginField::Version},
        {"author", PluginField::Author},     {"title", PluginField::MenuTitle},
        {"open", PluginField::OpenCommand},  {"item", PluginField::ItemName},
        {"access", PluginField::ItemAccess}, {"command", PluginField::ItemCommand},
        {"next", PluginField::NextName},     {"back", PluginField::BackName},
        {"exit", PluginField::ExitName}};

    // The compiler counts lines at each line feed, those inside a text too.
    const QStringList lines = PluginSourceText(input).split(u'\n');
    QCOMPARE(lines.size() - 1, 50 + 5 * rows + 8 * (headerLines - 1) + 3 * rows * (rowLines - 1));
    for (qint32 number = 1; number < lines.size(); ++number) {
        const QString &line = lines[number - 1];
        PluginLinePlace expected;
        for (const auto &[name, field] : names)
            for (qint32 row = -1; row < rows; ++row)
                if (line.contains(u"@%1.%2."_s.arg(QLatin1StringView(name)).arg(row))) {
                    expected.fields << field;
                    expected.row = row;
                }
        // The three names stand in this line as the macros that hold them.
        if (line.startsWith(u"register_plugin(PLUGIN, VERSION, AUTHOR)"_s))
            expected.fields = {PluginField::PluginName, PluginField::Version, PluginField::Author};
        QCOMPARE(PluginLineFields(input, number), expected);
    }
    QCOMPARE(PluginLineFields(input, 0), PluginLinePlace());
    QCOMPARE(PluginLineFields(input, qint32(lines.size())), PluginLinePlace());
}

QTEST_APPLESS_MAIN(PluginLinesTest)
#include "tst_pluginlines.moc"

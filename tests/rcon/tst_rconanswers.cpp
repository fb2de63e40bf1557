// SPDX-License-Identifier: GPL-3.0-or-later
// What AMX Mod X answers over RCON, read as the real server prints it (its fixed-width columns
// cut long texts), and answers that are not what they should be read without harm.
#include "RconAnswers.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// printf's "%-W.Ps": cut to P bytes, padded to W, as the server's C code does.
QByteArray cell(const QString &text, int width, int precision)
{
    // Counts bytes of UTF-8, so a cut can fall inside a Cyrillic letter. «Мой первый плагин!» cut
    // to 23 bytes ends with the first half of «л».
    QByteArray bytes = text.toUtf8().left(precision);
    return bytes + QByteArray(std::max<qsizetype>(0, width - bytes.size()), ' ');
}

// One row as AMX Mod X 1.10 prints it: " [%3d] %-3i %-23.23s %-11.10s %-17.16s %-32.31s
// %-12.11s %-9.9s".
QByteArray row(int number, const QString &name, const QString &version, const QString &author,
               const QString &file, const QString &status)
{
    // The bracketed number starts at 1 and the id after it at 0. Version, author, url and file are
    // cut one byte short of their width, so even a cut text has a blank of padding after it. The
    // part up to the id is 7 bytes, as wide as the blanks that open the header line, so the
    // header's words stand over their columns.
    return " [" + QByteArray::number(number).rightJustified(3, ' ') + "] " +
           cell(QString::number(number - 1), 3, 3) + ' ' + cell(name, 23, 23) + ' ' +
           cell(version, 11, 10) + ' ' + cell(author, 17, 16) + ' ' + cell(QString(), 32, 31) +
           ' ' + cell(file, 12, 11) + ' ' + cell(status, 9, 9) + '\n';
}

// As the real server prints it: the header, a running plugin, one in debug mode whose texts are
// Cyrillic (two bytes a letter), a bad load with its reason, a long file name cut to 11 bytes,
// the count.
const QByteArray pluginsAnswer =
    "Currently loaded plugins:\n       " + cell(u"id"_s, 3, 3) + ' ' + cell(u"name"_s, 23, 23) +
    ' ' + cell(u"version"_s, 11, 11) + ' ' + cell(u"author"_s, 17, 17) + ' ' +
    cell(u"url"_s, 32, 32) + ' ' + cell(u"file"_s, 12, 12) + ' ' + cell(u"status"_s, 9, 9) + '\n' +
    row(1, u"Admin Base"_s, u"1.10.0-manual"_s, u"AMXX Dev Team"_s, u"admin.amxx"_s, u"running"_s) +
    row(2, u"Меню сервера"_s, u"1.0"_s, u"Админ"_s, u"menu.amxx"_s, u"debug"_s) +
    row(3, u"unknown"_s, u"unknown"_s, u"unknown"_s, u"needs_cstrike.amxx"_s, u"bad load"_s) +
    "        ( 3) Load fails: Module/Library \"cstrike\" required for plugin.  Check "
    "modules.ini.\n" +
    row(4, u"Other Menu"_s, u"2.0"_s, u"someone"_s, u"menu.amxx"_s, u"paused"_s) +
    row(5, u"Menu Plugin Long Name 2, cut"_s, u"1.0"_s, u"admin"_s, u"my_menu_plugin.amxx"_s,
        u"running"_s) +
    row(6, u"Мой первый плагин!"_s, u"0.1"_s, u"admin"_s, u"first.amxx"_s, u"running"_s) +
    "6 plugins, 4 running\n";

} // namespace

// Lets the version table hold "no version" as a value of its own, apart from an empty text.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestRconAnswers : public QObject
{
    Q_OBJECT

private slots:
    void plugins();
    void findPlugin_data();
    void findPlugin();
    void version_data();
    void version();
    void versionLoads_data();
    void versionLoads();
    void status();
    void untrustedAnswers_data();
    void untrustedAnswers();
};

// Reads the whole sample answer and checks each kind of row once: cut texts, Cyrillic, a failure
// with its reason, and a plain row after it.
void TestRconAnswers::plugins()
{
    const QList<AmxxPlugin> plugins = ParseAmxxPlugins(pluginsAnswer);
    // Ten lines give six plugins: the two at the top, the failure reason and the closing count are
    // no rows. The indexes below rest on this check.
    QCOMPARE(plugins.size(), 6);
    QCOMPARE(plugins[0].name, u"Admin Base"_s);
    // The version column holds 10 bytes, so "1.10.0-manual" loses its last three.
    QCOMPARE(plugins[0].version, u"1.10.0-man"_s);
    QCOMPARE(plugins[0].file, u"admin.amxx"_s);
    QCOMPARE(plugins[0].status, u"running"_s);
    QCOMPARE(plugins[1].name, u"Меню сервера"_s);
    // Cut at 23 bytes in the middle of a letter: the half is dropped.
    QCOMPARE(plugins[5].name, u"Мой первый п"_s);
    QCOMPARE(plugins[1].author, u"Админ"_s);
    QCOMPARE(plugins[2].status, u"bad load"_s);
    // The reason is on the line after its row and is stored without the number and "Load fails:"
    // before it; the two blanks inside it stay as printed.
    QCOMPARE(plugins[2].loadFailure,
             u"Module/Library \"cstrike\" required for plugin.  Check modules.ini."_s);
    // The row right after the reason must not take it over.
    QCOMPARE(plugins[3].loadFailure, QString());
    // The parser keeps the 11 bytes it was given; matching them to a full file name is left to
    // FindAmxxPlugin.
    QCOMPARE(plugins[4].file, u"my_menu_plu"_s);
    QCOMPARE(plugins[4].name, u"Menu Plugin Long Name 2"_s);
}

void TestRconAnswers::findPlugin_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("status"); // empty: not listed

    QTest::newRow("listed") << u"admin.amxx"_s << u"Admin Base"_s << u"running"_s;
    // The file is sought as "needs_cstri", its first 11 bytes. The server lists it as "unknown",
    // which is not the title given, but with one row for the file the title does not matter.
    QTest::newRow("cut to 11 bytes") << u"needs_cstrike.amxx"_s << u"Needs"_s << u"bad load"_s;
    QTest::newRow("cut, the whole name")
        << u"my_menu_plugin.amxx"_s << u"Menu Plugin Long Name 2"_s << u"running"_s;
    // Rows 2 and 4 both list menu.amxx; the title picks row 4, which is paused. Without a title
    // the next case gets row 2, the first.
    QTest::newRow("two alike: the title tells") << u"menu.amxx"_s << u"Other Menu"_s << u"paused"_s;
    QTest::newRow("two alike: the first without the title")
        << u"menu.amxx"_s << QString() << u"debug"_s;
    QTest::newRow("not listed") << u"missing.amxx"_s << u"Missing"_s << QString();
    // "admin.amxx" is 10 bytes and so was not cut: a listed name shorter than the column has to
    // match whole.
    QTest::newRow("not a prefix of another") << u"admin"_s << QString() << QString();
}

void TestRconAnswers::findPlugin()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    QFETCH(QString, status);
    const std::optional<AmxxPlugin> found =
        FindAmxxPlugin(ParseAmxxPlugins(pluginsAnswer), file, title);
    // An empty status in the table stands for a plugin that must not be found, so that row has
    // nothing more to compare.
    QCOMPARE(found.has_value(), !status.isEmpty());
    if (found)
        QCOMPARE(found->status, status);
}

void TestRconAnswers::version_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<std::optional<QString>>("version");

    // The version ends at the blank before the bracket and keeps its "-manual", which the
    // fixed-width plugin list would cut.
    QTest::newRow("the real server")
        << QByteArray(
               "AMX Mod X 1.10.0-manual (http://www.amxmodx.org)\nAuthors:\n\tDavid "
               "\"BAILOPAN\" Anderson\nCompiled: Dec 21 2026 19:21:12\nCore mode: JIT+ASM32\n")
        << std::optional(u"1.10.0-manual"_s);
    QTest::newRow("an older server")
        << QByteArray("AMX Mod X 1.8.2 (http://www.amxmodx.org)\n") << std::optional(u"1.8.2"_s);
    QTest::newRow("no AMX Mod X") << QByteArray("Unknown command \"amxx\"\n")
                                  << std::optional<QString>();
    // The first line has the name but no number after it, so the search must go on to the next
    // line and not give up there.
    QTest::newRow("the name before the version line")
        << QByteArray("AMX Mod X Team\nAMX Mod X 1.9.0.5294\n") << std::optional(u"1.9.0.5294"_s);
    // A version needs at least a major and a minor number; "1" alone is read as no version.
    QTest::newRow("no minor number")
        << QByteArray("AMX Mod X 1 (http://www.amxmodx.org)\n") << std::optional<QString>();
}

void TestRconAnswers::version()
{
    QFETCH(QByteArray, answer);
    QFETCH(std::optional<QString>, version);
    QCOMPARE(ParseAmxxVersion(answer), version);
}

// A server loads what a compiler of its own or an older major.minor made; what comes after the
// minor number does not count, so 1.10.0 takes plugins of 1.10.1.
void TestRconAnswers::versionLoads_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("compiler");
    QTest::addColumn<bool>("loads");

    QTest::newRow("the same") << u"1.10.0-manual"_s << u"1.10.0-manual"_s << true;
    QTest::newRow("a newer server") << u"1.10.0.5467"_s << u"1.9.0"_s << true;
    // The parts are compared as numbers. As text "8" would come after "10", and this old server
    // would pass.
    QTest::newRow("1.8 against 1.10") << u"1.8.2"_s << u"1.10.0-manual"_s << false;
    QTest::newRow("1.9 against 1.10") << u"1.9.0.5294"_s << u"1.10.0"_s << false;
    QTest::newRow("a patch apart") << u"1.10.0"_s << u"1.10.1"_s << true;
    // The major number settles it here, 2 against 1, so the missing minor does no harm.
    QTest::newRow("a major number alone") << u"2"_s << u"1.10.0"_s << true;
    QTest::newRow("no number") << u"dev"_s << u"1.10.0"_s << false;
    QTest::newRow("a dot without digits") << u"1.x"_s << u"1.10.0"_s << false;
}

void TestRconAnswers::versionLoads()
{
    QFETCH(QString, server);
    QFETCH(QString, compiler);
    QFETCH(bool, loads);
    QCOMPARE(AmxxVersionLoads(server, compiler), loads);
}

// The map name ends before " at:", and the two counts come from "5 active (32 max)". The user
// table below them has numbers too, which must not be taken for players.
void TestRconAnswers::status()
{
    const QByteArray answer = "hostname:  hlds-test\nversion :  48/1.0.1.4 4636 insecure (u) (70)\n"
                              "tcp/ip  :  127.0.0.1:27555\nmap     :  de_dust2 at: 0 x, 0 y, 0 z\n"
                              "players :  5 active (32 max)\n\n#      name userid uniqueid frag "
                              "time ping loss adr\n0 users\n";
    const std::optional<ServerStatus> status = ParseServerStatus(answer);
    QVERIFY(status);
    QCOMPARE(status->map, u"de_dust2"_s);
    QCOMPARE(status->players, 5);
    QCOMPARE(status->maxPlayers, 32);
    // Text with neither a map nor a players line gives no status at all, not one with default
    // values.
    QVERIFY(!ParseServerStatus("Server logging data to file logs/L1225001.log\n"));
    // A players line not in the server's form leaves the counts unknown.
    const std::optional<ServerStatus> odd =
        ParseServerStatus("map :crossfire\nplayers :  5 (32 max)\n");
    QVERIFY(odd);
    QCOMPARE(odd->map, u"crossfire"_s);
    // Compared with a fresh ServerStatus, so the test holds whatever value stands for unknown.
    QCOMPARE(odd->players, ServerStatus().players);
}

// Each row says how many plugins may still be read from a damaged answer. The cut one stops 60
// bytes into row 2, inside the author column that takes bytes 47 to 63, so file and status are
// missing and only row 1 counts.
void TestRconAnswers::untrustedAnswers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("rows");

    QTest::newRow("empty") << QByteArray() << 0;
    // Without the header nobody knows where the columns are.
    QTest::newRow("rows without a header")
        << pluginsAnswer.mid(pluginsAnswer.indexOf(" [  1]")) << 0;
    // The first row whole, the second cut before its status.
    QTest::newRow("cut in the middle of a row")
        << pluginsAnswer.left(pluginsAnswer.indexOf(" [  2]") + 60) << 1;
    // The reason says 1 but comes before every row, so it belongs to no plugin; all six are still
    // read.
    QTest::newRow("a load failure before any row")
        << QByteArray("        ( 1) Load fails: x\n") + pluginsAnswer << 6;
    // The length is given so that the NULs stay in. Each repeat has a line that starts with " ["
    // as a plugin row does, and none may be taken for one.
    QTest::newRow("binary") << QByteArray("\xff\xfe\0\n [\0\x80\n", 10).repeated(1000) << 0;
    QTest::newRow("one huge line") << QByteArray(300000, 'x') << 0;
}

// Nothing to crash on, nothing read that is not there.
void TestRconAnswers::untrustedAnswers()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, rows);
    const QList<AmxxPlugin> plugins = ParseAmxxPlugins(answer);
    QCOMPARE(plugins.size(), rows);
    // constFirst() needs a list that is not empty. The first plugin must have no reason, which in
    // the row above shows that a stray one is not matched by its number.
    if (rows > 0)
        QCOMPARE(plugins.constFirst().loadFailure, QString());
    // The plugin list has "1.10.0-man" in its version column, yet no line that gives the version
    // of AMX Mod X itself, so nothing may be found.
    QCOMPARE(ParseAmxxVersion(answer), std::nullopt);
    QCOMPARE(ParseServerStatus(answer).has_value(), false);
}

QTEST_GUILESS_MAIN(TestRconAnswers)
#include "tst_rconanswers.moc"

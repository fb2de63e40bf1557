// SPDX-License-Identifier: GPL-3.0-or-later
// The program itself, run as a script runs it: each command word on good and bad input, its exit
// code, its JSON read back, and what it left on disk.
#include "FileHelpers.h"
#include "FormJson.h"
#include "GameServer.h"
#include "PluginCheck.h"
#include "PluginSource.h"
#include "ProgramSettings.h"
#include "ServerCopy.h"
#include "WindowDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

// Starts the built program as a child process and checks what a script would see of it: exit code,
// standard output and error, JSON, and the files left behind. The input files are written once
// into a shared folder, while each test function or data row gets a fresh scratch folder that
// holds its settings and results. run() gathers one call into a Ran, and the tests look into its
// JSON through at() and shown(). Tests that need the plugin compiler, the SFTP server or a game
// server are skipped where it is missing.
struct Ran {
    // Stays -1 when the program did not start or had to be killed, and is -2 after a crash, so
    // neither can pass for one of the codes 0 to 3 the tests expect.
    int exitCode = -1;
    QByteArray output;
    QString errors;
    // Empty when standard output is not a JSON object, as in runs without --json.
    QJsonObject document;
};

// A value in the document by its path: "problems/0/field".
QJsonValue at(const QJsonObject &document, const QString &path)
{
    // A step that reads as a number indexes an array, any other is an object's key. A step that
    // leads nowhere gives an undefined value and the walk goes on from it, so "problems/0/field"
    // on an empty list ends as undefined instead of failing.
    QJsonValue value = document;
    for (const QString &step : path.split(u'/')) {
        bool index = false;
        const int k = step.toInt(&index);
        value = index ? value.toArray().at(k) : value.toObject().value(step);
    }
    return value;
}

// Null and missing stay apart: "amxx=null" expects the key to be there with no value,
// "problems/0=(none)" expects no such entry. An array or object comes out as empty text, so
// expectations have to name a value inside it.
QString shown(const QJsonValue &value)
{
    if (value.isNull())
        return u"null"_s;
    if (value.isUndefined())
        return u"(none)"_s;
    if (value.isBool())
        return value.toBool() ? u"true"_s : u"false"_s;
    if (value.isDouble())
        return QString::number(value.toDouble());
    return value.toString();
}

// `extra` lands between two members of the object, so it must be whole members with a closing
// comma, such as "colour":"red", or the result is no longer JSON.
QByteArray formJson(const QString &extra = QString())
{
    return (uR"({"pluginName":"Меню","version":"1.0","author":"Я","menuTitle":"Сервер",)"
            uR"("openCommand":"say /menu",)"_s +
            extra +
            uR"("items":[{"name":"Кик","access":"ADMIN_KICK","command":"amx_kickmenu"}]})"_s)
        .toUtf8();
}

} // namespace

class CommandLineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandWords_data();
    void commandWords();
    void newWritesTheFormsPlugin();
    void plainLinesForPeople();
    void installIntoAFolder_data();
    void installIntoAFolder();
    void installIntoManyFolders();
    void installOverSftpAndRestart();
    void noDisplayNoSessionBus();
    void librariesOfTheWorkingFolderNotLoaded();

private:
    Ran run(const QStringList &arguments, const QByteArray &input = QByteArray(),
            const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    // `text` with {dir}, {compiler} and {server} put in.
    QString filled(QString text) const;
    // The settings file the program reads: the test's own on Linux (XDG_CONFIG_HOME); the Wine
    // prefix's, which no other suite writes, on Windows.
    QString settingsOfProgram() const;
    // A fresh server folder (addons/amxmodx) with `ini` as its plugins.ini.
    QString serverFolder(const QByteArray &ini);

    ServerCopy compiler;
    // Why there is no compiler to test with, used as the skip message; empty when there is one.
    QString compilerMissing;
    // Shared by all tests and written only in initTestCase(). Results belong in `scratch`: several
    // tests check that no menu.amxx has appeared here.
    QTemporaryDir folder;
    std::unique_ptr<QTemporaryDir> scratch;
};

void CommandLineTest::initTestCase()
{
    // A missing compiler does not end the suite: the inputs are still written, and the tests that
    // go by the built-in checks alone still run.
    compilerMissing = compiler.make();
    PluginMenuInput good = windowDefaults({{u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s},
                                           {u"Бан"_s, u"ADMIN_BAN"_s, u"amx_banmenu"_s}});
    writeFile(folder.filePath(u"menu.sma"_s), PluginOutputText(good));
    // The checks refuse a raw quote; the compiler refuses this one too.
    PluginMenuInput refused = windowDefaults({{u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kick\"menu"_s}});
    writeFile(folder.filePath(u"refused.sma"_s), PluginOutputText(refused));
    // A quote that closes the string and passes an array of the handler's own: the checks
    // cannot tell, the compiler takes it, and its word is the verdict.
    PluginMenuInput compiles =
        windowDefaults({{u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu\", s_Data); //"_s}});
    writeFile(folder.filePath(u"compiles.sma"_s), PluginOutputText(compiles));
    // Edited by hand: not the form's, and broken for the compiler.
    QByteArray edited = PluginOutputText(good);
    // Drops one closing parenthesis. replace() changes nothing if the generated source spells this
    // line differently, and the file would then be the unedited plugin.
    edited.replace("public plugin_init()", "public plugin_init(");
    writeFile(folder.filePath(u"edited.sma"_s), edited);
    writeFile(folder.filePath(u"notes.txt"_s), "just notes\n");
    writeFile(folder.filePath(u"меню.sma"_s), PluginOutputText(good));
    writeFile(folder.filePath(u"form.json"_s), formJson());
    writeFile(folder.filePath(u"unknown-key.json"_s), formJson(uR"("colour":"red",)"_s));
    // The JSON escape \" reads back as a bare quote, so the form holds the same command as
    // refused.sma: amx_kick"menu.
    writeFile(folder.filePath(u"refused.json"_s),
              formJson().replace("amx_kickmenu", "amx_kick\\\"menu"));
    // Cut off after the colon, so the parser finds a key without a value.
    writeFile(folder.filePath(u"broken.json"_s), "{\"pluginName\": ");
    // The form behind compiles.sma: once the escape is read, the command is amx_kickmenu",
    // s_Data); // again.
    writeFile(folder.filePath(u"compiles.json"_s),
              formJson().replace("amx_kickmenu", "amx_kickmenu\\\", s_Data); //"));
}

void CommandLineTest::init()
{
    // Test functions with data call this for each row, so no row sees files or settings of the one
    // before; the old folder is deleted when the pointer is replaced.
    scratch = std::make_unique<QTemporaryDir>();
}

void CommandLineTest::cleanup()
{
    // On Linux the settings lie in the scratch folder and would go with it. On Windows every row
    // uses the same file, so a server kept by one test would reach the next if it stayed.
    QFile::remove(settingsOfProgram());
}

QString CommandLineTest::settingsOfProgram() const
{
    // XDG_CONFIG_HOME does not move the settings on Windows, so this process asks for its own user
    // settings path, which is the program's too.
    if (QSysInfo::productType() == u"windows")
        return ProgramSettings().fileName();
    // Has to agree with the config folder run() sets and with the organisation and application
    // names in ProgramSettings' default constructor.
    return scratch->filePath(u"config/ZOLVYR/zolvyr.ini"_s);
}

QString CommandLineTest::filled(QString text) const
{
    return text.replace(u"{dir}"_s, folder.path())
        .replace(u"{scratch}"_s, scratch->path())
        .replace(u"{compiler}"_s, compiler.compiler);
}

// Returns a Ran in every case instead of failing the test itself, so the caller can print `errors`
// beside the exit code it did not expect. The caller's environment is used except for
// XDG_CONFIG_HOME, which is always replaced.
Ran CommandLineTest::run(const QStringList &arguments, const QByteArray &input,
                         const QProcessEnvironment &environment)
{
    QProcess program;
    QProcessEnvironment own = environment;
    // The settings are the test's own: no compiler chosen, no target.
    own.insert(u"XDG_CONFIG_HOME"_s, scratch->filePath(u"config"_s));
    program.setProcessEnvironment(own);
    // Relative paths resolve in the scratch folder, and librariesOfTheWorkingFolderNotLoaded()
    // relies on the program being started there.
    program.setWorkingDirectory(scratch->path());
    program.start(QStringLiteral(ZOLVYR_PROGRAM), arguments);
    Ran ran;
    // Why it did not run is said with the failure.
    if (!program.waitForStarted(30'000)) {
        ran.errors = u"not started: "_s + program.errorString();
        return ran;
    }
    program.write(input);
    // Gives the program the end of its input. Without it a command that reads standard input to
    // the end, such as "new -", would wait until the time limit.
    program.closeWriteChannel();
    if (!program.waitForFinished(180'000)) {
        program.kill();
        // The killed process is waited for, so that it is gone before its QProcess is destroyed.
        program.waitForFinished(10'000);
        ran.errors = u"did not finish in 180 s"_s;
        return ran;
    }
    // After a crash exitCode() means nothing, so -2 takes its place.
    ran.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    ran.output = program.readAllStandardOutput();
    ran.errors = QString::fromUtf8(program.readAllStandardError());
    // Output that does not parse gives a null document, whose object is empty; commandWords()
    // tests for that before it reads any value.
    ran.document = QJsonDocument::fromJson(ran.output).object();
    return ran;
}

// Each row is one command line with what it must lead to. Placeholders are filled in by filled()
// when the row runs, since the scratch folder is a new one for each row. An empty `expected`
// leaves the exit code and the presence of an error as the whole check.
void CommandLineTest::commandWords_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("needsCompiler");
    // In these rows 0 means done or accepted, 1 that the plugin or form is refused, and 2 that the
    // command could not be carried out as given. Code 3, for a server not reached or not trusted,
    // comes up only in installOverSftpAndRestart().
    QTest::addColumn<int>("exitCode");
    // "path=value" or "path~text" in the JSON document.
    QTest::addColumn<QStringList>("expected");
    // A file that must not be there afterwards.
    QTest::addColumn<QString>("absent");

    const QByteArray none;
    // "(none)" for the first problem asserts that the list is empty.
    QTest::newRow("check, checks only")
        << u"check {dir}/menu.sma --no-compiler"_s << none << false << 0
        << QStringList{u"verdict=compiles"_s, u"verdictBy=checks"_s, u"problems/0=(none)"_s}
        << QString();
    QTest::newRow("check, refused by the checks")
        << u"check {dir}/refused.sma --no-compiler"_s << none << false << 1
        << QStringList{u"verdict=refused"_s, u"problems/0/field=itemCommand"_s,
                       u"problems/0/row=1"_s, u"problems/0/severity=refused"_s,
                       u"problems/0/fieldName=Функция"_s}
        << QString();
    QTest::newRow("check, the compiler's yes")
        << u"check {dir}/menu.sma --compiler {compiler}"_s << none << true << 0
        << QStringList{u"verdict=compiles"_s, u"verdictBy=compiler"_s,
                       u"compiler/outcome=compiled"_s, u"compiler/version=1.10.0-manual"_s}
        << QString();
    // The checks still report their finding, but as "unsure", and the exit code follows the
    // compiler.
    QTest::newRow("check, the compiler overrules the checks")
        << u"check {dir}/compiles.sma --compiler {compiler}"_s << none << true << 0
        << QStringList{u"verdict=compiles"_s, u"verdictBy=compiler"_s,
                       u"problems/0/severity=unsure"_s}
        << QString();
    // The compiler knows only lines of source; the expected field and row show that its message is
    // traced back to the form's entry, with rows counted from 1.
    QTest::newRow("check, the compiler's no")
        << u"check {dir}/refused.sma --compiler {compiler}"_s << none << true << 1
        << QStringList{u"verdict=refused"_s, u"verdictBy=compiler"_s,
                       u"compilerMessages/0/kind=error"_s,
                       u"compilerMessages/0/field=itemCommand"_s, u"compilerMessages/0/row=1"_s}
        << QString();
    QTest::newRow("check, missing file")
        << u"check {dir}/gone.sma"_s << none << false << 2
        << QStringList{u"error=Файла «{dir}/gone.sma» нет"_s} << QString();
    QTest::newRow("check, not a plugin")
        << u"check {dir}/notes.txt"_s << none << false << 2 << QStringList{} << QString();
    QTest::newRow("check, no file")
        << u"check"_s << none << false << 2 << QStringList{} << QString();
    QTest::newRow("check, an unknown option")
        << u"check {dir}/menu.sma --colour"_s << none << false << 2
        << QStringList{u"error=zolvyr check не знает параметра --colour"_s} << QString();
    // No amxxpc is ever put in {dir}, so the row needs no real compiler and runs everywhere.
    QTest::newRow("check, a compiler that is not there")
        << u"check {dir}/menu.sma --compiler {dir}/amxxpc"_s << none << false << 2 << QStringList{}
        << QString();

    // The result must go only where -o says: a menu.amxx beside the source would also break the
    // row "compile, no compiler known" and installIntoAFolder().
    QTest::newRow("compile")
        << u"compile {dir}/menu.sma --compiler {compiler} -o {scratch}/m.amxx"_s << none << true
        << 0 << QStringList{u"amxx={scratch}/m.amxx"_s, u"compiler/outcome=compiled"_s}
        << u"{dir}/menu.amxx"_s;
    QTest::newRow("compile, refused")
        << u"compile {dir}/refused.sma --compiler {compiler} -o {scratch}/r.amxx"_s << none << true
        << 1 << QStringList{u"amxx=null"_s, u"compilerMessages/0/field=itemCommand"_s}
        << u"{scratch}/r.amxx"_s;
    // The compiler's error is passed on, but without a field: in a source the form did not write
    // there is no entry to point to.
    QTest::newRow("compile, edited by hand")
        << u"compile {dir}/edited.sma --compiler {compiler} -o {scratch}/e.amxx"_s << none << true
        << 1
        << QStringList{u"compilerMessages/0/kind=error"_s, u"compilerMessages/0/field=(none)"_s}
        << u"{scratch}/e.amxx"_s;
    // With no --compiler given and fresh settings there is nothing to compile with, and compile
    // ends with 2 where check can still fall back on its own checks.
    QTest::newRow("compile, no compiler known") << u"compile {dir}/menu.sma"_s << none << false << 2
                                                << QStringList{} << u"{dir}/menu.amxx"_s;

    QTest::newRow("new") << u"new {dir}/form.json -o {scratch}/new.sma"_s << none << false << 0
                         << QStringList{u"file={scratch}/new.sma"_s, u"verdict=compiles"_s}
                         << QString();
    QTest::newRow("new, from standard input")
        << u"new - -o {scratch}/new.sma"_s << formJson() << false << 0
        << QStringList{u"file={scratch}/new.sma"_s} << QString();
    // A refused form must not leave a source file behind, hence `absent` as well as "file=null".
    QTest::newRow("new, refused form")
        << u"new {dir}/refused.json -o {scratch}/new.sma"_s << none << false << 1
        << QStringList{u"file=null"_s, u"verdict=refused"_s, u"problems/0/field=itemCommand"_s}
        << u"{scratch}/new.sma"_s;
    QTest::newRow("new, the compiler overrules the checks")
        << u"new {dir}/compiles.json -o {scratch}/new.sma --compiler {compiler}"_s << none << true
        << 0
        << QStringList{u"file={scratch}/new.sma"_s, u"verdictBy=compiler"_s,
                       u"problems/0/severity=unsure"_s}
        << QString();
    QTest::newRow("new, an unknown key")
        << u"new {dir}/unknown-key.json -o {scratch}/new.sma"_s << none << false << 2
        << QStringList{u"error=Форма «{dir}/unknown-key.json»: colour: такого поля в форме нет"_s}
        << u"{scratch}/new.sma"_s;
    QTest::newRow("new, not JSON") << u"new {dir}/broken.json -o {scratch}/new.sma"_s << none
                                   << false << 2 << QStringList{} << u"{scratch}/new.sma"_s;
    QTest::newRow("new, no output named")
        << u"new {dir}/form.json"_s << none << false << 2 << QStringList{} << QString();

    QTest::newRow("install, no target") << u"install {dir}/menu.sma --compiler {compiler}"_s << none
                                        << true << 2 << QStringList{} << QString();
    // Targets are looked up among the kept servers, and the fresh settings hold none.
    QTest::newRow("install, an unknown target")
        << u"install {dir}/menu.sma --compiler {compiler} --target example.com"_s << none << true
        << 2 << QStringList{} << QString();
    QTest::newRow("install, not a server folder")
        << u"install {dir}/menu.sma --compiler {compiler} --folder {dir}"_s << none << true << 2
        << QStringList{} << QString();
    // {dir} is no server folder either, so the expected text also shows that the file name is
    // judged first. "~" is used because only part of the message is pinned.
    QTest::newRow("install, a name the server would not load")
        << u"install {dir}/меню.sma --compiler {compiler} --folder {dir}"_s << none << true << 2
        << QStringList{u"error~Переименуйте файл плагина, например в «menyu.sma»"_s} << QString();
    QTest::newRow("install, a restart without a game server")
        << u"install {dir}/menu.sma --compiler {compiler} --folder {dir} --restart"_s << none
        << true << 2 << QStringList{} << QString();
}

void CommandLineTest::commandWords()
{
    QFETCH(QString, arguments);
    QFETCH(QByteArray, input);
    QFETCH(bool, needsCompiler);
    QFETCH(int, exitCode);
    QFETCH(QStringList, expected);
    QFETCH(QString, absent);
    if (needsCompiler && !compilerMissing.isEmpty())
        QSKIP(qPrintable(compilerMissing));
    // The line is split at every space after the placeholders are filled in, so neither an
    // argument nor a temporary path may contain one.
    const Ran ran = run(filled(arguments).split(u' ') << u"--json"_s, input);
    QVERIFY2(
        ran.exitCode == exitCode,
        qPrintable(
            u"exit %1\n%2\n%3"_s.arg(ran.exitCode).arg(QString::fromUtf8(ran.output), ran.errors)));
    // One document, whatever happened, and it says the same code.
    QVERIFY2(!ran.document.isEmpty(), ran.output.constData());
    QCOMPARE(ran.document.value(u"exitCode"_s).toInt(), exitCode);
    // A failure is said on standard error too.
    QCOMPARE(ran.document.contains(u"error"_s), !ran.errors.isEmpty() && exitCode == 2);
    for (const QString &check : expected) {
        // "path=value" is the value; "path~text", a value holding the text.
        const qsizetype equals = check.indexOf(QRegularExpression(u"[=~]"_s));
        // Paths are the system's own: Windows' separators under Wine.
        const QString value =
            QDir::fromNativeSeparators(shown(at(ran.document, check.first(equals))));
        const QString wanted = filled(check.sliced(equals + 1));
        if (check[equals] == u'~')
            QVERIFY2(value.contains(wanted), qPrintable(value));
        else
            QCOMPARE(value, wanted);
    }
    if (!absent.isEmpty())
        QVERIFY2(!QFileInfo::exists(filled(absent)), qPrintable(filled(absent)));
}

void CommandLineTest::newWritesTheFormsPlugin()
{
    // Every part of the form: the labels, places, a submenu with its own exit label, a row that
    // acts on a player.
    const QByteArray document = uR"({"pluginName":"Сеть","version":"2.0","author":"Админ",
        "menuTitle":"Главное","openCommand":"say /net","nextName":"Дальше","backName":"Раньше",
        "exitName":"Закрыть","items":[
          {"name":"Кик","access":"ADMIN_KICK","command":"amx_kick #%userid%","place":"server"},
          {"name":"Карты","access":"ADMIN_MAP","submenu":{"menuTitle":"Карты","exitName":"В начало",
            "items":[{"name":"dust2","access":"ADMIN_MAP","command":"amx_map de_dust2",
                      "place":"player-on-server"}]}},
          {"name":"Привет","access":"ADMIN_ALL","command":"say привет"}]})"_s.toUtf8();
    // Built by hand rather than read from the JSON, so a mistake in reading the form cannot appear
    // on both sides of the comparison.
    PluginMenuInput expected;
    expected.pluginName = u"Сеть"_s;
    expected.version = u"2.0"_s;
    expected.author = u"Админ"_s;
    expected.menuTitle = u"Главное"_s;
    expected.openCommand = u"say /net"_s;
    expected.nextName = u"Дальше"_s;
    expected.backName = u"Раньше"_s;
    expected.exitName = u"Закрыть"_s;
    expected.itemNames = {u"Кик"_s, u"Карты"_s, u"Привет"_s};
    expected.itemAccess = {u"ADMIN_KICK"_s, u"ADMIN_MAP"_s, u"ADMIN_ALL"_s};
    // The row that opens a submenu has no command. Its entry in itemOpens is 0, the index into
    // `submenus`, while -1 marks a row that opens none.
    expected.itemCommands = {u"amx_kick #%userid%"_s, QString(), u"say привет"_s};
    // "server" in the JSON is ServerConsole, and a row without "place" counts as Player. The
    // submenu's "player-on-server" is AsPlayerOnServer.
    expected.itemPlaces = {CommandPlace::ServerConsole, CommandPlace::Player, CommandPlace::Player};
    expected.itemOpens = {-1, 0, -1};
    expected.rowCount = 3;
    PluginMenuInput maps;
    maps.menuTitle = u"Карты"_s;
    // The submenu's JSON names neither label, so both come from the main menu; its own exitName
    // replaces the main menu's.
    maps.nextName = u"Дальше"_s;
    maps.backName = u"Раньше"_s;
    maps.exitName = u"В начало"_s;
    maps.itemNames = {u"dust2"_s};
    maps.itemAccess = {u"ADMIN_MAP"_s};
    maps.itemCommands = {u"amx_map de_dust2"_s};
    maps.itemPlaces = {CommandPlace::AsPlayerOnServer};
    maps.itemOpens = {-1};
    maps.rowCount = 1;
    expected.submenus = {maps};

    const Ran ran = run({u"new"_s, u"-"_s, u"-o"_s, scratch->filePath(u"net"_s)}, document);
    QCOMPARE(ran.exitCode, 0);
    // The name gets .sma, as the window's save gives it.
    QCOMPARE(readAll(scratch->filePath(u"net.sma"_s)), PluginOutputText(expected));
    // What check reads back is the same form.
    const Ran checked =
        run({u"check"_s, scratch->filePath(u"net.sma"_s), u"--json"_s, u"--no-compiler"_s});
    QCOMPARE(checked.exitCode, 0);
    // Both forms are compared as the source they generate, so a difference that would not change
    // the plugin does not matter.
    QCOMPARE(PluginOutputText(FormFromJson(
                 QJsonDocument(checked.document.value(u"form"_s).toObject()).toJson())),
             PluginOutputText(expected));
}

void CommandLineTest::plainLinesForPeople()
{
    const Ran refused = run({u"check"_s, folder.filePath(u"refused.sma"_s), u"--no-compiler"_s});
    QCOMPARE(refused.exitCode, 1);
    // Blank lines are dropped, and value() gives an empty text for a line that is not there, so
    // short output fails the comparison instead of the index.
    const QStringList lines = QString::fromUtf8(refused.output).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QDir::toNativeSeparators(folder.filePath(u"refused.sma"_s)) +
                                 u": Компилятор не примет плагин (компилятор не найден)"_s);
    QVERIFY2(lines.value(1).startsWith(u"  Функция, строка 1 — ошибка: "_s),
             qPrintable(lines.value(1)));
    // A refused plugin is a result and goes to standard output; the missing file below is an
    // error, and goes to standard error with standard output left empty.
    QVERIFY(refused.errors.isEmpty());

    const Ran missing = run({u"check"_s, folder.filePath(u"gone.sma"_s)});
    QCOMPARE(missing.exitCode, 2);
    QVERIFY(missing.output.isEmpty());
    QCOMPARE(missing.errors, u"zolvyr: Файла «%1» нет\nСправка: zolvyr --help\n"_s.arg(
                                 folder.filePath(u"gone.sma"_s)));
}

QString CommandLineTest::serverFolder(const QByteArray &ini)
{
    // The path is the same on every call within a test, so a test that needs two server folders
    // must move the first away before asking for the second.
    const QString amxmodx = scratch->filePath(u"server/addons/amxmodx"_s);
    QDir().mkpath(amxmodx + u"/plugins"_s);
    QDir().mkpath(amxmodx + u"/configs"_s);
    writeFile(amxmodx + u"/configs/plugins.ini"_s, ini);
    return amxmodx;
}

void CommandLineTest::installIntoAFolder_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("iniAfter");
    QTest::addColumn<bool>("warned");

    // The existing line ends in CRLF, and the added one must end the same way.
    QTest::newRow("added") << QByteArray("admin.amxx\r\n") << QStringList()
                           << QByteArray("admin.amxx\r\nmenu.amxx\r\n") << false;
    // The name is recognised in spite of the comment after it, and the file stays byte for byte as
    // it was.
    QTest::newRow("listed already") << QByteArray("menu.amxx ; mine\n") << QStringList()
                                    << QByteArray("menu.amxx ; mine\n") << false;
    // A leading ";" switches the line off. The plugin is still copied and the exit code is 0, but
    // the line is left alone and a warning names --enable.
    QTest::newRow("switched off, kept off")
        << QByteArray(";menu.amxx\n") << QStringList() << QByteArray(";menu.amxx\n") << true;
    QTest::newRow("switched off, switched on")
        << QByteArray(";menu.amxx\n") << QStringList{u"--enable"_s} << QByteArray("menu.amxx\n")
        << false;
}

void CommandLineTest::installIntoAFolder()
{
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, iniAfter);
    QFETCH(bool, warned);
    if (!compilerMissing.isEmpty())
        QSKIP(qPrintable(compilerMissing));
    const QString amxmodx = serverFolder(ini);
    const Ran ran = run(QStringList{u"install"_s, folder.filePath(u"menu.sma"_s), u"--compiler"_s,
                                    compiler.compiler, u"--folder"_s, amxmodx, u"--json"_s}
                        << options);
    // Success is expected in every row, the switched-off one included: that is a warning, not a
    // failure.
    QVERIFY2(ran.exitCode == 0, qPrintable(ran.errors));
    QCOMPARE(ran.document.value(u"installed"_s).toBool(), true);
    QVERIFY(QFileInfo(amxmodx + u"/plugins/menu.amxx"_s).size() > 0);
    QCOMPARE(readAll(amxmodx + u"/configs/plugins.ini"_s), iniAfter);
    QCOMPARE(ran.errors.contains(u"--enable"_s), warned);
    // Nothing left beside the plugin's source.
    QVERIFY(!QFileInfo::exists(folder.filePath(u"menu.amxx"_s)));
}

// One call, many targets, each with its own outcome; one exit code for all.
void CommandLineTest::installIntoManyFolders()
{
    if (!compilerMissing.isEmpty())
        QSKIP(qPrintable(compilerMissing));
    const QString first = serverFolder("admin.amxx\n");
    // Makes room for the second folder, as serverFolder() would otherwise rewrite the plugins.ini
    // of this one. `first` names nothing from here on.
    QDir().rename(first, scratch->filePath(u"first"_s));
    const QString second = serverFolder(";menu.amxx\n");
    const Ran ran =
        run({u"install"_s, folder.filePath(u"menu.sma"_s), u"--compiler"_s, compiler.compiler,
             u"--folder"_s, scratch->filePath(u"first"_s), u"--folder"_s, second, u"--json"_s});
    QVERIFY2(ran.exitCode == 0, qPrintable(ran.errors));
    const QJsonArray targets = ran.document.value(u"targets"_s).toArray();
    QCOMPARE(targets.size(), 2);
    // The outcomes come in the order the folders were given.
    QCOMPARE(QDir::fromNativeSeparators(targets[0][u"name"_s].toString()),
             scratch->filePath(u"first"_s));
    QCOMPARE(targets[1][u"outcome"_s].toString(), u"installed"_s);
    QCOMPARE(readAll(scratch->filePath(u"first/configs/plugins.ini"_s)), "admin.amxx\nmenu.amxx\n");
    // Each target's own: the second keeps its line switched off, and says so.
    QCOMPARE(readAll(second + u"/configs/plugins.ini"_s), ";menu.amxx\n");
    QVERIFY(ran.errors.contains(QDir::toNativeSeparators(second) +
                                u": строка плагина в plugins.ini выключена"_s));

    // A target given twice over is no second target but bad use.
    const Ran twice = run({u"install"_s, folder.filePath(u"menu.sma"_s), u"--compiler"_s,
                           compiler.compiler, u"--compiler"_s, compiler.compiler});
    // A repeated --folder adds a target, as above, while a repeated --compiler is refused.
    QCOMPARE(twice.exitCode, 2);
    QVERIFY(twice.errors.contains(u"--compiler дан дважды"_s));
}

// The whole of Ctrl+F9 from a script: over SFTP into the game server's own folder, the map
// changed over RCON, and the server's verdict; a host key not yet trusted stops it first.
void CommandLineTest::installOverSftpAndRestart()
{
    if (!compilerMissing.isEmpty())
        QSKIP(qPrintable(compilerMissing));
    if (const QString why = TestServer::missing(FileHost::Sftp); !why.isEmpty())
        QSKIP(qPrintable(why));
    GameServer game;
    REQUIRE_GAME_SERVER(game);
    QTemporaryDir keys;
    TestServer host;
    // The SFTP root is the game's "valve" folder, so the /addons/amxmodx that TestServer sets as
    // its folder is the one the game server loads plugins from.
    QVERIFY(host.start(FileHost::Sftp, game.root.filePath(u"valve"_s), keys.filePath(u"key"_s)));
    const QString settingsFile = settingsOfProgram();
    // Kept without a trusted key, so that --target finds the server by its address but the first
    // connection has a key to refuse. The temporary object writes the file when it is destroyed at
    // the end of the statement, before the program starts.
    ProgramSettings(settingsFile).setServers({host.server});
    const QString rcon = u"127.0.0.1:%1"_s.arg(game.port);
    // A name with an escape: the server lists its value, which the verdict is asked by.
    PluginMenuInput quoted = windowDefaults({{u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s}});
    // ^" is how the plugin's source writes a quote inside a string; the server reports the name
    // with plain quotes, as the verdict below expects.
    quoted.pluginName = u"Мое ^\"первое^\" меню"_s;
    writeFile(scratch->filePath(u"quoted.sma"_s), PluginOutputText(quoted));
    const QStringList install{
        u"install"_s,  scratch->filePath(u"quoted.sma"_s), u"--compiler"_s, compiler.compiler,
        u"--target"_s, FileHostAddress(host.server),       u"--json"_s};
    // One password per line, the file server's first and the RCON one second; --password-stdin and
    // --rcon-password-stdin read from the same input.
    const QByteArray passwords = TestPassword.toUtf8() + '\n' + game.password + '\n';

    // No keyring answers and no password came: nothing is sent.
    QProcessEnvironment noBus = QProcessEnvironment::systemEnvironment();
    // Without the session bus address the program cannot take a password from the desktop's
    // keyring.
    noBus.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    const Ran noPassword = run(install, QByteArray(), noBus);
    QCOMPARE(noPassword.exitCode, 2);
    QVERIFY2(noPassword.errors.contains(u"--password-stdin"_s), qPrintable(noPassword.errors));

    // A key never trusted: refused, with the fingerprint and the way to trust it.
    const Ran unknown =
        run(QStringList(install) << u"--password-stdin"_s, TestPassword.toUtf8() + '\n');
    QCOMPARE(unknown.exitCode, 3);
    const qsizetype trust = unknown.errors.indexOf(u"--trust "_s);
    QVERIFY2(trust > 0, qPrintable(unknown.errors));
    // "--trust " is eight characters long, so the slice begins at the fingerprint, and section()
    // keeps what stands before the line break.
    const QString fingerprint = unknown.errors.sliced(trust + 8).section(u'\n', 0, 0).trimmed();
    QVERIFY(!fingerprint.isEmpty());
    // The refusal must come before anything is sent, not after the plugin has been uploaded.
    QVERIFY(!QFileInfo::exists(game.amxmodx + u"/plugins/quoted.amxx"_s));

    const Ran installed = run(QStringList(install) << u"--trust"_s << fingerprint
                                                   << u"--password-stdin"_s << u"--rcon"_s << rcon
                                                   << u"--rcon-password-stdin"_s << u"--restart"_s,
                              passwords);
    QVERIFY2(installed.exitCode == 0, qPrintable(installed.errors + installed.output));
    QCOMPARE(installed.document.value(u"running"_s).toBool(), true);
    QCOMPARE(installed.document.value(u"verdict"_s).toString(),
             u"Работает на сервере: Мое \"первое\" меню 0.1"_s);
    bool listed = false;
    // Matching the start of the name also accepts a listing that cuts off its last letter.
    for (const auto &[file, status] : game.plugins())
        listed = listed || (file.startsWith("quoted.amx") && status == "running");
    QVERIFY(listed);
    // The key proved right, and is kept as one trusted from the window.
    QCOMPARE(ProgramSettings(settingsFile).servers().value(0).trustedKey, fingerprint);

    // A game server that does not answer: the plugin is in place, the code says the server was
    // not reached.
    const Ran silent = run(QStringList(install) << u"--password-stdin"_s << u"--rcon"_s
                                                << u"127.0.0.1:%1"_s.arg(GameServer::freePort())
                                                << u"--rcon-password-stdin"_s,
                           passwords);
    // Code 3 does not mean that nothing was done; a script has to read "installed" to tell this
    // case from the untrusted key above.
    QCOMPARE(silent.exitCode, 3);
    QCOMPARE(silent.document.value(u"installed"_s).toBool(), true);
}

// A server box: no display, no desktop session, no session bus.
void CommandLineTest::noDisplayNoSessionBus()
{
    // Starts empty, so DISPLAY, the session bus and the rest are absent. Only what the program
    // needs to start is copied, and run() adds XDG_CONFIG_HOME.
    QProcessEnvironment bare;
    for (const QString &kept : {u"PATH"_s, u"HOME"_s, u"LANG"_s, u"SYSTEMROOT"_s, u"WINEPREFIX"_s})
        if (qEnvironmentVariableIsSet(kept.toLatin1()))
            bare.insert(kept, qEnvironmentVariable(kept.toLatin1()));
    if (QSysInfo::productType() != u"windows")
        // The dynamic loader names every library it loads.
        bare.insert(u"LD_DEBUG"_s, u"files"_s);
    const Ran ran =
        run({u"check"_s, folder.filePath(u"menu.sma"_s), u"--json"_s}, QByteArray(), bare);
    QCOMPARE(ran.exitCode, 0);
    QCOMPARE(ran.document.value(u"verdict"_s).toString(), u"compiles"_s);
    // The loader's list goes to standard error, so it lands in `errors` and leaves the JSON whole.
    // A window library named there would tie the command line to a desktop.
    for (const QString &library : {u"libQt6Gui"_s, u"libQt6Widgets"_s, u"libX11"_s})
        QVERIFY2(!ran.errors.contains(library), qPrintable(library));
}

// A script runs the program in whatever folder it is in, one with files from anywhere: the
// program's libraries are the system's or its own, never ones of that name lying there.
void CommandLineTest::librariesOfTheWorkingFolderNotLoaded()
{
    // run() starts the program in the scratch folder, where these files lie. None is a real
    // library, so loading one would stop the program, and exit code 0 shows that it was passed
    // over.
    for (const QString &name : {u"libc.so.6"_s, u"libstdc++.so.6"_s, u"libQt6Core.so.6"_s,
                                u"Qt6Core.dll"_s, u"libstdc++-6.dll"_s})
        writeFile(scratch->filePath(name), "not a library\n");
    const Ran ran = run({u"check"_s, folder.filePath(u"menu.sma"_s), u"--json"_s});
    QVERIFY2(ran.exitCode == 0, qPrintable(ran.errors));
    QCOMPARE(ran.document.value(u"verdict"_s).toString(), u"compiles"_s);
}

// Runs on a QCoreApplication, so the suite needs no display itself.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_commandline.moc"

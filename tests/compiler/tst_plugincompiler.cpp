// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's real compiler, run as the program runs it, on plugins the template writes: in a
// copy of its server folder, so that nothing of the platform's own folder is written.

#include "CompilerSearch.h"
#include "PluginCheck.h"
#include "PluginCompiler.h"
#include "PluginSource.h"

#include "FileHelpers.h"
#include "ServerCopy.h"

#include "WindowDefaults.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Each test writes a plugin into a folder of its own under `plugins`, runs a compile to its end
// through `compile()`, then checks the outcome, the .amxx file and the folder's whole listing, so
// that a stray working file fails the test too. Tests that need the real compiler skip themselves
// when `initTestCase()` could not make the copy.
class PluginCompilerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void compiles_data();
    void compiles();
    void refused_data();
    void refused();
    void earlierAmxxSurvivesARefusal();
    void timeLimit();
    void headerLineAtEachStep_data();
    void headerLineAtEachStep();
    void crashOnAConstantDivision();
    void newCompileStopsTheRunningOne();
    void probe();
    void missingLoader();

private:
    // Compiles with `program` (the copy's compiler unless named) and waits for the result.
    CompileResult compile(PluginCompiler &compiler, const QString &pluginFile,
                          const QString &program = QString());
    QString pluginIn(const QString &folder, const QString &name, const PluginMenuInput &input);

    // Made once in `initTestCase()` and shared by the tests from then on.
    ServerCopy server;
    // Empty when the copy was made; otherwise the text each compiler test hands to QSKIP.
    QString skipReason;
    // Lives as long as the test object, not one test: what a test leaves here is still there for
    // the next, hence the separate folder names.
    QTemporaryDir plugins;
};

namespace
{

// Rows are numbered from 0, each with a name, an access and a command. The callers ask for 10000,
// enough to keep the compiler busy while they time it out or replace it.
PluginMenuInput manyRows(int count)
{
    QList<QStringList> rows;
    for (int row = 0; row < count; ++row)
        rows << QStringList{u"Пункт %1"_s.arg(row), u"ADMIN_KICK"_s, u"say %1"_s.arg(row)};
    return windowDefaults(rows);
}

// Hidden entries and folders are listed as well, so a leftover under any name shows. The sort is
// by character code, which the literal lists in the tests must follow: "menu.amxx" before
// "menu.sma".
QStringList filesIn(const QString &folder)
{
    QStringList files =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    files.sort();
    return files;
}

// For expected names that come from a data row, whose order after sorting is not known when the
// test is written.
QStringList sorted(QStringList files)
{
    files.sort();
    return files;
}

} // namespace

// Only notes the reason and warns. A QSKIP here would skip the whole class, and with it the part
// of `headerLineAtEachStep()` that needs no compiler.
void PluginCompilerTest::initTestCase()
{
    skipReason = server.make();
    if (!skipReason.isEmpty())
        qWarning("the tests of the real compiler are skipped: %s", qPrintable(skipReason));
}

CompileResult PluginCompilerTest::compile(PluginCompiler &compiler, const QString &pluginFile,
                                          const QString &program)
{
    // Connected before the start, so a result given from within `start()` is caught as well.
    QList<CompileResult> results;
    connect(&compiler, &PluginCompiler::finished, this,
            [&results](const CompileResult &result) { results << result; });
    compiler.start(program.isEmpty() ? server.compiler : program, pluginFile);
    if (!QTest::qWaitFor([&] { return !results.isEmpty(); }, 120000))
        qFatal("the compile gave no result in two minutes");
    // The slot holds a reference to the local `results`, and callers may use the same compiler
    // again, as `earlierAmxxSurvivesARefusal()` does: left connected, the second result would be
    // written to a list that is gone.
    compiler.disconnect(this);
    return results.constFirst();
}

// Writes the text the template makes of `input` and returns the file's path. The folder may be
// nested, and a second call with the same names replaces the text in place.
QString PluginCompilerTest::pluginIn(const QString &folder, const QString &name,
                                     const PluginMenuInput &input)
{
    const QString path = plugins.filePath(folder);
    QDir().mkpath(path);
    const QString file = QDir(path).filePath(name);
    writeFile(file, PluginOutputText(input));
    return file;
}

void PluginCompilerTest::compiles_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("amxx");

    QTest::newRow("plain") << u"plain"_s << u"menu.sma"_s << u"menu.amxx"_s;
    QTest::newRow("blanks") << u"my plugins/new one"_s << u"server menu.sma"_s
                            << u"server menu.amxx"_s;
    // Only the last suffix is exchanged, and in any letter case: "my.menu.SMA" gives
    // "my.menu.amxx", the inner dot kept.
    QTest::newRow("dots") << u"v1.2"_s << u"my.menu.SMA"_s << u"my.menu.amxx"_s;
    QTest::newRow("Cyrillic") << u"Мои плагины"_s << u"меню.sma"_s << u"меню.amxx"_s;
    // Outside the Russian and the Western code page both: the Windows compiler gets a copy.
    QTest::newRow("Chinese") << u"插件"_s << u"菜单.sma"_s << u"菜单.amxx"_s;
}

void PluginCompilerTest::compiles()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, amxx);
    const QString pluginFile = pluginIn(folder, name, twoCompilingRows());
    PluginCompiler compiler;
    const CompileResult result = compile(compiler, pluginFile);

    // The compiler's own words are shown on failure, which a plain comparison of the outcomes
    // would not give.
    QVERIFY2(result.outcome == CompileResult::Compiled, qPrintable(result.output + result.failure));
    QCOMPARE(result.amxxFile, QDir(plugins.filePath(folder)).filePath(amxx));
    // The compiler's file is not byte-repeatable; its magic, its "Done." and its size are.
    const QByteArray written = readAll(result.amxxFile);
    QVERIFY(written.startsWith("XXMA"));
    QCOMPARE(result.amxxSize, written.size());
    QVERIFY2(result.output.contains(u"Done."_s), qPrintable(result.output));
    QVERIFY(result.messages.isEmpty());
    // The plugin and its .amxx, nothing else: whatever the compile used on its way must be gone by
    // the time the result comes.
    QCOMPARE(filesIn(plugins.filePath(folder)), sorted({amxx, name}));
}

// Each row spoils one field of a plugin that compiles, and names the field, the menu row counted
// from 0 (-1 for a field outside the rows) and the line of the generated text where the error must
// be placed. A change to the template that moves lines changes the last number.
void PluginCompilerTest::refused_data()
{
    QTest::addColumn<PluginMenuInput>("input");
    QTest::addColumn<PluginField>("field");
    QTest::addColumn<qint32>("row");
    QTest::addColumn<qint32>("line");

    PluginMenuInput defaultAccess = twoCompilingRows();
    defaultAccess.itemAccess[1] = u"Права"_s;
    QTest::newRow("the add strip's default access")
        << defaultAccess << PluginField::ItemAccess << 1 << 18;
    PluginMenuInput unknown = twoCompilingRows();
    unknown.itemAccess[0] = u"ADMIN_KIK"_s;
    QTest::newRow("an unknown flag") << unknown << PluginField::ItemAccess << 0 << 17;
    PluginMenuInput quote = twoCompilingRows();
    quote.menuTitle = u"Меню \"сервера\""_s;
    QTest::newRow("a raw quote in the title") << quote << PluginField::MenuTitle << -1 << 16;
    PluginMenuInput longLine = twoCompilingRows();
    // 4100 characters are too many by themselves, whatever the template puts around them on the
    // line.
    longLine.itemCommands[1] = QString(4100, u'x');
    QTest::newRow("a too-long line") << longLine << PluginField::ItemCommand << 1 << 51;
    PluginMenuInput caret = twoCompilingRows();
    // The caret is the escape character here: at the end of the text it takes the closing quote
    // with it, and the string runs on.
    caret.author = u"Я^"_s;
    QTest::newRow("a trailing caret in the author") << caret << PluginField::Author << -1 << 9;
    PluginMenuInput label = twoCompilingRows();
    label.exitName = u"Вы\"ход"_s;
    QTest::newRow("a raw quote in the exit label") << label << PluginField::ExitName << -1 << 22;
    PluginMenuInput server = twoCompilingRows();
    server.itemCommands[1] = u"amx_say \"hi\""_s;
    // The second row's command is run in another way than the first's, so the template writes it
    // differently; the error must still lead back to the same field.
    server.itemPlaces = {CommandPlace::Player, CommandPlace::AsPlayerOnServer};
    QTest::newRow("a raw quote as the player on the server")
        << server << PluginField::ItemCommand << 1 << 51;
}

void PluginCompilerTest::refused()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    QFETCH(PluginMenuInput, input);
    QFETCH(PluginField, field);
    QFETCH(qint32, row);
    QFETCH(qint32, line);
    // The row's name serves as the folder, so each listing at the end sees one row's files only.
    const QString folder = QString::fromLatin1(QTest::currentDataTag());
    const QString pluginFile = pluginIn(folder, u"menu.sma"_s, input);
    PluginCompiler compiler;
    const CompileResult result = compile(compiler, pluginFile);

    QCOMPARE(result.outcome, CompileResult::Refused);
    QVERIFY(CompilerErrorCount(result.messages) > 0);
    // Only the first message is placed: one slip often draws further errors after it, which need
    // not point at the field.
    const CompilerMessagePlace place =
        PlaceOfCompilerMessage(result.messages.constFirst(), &input, CheckPluginInput(input));
    QCOMPARE(place.fields, QList<PluginField>{field});
    QCOMPARE(place.row, row);
    QCOMPARE(place.line, line);
    QCOMPARE(filesIn(plugins.filePath(folder)), QStringList{u"menu.sma"_s});
}

void PluginCompilerTest::earlierAmxxSurvivesARefusal()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    const QString pluginFile = pluginIn(u"earlier"_s, u"menu.sma"_s, twoCompilingRows());
    PluginCompiler compiler;
    const CompileResult good = compile(compiler, pluginFile);
    QCOMPARE(good.outcome, CompileResult::Compiled);
    const QByteArray earlier = readAll(good.amxxFile);

    PluginMenuInput refused = twoCompilingRows();
    refused.itemAccess[0] = u"Права"_s;
    // The same folder and name as before, so `pluginFile` now holds the refused text while the
    // good .amxx still lies beside it.
    pluginIn(u"earlier"_s, u"menu.sma"_s, refused);
    QCOMPARE(compile(compiler, pluginFile).outcome, CompileResult::Refused);
    QCOMPARE(readAll(good.amxxFile), earlier);
    QCOMPARE(filesIn(plugins.filePath(u"earlier"_s)), (QStringList{u"menu.amxx"_s, u"menu.sma"_s}));
}

// Some inputs keep the compiler busy for ever; a large plugin under a short limit stands in
// for them here.
void PluginCompilerTest::timeLimit()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    const QString pluginFile = pluginIn(u"slow"_s, u"menu.sma"_s, manyRows(10000));
    writeFile(PluginCompiler::AmxxFileName(pluginFile), "earlier");
    PluginCompiler compiler;
    compiler.setTimeLimit(std::chrono::milliseconds(200));
    const CompileResult result = compile(compiler, pluginFile);

    QCOMPARE(result.outcome, CompileResult::TimedOut);
    QVERIFY2(result.failure.contains(u"остановлен"_s), qPrintable(result.failure));
    QCOMPARE(readAll(result.amxxFile), "earlier"_ba);
    QCOMPARE(filesIn(plugins.filePath(u"slow"_s)), (QStringList{u"menu.amxx"_s, u"menu.sma"_s}));
}

// register_plugin(PLUGIN, VERSION, AUTHOR) takes the three texts one at a time: a short version and
// author make the line shorter again, but a line one byte too long on the way and the compiler
// never finishes. The checks say what the compiler does, at each step.
void PluginCompilerTest::headerLineAtEachStep_data()
{
    QTest::addColumn<int>("name");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("author");
    QTest::addColumn<bool>("compiles");
    // register_plugin("…", VERSION, AUTHOR): 36 bytes and the name; then 31 and the two.
    QTest::newRow("the name's step fits") << 4057 << 0 << 0 << true;
    // 36 + 4057 = 4093 bytes is the longest line that passes; this row makes 4094.
    QTest::newRow("the name's step one byte over") << 4058 << 0 << 0 << false;
    QTest::newRow("the version's step fits") << 0 << 4062 << 0 << true;
    // The same limit one step later: 31 + 4062 = 4093 passes, 31 + 4063 = 4094 does not. With an
    // empty name the first step is far from it.
    QTest::newRow("the version's step one byte over") << 0 << 4063 << 0 << false;
    // register_plugin("…", "…", "…"): 27 bytes and the three.
    QTest::newRow("the last step fits") << 1500 << 1500 << 1066 << true;
}

void PluginCompilerTest::headerLineAtEachStep()
{
    QFETCH(int, name);
    QFETCH(int, version);
    QFETCH(int, author);
    QFETCH(bool, compiles);
    PluginMenuInput input = twoCompilingRows();
    input.pluginName = QString(name, u'n');
    input.version = QString(version, u'v');
    input.author = QString(author, u'a');
    // Compared before the skip, so the checks' own verdict is tested on machines without the
    // compiler too.
    QCOMPARE(!PluginIsRefused(CheckPluginInput(input)), compiles);
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    const QString pluginFile = pluginIn(u"header"_s, u"menu.sma"_s, input);
    PluginCompiler compiler;
    // The rows that do not compile run until this limit, so each of them costs the full five
    // seconds.
    compiler.setTimeLimit(std::chrono::seconds(5));
    const CompileResult result = compile(compiler, pluginFile);
    QCOMPARE(result.outcome, compiles ? CompileResult::Compiled : CompileResult::TimedOut);
}

// The compiler dies on a signal, printing nothing: that is said, and no earlier file is touched.
void PluginCompilerTest::crashOnAConstantDivision()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    PluginMenuInput input = twoCompilingRows();
    // A valid expression in form, so it reaches the compiler's arithmetic instead of ending in an
    // ordinary error message.
    input.itemAccess[1] = u"ADMIN_KICK / 0"_s;
    const QString pluginFile = pluginIn(u"crash"_s, u"menu.sma"_s, input);
    writeFile(PluginCompiler::AmxxFileName(pluginFile), "earlier");
    PluginCompiler compiler;
    const CompileResult result = compile(compiler, pluginFile);

    QCOMPARE(result.outcome, CompileResult::Crashed);
    QVERIFY(result.messages.isEmpty());
    QVERIFY2(result.failure.contains(u"аварийно завершился на этом плагине"_s),
             qPrintable(result.failure));
    QCOMPARE(readAll(result.amxxFile), "earlier"_ba);
    // Under Wine a crash debugger holds the compiler's files for a while after it ended.
    QTRY_COMPARE_WITH_TIMEOUT(filesIn(plugins.filePath(u"crash"_s)),
                              (QStringList{u"menu.amxx"_s, u"menu.sma"_s}), 30000);
}

void PluginCompilerTest::newCompileStopsTheRunningOne()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    const QString slow = pluginIn(u"stopped"_s, u"slow.sma"_s, manyRows(10000));
    const QString quick = pluginIn(u"stopped"_s, u"quick.sma"_s, twoCompilingRows());
    // Declared outside the block: it must outlive the compiler, whose end is part of the test.
    QList<CompileResult> results;
    {
        PluginCompiler compiler;
        connect(&compiler, &PluginCompiler::finished, this,
                [&results](const CompileResult &result) { results << result; });
        compiler.start(server.compiler, slow);
        QVERIFY(compiler.isRunning());
        compiler.start(server.compiler, quick);
        QVERIFY(QTest::qWaitFor([&] { return !results.isEmpty(); }, 120000));
        // The stopped compile reports nothing, not even that it was stopped; the one result
        // belongs to the second file.
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.first().pluginFile, quick);
        QCOMPARE(results.first().outcome, CompileResult::Compiled);

        // Going away stops a compile too, and leaves nothing behind.
        compiler.start(server.compiler, slow);
    }
    // Gives the event loop time to deliver a late result, if the destroyed compiler had left one
    // on its way.
    QTest::qWait(50);
    QCOMPARE(results.size(), 1);
    QCOMPARE(filesIn(plugins.filePath(u"stopped"_s)),
             (QStringList{u"quick.amxx"_s, u"quick.sma"_s, u"slow.sma"_s}));
}

void PluginCompilerTest::probe()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    const QString notACompiler = plugins.filePath(u"notes.txt"_s);
    // The text names the compiler, so a look at the file's contents would be misled; it has to be
    // run to tell. The execute permission set next keeps it from being turned down for lack of
    // that alone.
    writeFile(notACompiler, "AMX Mod X Compiler, said a note\n");
    QFile::setPermissions(notACompiler, QFile::permissions(notACompiler) | QFile::ExeOwner);
    for (const auto &[program, isCompiler] :
         {std::pair{server.compiler, true}, std::pair{notACompiler, false}}) {
        CompilerProbe probe;
        QString said = u"no answer"_s;
        bool answered = false;
        connect(&probe, &CompilerProbe::finished, this,
                [&](const QString &, const QString &failure) {
                    said = failure;
                    answered = true;
                });
        probe.start(program);
        QVERIFY(QTest::qWaitFor([&] { return answered; }, 60000));
        // An empty failure is the probe's yes.
        QCOMPARE(said.isEmpty(), isCompiler);
        if (!isCompiler)
            QVERIFY2(said.contains(QDir::toNativeSeparators(program)), qPrintable(said));
    }
}

// The Linux compiler is a 32-bit program; without the 32-bit C library its loader is missing.
// A copy that names a loader nobody has stands in for such a system.
void PluginCompilerTest::missingLoader()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    QByteArray program = readAll(server.compiler);
    const QByteArray loader = "/lib/ld-linux.so.2";
    // The literal is split because "E" is a hex digit: joined, the escape would read on as \x7fE.
    if (!program.startsWith("\x7f"
                            "ELF") ||
        !program.contains(loader))
        QSKIP("the compiler here is no Linux program");
    // An equal length keeps every offset inside the program file true; a longer or shorter name
    // would shift all that follows and break it in another way.
    program.replace(loader, "/lib/ld-absnt.so.2"); // of the same length
    const QString copy = QFileInfo(server.compiler).dir().filePath(u"amxxpc-noloader"_s);
    writeFile(copy, program);
    // The newly written file has no execute permission of its own, and without it the start would
    // fail for that reason, not for the loader.
    QFile::setPermissions(copy, QFile::permissions(server.compiler));

    PluginCompiler compiler;
    const CompileResult result =
        compile(compiler, pluginIn(u"noloader"_s, u"menu.sma"_s, twoCompilingRows()), copy);
    // The system refuses the start as if the file itself did not exist, though it does; the
    // failure text must name the package that brings the loader.
    QCOMPARE(result.outcome, CompileResult::Failed);
    QVERIFY2(result.failure.contains(u"libc6-i386"_s), qPrintable(result.failure));
    QCOMPARE(filesIn(plugins.filePath(u"noloader"_s)), QStringList{u"menu.sma"_s});
}

QTEST_GUILESS_MAIN(PluginCompilerTest)
#include "tst_plugincompiler.moc"

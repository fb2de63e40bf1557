// SPDX-License-Identifier: GPL-3.0-or-later
// The table the build makes the access checks' names from is what the platform's include files
// declare: read out of them again, it is the same to the byte, and its constants' values are the
// compiler's.
#include "IncludeTable.h"

#include "ServerCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// The table is a resource inside the test program, so one that will not open means a broken build,
// and qFatal ends the whole run instead of letting both tests work on an empty text.
QString committedTable()
{
    QFile table(QStringLiteral(":/include-names.txt"));
    if (!table.open(QIODevice::ReadOnly))
        qFatal("the table is not in the test program");
    return QString::fromUtf8(table.readAll());
}

} // namespace

class TestIncludeTable : public QObject
{
    Q_OBJECT

private slots:
    void tableIsTheIncludeFiles();
    void valuesAreTheCompilers();
};

void TestIncludeTable::tableIsTheIncludeFiles()
{
    const QString include = QStringLiteral(ZOLVYR_AMXMODX_DIR "/addons/amxmodx/scripting/include");
    // One file stands for the whole folder. QSKIP also returns from the test, so the table is not
    // made again from a folder that is not there.
    if (!QFileInfo(include + QStringLiteral("/amxmodx.inc")).isFile())
        QSKIP(
            qPrintable(QStringLiteral("the platform's include files are not at %1").arg(include)));
    const QString committed = committedTable();
    const QString made = IncludeTableText(include);
    if (made != committed) {
        const QStringList a = committed.split(u'\n'), b = made.split(u'\n');
        qsizetype line = 0;
        // Stops at the first difference or at the end of the shorter text. Past an end, value()
        // yields an empty string, so a table that is only cut short is reported too.
        while (line < a.size() && line < b.size() && a[line] == b[line])
            ++line;
        QFAIL(qPrintable(QStringLiteral("generator/include-names.txt differs from the include "
                                        "files at line %1: \"%2\", made again: \"%3\"")
                             .arg(line + 1)
                             .arg(a.value(line), b.value(line))));
    }
}

// One plugin asserts every value (#assert stops the compile where one is false).
void TestIncludeTable::valuesAreTheCompilers()
{
    ServerCopy server;
    REQUIRE_SERVER_COPY(server);
    QStringList names;
    QByteArray plugin = "#include <amxmodx>\n";
    for (const QString &line : committedTable().split(u'\n')) {
        const QStringList words = line.split(u' ');
        if (words.size() == 3 && words[0] == u"value") {
            names << words[1];
            // The "_:" takes the constant's tag off, so that a tagged constant compares with a
            // plain number: "value ADMIN_KICK 4" would become "#assert _:ADMIN_KICK == 4".
            plugin += "#assert _:" + words[1].toLatin1() + " == " + words[2].toLatin1() + "\n";
        }
    }
    // Without a lower bound, a table whose lines no longer split into three words would give a
    // plugin with no asserts, and that compiles.
    QVERIFY(names.size() > 500);
    plugin += "public plugin_init() {}\n";
    QTemporaryDir folder;
    const QString sma = folder.filePath(QStringLiteral("values.sma"));
    QFile out(sma);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(plugin) == plugin.size());
    // Closing flushes the text to disk before the compiler, another process, reads it.
    out.close();

    QProcess compiler;
    compiler.setWorkingDirectory(QFileInfo(server.compiler).path());
    compiler.setStandardInputFile(QProcess::nullDevice());
    compiler.start(server.compiler,
                   {sma, QStringLiteral("-o") + folder.filePath(QStringLiteral("values.amxx"))});
    QVERIFY(compiler.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(compiler.readAll());
    QVERIFY2(compiler.exitStatus() == QProcess::NormalExit && compiler.exitCode() == 0,
             qPrintable(output));
}

QTEST_GUILESS_MAIN(TestIncludeTable)
#include "tst_includetable.moc"

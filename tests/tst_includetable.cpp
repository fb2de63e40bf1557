// SPDX-License-Identifier: GPL-3.0-or-later
// The table the build makes the access checks' names from is what the platform's include files
// declare: read out of them again, it is the same to the byte.
#include "IncludeTable.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

class TestIncludeTable : public QObject
{
    Q_OBJECT

private slots:
    void tableIsTheIncludeFiles();
};

void TestIncludeTable::tableIsTheIncludeFiles()
{
    const QString include = QStringLiteral(ZOLVYR_AMXMODX_DIR "/addons/amxmodx/scripting/include");
    if (!QFileInfo(include + QStringLiteral("/amxmodx.inc")).isFile())
        QSKIP(
            qPrintable(QStringLiteral("the platform's include files are not at %1").arg(include)));
    QFile table(QStringLiteral(":/include-names.txt"));
    QVERIFY(table.open(QIODevice::ReadOnly));
    const QString committed = QString::fromUtf8(table.readAll());
    const QString made = IncludeTableText(include);
    if (made != committed) {
        const QStringList a = committed.split(u'\n'), b = made.split(u'\n');
        qsizetype line = 0;
        while (line < a.size() && line < b.size() && a[line] == b[line])
            ++line;
        QFAIL(qPrintable(QStringLiteral("generator/include-names.txt differs from the include "
                                        "files at line %1: \"%2\", made again: \"%3\"")
                             .arg(line + 1)
                             .arg(a.value(line), b.value(line))));
    }
}

QTEST_GUILESS_MAIN(TestIncludeTable)
#include "tst_includetable.moc"

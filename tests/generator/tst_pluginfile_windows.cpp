// SPDX-License-Identifier: GPL-3.0-or-later
// Saving as Windows users meet it: files the system will not let be written and names it reads as
// something other than a plain file, each refused in the system's own words before anything is
// written, and a save killed part-way, as the task manager or a power cut ends a program. An
// earlier file stays as it was.
#include "FileHelpers.h"
#include "SaveHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <windows.h>

using namespace Qt::StringLiterals;

namespace
{

const char SaveChild[] = "--save-child";
constexpr qsizetype KilledSize = 16 << 20;

} // namespace

class PluginFileWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void refusesWhatWindowsRefuses_data();
    void refusesWhatWindowsRefuses();
    void killedSaveLeavesOldOrNew();

private:
    std::unique_ptr<QTemporaryDir> folder;
    QString path(const QString &name) const { return folder->filePath(name); }
};

void PluginFileWindowsTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
}

void PluginFileWindowsTest::refusesWhatWindowsRefuses_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("hold"); // a file another program holds open, shared with nobody
    QTest::addColumn<quint32>("error");
    QTest::newRow("read-only file")
        << u"readonly"_s << u"readonly.sma"_s << QString() << quint32(ERROR_ACCESS_DENIED);
    // No 8-bit code page holds these three scripts at once.
    QTest::newRow("read-only file, folder named in three scripts")
        << u"Плагины Ωμέγα 插件/readonly"_s << u"Плагины Ωμέγα 插件/readonly.sma"_s << QString()
        << quint32(ERROR_ACCESS_DENIED);
    QTest::newRow("held open without sharing")
        << u"earlier"_s << u"earlier.sma"_s << u"earlier.sma"_s << quint32(ERROR_SHARING_VIOLATION);
    QTest::newRow("held open, chosen with .sma")
        << u"earlier.sma"_s << u"earlier.sma"_s << u"earlier.sma"_s
        << quint32(ERROR_SHARING_VIOLATION);
    for (const QString &device : {u"CON"_s, u"nul"_s, u"COM1"_s, u"lpt1"_s, u"AUX"_s})
        QTest::addRow("device %s", qPrintable(device))
            << device << device + u".sma"_s << QString() << quint32(ERROR_INVALID_NAME);
    QTest::newRow("stream of a file")
        << u"earlier.sma:p"_s << u"earlier.sma:p.sma"_s << QString() << quint32(ERROR_INVALID_NAME);
    for (const QString &name : {u"a<b"_s, u"a>b"_s, u"a|b"_s, u"a?b"_s, u"a*b"_s, u"a\"b"_s})
        QTest::addRow("name %s", qPrintable(name))
            << name << name + u".sma"_s << QString() << quint32(ERROR_INVALID_NAME);
}

void PluginFileWindowsTest::refusesWhatWindowsRefuses()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QString, hold);
    QFETCH(quint32, error);
    writeFile(path(u"earlier.sma"_s), "earlier");
    writeFile(path(u"readonly.sma"_s), "read-only", QFile::ReadOwner);
    const QString scripts = u"Плагины Ωμέγα 插件"_s;
    QVERIFY(QDir(folder->path()).mkdir(scripts));
    writeFile(path(scripts + u"/readonly.sma"_s), "read-only", QFile::ReadOwner);
    const QStringList before = entries(folder->path());

    HANDLE held = INVALID_HANDLE_VALUE;
    if (!hold.isEmpty()) {
        held = CreateFileW(
            reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path(hold)).utf16()),
            GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
            nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
    }
    const QString message = saveMessage(path(chosen), "new");
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);

    QCOMPARE(message, cannotCreate(path(written), systemText(error)));
    QCOMPARE(entries(folder->path()), before);
    QCOMPARE(readAll(path(u"earlier.sma"_s)), QByteArray("earlier"));
    for (const QString &readOnly : {u"readonly.sma"_s, scripts + u"/readonly.sma"_s}) {
        QCOMPARE(readAll(path(readOnly)), QByteArray("read-only"));
        QFile::setPermissions(path(readOnly), QFile::ReadOwner | QFile::WriteOwner);
    }
}

// A save killed at any moment leaves the earlier or the new content whole. Windows has no fork:
// each save runs in a child process of this very program, which is then ended as the task
// manager ends one.
void PluginFileWindowsTest::killedSaveLeavesOldOrNew()
{
    const QByteArray earlier(KilledSize, 'o'), newer(KilledSize, 'n');
    const QString file = path(u"p.sma"_s);
    const auto startSave = [&](QProcess &child) {
        child.start(QCoreApplication::applicationFilePath(), {QLatin1StringView(SaveChild), file});
        const bool started = child.waitForStarted(30'000);
        if (!started)
            qWarning("the child did not start: %s", qPrintable(child.errorString()));
        return started;
    };
    writeFile(file, earlier);
    QElapsedTimer clock;
    clock.start();
    {
        QProcess child;
        QVERIFY(startSave(child));
        QVERIFY(child.waitForFinished(60'000));
        QCOMPARE(child.exitCode(), 0);
    }
    QCOMPARE(readAll(file), newer);
    qint64 killWithin = std::max<qint64>(clock.elapsed(), 1); // milliseconds

    killSavesAtRandom(file, earlier, newer, killWithin, [&](qint64 delay) {
        QProcess child;
        QVERIFY(startSave(child));
        QThread::msleep(delay);
        child.kill();
        QVERIFY(child.waitForFinished(30'000));
    });
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (const QStringList arguments = app.arguments();
        arguments.size() == 3 && arguments[1] == QLatin1StringView(SaveChild)) {
        SavePluginFile(arguments[2], QByteArray(KilledSize, 'n'));
        return 0;
    }
    PluginFileWindowsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_pluginfile_windows.moc"

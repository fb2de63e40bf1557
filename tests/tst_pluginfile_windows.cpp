// Saving as Windows users meet it: files the system will not let be written and names it reads as
// something other than a plain file. Each is refused in the system's own words, before anything
// is written, and an earlier file stays as it was.
#include "FileHelpers.h"
#include "SaveMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

using namespace Qt::StringLiterals;

// Qt Test calls init() before each data row, so no row sees files left by another.
class PluginFileWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void refusesWhatWindowsRefuses_data();
    void refusesWhatWindowsRefuses();

private:
    std::unique_ptr<QTemporaryDir> folder;
    QString path(const QString &name) const { return folder->filePath(name); }
};

void PluginFileWindowsTest::init()
{
    // Assigning destroys the previous row's folder, which removes it from disk.
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
}

void PluginFileWindowsTest::refusesWhatWindowsRefuses_data()
{
    QTest::addColumn<QString>("chosen");
    // The name the message must quote: "earlier" becomes "earlier.sma", while "earlier.sma" gains
    // no second suffix.
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("hold"); // a file another program holds open, shared with nobody
    QTest::addColumn<quint32>("error");
    QTest::newRow("read-only file")
        << u"readonly"_s << u"readonly.sma"_s << QString() << quint32(ERROR_ACCESS_DENIED);
    QTest::newRow("held open without sharing")
        << u"earlier"_s << u"earlier.sma"_s << u"earlier.sma"_s << quint32(ERROR_SHARING_VIOLATION);
    QTest::newRow("held open, chosen with .sma")
        << u"earlier.sma"_s << u"earlier.sma"_s << u"earlier.sma"_s
        << quint32(ERROR_SHARING_VIOLATION);
    for (const QString &device : {u"CON"_s, u"nul"_s, u"COM1"_s, u"lpt1"_s, u"AUX"_s})
        QTest::addRow("device %s", qPrintable(device))
            << device << device + u".sma"_s << QString() << quint32(ERROR_INVALID_NAME);
    // On NTFS the colon names a stream inside earlier.sma. Writing one would change neither the
    // folder's entries nor the file's main content, so here the message is the telling check.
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
    // Taken after both files exist and before the save, so a stray temporary file shows up as a
    // difference.
    const QStringList before = entries(folder->path());

    HANDLE held = INVALID_HANDLE_VALUE;
    if (!hold.isEmpty()) {
        // Share mode 0 makes other opens fail with a sharing violation while this handle lives.
        // OPEN_EXISTING relies on the file written above.
        held = CreateFileW(
            reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path(hold)).utf16()),
            GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
            nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
    }
    const QString message = saveMessage(path(chosen), "new");
    // Closed before the comparisons: a failing QCOMPARE returns at once and would leave the handle
    // open, and earlier.sma could not be read back while it is held.
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);

    QCOMPARE(message, cannotCreate(path(written), systemText(error)));
    QCOMPARE(entries(folder->path()), before);
    QCOMPARE(readAll(path(u"earlier.sma"_s)), QByteArray("earlier"));
    QCOMPARE(readAll(path(u"readonly.sma"_s)), QByteArray("read-only"));
    // Windows does not delete a file marked read-only, so it is made writable before the temporary
    // folder is removed.
    QFile::setPermissions(path(u"readonly.sma"_s), QFile::ReadOwner | QFile::WriteOwner);
}

QTEST_GUILESS_MAIN(PluginFileWindowsTest)
#include "tst_pluginfile_windows.moc"

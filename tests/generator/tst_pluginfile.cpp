// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a plugin file on every system: the name, the bytes, replacing, and the names that no
// file can be created under, each refused in the system's own words.
#include "FileHelpers.h"
#include "SaveHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Puts names and contents through a save, then compares the returned message, the bytes on disk
// and the folder's listing. An empty message stands for success; a refusal must match the text
// built from the written path and the system's reason. Qt Test calls init() before each data row,
// so a listing shows only what that row created, and a stray temporary file would fail the
// comparison.
class PluginFileTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void fileName_data();
    void fileName();
    void bytesUnchanged_data();
    void bytesUnchanged();
    void replacesEarlierFile();
    void refusesWhatCannotBeCreated_data();
    void refusesWhatCannotBeCreated();

private:
    // Assigning a new folder in init() destroys the previous QTemporaryDir, which removes that
    // folder and its contents from disk.
    std::unique_ptr<QTemporaryDir> folder;
    QString path(const QString &name) const { return folder->filePath(name); }
};

void PluginFileTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
}

void PluginFileTest::fileName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << u"a"_s << u"a.sma"_s;
    QTest::newRow("already .sma") << u"a.sma"_s << u"a.sma"_s;
    // The extension is recognised in any letter case and kept as typed, so no second one is added.
    QTest::newRow("upper case .SMA") << u"a.SMA"_s << u"a.SMA"_s;
    QTest::newRow("mixed case .Sma") << u"a.Sma"_s << u"a.Sma"_s;
    QTest::newRow("other extension") << u"a.txt"_s << u"a.txt.sma"_s;
    // Only the end of the name counts: "a.sma.bak" ends in ".bak" and still gets ".sma" appended.
    QTest::newRow(".sma inside the name") << u"a.sma.bak"_s << u"a.sma.bak.sma"_s;
    QTest::newRow("Cyrillic and blanks") << u"Мой плагин "_s << u"Мой плагин .sma"_s;
}

void PluginFileTest::fileName()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(PluginFileName(chosen), written);
    QCOMPARE(saveMessage(path(chosen), "x"), QString());
    QCOMPARE(entries(folder->path()), QStringList{written});
    QCOMPARE(readAll(path(written)), QByteArray("x"));
}

void PluginFileTest::bytesUnchanged_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    // A file opened in text mode on Windows would turn each LF into CR LF, so this row fails
    // unless the bytes are written untranslated.
    QTest::newRow("CR LF, lone CR and LF") << QByteArray("a\r\nb\rc\nd\r\n\r\n");
    // The explicit length is needed because the constructor would otherwise stop at the first NUL
    // and test only "a".
    QTest::newRow("NUL bytes") << QByteArray("a\0b\0", 4);
    QTest::newRow("UTF-8 without BOM") << QByteArray("\xD0\x96\xE2\x80\x9E");
    // FF and FE never occur in valid UTF-8, so a detour through QString would replace them and
    // change the content.
    QTest::newRow("not UTF-8 at all") << QByteArray("\xFF\xFE\xC0\x80");
    QTest::newRow("large") << QByteArray(3'000'000, 'q');
}

void PluginFileTest::bytesUnchanged()
{
    QFETCH(QByteArray, content);
    QCOMPARE(saveMessage(path(u"p"_s), content), QString());
    QCOMPARE(readAll(path(u"p.sma"_s)), content);
    QCOMPARE(entries(folder->path()), QStringList{u"p.sma"_s});
}

void PluginFileTest::replacesEarlierFile()
{
    // Far longer than either new content, so a save that overwrote in place without truncating
    // would leave a tail of 'o' after "second".
    writeFile(path(u"p.sma"_s), QByteArray(10'000, 'o'));
    QCOMPARE(saveMessage(path(u"p"_s), "first"), QString());
    QCOMPARE(saveMessage(path(u"p.sma"_s), "second"), QString());
    QCOMPARE(readAll(path(u"p.sma"_s)), QByteArray("second"));
    QCOMPARE(entries(folder->path()), QStringList{u"p.sma"_s});
}

void PluginFileTest::refusesWhatCannotBeCreated_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("reason");
    // Over the 255 characters that common file systems allow for one name, even before ".sma" is
    // added.
    const QString longName(300, u'n');
#ifdef Q_OS_WIN
    QTest::newRow("missing folder")
        << u"missing/p"_s << u"missing/p.sma"_s << systemText(ERROR_PATH_NOT_FOUND);
    QTest::newRow("folder that is a file")
        << u"file/p"_s << u"file/p.sma"_s << systemText(ERROR_PATH_NOT_FOUND);
    // The chosen "folder" becomes "folder.sma", which the test body creates as a directory, so the
    // clash appears only after the extension is added.
    QTest::newRow("target that is a folder")
        << u"folder"_s << u"folder.sma"_s << systemText(ERROR_ACCESS_DENIED);
    // Windows finds the name invalid; Wine, which stores it on Linux, finds no such file.
    QTest::newRow("name too long")
        << longName << longName + u".sma"_s
        << (isWine() ? systemText(ERROR_FILE_NOT_FOUND) : systemText(ERROR_INVALID_NAME));
#else
    QTest::newRow("missing folder")
        << u"missing/p"_s << u"missing/p.sma"_s << u"No such file or directory"_s;
    QTest::newRow("folder that is a file")
        << u"file/p"_s << u"file/p.sma"_s << u"Not a directory"_s;
    QTest::newRow("target that is a folder")
        << u"folder"_s << u"folder.sma"_s << u"Is a directory"_s;
    QTest::newRow("name too long") << longName << longName + u".sma"_s << u"File name too long"_s;
#endif
}

void PluginFileTest::refusesWhatCannotBeCreated()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(QString, reason);
    writeFile(path(u"file"_s), "a file");
    writeFile(path(u"earlier.sma"_s), "earlier");
    QVERIFY(QDir(folder->path()).mkdir(u"folder.sma"_s));
    // Taken after the fixtures are in place, so that equality after the save proves the refusal
    // neither added nor removed an entry.
    const QStringList before = entries(folder->path());

    // The message has to name the path with its extension, the one actually tried, and not the
    // name that was chosen.
    QCOMPARE(saveMessage(path(chosen), "new"), cannotCreate(path(written), reason));
    QCOMPARE(entries(folder->path()), before);
    QCOMPARE(readAll(path(u"earlier.sma"_s)), QByteArray("earlier"));
}

QTEST_GUILESS_MAIN(PluginFileTest)
#include "tst_pluginfile.moc"

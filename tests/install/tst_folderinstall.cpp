// SPDX-License-Identifier: GPL-3.0-or-later
// Installing a compiled plugin into a server folder: plugins.ini edited byte for byte but for the
// plugin's one line, and the two files written plugin first.

#include "FolderInstall.h"
#include "PluginError.h"

#include "FileHelpers.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks how a compiled plugin gets into a server folder, first as a pure edit of bytes and then
// on disk. The table test gives PluginsIniWithPlugin the contents of a plugins.ini and compares
// both the kind of change and the new bytes. The other tests build a folder under scratch, get a
// plan from PlanInstall, hand it to CarryOutInstall and read the files back. The plan tells what
// would change before anything is written, and the flag passed with it decides whether a commented
// line is put back in use. Failures come as PluginError, whose message is checked.
Q_DECLARE_METATYPE(PluginsIniEdit::Change)

class FolderInstallTest : public QObject
{
    Q_OBJECT

private slots:
    void pluginsIni_data();
    void pluginsIni();
    void installIntoStockServer();
    void commentedLine();
    void keepsPermissions();
    void notAServerFolder();
    void pluginNotWritten();

private:
    // A server folder with plugins/ and configs/plugins.ini holding `ini`.
    QString serverFolder(const QByteArray &ini);
    // Writes the file to install and returns its path. The path is the same each time, so a later
    // call replaces the earlier bytes.
    QString compiled(const QByteArray &bytes);

    // Holds the folders of all tests and is deleted with the test object.
    QTemporaryDir scratch;
};

void FolderInstallTest::pluginsIni_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<PluginsIniEdit::Change>("change");
    QTest::addColumn<QByteArray>("expected");
    using E = PluginsIniEdit;

    // The new line takes the line end the file already uses, LF here and CR LF in the next row.
    QTest::newRow("LF") << "; Basic\nadmin.amxx\t\t; admin base\n"_ba << false << E::Added
                        << "; Basic\nadmin.amxx\t\t; admin base\nmenu.amxx\n"_ba;
    QTest::newRow("CR LF") << "admin.amxx\r\n; Basic\r\n"_ba << false << E::Added
                           << "admin.amxx\r\n; Basic\r\nmenu.amxx\r\n"_ba;
    // The unfinished last line is ended first; otherwise the two names would run together as
    // "stats.amxxmenu.amxx".
    QTest::newRow("last line without its end") << "admin.amxx\r\nstats.amxx"_ba << false << E::Added
                                               << "admin.amxx\r\nstats.amxx\r\nmenu.amxx\r\n"_ba;
    // With no line end to copy, LF is used.
    QTest::newRow("one line without an end")
        << "admin.amxx"_ba << false << E::Added << "admin.amxx\nmenu.amxx\n"_ba;
    QTest::newRow("empty") << ""_ba << false << E::Added << "menu.amxx\n"_ba;
    // These bytes are not valid UTF-8, so decoding the file and encoding it again would change
    // them.
    QTest::newRow("bytes of another code page kept")
        << "; \xcf\xeb\xe0\xe3\xe8\xed\xfb\r\n"_ba << false << E::Added
        << "; \xcf\xeb\xe0\xe3\xe8\xed\xfb\r\nmenu.amxx\r\n"_ba;
    QTest::newRow("listed, with debug")
        << "menu.amxx debug\n"_ba << false << E::AlreadyListed << "menu.amxx debug\n"_ba;
    // The file stays as it is, even its last line without an end: nothing is tidied when the
    // plugin is listed already.
    QTest::newRow("listed after blanks, with a comment")
        << "a.amxx\n \tmenu.amxx\t; mine\nb.amxx"_ba << false << E::AlreadyListed
        << "a.amxx\n \tmenu.amxx\t; mine\nb.amxx"_ba;
    QTest::newRow("listed with a semicolon right after the name")
        << "menu.amxx;mine\n"_ba << false << E::AlreadyListed << "menu.amxx;mine\n"_ba;
    QTest::newRow("another case, where names differ in case")
        << "MENU.amxx\n"_ba << false << E::Added << "MENU.amxx\nmenu.amxx\n"_ba;
    QTest::newRow("another case, where they do not")
        << "MENU.AMXX\n"_ba << true << E::AlreadyListed << "MENU.AMXX\n"_ba;
    // The whole name has to match: neither "menu.amxxx" nor "my_menu.amxx" counts as menu.amxx.
    QTest::newRow("a longer name that starts the same")
        << "menu.amxxx\nmy_menu.amxx\n"_ba << false << E::Added
        << "menu.amxxx\nmy_menu.amxx\nmenu.amxx\n"_ba;
    QTest::newRow("commented") << "a.amxx\n;menu.amxx\nb.amxx\n"_ba << false << E::Commented
                               << "a.amxx\nmenu.amxx\nb.amxx\n"_ba;
    // The semicolon and the blank after it are removed, while the debug option, the later remark
    // and the line end stay.
    QTest::newRow("commented with a blank, debug and a remark")
        << "; menu.amxx debug ; old\r\n"_ba << false << E::Commented
        << "menu.amxx debug ; old\r\n"_ba;
    // A line in use wins over a commented one, even when the commented one comes first;
    // uncommenting it would list the plugin twice.
    QTest::newRow("commented and also listed") << ";menu.amxx\nmenu.amxx\n"_ba << false
                                               << E::AlreadyListed << ";menu.amxx\nmenu.amxx\n"_ba;
    // A comment counts as the plugin's line only if the name comes first in it. Here "see" does,
    // so a new line is added.
    QTest::newRow("a remark that only mentions it")
        << "; see menu.amxx\n"_ba << false << E::Added << "; see menu.amxx\nmenu.amxx\n"_ba;
}

void FolderInstallTest::pluginsIni()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, caseInsensitive);
    QFETCH(PluginsIniEdit::Change, change);
    QFETCH(QByteArray, expected);
    const PluginsIniEdit edit = PluginsIniWithPlugin(
        ini, u"menu.amxx"_s, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    QCOMPARE(edit.change, change);
    QCOMPARE(edit.bytes, expected);
}

QString FolderInstallTest::serverFolder(const QByteArray &ini)
{
    // The counter gives each call a folder of its own, server1, server2 and so on, so no test sees
    // files another one installed.
    static int made = 0;
    const QString folder = scratch.filePath(u"server%1/addons/amxmodx"_s.arg(++made));
    QDir().mkpath(folder + u"/plugins"_s);
    QDir().mkpath(folder + u"/configs"_s);
    writeFile(folder + u"/configs/plugins.ini"_s, ini);
    return folder;
}

QString FolderInstallTest::compiled(const QByteArray &bytes)
{
    const QString file = scratch.filePath(u"menu.amxx"_s);
    writeFile(file, bytes);
    return file;
}

void FolderInstallTest::installIntoStockServer()
{
    const QString stockIni =
        QStringLiteral(ZOLVYR_AMXMODX_DIR "/addons/amxmodx/configs/plugins.ini");
    if (!QFile::exists(stockIni))
        QSKIP(qPrintable(u"the platform's plugins.ini is not at "_s + stockIni));
    const QByteArray stock = readAll(stockIni);
    const QString folder = serverFolder(stock);
    const QString ini = folder + u"/configs/plugins.ini"_s;
    const QString installed = folder + u"/plugins/menu.amxx"_s;

    InstallPlan plan = PlanInstall(compiled("XXMA first"), folder);
    QCOMPARE(plan.ini.change, PluginsIniEdit::Added);
    QVERIFY(!plan.replacesOtherPlugin);
    CarryOutInstall(plan, false);
    QCOMPARE(readAll(installed), "XXMA first"_ba);
    // Expects the stock file to end in LF and not to mention menu.amxx, not even in a comment.
    QCOMPARE(readAll(ini), stock + "menu.amxx\n");

    // A second install of the same bytes adds nothing and asks nothing.
    plan = PlanInstall(compiled("XXMA first"), folder);
    QCOMPARE(plan.ini.change, PluginsIniEdit::AlreadyListed);
    QVERIFY(!plan.replacesOtherPlugin);
    CarryOutInstall(plan, false);
    QCOMPARE(readAll(ini), stock + "menu.amxx\n");

    plan = PlanInstall(compiled("XXMA second"), folder);
    // A plugin of the same name is there, but its bytes differ. The identical bytes of the second
    // install did not set this.
    QVERIFY(plan.replacesOtherPlugin);
    CarryOutInstall(plan, false);
    QCOMPARE(readAll(installed), "XXMA second"_ba);
    QCOMPARE(readAll(ini), stock + "menu.amxx\n");
    // Nothing but plugins.ini may be left in configs, so no temporary file or copy remains after
    // three installs.
    QCOMPARE(QDir(folder + u"/configs"_s).entryList(QDir::Files), QStringList{u"plugins.ini"_s});
}

void FolderInstallTest::commentedLine()
{
    const QByteArray ini = "admin.amxx\r\n;menu.amxx\r\n";
    const QString folder = serverFolder(ini);
    // One plan is carried out twice. With false the plugin is written and the commented line
    // stays; with true the same plan also puts the line back in use.
    const InstallPlan plan = PlanInstall(compiled("XXMA"), folder);
    QCOMPARE(plan.ini.change, PluginsIniEdit::Commented);

    CarryOutInstall(plan, false);
    QCOMPARE(readAll(folder + u"/configs/plugins.ini"_s), ini);
    QCOMPARE(readAll(folder + u"/plugins/menu.amxx"_s), "XXMA"_ba);
    CarryOutInstall(plan, true);
    QCOMPARE(readAll(folder + u"/configs/plugins.ini"_s), "admin.amxx\r\nmenu.amxx\r\n"_ba);
}

// The files replaced keep the permissions the admin gave them.
void FolderInstallTest::keepsPermissions()
{
    if (QSysInfo::productType() == u"windows")
        QSKIP("Windows files have no Unix permissions");
    const QString folder = serverFolder("admin.amxx\n");
    const QString ini = folder + u"/configs/plugins.ini"_s;
    const QString plugin = folder + u"/plugins/menu.amxx"_s;
    const auto rwxr_xr_x = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const auto rw = QFile::ReadOwner | QFile::WriteOwner;
    // The file exists already; it is written again to give it permissions that a newly made file
    // would be unlikely to have.
    writeFile(ini, "admin.amxx\n", rwxr_xr_x);
    writeFile(plugin, "older", rw);
    CarryOutInstall(PlanInstall(compiled("XXMA"), folder), false);
    QCOMPARE(readAll(ini), "admin.amxx\nmenu.amxx\n"_ba);
    // Qt also reports what the current user may do, in flags of their own. They are masked out
    // because the expected values name only owner, group and others.
    const QFile::Permissions user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    QCOMPARE(QFile::permissions(ini) & ~user, rwxr_xr_x);
    QCOMPARE(QFile::permissions(plugin) & ~user, rw);
}

void FolderInstallTest::notAServerFolder()
{
    const QString folder = scratch.filePath(u"noconfigs/addons/amxmodx"_s);
    QDir().mkpath(folder + u"/plugins"_s);
    // Stays empty if nothing is thrown, and then the first check on it fails.
    QString message;
    try {
        PlanInstall(compiled("XXMA"), folder);
    } catch (const PluginError &error) {
        message = error.message();
    }
    QVERIFY2(message.contains(u"configs/plugins.ini"_s), qPrintable(message));
    // The plugins folder exists here, so the message must name only what is absent. The last check
    // covers the opposite case, a path with nothing there.
    QVERIFY2(!message.contains(u"папки plugins"_s), qPrintable(message));
    QVERIFY(QDir(folder + u"/plugins"_s).isEmpty());
    QVERIFY(ServerFolderProblem(scratch.filePath(u"nothing"_s)).contains(u"папки plugins"_s));
}

// The plugin is written first: where it cannot be, plugins.ini keeps its bytes.
void FolderInstallTest::pluginNotWritten()
{
    const QByteArray ini = "admin.amxx\n";
    const QString folder = serverFolder(ini);
    QDir().mkpath(folder + u"/plugins/menu.amxx"_s); // a folder where the file would go
    QString message;
    try {
        // Planning and writing share the try block, so the test does not depend on which of them
        // notices the folder in the way.
        CarryOutInstall(PlanInstall(compiled("XXMA"), folder), true);
    } catch (const PluginError &error) {
        message = error.message();
    }
    // The message shows the path with the platform's own separators, so the expected text is
    // converted as well.
    QVERIFY2(message.contains(QDir::toNativeSeparators(folder + u"/plugins/menu.amxx"_s)),
             qPrintable(message));
    QCOMPARE(readAll(folder + u"/configs/plugins.ini"_s), ini);
    QCOMPARE(QDir(folder + u"/configs"_s).entryList(QDir::Files), QStringList{u"plugins.ini"_s});
}

// No window is needed, so a QCoreApplication is enough to run the tests.
QTEST_GUILESS_MAIN(FolderInstallTest)
#include "tst_folderinstall.moc"

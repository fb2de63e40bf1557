// SPDX-License-Identifier: GPL-3.0-or-later
// What the program remembers: the kept servers as they were, the chosen one wherever it moves,
// what the admin agreed to carried only where it holds, and no password in the file.
#include "FileHelpers.h"
#include "ProgramSettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Checks that the server list, the chosen server and the admin's consents survive being written,
// reordered and read back through ProgramSettings. The tests build FileHost values, pass them
// through a settings file and compare what comes out, opening a second ProgramSettings on the same
// path where a restart matters. The two trust tests run once per row of their data tables, and the
// metatype declared here lets a FileHost be a column in one of them. The last test needs no file:
// it calls CarryTrust on game server targets directly.
Q_DECLARE_METATYPE(FileHost)

namespace
{

// The trusted key and the clear-text consent stay at their defaults, so a test that expects either
// to hold must set it itself.
FileHost server(FileHost::Protocol protocol, const QString &host, int port, const QString &user,
                const QString &folder = QStringLiteral("addons/amxmodx"))
{
    FileHost made;
    made.protocol = protocol;
    made.host = host;
    made.port = port;
    made.user = user;
    made.folder = folder;
    return made;
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row. Replacing the pointer
    // deletes the previous directory, so no row sees settings left by another.
    void init() { folder = std::make_unique<QTemporaryDir>(); }
    void keptServers();
    void chosenServerFollowsIt();
    void chosenRowOfAnEarlierVersion();
    void trustHoldsWhereItShould_data();
    void trustHoldsWhereItShould();
    void gameServerTrust_data();
    void gameServerTrust();

private:
    std::unique_ptr<QTemporaryDir> folder;
    // The path stays the same within one test, so ProgramSettings objects made one after another
    // work on the same file.
    QString file() const { return folder->filePath(u"zolvyr.ini"_s); }
};

void TestSettings::keptServers()
{
    ProgramSettings settings(file());
    FileHost first{FileHost::Sftp,
                   QStringLiteral("game.example.com"),
                   2222,
                   QStringLiteral("admin"),
                   QStringLiteral("/cstrike/addons/amxmodx"),
                   QStringLiteral("SHA256:abc"),
                   false};
    // Differs from the first entry in every value, so mixed-up fields would show. The colons in
    // the host and the non-ASCII user must also come back unchanged.
    FileHost second{FileHost::Ftp,
                    QStringLiteral("::1"),
                    21,
                    QStringLiteral("пользователь"),
                    QStringLiteral("addons/amxmodx"),
                    QString(),
                    true};
    // A "%" in a user's name stays as typed: the address names the keyring's entry.
    const FileHost percent{FileHost::Ftp,
                           QStringLiteral("game.example.com"),
                           2121,
                           QStringLiteral("a%3b%2"),
                           QStringLiteral("x"),
                           QString(),
                           false};
    QCOMPARE(FileHostAddress(percent), QStringLiteral("a%3b%2@game.example.com:2121 (FTP)"));
    // The longer list goes first: the shorter one written over it must leave neither a third entry
    // nor the old order behind.
    settings.setServers({first, second, first});
    settings.setServers({second, first});
    QCOMPARE(settings.servers(), (QList<FileHost>{second, first}));
    // The file is read directly below, so pending values have to reach it first.
    settings.sync();
    QVERIFY2(!QFile(settings.fileName()).exists() || !readAll(settings.fileName()).contains("pass"),
             "a password in the settings");
}

// Two game servers under one hosting login differ only in their folder.
void TestSettings::chosenServerFollowsIt()
{
    const FileHost cstrike =
        server(FileHost::Ftps, QStringLiteral("host.example"), 21, QStringLiteral("admin"),
               QStringLiteral("cstrike/addons/amxmodx"));
    const FileHost valve = server(FileHost::Ftps, QStringLiteral("host.example"), 21,
                                  QStringLiteral("admin"), QStringLiteral("valve/addons/amxmodx"));
    {
        // This object is gone at the closing brace, so the choice has to be found again by a new
        // one, as after a restart.
        ProgramSettings settings(file());
        settings.setServers({cstrike, valve});
        settings.setChosenServer(valve);
    }
    ProgramSettings settings(file());
    QCOMPARE(settings.chosenServer(), valve);
    // The chosen server moves from row 1 to row 0, and the choice must move with it.
    settings.setServers({valve, cstrike});
    QCOMPARE(settings.chosenServer(), valve);
    QCOMPARE(settings.chosenServerRow(), 0);
    // Removing the chosen server leaves no choice, with row -1, instead of passing it to the
    // server now at row 0.
    settings.setServers({cstrike});
    QCOMPARE(settings.chosenServer(), std::nullopt);
    QCOMPARE(settings.chosenServerRow(), -1);

    settings.setServers({cstrike, valve});
    settings.setChosenServer(cstrike);
    // Setting a server folder ends the choice of a server even though that server is still in the
    // list.
    settings.setServerFolder(QStringLiteral("/srv/hlds/cstrike/addons/amxmodx"));
    QCOMPARE(settings.chosenServer(), std::nullopt);
}

// An earlier version kept the chosen server's row; the choice stays the same server when the
// list is first written again.
void TestSettings::chosenRowOfAnEarlierVersion()
{
    const FileHost first =
        server(FileHost::Sftp, QStringLiteral("one.example"), 22, QStringLiteral("admin"));
    const FileHost second =
        server(FileHost::Sftp, QStringLiteral("two.example"), 22, QStringLiteral("admin"));
    ProgramSettings(file()).setServers({first, second});
    // Row 1 is the second server. Both temporaries end with their statements, so the list is
    // stored before this key is added beside it.
    QSettings(file(), QSettings::IniFormat).setValue(QStringLiteral("build/server"), 1);

    ProgramSettings settings(file());
    QCOMPARE(settings.chosenServer(), second);
    FileHost trusted = first;
    trusted.trustedKey = QStringLiteral("SHA256:one");
    // Keeping a key writes the list again, which is when the choice must stop depending on the
    // row.
    settings.keepTrust(trusted);
    QCOMPARE(settings.chosenServer(), second);
    // The second server is now at row 0, so a choice still read as row 1 would give the first one.
    settings.setServers({second, settings.servers().constFirst()});
    QCOMPARE(settings.chosenServer(), second);
    QCOMPARE(settings.servers()[1].trustedKey, QStringLiteral("SHA256:one"));
}

// The key depends on protocol, host and port; the clear-text consent depends on the user as well.
// The folder affects neither.
void TestSettings::trustHoldsWhereItShould_data()
{
    QTest::addColumn<FileHost>("other");
    QTest::addColumn<bool>("keyHolds");
    QTest::addColumn<bool>("warningHolds");

    // Each row starts from the agreed login with a different folder and makes at most one further
    // change, so a failure points to that change.
    const auto kept = [](auto change) {
        FileHost other = server(FileHost::Ftp, QStringLiteral("game.example"), 21,
                                QStringLiteral("admin"), QStringLiteral("elsewhere"));
        change(other);
        return other;
    };
    QTest::newRow("the same login, another folder") << kept([](FileHost &) {}) << true << true;
    QTest::newRow("another user") << kept([](FileHost &s) { s.user = u"owner"_s; }) << true
                                  << false;
    QTest::newRow("another port") << kept([](FileHost &s) { s.port = 2121; }) << false << false;
    QTest::newRow("another host") << kept([](FileHost &s) { s.host = u"game2.example"_s; }) << false
                                  << false;
    QTest::newRow("another protocol")
        << kept([](FileHost &s) { s.protocol = FileHost::Ftps; }) << false << false;
}

// The rule the dialog's fields and the connection's answers both follow.
void TestSettings::trustHoldsWhereItShould()
{
    QFETCH(FileHost, other);
    QFETCH(bool, keyHolds);
    QFETCH(bool, warningHolds);
    FileHost agreed =
        server(FileHost::Ftp, QStringLiteral("game.example"), 21, QStringLiteral("admin"));
    agreed.trustedKey = QStringLiteral("AB:CD");
    agreed.clearTextAccepted = true;

    ProgramSettings settings(file());
    settings.setServers({other});
    // The consent is applied to the stored list here and to a single entry by CarryTrust below.
    // For port 2121 against the agreed 21, both must leave the key empty and the consent false.
    settings.keepTrust(agreed);
    const FileHost kept = settings.servers().constFirst();
    QCOMPARE(kept.trustedKey, keyHolds ? agreed.trustedKey : QString());
    QCOMPARE(kept.clearTextAccepted, warningHolds);

    FileHost edited = other;
    CarryTrust(edited, agreed);
    // Comparing whole entries also shows that the user and folder of the edited entry are not
    // overwritten by the agreed ones.
    QCOMPARE(edited, kept);
}

void TestSettings::gameServerTrust_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("holds");
    QTest::newRow("the same game server") << u"203.0.113.5"_s << 27015 << true;
    QTest::newRow("another port") << u"203.0.113.5"_s << 27016 << false;
    QTest::newRow("another host") << u"203.0.113.6"_s << 27015 << false;
}

// The warning read for a game server holds for its address only, as a file host's does.
void TestSettings::gameServerTrust()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(bool, holds);
    // The port is left at its default, which has to be 27015 for the first row to hold and the
    // 27016 row to fail.
    RconTarget agreed;
    agreed.host = u"203.0.113.5"_s;
    agreed.clearTextAccepted = true;
    RconTarget chosen;
    chosen.host = host;
    chosen.port = port;
    CarryTrust(chosen, agreed);
    QCOMPARE(chosen.clearTextAccepted, holds);
}

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"

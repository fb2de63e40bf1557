// SPDX-License-Identifier: GPL-3.0-or-later
// Installing on a hosted server, against real FTP, FTPS and SFTP servers on 127.0.0.1 that the
// tests start: the server's files byte for byte, trust in its key, and every failure leaving the
// server's files as they were.
#include "FileHelpers.h"
#include "NetworkModule.h"
#include "RemoteError.h"
#include "RemoteInstall.h"
#include "RemoteSession.h"
#include "TestServers.h"

#include <QDirIterator>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(FileHost::Protocol)
Q_DECLARE_METATYPE(RemoteError::FilesLeft)

namespace
{

// The lines end in CRLF and one plugin is commented out. An install has to keep these bytes and
// add its own line with the same ending, so the tests expect originalIni followed by
// "my_menu.amxx\r\n".
const QByteArray originalIni = "; Plugins of this server\r\nadmin.amxx\r\n;stats.amxx\r\n";

// A hosted server's folders, its files, and the plugin to install.
struct HostedServer {
    QTemporaryDir root;
    QTemporaryDir keys;
    QTemporaryDir build;
    QString amxmodx;
    QString amxxFile;
    QByteArray amxx;
    TestServer running;

    // Builds the tree before a server runs: plugins.ini and admin.amxx are on the served side,
    // while my_menu.amxx lies in the separate build folder and so does not show up in files()
    // until an install puts it there.
    HostedServer()
    {
        amxmodx = root.filePath(QStringLiteral("addons/amxmodx"));
        QDir().mkpath(amxmodx + QStringLiteral("/plugins"));
        QDir().mkpath(amxmodx + QStringLiteral("/configs"));
        writeFile(amxmodx + QStringLiteral("/configs/plugins.ini"), originalIni);
        writeFile(amxmodx + QStringLiteral("/plugins/admin.amxx"), "admin plugin");
        // Big enough to arrive in several parts, so that a server can drop it halfway.
        amxx.resize(256 * 1024);
        // The fixed seed gives the same bytes on every run. 256 * 1024 bytes are filled as 65536
        // values of four bytes, so the size must stay a multiple of four or the tail is left
        // unfilled.
        QRandomGenerator(22).fillRange(reinterpret_cast<quint32 *>(amxx.data()), amxx.size() / 4);
        amxxFile = build.filePath(QStringLiteral("my_menu.amxx"));
        writeFile(amxxFile, amxx);
    }

    QString key() const { return keys.filePath(QStringLiteral("server-key")); }

    bool start(FileHost::Protocol protocol, const QStringList &options = {})
    {
        running.stop();
        return running.start(protocol, root.path(), key(), options);
    }

    // Every file under addons/amxmodx with its bytes: what the admin's server has.
    QMap<QString, QByteArray> files() const
    {
        // Paths are cut to be relative to addons/amxmodx, the extra one being the slash, as in
        // "configs/plugins.ini". QMap keeps them sorted, so two snapshots compare regardless of
        // the order in which the folder was walked.
        QMap<QString, QByteArray> found;
        for (QDirIterator file(amxmodx, QDir::Files, QDirIterator::Subdirectories);
             file.hasNext();) {
            const QString path = file.next();
            found[path.mid(amxmodx.size() + 1)] = readAll(path);
        }
        return found;
    }
};

// The key the server shows on first use, trusted as the admin would after the question.
FileHost trusting(FileHost server)
{
    if (server.protocol == FileHost::Ftp)
        return server;
    try {
        RemoteSession session(server, TestPassword, NetworkTransports());
        session.list(QStringLiteral("plugins"));
        qWarning("the server's key was taken without a question");
    } catch (const RemoteError &error) {
        if (error.kind != RemoteError::UnknownKey)
            qWarning("%s", error.what());
        server.trustedKey = error.seenKey;
    }
    return server;
}

void install(const FileHost &server, const QString &amxxFile)
{
    RemoteSession session(server, TestPassword, NetworkTransports());
    const RemoteInstallPlan plan = PlanRemoteInstall(session, amxxFile);
    CarryOutRemoteInstall(session, plan, false);
}

#define REQUIRE_SERVER(protocol)                                                                   \
    if (const QString why = TestServer::missing(protocol); !why.isEmpty())                         \
    QSKIP(qPrintable(why))

} // namespace

// Every test that needs a server builds its own HostedServer, so the order of the slots does not
// matter. The usual course is to start the server, perhaps with a fault option, trust its key,
// take a snapshot with files(), run the install and compare. The tests where the connection drops
// then restart the server without the fault and install again, to show that leftovers do not stand
// in the way.
class TestRemoteInstall : public QObject
{
    Q_OBJECT

private slots:
    void protocols_data();
    // Qt Test finds a test's table by its name with _data added, so sharing a table takes a
    // forwarding slot like this one.
    void installsAsLocally_data() { protocols_data(); }
    void installsAsLocally();
    void asksBeforeTrustingAKey_data() { protocols_data(); }
    void asksBeforeTrustingAKey();
    void refusesAChangedKey_data();
    void refusesAChangedKey();
    void connectionFailures_data();
    void connectionFailures();
    void silentServer();
    void dropMidUpload_data();
    void dropMidUpload();
    void dropWhilePuttingInPlace_data();
    void dropWhilePuttingInPlace();
    void repairsWhatAnEarlierVersionLeft_data() { protocols_data(); }
    void repairsWhatAnEarlierVersionLeft();
    void keepsPermissions_data() { protocols_data(); }
    void keepsPermissions();
    // The same rows serve here: the "dropped" column then names the file that the server keeps
    // short.
    void storedShort_data() { dropMidUpload_data(); }
    void storedShort();
    void iniChangedMeanwhile_data() { protocols_data(); }
    void iniChangedMeanwhile();
    void cancel_data() { protocols_data(); }
    void cancel();
    void serverProblems_data();
    void serverProblems();
};

void TestRemoteInstall::protocols_data()
{
    QTest::addColumn<FileHost::Protocol>("protocol");
    QTest::newRow("FTP") << FileHost::Ftp;
    QTest::newRow("FTPS") << FileHost::Ftps;
    QTest::newRow("SFTP") << FileHost::Sftp;
}

void TestRemoteInstall::installsAsLocally()
{
    QFETCH(FileHost::Protocol, protocol);
    REQUIRE_SERVER(protocol);
    HostedServer hosted;
    QVERIFY(hosted.start(protocol));
    const FileHost server = trusting(hosted.running.server);

    {
        RemoteSession session(server, TestPassword, NetworkTransports());
        const RemoteInstallPlan plan = PlanRemoteInstall(session, hosted.amxxFile);
        QCOMPARE(plan.ini.change, PluginsIniEdit::Added);
        QVERIFY(!plan.replacesOtherPlugin);
        QVERIFY(CarryOutRemoteInstall(session, plan, false));
    }
    QMap<QString, QByteArray> expected{
        {QStringLiteral("configs/plugins.ini"), originalIni + "my_menu.amxx\r\n"},
        {QStringLiteral("plugins/admin.amxx"), "admin plugin"},
        {QStringLiteral("plugins/my_menu.amxx"), hosted.amxx}};
    QCOMPARE(hosted.files(), expected);

    // Again, from a folder path relative to the login's folder: the same plugin adds nothing.
    FileHost relative = server;
    relative.folder = QStringLiteral("addons/amxmodx/");
    {
        RemoteSession session(relative, TestPassword, NetworkTransports());
        const RemoteInstallPlan plan = PlanRemoteInstall(session, hosted.amxxFile);
        QCOMPARE(plan.ini.change, PluginsIniEdit::AlreadyListed);
        QVERIFY(!plan.replacesOtherPlugin);
        QVERIFY(!CarryOutRemoteInstall(session, plan, false));
    }
    QCOMPARE(hosted.files(), expected);

    // Another plugin of that name is replaced only after a question, which the plan asks for.
    writeFile(hosted.amxxFile, "a newer build");
    RemoteSession session(server, TestPassword, NetworkTransports());
    QVERIFY(PlanRemoteInstall(session, hosted.amxxFile).replacesOtherPlugin);
}

void TestRemoteInstall::asksBeforeTrustingAKey()
{
    QFETCH(FileHost::Protocol, protocol);
    REQUIRE_SERVER(protocol);
    HostedServer hosted;
    QVERIFY(hosted.start(protocol));
    const auto before = hosted.files();
    if (protocol == FileHost::Ftp) {
        RemoteSession session(hosted.running.server, TestPassword, NetworkTransports());
        QCOMPARE(CheckRemoteFolder(session).plugins, QStringList{QStringLiteral("admin.amxx")});
        return;
    }
    try {
        RemoteSession session(hosted.running.server, TestPassword, NetworkTransports());
        CheckRemoteFolder(session);
        QFAIL("an unknown key was taken without a question");
    } catch (const RemoteError &error) {
        QCOMPARE(error.kind, RemoteError::UnknownKey);
        QVERIFY2(error.message().contains(error.seenKey), qPrintable(error.message()));
        // As the admin can compare it with what the host shows.
        QVERIFY(protocol == FileHost::Sftp ? error.seenKey.startsWith(QStringLiteral("SHA256:"))
                                           : error.seenKey.count(u':') == 31);
    }
    QCOMPARE(hosted.files(), before);
    // The password was never sent: the server logged no login.
    QVERIFY2(!hosted.running.process.readAllStandardError().contains("logged in"),
             "the password went to a server not trusted yet");
}

void TestRemoteInstall::refusesAChangedKey_data()
{
    QTest::addColumn<FileHost::Protocol>("protocol");
    QTest::newRow("FTPS") << FileHost::Ftps;
    QTest::newRow("SFTP") << FileHost::Sftp;
}

void TestRemoteInstall::refusesAChangedKey()
{
    QFETCH(FileHost::Protocol, protocol);
    REQUIRE_SERVER(protocol);
    HostedServer hosted;
    QVERIFY(hosted.start(protocol));
    FileHost server = trusting(hosted.running.server);
    const QString trusted = server.trustedKey;
    QVERIFY(!trusted.isEmpty());

    // The same address with another key: a reinstalled host, or someone between.
    QFile::remove(hosted.key());
    QVERIFY(hosted.start(protocol));
    server.port = hosted.running.server.port;
    const auto before = hosted.files();
    try {
        install(server, hosted.amxxFile);
        QFAIL("a changed key was taken");
    } catch (const RemoteError &error) {
        QCOMPARE(error.kind, RemoteError::ChangedKey);
        QVERIFY(error.seenKey != trusted);
        QVERIFY2(error.message().contains(trusted) && error.message().contains(error.seenKey),
                 qPrintable(error.message()));
    }
    QCOMPARE(hosted.files(), before);
}

void TestRemoteInstall::connectionFailures_data()
{
    QTest::addColumn<FileHost::Protocol>("serving"); // the server's own protocol
    QTest::addColumn<FileHost::Protocol>("client");  // the one the admin chose
    QTest::addColumn<QStringList>("options");        // the test server's
    QTest::addColumn<QString>("fault"); // "password", "refused", "folder", or the server's doing
    QTest::addColumn<QString>("said");
    const auto ftp = FileHost::Ftp;
    const auto ftps = FileHost::Ftps;
    const auto sftp = FileHost::Sftp;
    const QString closed = QStringLiteral("сразу закрыл его");
    const QStringList hangUp{QStringLiteral("--hang-up")};
    for (const auto &[name, protocol] : {std::pair{"FTP", ftp}, {"FTPS", ftps}, {"SFTP", sftp}}) {
        QTest::addRow("%s, wrong password", name)
            << protocol << protocol << QStringList() << QStringLiteral("password")
            << QStringLiteral("не принял имя пользователя или пароль");
        QTest::addRow("%s, refused", name)
            << protocol << protocol << QStringList() << QStringLiteral("refused")
            << QStringLiteral("не принимает соединений");
        QTest::addRow("%s, no such folder", name)
            << protocol << protocol << QStringList() << QStringLiteral("folder")
            << QStringLiteral("нет папки plugins");
        // A full host, or one that banned the address: accepted, then closed at once.
        QTest::addRow("%s, closed at once", name)
            << ftp << protocol << hangUp << QString() << closed;
    }
    const QStringList tooMany{QStringLiteral("--hang-up"),
                              QStringLiteral("421 Too many connections from this IP")};
    // The server's own words explain it, and are quoted.
    QTest::newRow("FTP, closed at once with 421")
        << ftp << ftp << tooMany << QString() << QStringLiteral("«421 Too many connections");
    QTest::newRow("FTPS, closed at once with 421") << ftp << ftps << tooMany << QString() << closed;
    QTest::newRow("FTPS, a handshake that fails")
        << ftp << ftps << QStringList{QStringLiteral("--broken-tls")} << QString()
        << QStringLiteral("согласование TLS");
    QTest::newRow("FTPS on a server without TLS")
        << ftp << ftps << QStringList() << QString() << QStringLiteral("не поддерживает FTPS");
    // The other kind of server on the port.
    QTest::newRow("FTP on an SFTP server")
        << sftp << ftp << QStringList() << QString() << QStringLiteral("отвечает SSH-сервер");
    QTest::newRow("FTPS on an SFTP server")
        << sftp << ftps << QStringList() << QString() << QStringLiteral("отвечает SSH-сервер");
    QTest::newRow("SFTP on an FTP server")
        << ftp << sftp << QStringList() << QString() << QStringLiteral("отвечает FTP-сервер");
}

// Each failure before anything on the server was touched is said as what it is, with the state
// of the server's files; the folder's words only where the server, logged in, said the folder
// is not there.
void TestRemoteInstall::connectionFailures()
{
    QFETCH(FileHost::Protocol, serving);
    QFETCH(FileHost::Protocol, client);
    QFETCH(QStringList, options);
    QFETCH(QString, fault);
    QFETCH(QString, said);
    REQUIRE_SERVER(serving);
    HostedServer hosted;
    QVERIFY(hosted.start(serving, options));
    FileHost server = hosted.running.server;
    if (options.isEmpty() && serving == client)
        server = trusting(server);
    server.protocol = client;
    // A port held bound and never listened on refuses every connection; a stopped server's port
    // could be taken meanwhile by a server another suite starts beside this one.
    QTcpSocket heldPort;
    if (fault == u"refused") {
        QVERIFY(heldPort.bind(QHostAddress::LocalHost, 0));
        server.port = heldPort.localPort();
    }
    if (fault == u"folder")
        server.folder = QStringLiteral("/cstrike/addons/amxmodx");
    const auto before = hosted.files();
    try {
        RemoteSession session(server, fault == u"password" ? QStringLiteral("wrong") : TestPassword,
                              NetworkTransports());
        PlanRemoteInstall(session, hosted.amxxFile);
        QFAIL("the install went on");
    } catch (const RemoteError &error) {
        QCOMPARE(error.kind, RemoteError::Failed);
        const QString message = error.message();
        QVERIFY2(message.contains(said) &&
                     message.endsWith(QStringLiteral("Файлы на сервере не изменены")),
                 qPrintable(message));
        // Said as what it is, not as a folder that is no server's.
        QVERIFY2(message.contains(QStringLiteral("не папка")) == (fault == u"folder"),
                 qPrintable(message));
        QVERIFY2(message.startsWith(QStringLiteral("Не удалось подключиться к серверу")) ==
                     (fault != u"folder"),
                 qPrintable(message));
        // A reply quoted is a refusal (4xx, 5xx), never the greeting or a success.
        const qsizetype quoted = message.indexOf(QStringLiteral("Сервер ответил: «"));
        QVERIFY2(quoted < 0 || QStringLiteral("45").contains(message.at(quoted + 17)),
                 qPrintable(message));
        QVERIFY2(!message.contains(TestPassword), "the password is in a message");
    }
    QCOMPARE(hosted.files(), before);
}

// A host that takes the connection and never answers is said as such, within the time limit to
// connect, and not as a folder that is no server's.
void TestRemoteInstall::silentServer()
{
    REQUIRE_SERVER(FileHost::Ftp);
    HostedServer hosted;
    QVERIFY(hosted.start(FileHost::Ftp, {QStringLiteral("--silent")}));
    try {
        RemoteSession session(hosted.running.server, TestPassword, NetworkTransports());
        PlanRemoteInstall(session, hosted.amxxFile);
        QFAIL("a silent server was taken for one that answered");
    } catch (const RemoteError &error) {
        QVERIFY(error.connecting);
        QVERIFY2(error.message().startsWith(QStringLiteral("Не удалось подключиться к серверу")) &&
                     error.message().contains(QStringLiteral("не ответил вовремя")) &&
                     error.message().endsWith(QStringLiteral("Файлы на сервере не изменены")),
                 qPrintable(error.message()));
    }
}

void TestRemoteInstall::dropMidUpload_data()
{
    QTest::addColumn<FileHost::Protocol>("protocol");
    QTest::addColumn<QString>("dropped");
    QTest::addColumn<QString>("shown"); // what the message calls it
    for (const auto &[name, protocol] :
         {std::pair{"FTP", FileHost::Ftp}, {"FTPS", FileHost::Ftps}, {"SFTP", FileHost::Sftp}}) {
        QTest::addRow("%s, the plugin", name)
            << protocol << QStringLiteral("my_menu.amxx.part") << QStringLiteral("my_menu.amxx");
        QTest::addRow("%s, plugins.ini", name) << protocol << QStringLiteral("plugins.ini.part")
                                               << QStringLiteral("configs/plugins.ini");
    }
}

void TestRemoteInstall::dropMidUpload()
{
    QFETCH(FileHost::Protocol, protocol);
    QFETCH(QString, dropped);
    QFETCH(QString, shown);
    REQUIRE_SERVER(protocol);
    HostedServer hosted;
    QVERIFY(hosted.start(protocol, {QStringLiteral("--drop"), dropped}));
    FileHost server = trusting(hosted.running.server);
    const auto before = hosted.files();
    try {
        install(server, hosted.amxxFile);
        QFAIL("the install went on after the server went away");
    } catch (const RemoteError &error) {
        QCOMPARE(error.kind, RemoteError::Failed);
        // In the admin's words: which file, and that the server's files are as they were.
        const QString said = error.message();
        QVERIFY2(said.contains(QStringLiteral("передать ")) && said.contains(shown) &&
                     said.contains(QStringLiteral("связь с сервером прервалась")) &&
                     said.contains(QStringLiteral("Файлы на сервере не изменены")) &&
                     !said.contains(QStringLiteral("Сервер ответил")) &&
                     !said.contains(QStringLiteral(".part")),
                 qPrintable(said));
    }
    // Nothing renamed; only the part that was being sent is left beside the old files.
    auto after = hosted.files();
    after.removeIf([](auto file) { return file.key().endsWith(QStringLiteral(".part")); });
    QCOMPARE(after, before);

    // The next connection clears what was left, and the install goes through.
    QVERIFY(hosted.start(protocol));
    server.port = hosted.running.server.port;
    install(server, hosted.amxxFile);
    QCOMPARE(hosted.files().keys(), (QStringList{QStringLiteral("configs/plugins.ini"),
                                                 QStringLiteral("plugins/admin.amxx"),
                                                 QStringLiteral("plugins/my_menu.amxx")}));
}

void TestRemoteInstall::dropWhilePuttingInPlace_data()
{
    QTest::addColumn<FileHost::Protocol>("protocol");
    QTest::addColumn<bool>("olderPlugin"); // an older my_menu.amxx is on the server
    QTest::addColumn<QString>("verb");     // --drop-rename or --drop-remove
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("nth");
    QTest::addColumn<QString>("state"); // words of the message; empty: the install went through
    QTest::addColumn<RemoteError::FilesLeft>("left");
    const QString untouched = QStringLiteral("Файлы на сервере не изменены");
    const QString pluginOnly = QStringLiteral("configs/plugins.ini прежний");
    const QString iniHalf = QStringLiteral("Замена configs/plugins.ini не закончена");
    const QString pluginHalf = QStringLiteral("Замена my_menu.amxx не закончена");
    const QString rename = QStringLiteral("--drop-rename");
    for (const auto &[name, protocol] :
         {std::pair{"FTP", FileHost::Ftp}, {"FTPS", FileHost::Ftps}, {"SFTP", FileHost::Sftp}}) {
        QTest::addRow("%s, the plugin", name)
            << protocol << false << rename << QStringLiteral("my_menu.amxx.part") << 1 << untouched
            << RemoteError::Untouched;
        QTest::addRow("%s, plugins.ini", name)
            << protocol << false << rename << QStringLiteral("plugins.ini.part") << 1 << pluginOnly
            << RemoteError::PluginOnly;
    }
    // SFTP renames onto no existing file: the old one is put aside first, and every moment
    // between is one a lost connection can leave.
    const auto sftp = FileHost::Sftp;
    QTest::newRow("SFTP, the older plugin put aside")
        << sftp << true << rename << QStringLiteral("my_menu.amxx") << 1 << untouched
        << RemoteError::Untouched;
    QTest::newRow("SFTP, the new plugin, its old one aside")
        << sftp << true << rename << QStringLiteral("my_menu.amxx.part") << 2 << pluginHalf
        << RemoteError::PluginHalfReplaced;
    QTest::newRow("SFTP, plugins.ini put aside")
        << sftp << false << rename << QStringLiteral("plugins.ini") << 1 << pluginOnly
        << RemoteError::PluginOnly;
    QTest::newRow("SFTP, the new plugins.ini, the old one aside")
        << sftp << false << rename << QStringLiteral("plugins.ini.part") << 2 << iniHalf
        << RemoteError::PluginsIniHalfReplaced;
    QTest::newRow("SFTP, the old plugins.ini removed at the end")
        << sftp << false << QStringLiteral("--drop-remove")
        << QStringLiteral("plugins.ini.zolvyr-old") << 1 << QString() << RemoteError::FilesNotSaid;
}

// Whatever a lost connection leaves, the server has a plugins.ini that loads what it loaded
// before, or that and the new plugin, or the admin is told that one is aside and what to do; the
// next connection finishes, and the install then goes through.
void TestRemoteInstall::dropWhilePuttingInPlace()
{
    QFETCH(FileHost::Protocol, protocol);
    QFETCH(bool, olderPlugin);
    QFETCH(QString, verb);
    QFETCH(QString, asked);
    QFETCH(int, nth);
    QFETCH(QString, state);
    QFETCH(RemoteError::FilesLeft, left);
    REQUIRE_SERVER(protocol);
    HostedServer hosted;
    if (olderPlugin)
        writeFile(hosted.amxmodx + QStringLiteral("/plugins/my_menu.amxx"), "older build");
    QVERIFY(
        hosted.start(protocol, {verb, asked, QStringLiteral("--drop-nth"), QString::number(nth)}));
    FileHost server = trusting(hosted.running.server);
    const auto before = hosted.files();
    const QByteArray newIni = originalIni + "my_menu.amxx\r\n";
    try {
        install(server, hosted.amxxFile);
        QVERIFY2(state.isEmpty(), "the install went on after the server went away");
    } catch (const RemoteError &error) {
        // The cause is the connection lost while putting files in place, also where the way
        // back found no server either.
        QVERIFY2(error.message().contains(state) &&
                     error.message().contains(QStringLiteral("связь с сервером прервалась")) &&
                     !error.message().contains(QStringLiteral("подключиться")),
                 qPrintable(error.message()));
        // What is left is a value the window words its advice from (its menus are the
        // window's, never this room's).
        QCOMPARE(error.filesLeft, left);
        QVERIFY2(!error.message().contains(QStringLiteral("Ctrl+F9")) &&
                     !error.message().contains(QStringLiteral("«Сборка»")),
                 qPrintable(error.message()));
    }
    auto after = hosted.files();
    const QString ini = QStringLiteral("configs/plugins.ini");
    const QString plugin = QStringLiteral("plugins/my_menu.amxx");
    if (state == QStringLiteral("Замена configs/plugins.ini не закончена")) {
        QVERIFY(!after.contains(ini));
        QCOMPARE(after.value(ini + QStringLiteral(".zolvyr-old")), originalIni);
        QCOMPARE(after.value(ini + QStringLiteral(".part")), newIni);
    } else if (state == QStringLiteral("Замена my_menu.amxx не закончена")) {
        QCOMPARE(after.value(ini), originalIni);
        QCOMPARE(after.value(plugin + QStringLiteral(".zolvyr-old")), QByteArray("older build"));
        QCOMPARE(after.value(plugin + QStringLiteral(".part")), hosted.amxx);
    } else {
        QVERIFY(after.value(ini) == originalIni || after.value(ini) == newIni);
        if (after.value(ini) == newIni)
            QCOMPARE(after.value(plugin), hosted.amxx);
        if (state == QStringLiteral("Файлы на сервере не изменены")) {
            after.removeIf([](auto file) { return file.key().endsWith(QStringLiteral(".part")); });
            QCOMPARE(after, before);
        }
    }

    // The next connection finishes what was left, says so where the admin would have missed a
    // file, and the install goes through.
    QVERIFY(hosted.start(protocol));
    server.port = hosted.running.server.port;
    {
        RemoteSession session(server, TestPassword, NetworkTransports());
        const RemoteInstallPlan plan = PlanRemoteInstall(session, hosted.amxxFile);
        QCOMPARE(plan.repaired.isEmpty(), !state.contains(QStringLiteral("не закончена")));
        CarryOutRemoteInstall(session, plan, false);
    }
    const QMap<QString, QByteArray> expected{{ini, newIni},
                                             {QStringLiteral("plugins/admin.amxx"), "admin plugin"},
                                             {plugin, hosted.amxx}};
    QCOMPARE(hosted.files(), expected);
}

void TestRemoteInstall::repairsWhatAnEarlierVersionLeft()
{
    QFETCH(FileHost::Protocol, protocol);
    REQUIRE_SERVER(protocol);
    // An earlier version removed plugins.ini before renaming the new one, which it had read back
    // whole: a connection lost between left only the new one.
    HostedServer hosted;
    const QString ini = hosted.amxmodx + QStringLiteral("/configs/plugins.ini");
    QVERIFY(QFile::rename(ini, ini + QStringLiteral(".part")));
    QVERIFY(hosted.start(protocol));
    const FileHost server = trusting(hosted.running.server);
    RemoteSession session(server, TestPassword, NetworkTransports());
    const RemoteFolder folder = CheckRemoteFolder(session);
    QCOMPARE(folder.repaired.size(), 1);
    QVERIFY2(folder.repaired[0].contains(QStringLiteral("новый configs/plugins.ini поставлен")),
             qPrintable(folder.repaired[0]));
    QCOMPARE(hosted.files().value(QStringLiteral("configs/plugins.ini")), originalIni);
}

void TestRemoteInstall::keepsPermissions()
{
    QFETCH(FileHost::Protocol, protocol);
    REQUIRE_SERVER(protocol);
    if (QSysInfo::productType() == u"windows")
        QSKIP("the served files' Unix permissions are not seen from Wine");
    HostedServer hosted;
    const QString ini = hosted.amxmodx + QStringLiteral("/configs/plugins.ini");
    const QString plugin = hosted.amxmodx + QStringLiteral("/plugins/my_menu.amxx");
    const auto rwxr_xr_x = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const auto rw = QFile::ReadOwner | QFile::WriteOwner;
    writeFile(ini, originalIni, rwxr_xr_x);
    writeFile(plugin, "older build", rw);
    QVERIFY(hosted.start(protocol));
    install(trusting(hosted.running.server), hosted.amxxFile);
    QCOMPARE(readAll(plugin), hosted.amxx);
    const auto unix = [](QFile::Permissions permissions) {
        return permissions & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    };
    QCOMPARE(unix(QFile::permissions(ini)), rwxr_xr_x);
    QCOMPARE(unix(QFile::permissions(plugin)), rw);
}

void TestRemoteInstall::storedShort()
{
    QFETCH(FileHost::Protocol, protocol);
    QFETCH(QString, dropped);
    QFETCH(QString, shown);
    REQUIRE_SERVER(protocol);
    HostedServer hosted;
    QVERIFY(hosted.start(protocol, {QStringLiteral("--short"), dropped}));
    const FileHost server = trusting(hosted.running.server);
    const auto before = hosted.files();
    try {
        install(server, hosted.amxxFile);
        QFAIL("a file the server kept short was installed");
    } catch (const RemoteError &error) {
        QVERIFY2(error.message().contains(shown) &&
                     error.message().contains(QStringLiteral("место")),
                 qPrintable(error.message()));
    }
    // Nothing renamed, and nothing of ours left.
    QCOMPARE(hosted.files(), before);
}

void TestRemoteInstall::iniChangedMeanwhile()
{
    QFETCH(FileHost::Protocol, protocol);
    REQUIRE_SERVER(protocol);
    HostedServer hosted;
    QVERIFY(hosted.start(protocol, {QStringLiteral("--change-ini")}));
    const FileHost server = trusting(hosted.running.server);
    try {
        install(server, hosted.amxxFile);
        QFAIL("the install replaced a plugins.ini changed meanwhile");
    } catch (const RemoteError &error) {
        QVERIFY2(error.message().contains(QStringLiteral("изменился")),
                 qPrintable(error.message()));
    }
    // The other admin's edit stands; nothing of ours is left.
    const QMap<QString, QByteArray> expected{
        {QStringLiteral("configs/plugins.ini"), originalIni + "changed_meanwhile.amxx\n"},
        {QStringLiteral("plugins/admin.amxx"), "admin plugin"}};
    QCOMPARE(hosted.files(), expected);
}

void TestRemoteInstall::cancel()
{
    QFETCH(FileHost::Protocol, protocol);
    REQUIRE_SERVER(protocol);
    HostedServer hosted;
    QVERIFY(hosted.start(protocol));
    const FileHost server = trusting(hosted.running.server);
    const auto before = hosted.files();
    RemoteSession session(server, TestPassword, NetworkTransports());
    const RemoteInstallPlan plan = PlanRemoteInstall(session, hosted.amxxFile);
    // Cancelled as the first bytes of the plugin go, as «Отмена» does from the window.
    session.setProgress([&](qint64 done, qint64) {
        if (done > 0)
            session.cancel();
    });
    try {
        CarryOutRemoteInstall(session, plan, false);
        QFAIL("a cancelled install went on");
    } catch (const RemoteError &error) {
        QCOMPARE(error.kind, RemoteError::Cancelled);
    }
    auto after = hosted.files();
    after.removeIf([](auto file) { return file.key().endsWith(QStringLiteral(".part")); });
    QCOMPARE(after, before);
}

// Each row spoils one field of an otherwise good server, so the word expected in the message
// points to that field alone.
void TestRemoteInstall::serverProblems_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("problem"); // a word of the message; empty: none
    const QString folder = QStringLiteral("/cstrike/addons/amxmodx");
    QTest::newRow("fine") << "game.example.com" << 21 << "admin" << folder << "";
    // Colons are allowed in a host only as part of an IPv6 address. "a:b" and a name with ":21"
    // after it are refused below, and so are brackets.
    QTest::newRow("IPv6") << "::1" << 2121 << "admin" << folder << "";
    QTest::newRow("no host") << "" << 21 << "admin" << folder << "адрес";
    QTest::newRow("URL as host") << "ftp://game.example.com" << 21 << "admin" << folder
                                 << "не похож";
    QTest::newRow("host with a space") << "game example" << 21 << "admin" << folder << "не похож";
    // The line break is the last character, so a check that trims the host or overlooks its end
    // would let it through.
    QTest::newRow("host with a line break after it") << "game.example.com\n"
                                                     << 21 << "admin" << folder << "не похож";
    QTest::newRow("a colon that is no IPv6") << "a:b" << 21 << "admin" << folder << "не похож";
    QTest::newRow("a port after the host")
        << "game.example.com:21" << 21 << "admin" << folder << "не похож";
    QTest::newRow("IPv6 in full") << "2001:db8:0:0:0:0:0:1" << 21 << "admin" << folder << "";
    QTest::newRow("IPv6 in brackets") << "[::1]" << 21 << "admin" << folder << "не похож";
    QTest::newRow("IPv4") << "192.0.2.7" << 21 << "admin" << folder << "";
    QTest::newRow("a name URLs refuse") << "-ZS_ZC" << 21 << "admin" << folder << "не похож";
    QTest::newRow("port 0") << "game.example.com" << 0 << "admin" << folder << "Порт";
    // 65536 is the first number past the largest port, 65535; together with port 0 above it marks
    // both ends of the range.
    QTest::newRow("port too big") << "game.example.com" << 65536 << "admin" << folder << "Порт";
    QTest::newRow("no user") << "game.example.com" << 21 << "" << folder << "пользователя";
    QTest::newRow("no folder") << "game.example.com" << 21 << "admin"
                               << ""
                               << "путь";
    // A line break would end an FTP command and start another.
    QTest::newRow("line break in folder") << "game.example.com" << 21 << "admin"
                                          << "/x\r\nDELE plugins.ini"
                                          << "управляющих";
    QTest::newRow("'..' in the folder") << "game.example.com" << 21 << "admin"
                                        << "/cstrike/addons/amxmodx/../../x"
                                        << "«..»";
    QTest::newRow("'.' in the folder") << "game.example.com" << 21 << "admin"
                                       << "./addons/amxmodx"
                                       << "«.»";
    // Only a whole path component of one or two dots is refused. "..hidden" and "amxmodx.1" merely
    // contain dots and must pass.
    QTest::newRow("dots within names") << "game.example.com" << 21 << "admin"
                                       << "/srv/..hidden/amxmodx.1"
                                       << "";
    QTest::newRow("line break in user")
        << "game.example.com" << 21 << "a\ndmin" << folder << "управляющих";
}

void TestRemoteInstall::serverProblems()
{
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, user);
    QFETCH(QString, folder);
    QFETCH(QString, problem);
    FileHost server;
    server.host = host;
    server.port = port;
    server.user = user;
    server.folder = folder;
    const QString found = FileHostProblem(server);
    if (problem.isEmpty())
        QCOMPARE(found, QString());
    else
        QVERIFY2(found.contains(problem), qPrintable(found));
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRemoteInstall)
#include "tst_remoteinstall.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The real Half-Life dedicated server with AMX Mod X 1.10 (ZOLVYR_GOLDSRC_DIR), run from a copy in
// a temporary folder on 127.0.0.1, and asked over RCON: what its AMX Mod X loads is the test of
// what an install wrote. Its output, which echoes the RCON password, is never read. Under Wine,
// which starts no Linux program, the test servers' launcher copies and starts it
// (servers/game_server.py).

#include "TestServers.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

struct GameServer {
    QTemporaryDir root;
    QProcess process;
    TestServer launched; // under Wine
    quint16 port = 0;
    QString amxmodx; // <root>/valve/addons/amxmodx
    const QByteArray password = "zolvyr-test";

    ~GameServer() { stop(); }

    static bool underWine() { return QSysInfo::productType() == u"windows"; }

    // Ends it, as a server whose host went away.
    void stop()
    {
        launched.stop();
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    // Why the server cannot run here, or an empty text; the copy is made either way it can
    // (under Wine, by the launcher when it starts).
    QString copy()
    {
        const QString source = QStringLiteral(ZOLVYR_GOLDSRC_DIR);
        amxmodx = root.filePath(QStringLiteral("valve/addons/amxmodx"));
        if (underWine())
            return TestServer::missing(FileHost::Ftp);
        if (!QFileInfo(source + QStringLiteral("/hlds_linux")).isFile())
            return QStringLiteral("the test game server is not at %1").arg(source);
        if (!QFileInfo::exists(QStringLiteral("/usr/lib32/libstdc++.so.6")) &&
            !QFileInfo::exists(QStringLiteral("/usr/lib/i386-linux-gnu/libstdc++.so.6")))
            return QStringLiteral("the 32-bit C++ runtime is missing (Debian: lib32stdc++6)");
        for (QDirIterator file(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             file.hasNext();) {
            const QString from = file.next();
            const QString to = root.path() + from.mid(source.size());
            QDir().mkpath(QFileInfo(to).path());
            if (!QFile::copy(from, to))
                return QStringLiteral("cannot copy %1").arg(from);
            QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner);
        }
        return QString();
    }

    static quint16 freePort()
    {
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        return probe.localPort();
    }

    // Starts it and waits, bounded, until it answers RCON.
    bool start()
    {
        if (underWine()) {
            const QList<QByteArray> words =
                launched
                    .run({QStringLiteral("game_server.py"), QStringLiteral("--source"),
                          QDir::toNativeSeparators(QStringLiteral(ZOLVYR_GOLDSRC_DIR)),
                          QStringLiteral("--copy"), QDir::toNativeSeparators(root.path()),
                          QStringLiteral("--password"), QString::fromLatin1(password)})
                    .trimmed()
                    .split(' ');
            if (words.size() != 2 || words[0] != "PORT")
                return false;
            port = quint16(words[1].toUInt());
            return rcon("status").contains("map");
        }
        port = freePort();
        quint16 clientPort = freePort();
        while (clientPort == port)
            clientPort = freePort();
        process.setWorkingDirectory(root.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral("."));
        if (capturing) {
            // The engine's capture of what each player is sent («Players in tests» of its
            // README): menus and chat lines.
            environment.insert(QStringLiteral("HLDS_MSGCAPTURE"), captureFile());
            environment.insert(QStringLiteral("HLDS_MSGCAPTURE_NAMES"),
                               QStringLiteral("ShowMenu,SayText,TextMsg"));
        }
        process.setProcessEnvironment(environment);
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(
            capturing ? consoleFile()
                      : qEnvironmentVariable("GAMESERVER_LOG", QProcess::nullDevice()));
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(root.filePath(QStringLiteral("hlds_linux")),
                      {QStringLiteral("-game"), QStringLiteral("valve"),
                       QStringLiteral("-nomaster"), QStringLiteral("-insecure"),
                       QStringLiteral("+ip"), QStringLiteral("127.0.0.1"), QStringLiteral("+port"),
                       QString::number(port), QStringLiteral("+clientport"),
                       QString::number(clientPort), QStringLiteral("+maxplayers"),
                       QStringLiteral("8"), QStringLiteral("+sys_ticrate"), QStringLiteral("100"),
                       QStringLiteral("+rcon_password"), QString::fromLatin1(password),
                       QStringLiteral("+map"), QStringLiteral("boot")});
        if (!process.waitForStarted(10000)) {
            qWarning("the game server does not start: %s", qPrintable(process.errorString()));
            return false;
        }
        // It answers about 1.6 s after it starts; before, its port refuses at once.
        for (int tries = 0; tries < 60; ++tries) {
            if (rcon("status").contains("map"))
                return true;
            QTest::qWait(250);
        }
        return false;
    }

    // One RCON exchange: the answer's text, gathered until the line has been quiet for `quietMs`
    // (the server marks no end), within a few seconds; empty where it does not answer.
    QByteArray rcon(const QByteArray &command, int quietMs = 400)
    {
        QUdpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(1000))
            return {};
        const QByteArray marker("\xff\xff\xff\xff", 4);
        socket.write(marker + "challenge rcon\n");
        if (!socket.waitForReadyRead(500))
            return {};
        const QByteArray challenge = socket.receiveDatagram().data().mid(4).replace('\0', "");
        const QList<QByteArray> words = challenge.trimmed().split(' ');
        if (words.size() != 3)
            return {};
        const QByteArray &number = words[2];
        socket.write(marker + "rcon " + number + " \"" + password + "\" " + command + "\n");
        QByteArray answer;
        QElapsedTimer bound;
        bound.start();
        while (bound.elapsed() < 5000 && socket.waitForReadyRead(quietMs)) {
            while (socket.hasPendingDatagrams()) {
                const QByteArray datagram = socket.receiveDatagram().data();
                if (datagram.startsWith(marker + 'l'))
                    answer += datagram.mid(5).replace('\0', "");
            }
        }
        return answer;
    }

    // A map change, which makes AMX Mod X read plugins.ini again; waits, bounded, for the new map.
    bool changeMap()
    {
        rcon("changelevel boot");
        for (int tries = 0; tries < 40; ++tries) {
            QTest::qWait(250);
            if (rcon("status").contains("map"))
                return true;
        }
        return false;
    }

    // Loads the fake players' plugin of the copy («Players in tests» of its README): `tp_add NAME
    // FLAGS` then puts a player on the server. Bounded, as a map change is.
    bool loadTestPlayers()
    {
        const QString plugin = amxmodx + QStringLiteral("/plugins/testplayers.amxx");
        if (!QFile::exists(plugin) &&
            !QFile::copy(root.filePath(QStringLiteral("testing/testplayers.amxx")), plugin))
            return false;
        QFile ini(amxmodx + QStringLiteral("/configs/plugins.ini"));
        if (!ini.open(QIODevice::Append) || ini.write("\ntestplayers.amxx\n") < 0)
            return false;
        ini.close();
        return changeMap() && rcon("tp_list").contains("TP end");
    }

    // Set before start(): the messages players are sent are captured, and the console's lines
    // kept for consoleLines().
    bool capturing = false;
    QString captureFile() const { return root.filePath(QStringLiteral("messages.txt")); }
    QString consoleFile() const { return root.filePath(QStringLiteral("console.txt")); }

    // The console's lines that start with `prefix` (the test players' «TP …» lines), and only
    // those: the rest echoes the RCON password.
    QList<QByteArray> consoleLines(const QByteArray &prefix) const
    {
        QFile file(consoleFile());
        QList<QByteArray> lines;
        if (!file.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray &line : file.readAll().split('\n'))
            if (line.startsWith(prefix))
                lines << line.trimmed();
        return lines;
    }

    struct Message {
        QByteArray name; // ShowMenu, SayText, TextMsg
        int player = 0;  // its entity
        QByteArray payload;
    };
    // Every message captured so far, in the order sent.
    QList<Message> messages() const
    {
        QFile file(captureFile());
        QList<Message> sent;
        if (!file.open(QIODevice::ReadOnly))
            return sent;
        // MSGCAP SEQ TIME DEST ENT FAKE NAME SIZE OVERFLOWED HEX
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> words = line.trimmed().split(' ');
            if (words.size() == 10 && words[0] == "MSGCAP")
                sent.append({words[6], words[4].toInt(), QByteArray::fromHex(words[9])});
        }
        return sent;
    }

    // Waits, bounded, until `done` holds.
    template <typename Done> static bool waitFor(Done done)
    {
        for (int tries = 0; tries < 50; ++tries) {
            if (done())
                return true;
            QTest::qWait(100);
        }
        return done();
    }

    // The menu the server sends player `entity` next, after `send` ran as his own command: its
    // text (a page longer than one message comes in pieces, each but the last saying more
    // follows) and keys; empty where none comes in time.
    struct Menu {
        QByteArray text;
        int keys = 0;
    };
    Menu menuAfter(int entity, const QByteArray &send)
    {
        const qsizetype before = messages().size();
        rcon("mc_clientcmd " + QByteArray::number(entity) + ' ' + send);
        Menu menu;
        waitFor([&] {
            menu = Menu();
            for (const Message &sent : messages().sliced(before)) {
                if (sent.name != "ShowMenu" || sent.player != entity || sent.payload.size() < 4)
                    continue;
                menu.keys = uchar(sent.payload[0]) | uchar(sent.payload[1]) << 8;
                menu.text += sent.payload.sliced(4).chopped(sent.payload.endsWith('\0') ? 1 : 0);
                if (sent.payload[3] == 0)
                    return true;
            }
            return false;
        });
        return menu;
    }

    // `amxx plugins` as rows of the file column (cut to 11 characters by the server) and status.
    QList<QPair<QByteArray, QByteArray>> plugins()
    {
        QList<QPair<QByteArray, QByteArray>> rows;
        for (const QByteArray &line : rcon("amxx plugins").split('\n')) {
            if (!line.startsWith(" ["))
                continue;
            // The status is the last column, two words for "bad load"; the file is before it.
            QList<QByteArray> words = line.simplified().split(' ');
            QByteArray status = words.takeLast();
            if (status == "load" && words.last() == "bad")
                status = words.takeLast() + ' ' + status;
            rows.append({words.last(), status});
        }
        return rows;
    }
};

// Skips the running test, with the reason shown, where the game server cannot run.
#define REQUIRE_GAME_SERVER(server)                                                                \
    do {                                                                                           \
        if (const QString reason = (server).copy(); !reason.isEmpty())                             \
            QSKIP(qPrintable(reason));                                                             \
        QVERIFY2((server).start(), "the game server does not answer RCON");                        \
    } while (false)

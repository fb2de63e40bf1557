// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// FTP, FTPS and SFTP servers on 127.0.0.1 for the install tests: the scripts in
// tests/support/servers/, run by Debian's python3 with pyftpdlib and asyncssh, each serving a
// folder of the test's own. A server listens on a port the system chose and says which; it is
// stopped with its object.
//
// The Windows test programs run under Wine, which does not start Linux programs for them: there
// the servers are started by servers/launcher.py, which the tests ask through files in the
// folder $ZOLVYR_TEST_LAUNCHER (a CTest fixture starts it).

#include "FileHost.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

inline const QString TestUser = QStringLiteral("admin");
inline const QString TestPassword = QStringLiteral("s3cret pass");

struct TestServer {
    QProcess process;
    FileHost server;
    QString launched; // the launcher's name for the server it started, under Wine

    ~TestServer() { stop(); }

    static QString launcherFolder() { return qEnvironmentVariable("ZOLVYR_TEST_LAUNCHER"); }

    // Why such a server cannot run here, or an empty text.
    static QString missing(FileHost::Protocol protocol)
    {
        if (QSysInfo::productType() == u"windows")
            return QFileInfo::exists(launcherFolder() + QStringLiteral("/ready"))
                       ? QString()
                       : QStringLiteral("the test servers' launcher is not running "
                                        "(ZOLVYR_TEST_LAUNCHER; started by CTest under Wine)");
        if (!QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
            return QStringLiteral("/usr/bin/python3 is missing");
        const QString module = protocol == FileHost::Sftp ? QStringLiteral("asyncssh")
                                                          : QStringLiteral("pyftpdlib, OpenSSL");
        QProcess probe;
        probe.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-W"), QStringLiteral("ignore"), QStringLiteral("-c"),
                     QStringLiteral("import ") + module});
        if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
            return QStringLiteral("python3's %1 is missing (Debian: python3-pyftpdlib, "
                                  "python3-openssl, python3-asyncssh)")
                .arg(module);
        return QString();
    }

    // Starts a server of `protocol` serving `root` (with `key`: the SFTP host key or the FTPS
    // certificate file, made when missing) with the given extra options; false when it does not
    // come up. `server` then names it, with /addons/amxmodx as its folder.
    bool start(FileHost::Protocol protocol, const QString &root, const QString &key,
               const QStringList &options = {})
    {
        QStringList arguments{protocol == FileHost::Sftp ? QStringLiteral("sftp_server.py")
                                                         : QStringLiteral("ftp_server.py")};
        arguments << QStringLiteral("--root") << QDir::toNativeSeparators(root)
                  << QStringLiteral("--user") << TestUser << QStringLiteral("--password")
                  << TestPassword;
        if (protocol == FileHost::Sftp)
            arguments << QStringLiteral("--host-key") << QDir::toNativeSeparators(key);
        if (protocol == FileHost::Ftps)
            arguments << QStringLiteral("--cert") << QDir::toNativeSeparators(key);
        arguments << options;
        const QByteArray line = run(arguments);
        const QList<QByteArray> words = line.trimmed().split(' ');
        if (words.size() != 2 || words[0] != "PORT") {
            qWarning("the test server did not start: %s", line.constData());
            return false;
        }
        server.protocol = protocol;
        server.host = QStringLiteral("127.0.0.1");
        server.port = words[1].toInt();
        server.user = TestUser;
        server.folder = QStringLiteral("/addons/amxmodx");
        return true;
    }

    // Runs one of the servers' scripts with `arguments` (its name first), here or through the
    // launcher; its first line, "PORT <n>", or why it did not come up.
    QByteArray run(const QStringList &arguments)
    {
        return launcherFolder().isEmpty() ? startHere(arguments) : startThroughLauncher(arguments);
    }

    void stop()
    {
        if (!launched.isEmpty()) {
            const QString folder = launcherFolder();
            QFile(folder + u'/' + launched + QStringLiteral(".stop")).open(QIODevice::WriteOnly);
            waitForFile(folder + u'/' + launched + QStringLiteral(".stopped"));
            launched.clear();
        }
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

private:
    // The first line the server prints, "PORT <n>", or why it did not come up.
    QByteArray startHere(const QStringList &arguments)
    {
        QStringList command{QStringLiteral("-W"), QStringLiteral("ignore"),
                            QStringLiteral(ZOLVYR_TEST_SERVERS "/") + arguments.first()};
        process.start(QStringLiteral("/usr/bin/python3"), command + arguments.mid(1));
        for (int waited = 0; !process.canReadLine() && waited < 300; ++waited)
            if (!process.waitForReadyRead(100) && process.state() != QProcess::Running)
                break;
        return process.canReadLine() ? process.readLine() : process.readAllStandardError();
    }

    QByteArray startThroughLauncher(const QStringList &arguments)
    {
        launched = QString::number(QRandomGenerator::global()->generate64(), 16);
        const QString folder = launcherFolder();
        // Written whole before the launcher sees it.
        QSaveFile request(folder + u'/' + launched + QStringLiteral(".start"));
        if (!request.open(QIODevice::WriteOnly) ||
            !request.write(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson()) ||
            !request.commit())
            return "cannot write to the launcher";
        const QString reply = folder + u'/' + launched + QStringLiteral(".reply");
        if (!waitForFile(reply))
            return "the launcher did not answer";
        QFile answer(reply);
        answer.open(QIODevice::ReadOnly);
        return answer.readAll();
    }

    static bool waitForFile(const QString &file)
    {
        for (int waited = 0; waited < 1500; ++waited) {
            if (QFileInfo::exists(file))
                return true;
            QThread::msleep(20);
        }
        return false;
    }
};

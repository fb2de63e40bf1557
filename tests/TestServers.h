// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// FTP, FTPS and SFTP servers on 127.0.0.1 for the install tests: the scripts in tests/servers/,
// run by Debian's python3 with pyftpdlib and asyncssh, each serving a folder of the test's own.
// A server listens on a port the system chose and says which; it is stopped with its object.

#include "RemoteServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

inline const QString TestUser = QStringLiteral("admin");
inline const QString TestPassword = QStringLiteral("s3cret pass");

struct TestServer {
    QProcess process;
    RemoteServer server;
    QString log;

    ~TestServer() { stop(); }

    // Why such a server cannot run here, or an empty text.
    static QString missing(RemoteServer::Protocol protocol)
    {
        if (QSysInfo::productType() == u"windows")
            return QStringLiteral("the test servers are Debian's python3 programs, which the "
                                  "Windows build does not start under Wine");
        if (!QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
            return QStringLiteral("/usr/bin/python3 is missing");
        const QString module = protocol == RemoteServer::Sftp ? QStringLiteral("asyncssh")
                                                              : QStringLiteral("pyftpdlib");
        QProcess probe;
        probe.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-W"), QStringLiteral("ignore"), QStringLiteral("-c"),
                     QStringLiteral("import ") + module});
        if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
            return QStringLiteral("python3's %1 is missing (Debian: python3-%1)").arg(module);
        return QString();
    }

    // Starts a server of `protocol` serving `root` (with `key`: the SFTP host key file or the
    // FTPS certificate, made when missing) with the given extra options; false when it does not
    // come up. `server` then names it, with /addons/amxmodx as its folder.
    bool start(RemoteServer::Protocol protocol, const QString &root, const QString &key,
               const QStringList &options = {})
    {
        QStringList arguments{QStringLiteral("-W"), QStringLiteral("ignore")};
        arguments << QStringLiteral(ZOLVYR_TEST_SERVERS) + (protocol == RemoteServer::Sftp
                                                                ? QStringLiteral("/sftp_server.py")
                                                                : QStringLiteral("/ftp_server.py"));
        arguments << QStringLiteral("--root") << root << QStringLiteral("--user") << TestUser
                  << QStringLiteral("--password") << TestPassword;
        if (protocol == RemoteServer::Sftp)
            arguments << QStringLiteral("--host-key") << key;
        if (protocol == RemoteServer::Ftps) {
            if (!QFileInfo::exists(key) && !makeCertificate(key))
                return false;
            arguments << QStringLiteral("--cert") << key;
        }
        arguments << options;
        process.start(QStringLiteral("/usr/bin/python3"), arguments);
        // The first line is "PORT <n>"; a server that does not come up within the limit fails.
        for (int waited = 0; !process.canReadLine() && waited < 300; ++waited)
            if (!process.waitForReadyRead(100) && process.state() != QProcess::Running)
                break;
        const QList<QByteArray> line = process.readLine().trimmed().split(' ');
        if (line.size() != 2 || line[0] != "PORT") {
            log = QString::fromUtf8(process.readAllStandardError());
            qWarning("the test server did not start: %s", qPrintable(log));
            return false;
        }
        server.protocol = protocol;
        server.host = QStringLiteral("127.0.0.1");
        server.port = line[1].toInt();
        server.user = TestUser;
        server.folder = QStringLiteral("/addons/amxmodx");
        return true;
    }

    void stop()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    // A self-signed certificate and its key in one PEM file, as a game host's FTPS has.
    static bool makeCertificate(const QString &file)
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), file, QStringLiteral("-out"), file + ".crt",
                       QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1")});
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
            return false;
        QFile key(file);
        QFile certificate(file + ".crt");
        if (!key.open(QIODevice::Append) || !certificate.open(QIODevice::ReadOnly))
            return false;
        return key.write(certificate.readAll()) > 0;
    }
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A game server the admin rents, reached over FTP, FTPS (explicit TLS) or SFTP. The kept list of
// them lives in the program's settings (ProgramSettings); the password never does (it lives in
// the system's keyring, PasswordStore).

#include <QList>
#include <QString>

struct FileHost {
    enum Protocol { Ftp, Ftps, Sftp };
    Protocol protocol = Ftp;
    QString host;
    int port = 21;
    QString user;
    // addons/amxmodx as the server's file client shows it: from the root when it starts with
    // "/", else from the folder the login starts in.
    QString folder;
    // The fingerprint of the SFTP host key or FTPS certificate the admin trusted; empty until
    // then, and for an FTPS certificate that the system's authorities vouch for.
    QString trustedKey;
    // The admin was told, once, that plain FTP sends the password readable to anyone between.
    bool clearTextAccepted = false;

    bool operator==(const FileHost &) const = default;
};

QString ProtocolName(FileHost::Protocol protocol);
int DefaultPort(FileHost::Protocol protocol);

// "sftp://admin@example.com:22": who logs in where; it names the server in the keyring and in the
// settings, and is shown to the admin.
QString FileHostAddress(const FileHost &server);
// The same with the folder: what «Папка сервера…» says the plugins go to.
QString FileHostDescription(const FileHost &server);

// What is wrong with the server's fields, in Russian; empty when it can be connected to.
QString FileHostProblem(const FileHost &server);
// The same of a host alone: a name or an IP address, and nothing else.
QString HostProblem(const QString &host);
// The host as an address names it: an IPv6 address in brackets.
QString HostInAddress(const QString &host);
// The port a text names, or 0 where it names none (nothing is connected to a port not typed).
int PortOfText(const QString &text);
// Said of a text that names no port.
QString NotAPortText(const QString &text);

// What the admin agreed to holds for more than the one server they agreed for: a trusted key is
// the host's (the same protocol, host and port), whoever logs in; plain FTP's warning was read
// for one login there (the same and the same user), as its question names it.
bool SameHost(const FileHost &a, const FileHost &b);
bool SameLogin(const FileHost &a, const FileHost &b);
// Gives `to` what the admin agreed to for `from`, where it holds for `to`.
void CarryTrust(FileHost &to, const FileHost &from);

// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileHost.h"

// Turns a server's login fields into display texts and decides how far the admin's trust reaches.
// The description wraps the address, which takes in the protocol's name and the bracketed host;
// CarryTrust() rests on SameHost() and the narrower SameLogin().
QString ProtocolName(FileHost::Protocol protocol)
{
    switch (protocol) {
    case FileHost::Ftp:
        return QStringLiteral("FTP");
    case FileHost::Ftps:
        return QStringLiteral("FTPS");
    case FileHost::Sftp:
        return QStringLiteral("SFTP");
    }
    return QString();
}

int DefaultPort(FileHost::Protocol protocol)
{
    // FTPS shares 21 with FTP: explicit TLS begins on the ordinary control port.
    return protocol == FileHost::Sftp ? 22 : 21;
}

QString HostInAddress(const QString &host)
{
    // Brackets keep an IPv6 address's colons apart from the port's: "::1" gives "[::1]". The host
    // must come without them, or it gets a second pair.
    return host.contains(u':') ? u'[' + host + u']' : host;
}

QString FileHostAddress(const FileHost &server)
{
    // One arg() for all: a "%3" in the user's name must stay as typed, not become the port.
    return QStringLiteral("%1@%2:%3 (%4)")
        .arg(server.user, HostInAddress(server.host), QString::number(server.port),
             ProtocolName(server.protocol));
}

QString FileHostDescription(const FileHost &server)
{
    return QStringLiteral("%1, папка %2").arg(FileHostAddress(server), server.folder);
}

bool SameHost(const FileHost &a, const FileHost &b)
{
    return a.protocol == b.protocol && a.host == b.host && a.port == b.port;
}

bool SameLogin(const FileHost &a, const FileHost &b)
{
    return SameHost(a, b) && a.user == b.user;
}

void CarryTrust(FileHost &to, const FileHost &from)
{
    // Checked separately: another user on the same host gets the key but keeps its own
    // clearTextAccepted.
    if (SameHost(to, from))
        to.trustedKey = from.trustedKey;
    if (SameLogin(to, from))
        to.clearTextAccepted = from.clearTextAccepted;
}

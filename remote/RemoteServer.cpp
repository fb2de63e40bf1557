// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteServer.h"

// Puts a server's settings into words for messages and compares two servers to see what trust may
// pass between them. ServerDescription builds on ServerAddress, and CarryTrust on SameHost and
// SameLogin.
QString ProtocolName(RemoteServer::Protocol protocol)
{
    switch (protocol) {
    case RemoteServer::Ftp:
        return QStringLiteral("FTP");
    case RemoteServer::Ftps:
        return QStringLiteral("FTPS");
    case RemoteServer::Sftp:
        return QStringLiteral("SFTP");
    }
    return QString();
}

int DefaultPort(RemoteServer::Protocol protocol)
{
    return protocol == RemoteServer::Sftp ? 22 : 21;
}

QString HostInAddress(const QString &host)
{
    // An IPv6 address has colons of its own: "::1" becomes "[::1]", so that the port's colon after
    // it stays distinct.
    return host.contains(u':') ? u'[' + host + u']' : host;
}

QString ServerAddress(const RemoteServer &server)
{
    // One arg() for all: a "%3" in the user's name must stay as typed, not become the port.
    return QStringLiteral("%1@%2:%3 (%4)")
        .arg(server.user, HostInAddress(server.host), QString::number(server.port),
             ProtocolName(server.protocol));
}

QString ServerDescription(const RemoteServer &server)
{
    return QStringLiteral("%1, папка %2").arg(ServerAddress(server), server.folder);
}

bool SameHost(const RemoteServer &a, const RemoteServer &b)
{
    return a.protocol == b.protocol && a.host == b.host && a.port == b.port;
}

bool SameLogin(const RemoteServer &a, const RemoteServer &b)
{
    return SameHost(a, b) && a.user == b.user;
}

void CarryTrust(RemoteServer &to, const RemoteServer &from)
{
    // The key goes with the host, so another user name keeps it; the clear-text consent needs the
    // same user too. Without a match `to` keeps its own values.
    if (SameHost(to, from))
        to.trustedKey = from.trustedKey;
    if (SameLogin(to, from))
        to.clearTextAccepted = from.clearTextAccepted;
}

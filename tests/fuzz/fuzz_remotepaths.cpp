// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds the checks of a hosted server's fields any host, user and folder: what they let through
// must mean one place to every command that names it (no line breaks that start another FTP
// command, no "." or ".." that transfers resolve and renames do not, no host with more in it).
#include "FileHost.h"

#include "FuzzText.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    FileHost server;
    server.protocol = FileHost::Protocol(data.ConsumeIntegralInRange(0, 2));
    server.port = data.ConsumeIntegralInRange(-1, 70000);
    const auto text = [&] {
        if (data.ConsumeBool())
            return anyText(data);
        const std::string latin = data.ConsumeRandomLengthString(40);
        return QString::fromLatin1(latin.data(), qsizetype(latin.size()));
    };
    server.host = text();
    server.user = text();
    server.folder = text();
    if (!FileHostProblem(server).isEmpty())
        return 0;
    require(server.port >= 1 && server.port <= 65535, "a port");
    for (const QChar c : server.host + server.user + server.folder)
        require(c.unicode() >= 0x20, "no control characters");
    const QStringList segments = server.folder.split(u'/');
    require(!segments.contains(QStringLiteral(".")) && !segments.contains(QStringLiteral("..")),
            "no . or .. segments");
    for (const QChar c : server.host)
        require(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_' || c == u':',
                "a host is a name or an address");
    // The address in a URL names that host and nothing more.
    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    url.setHost(server.host, QUrl::StrictMode);
    require(url.isValid() && !url.host().isEmpty(), "a host a URL takes");
    require(!FileHostAddress(server).contains(u'\n'), "one line an address");
    return 0;
}

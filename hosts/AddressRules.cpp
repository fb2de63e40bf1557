// SPDX-License-Identifier: GPL-3.0-or-later
// What the admin typed for a file host, checked on the window's thread: the one file of the
// room that matches regular expressions, which no worker thread may (see WorkerThread.h); the
// transfer module has none of it.
#include "FileHost.h"

#include <QRegularExpression>
#include <QUrl>

namespace
{

bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; });
}

} // namespace

QString HostProblem(const QString &host)
{
    // A name or an address, IPv6 only in its own form; nothing that would change what the
    // address means (anchored as a whole: "$" alone also matches before a final line break).
    static const QRegularExpression hostName(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]+")));
    static const QRegularExpression ipv6(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f:.]+")));
    if (host.isEmpty())
        return QStringLiteral("Укажите адрес сервера");
    const bool isIpv6 = host.contains(u':');
    QUrl url;
    url.setHost(host, QUrl::StrictMode);
    // What a URL does not take as its host, libcurl would read otherwise.
    if (!url.isValid() || url.host().isEmpty() ||
        !(isIpv6 ? ipv6.match(host).hasMatch() : hostName.match(host).hasMatch()))
        return QStringLiteral("Адрес сервера «%1» не похож на имя или IP-адрес: в нём могут быть "
                              "только латинские буквы, цифры, точки и дефисы, а двоеточия — "
                              "только в адресе IPv6")
            .arg(host);
    return QString();
}

int PortOfText(const QString &text)
{
    bool number = false;
    const int typed = text.trimmed().toInt(&number);
    return number && typed >= 1 && typed <= 65535 ? typed : 0;
}

QString NotAPortText(const QString &text)
{
    return QStringLiteral("«%1» — не порт: порт — это число от 1 до 65535.").arg(text);
}

QString FileHostProblem(const FileHost &server)
{
    if (const QString problem = HostProblem(server.host); !problem.isEmpty())
        return problem;
    if (server.port < 1 || server.port > 65535)
        return QStringLiteral("Порт должен быть числом от 1 до 65535");
    if (server.user.isEmpty())
        return QStringLiteral("Укажите имя пользователя");
    if (server.folder.isEmpty())
        return QStringLiteral("Укажите путь к папке addons/amxmodx на сервере");
    if (hasControlCharacter(server.user) || hasControlCharacter(server.folder))
        return QStringLiteral("В имени пользователя и пути к папке не может быть переводов строк "
                              "и других управляющих знаков");
    // Transfers would resolve them and renames would not: the same path would name two files.
    const QStringList segments = server.folder.split(u'/');
    if (segments.contains(QStringLiteral(".")) || segments.contains(QStringLiteral("..")))
        return QStringLiteral("В пути к папке не может быть частей «.» и «..»: укажите путь "
                              "к addons/amxmodx прямо, как его показывает файловый клиент");
    return QString();
}

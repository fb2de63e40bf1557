// SPDX-License-Identifier: GPL-3.0-or-later
#include "RconAnswers.h"

#include <QRegularExpression>

namespace
{

// A column cut at a fixed width, without its padding, nor the half of a letter the cut left.
QString column(const QByteArray &line, qsizetype from, qsizetype to)
{
    // A row can end before this column starts, so the field is then left empty.
    if (from >= line.size())
        return QString();
    // A negative `to` takes the rest of the line. Trimming comes first: a blank after the cut
    // would otherwise keep the broken letter's replacement character from being the last one.
    QString text = QString::fromUtf8(line.mid(from, to < 0 ? -1 : to - from)).trimmed();
    while (text.endsWith(QChar::ReplacementCharacter))
        text.chop(1);
    return text;
}

// "1.10.0-manual" → {1, 10, 0}: the numbers before anything else.
QList<int> versionNumbers(const QString &version)
{
    // The list has exactly three numbers, so callers may index it unchecked: a part that is
    // absent, or a text that starts with no digit, gives 0. "1.9" becomes {1, 9, 0}.
    QList<int> numbers;
    static const QRegularExpression leading(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = leading.match(version);
    for (int part = 1; part <= 3; ++part)
        numbers << (match.hasMatch() ? match.captured(part).toInt() : 0);
    return numbers;
}

} // namespace

// Goes line by line: a header sets the column offsets, a " [" row is cut at them, and a "Load
// fails: " line fills in the row read before it. Lines that fit none of these are skipped.
QList<AmxxPlugin> ParseAmxxPlugins(const QByteArray &answer)
{
    QList<AmxxPlugin> plugins;
    // The header names the columns where the rows have them.
    qsizetype name = -1, version = -1, author = -1, url = -1, file = -1, status = -1;
    for (const QByteArray &line : answer.split('\n')) {
        if (line.contains(" name ") && line.contains(" file ") && line.contains(" status")) {
            const auto at = [&](const char *word) {
                // The blank is searched for along with the word so that only the start of a word
                // matches; the + 1 then steps over it to the column's first byte.
                const qsizetype found = line.indexOf(QByteArray(" ") + word);
                return found < 0 ? -1 : found + 1;
            };
            name = at("name");
            version = at("version");
            author = at("author");
            url = at("url");
            file = at("file");
            status = at("status");
            continue;
        }
        // Until a header has given these three offsets, a row cannot be cut and is dropped.
        if (file < 0 || status < 0 || name < 0)
            continue;
        // The row must reach past the start of the status column; a shorter one was cut off and is
        // skipped whole.
        if (line.startsWith(" [") && line.size() > status) {
            AmxxPlugin plugin;
            plugin.name = column(line, name, version);
            plugin.version = column(line, version, author);
            plugin.author = column(line, author, url);
            plugin.file = column(line, file, status);
            plugin.status = column(line, status, -1);
            plugins << plugin;
        } else if (const qsizetype fails = line.indexOf("Load fails: ");
                   fails >= 0 && line.trimmed().startsWith('(') && !plugins.isEmpty()) {
            // "Load fails: " is 12 bytes long, so the reason starts right after it.
            plugins.last().loadFailure = QString::fromUtf8(line.mid(fails + 12)).trimmed();
        }
    }
    return plugins;
}

// A single row with a matching file column is returned whatever its name says; `title` only
// decides between several.
std::optional<AmxxPlugin> FindAmxxPlugin(const QList<AmxxPlugin> &plugins, const QString &fileName,
                                         const QString &title)
{
    // The column holds the file name's first 11 bytes.
    const QByteArray shown = fileName.toUtf8().left(11);
    QList<AmxxPlugin> alike;
    for (const AmxxPlugin &plugin : plugins)
        if (plugin.file.toUtf8() == shown)
            alike << plugin;
    // The name column is cut too, so the title is shortened to the row's byte length before
    // comparing. When no name fits, the first of the rows is returned.
    if (alike.size() > 1)
        for (const AmxxPlugin &plugin : std::as_const(alike))
            if (!title.isEmpty() &&
                title.toUtf8().left(plugin.name.toUtf8().size()) == plugin.name.toUtf8())
                return plugin;
    if (alike.isEmpty())
        return std::nullopt;
    return alike.constFirst();
}

std::optional<QString> ParseAmxxVersion(const QByteArray &answer)
{
    // Takes everything up to a blank or line end, so a suffix such as "-manual" stays. Only the
    // answer's first 4096 bytes are searched.
    static const QRegularExpression version(QStringLiteral("AMX Mod X (\\d+\\.\\d+[^ \\n]*)"));
    const QRegularExpressionMatch match = version.match(QString::fromUtf8(answer.left(4096)));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

bool AmxxVersionLoads(const QString &serverVersion, const QString &compilerVersion)
{
    // Parts are compared as numbers, not text: (1, 10) is above (1, 9), though "1.10" sorts before
    // "1.9". The third number plays no part.
    const QList<int> server = versionNumbers(serverVersion);
    const QList<int> compiler = versionNumbers(compilerVersion);
    // The plugin format follows the minor version: 1.8 servers refuse what 1.9 and 1.10 make.
    return std::pair(server[0], server[1]) >= std::pair(compiler[0], compiler[1]);
}

std::optional<ServerStatus> ParseServerStatus(const QByteArray &answer)
{
    // Stays empty until a map line is found; a players line before it is ignored.
    std::optional<ServerStatus> status;
    static const QRegularExpression mapLine(QStringLiteral("^map\\s*:\\s*(\\S+)"));
    static const QRegularExpression playersLine(
        QStringLiteral("^players\\s*:\\s*(\\d+)\\s+active\\s*\\((\\d+)\\s+max\\)"));
    for (const QByteArray &line : answer.split('\n')) {
        const QString text = QString::fromUtf8(line.left(512));
        if (const QRegularExpressionMatch map = mapLine.match(text); map.hasMatch()) {
            // A second map line replaces the map but keeps the players already read.
            status = status.value_or(ServerStatus());
            status->map = map.captured(1);
        } else if (const QRegularExpressionMatch players = playersLine.match(text);
                   players.hasMatch() && status) {
            status->players = players.captured(1).toInt();
            status->maxPlayers = players.captured(2).toInt();
        }
    }
    return status;
}

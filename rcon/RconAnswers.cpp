// SPDX-License-Identifier: GPL-3.0-or-later
#include "RconAnswers.h"

// These run on the RCON worker thread, so they read the answers by hand, without
// QRegularExpression: see RconWork.h.

namespace
{

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digits at `at`, moving `at` past them; an empty text where there are none.
QStringView digitsAt(QStringView text, qsizetype &at)
{
    const qsizetype from = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return text.sliced(from, at - from);
}

void skipBlanks(QStringView text, qsizetype &at)
{
    while (at < text.size() && text[at].isSpace())
        ++at;
}

// After "WORD" and blanks, a colon and blanks: where the value starts, or -1.
qsizetype valueAfter(QStringView line, QLatin1StringView word)
{
    if (!line.startsWith(word))
        return -1;
    qsizetype at = word.size();
    skipBlanks(line, at);
    if (at >= line.size() || line[at] != u':')
        return -1;
    ++at;
    skipBlanks(line, at);
    return at;
}

// Digits, at least one blank, then `word`: the digits, with `at` past the word; an empty text
// where the line says something else.
QStringView countBefore(QStringView text, qsizetype &at, QLatin1StringView word)
{
    const QStringView digits = digitsAt(text, at);
    const qsizetype afterDigits = at;
    skipBlanks(text, at);
    if (digits.isEmpty() || at == afterDigits || !text.sliced(at).startsWith(word))
        return QStringView();
    at += word.size();
    return digits;
}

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
    QList<int> numbers{0, 0, 0};
    qsizetype at = 0;
    for (int part = 0; part < 3; ++part) {
        const QStringView digits = digitsAt(version, at);
        if (digits.isEmpty())
            break;
        numbers[part] = digits.toInt();
        if (at >= version.size() || version[at] != u'.')
            break;
        ++at;
    }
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
    // "AMX Mod X 1.10.0.5467 (http://www.amxmodx.org)": digits, a dot, digits, then up to a
    // blank or the line's end.
    const QString text = QString::fromUtf8(answer.left(4096));
    const QLatin1StringView name("AMX Mod X ");
    for (qsizetype found = text.indexOf(name); found >= 0; found = text.indexOf(name, found + 1)) {
        qsizetype at = found + name.size();
        const qsizetype from = at;
        if (digitsAt(text, at).isEmpty() || at >= text.size() || text[at] != u'.')
            continue;
        ++at;
        if (digitsAt(text, at).isEmpty())
            continue;
        while (at < text.size() && text[at] != u' ' && text[at] != u'\n')
            ++at;
        return text.sliced(from, at - from);
    }
    return std::nullopt;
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
    // "map     :  crossfire at: 0 x, 0 y, 0 z" and "players :  0 active (12 max)".
    std::optional<ServerStatus> status;
    for (const QByteArray &line : answer.split('\n')) {
        const QString text = QString::fromUtf8(line.left(512));
        if (const qsizetype at = valueAfter(text, QLatin1StringView("map")); at >= 0) {
            qsizetype end = at;
            while (end < text.size() && !text[end].isSpace())
                ++end;
            if (end == at)
                continue;
            status = status.value_or(ServerStatus());
            status->map = text.sliced(at, end - at);
        } else if (qsizetype at = valueAfter(text, QLatin1StringView("players"));
                   at >= 0 && status) {
            const QStringView active = countBefore(text, at, QLatin1StringView("active"));
            skipBlanks(text, at);
            if (active.isEmpty() || at >= text.size() || text[at] != u'(')
                continue;
            ++at;
            const QStringView max = countBefore(text, at, QLatin1StringView("max)"));
            if (max.isEmpty())
                continue;
            status->players = active.toInt();
            status->maxPlayers = max.toInt();
        }
    }
    return status;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginsIni.h"

#include <algorithm>

#include <QHash>
#include <QSet>

namespace
{

// What fgets() reads at most into the server's 512-byte buffer.
constexpr qsizetype ReadPiece = 511;
// The server's buffer for the name, which sscanf() fills with the first word and its end.
constexpr qsizetype LongestName = 255;

// C's isspace() in the "C" locale, which the server runs in.
bool isCBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// C's isalnum() in the "C" locale: bytes of UTF-8 letters are none.
bool isCAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The next word from `at` on, blanks before it skipped; `at` ends after it.
QByteArrayView nextWord(QByteArrayView text, qsizetype &at)
{
    while (at < text.size() && isCBlank(text[at]))
        ++at;
    const qsizetype start = at;
    while (at < text.size() && !isCBlank(text[at]))
        ++at;
    return text.sliced(start, at - start);
}

} // namespace

QList<PluginsIniEntry> PluginsIniEntries(QByteArrayView ini)
{
    QList<PluginsIniEntry> entries;
    for (qsizetype start = 0; start < ini.size();) {
        qsizetype end = start;
        while (end < ini.size() && end - start < ReadPiece && ini[end] != '\n')
            ++end;
        if (end < ini.size() && end - start < ReadPiece)
            ++end; // the LF itself, when it fits in what one read takes
        // What C sees of it: up to a NUL byte, then up to the first ';'.
        QByteArrayView line = ini.sliced(start, end - start);
        if (const qsizetype nul = line.indexOf('\0'); nul >= 0)
            line.truncate(nul);
        if (const qsizetype semicolon = line.indexOf(';'); semicolon >= 0)
            line.truncate(semicolon);
        qsizetype at = 0;
        const QByteArrayView name = nextWord(line, at);
        if (!name.isEmpty() && isCAlnum(name.front())) {
            const qsizetype nameStart = start + (name.data() - line.data());
            entries.append({nameStart, name, nextWord(line, at), start, end});
        }
        start = end;
    }
    return entries;
}

QList<QByteArrayView> PluginsIniLoaded(QByteArrayView ini, Qt::CaseSensitivity names)
{
    const auto key = [&](QByteArrayView name) {
        return names == Qt::CaseSensitive ? name.toByteArray() : name.toByteArray().toLower();
    };
    const QList<PluginsIniEntry> entries = PluginsIniEntries(ini);
    QSet<QByteArray> blocked;
    for (const PluginsIniEntry &entry : entries)
        if (entry.disabled())
            blocked.insert(key(entry.name));
    QList<QByteArrayView> loaded;
    QSet<QByteArray> seen;
    for (const PluginsIniEntry &entry : entries) {
        const QByteArray name = key(entry.name);
        if (!entry.disabled() && !blocked.contains(name) && !seen.contains(name)) {
            seen.insert(name);
            loaded << entry.name;
        }
    }
    return loaded;
}

QString PluginFileNameProblem(const QString &pluginFile)
{
    const QByteArray name = pluginFile.toUtf8();
    // Every reason at once, so that a name fixed for one is not refused again for the next. The
    // first names the file; those after it speak of it as «it».
    QStringList reasons;
    const auto add = [&](const QString &first, const QString &later) {
        reasons << (reasons.isEmpty() ? first.arg(pluginFile) : later);
    };
    if (name.isEmpty() || !isCAlnum(name.front()))
        add(QStringLiteral("имя «%1» начинается не с латинской буквы или цифры, а такую строку "
                           "configs/plugins.ini сервер AMX Mod X пропускает, ничего не сообщая"),
            QString());
    // NUL ends the name for the server's C code; the others are no name's.
    if (std::any_of(name.cbegin(), name.cend(),
                    [](char c) { return (uchar(c) < 0x20 || c == 0x7f) && !isCBlank(c); }))
        add(QStringLiteral("в имени «%1» есть управляющие знаки"),
            QStringLiteral("в нём есть управляющие знаки"));
    if (std::any_of(name.cbegin(), name.cend(), isCBlank)) {
        const QString firstWord = QString::fromUtf8(
            name.first(std::find_if(name.cbegin(), name.cend(), isCBlank) - name.cbegin()));
        const QString why = QStringLiteral("а сервер AMX Mod X читает из строки "
                                           "configs/plugins.ini только первое слово, «%1», и "
                                           "такого файла не найдёт")
                                .arg(firstWord);
        add(QStringLiteral("в имени «%1» есть пробел, ") + why,
            QStringLiteral("в нём есть пробел, ") + why);
    }
    if (name.contains(';'))
        add(QStringLiteral("в имени «%1» есть «;», а всё после неё в строке configs/plugins.ini "
                           "сервер AMX Mod X считает комментарием"),
            QStringLiteral("в нём есть «;», а всё после неё в строке configs/plugins.ini сервер "
                           "AMX Mod X считает комментарием"));
    const QString tooLong =
        QStringLiteral("длиннее %1 байт, а длиннее сервер AMX Mod X не читает").arg(LongestName);
    if (name.size() > LongestName)
        add(QStringLiteral("имя «%1» ") + tooLong, QStringLiteral("оно ") + tooLong);
    return reasons.join(QStringLiteral("; "));
}

QString LatinPluginName(const QString &name)
{
    static const QHash<QChar, QString> cyrillic = [] {
        const QString from = QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюяіїєґў");
        const QStringList to = QStringLiteral("a b v g d e yo zh z i y k l m n o p r s t u f kh ts "
                                              "ch sh shch - y - e yu ya i yi ye g u")
                                   .split(u' ');
        QHash<QChar, QString> letters;
        for (qsizetype i = 0; i < from.size(); ++i) {
            const QString latin = to[i] == u"-" ? QString() : to[i];
            letters.insert(from[i], latin);
            QString upper = latin;
            if (!upper.isEmpty())
                upper[0] = upper[0].toUpper();
            letters.insert(from[i].toUpper(), upper);
        }
        return letters;
    }();
    QString latin;
    for (const QChar c : name) {
        if (const auto letter = cyrillic.constFind(c); letter != cyrillic.cend())
            latin += *letter;
        else if (c.unicode() < 128 &&
                 (isCAlnum(char(c.unicode())) || c == u'-' || c == u'.' || c == u'_'))
            latin += c;
        else
            latin += u'_';
    }
    qsizetype first = 0;
    while (first < latin.size() && !isCAlnum(char(latin[first].unicode())))
        ++first;
    latin = latin.mid(first);
    if (latin.isEmpty())
        return QStringLiteral("menu");
    // Room for ".amxx" within what the server reads.
    return latin.left(LongestName - 5);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginParse.h"

#include "PluginError.h"

#include <QStringDecoder>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace
{

// Walks the text as the template writes it. A value runs to the first place where the template's
// text after it follows, within its own line or, when values may span lines, anywhere; the check
// by writing the input again settles whether that was right.
class Reader
{
public:
    Reader(QStringView text, const QString &lineEnd, bool valuesSpanLines)
        : nl(lineEnd), text(text), spanLines(valuesSpanLines)
    {
    }

    bool expect(QStringView literal)
    {
        if (!ok || !text.sliced(pos).startsWith(literal))
            return ok = false;
        pos += literal.size();
        return true;
    }
    bool lookingAt(QStringView literal) const { return ok && text.sliced(pos).startsWith(literal); }
    // The value up to `after`, which is taken too. Where `after` is not found, the value ends with
    // its own line and the text after it is expected there, so that reading stops at the first
    // line that differs from the template, not at the value before it.
    QString until(QStringView after)
    {
        if (!ok)
            return QString();
        qsizetype end = spanLines ? text.indexOf(after, pos) : -1;
        QStringView taken = after;
        if (end < 0) {
            const qsizetype ownLineEnd = after.indexOf(nl);
            taken = after.first(ownLineEnd < 0 ? after.size() : ownLineEnd + nl.size());
            end = text.indexOf(taken, pos);
        }
        if (end < 0 || (!spanLines && text.sliced(pos, end - pos).contains(nl))) {
            ok = false;
            return QString();
        }
        const QString value = text.sliced(pos, end - pos).toString();
        pos = end + taken.size();
        expect(after.sliced(taken.size()));
        return value;
    }
    // The template's text with this file's line ends.
    QString lines(std::initializer_list<QStringView> pieces) const
    {
        QString joined;
        for (QStringView piece : pieces)
            joined.append(piece).append(nl);
        return joined;
    }

    const QString nl;

private:
    QStringView text;
    const bool spanLines;
    qsizetype pos = 0;
    bool ok = true;
};

// The fixed text between a menu's item lines and its case blocks, and the text after the case
// blocks, as the generator writes them for a menu without rows.
struct FixedParts {
    QString middle, tail;
};

FixedParts fixedParts(const QString &nl)
{
    QString text = PluginSourceText(PluginMenuInput{});
    if (nl != u"\r\n")
        text.replace(QLatin1StringView("\r\n"), nl);
    const QString create = u"new i_Menu = menu_create(\"\", \"MMENU\" )"_s + nl;
    const QString cases = u"switch(i_Key)"_s + nl + u'{' + nl + nl;
    const qsizetype middleStart = text.indexOf(create) + create.size();
    const qsizetype tailStart = text.indexOf(cases) + cases.size();
    return {text.sliced(middleStart, tailStart - middleStart), text.sliced(tailStart)};
}

PluginMenuInput readInput(QStringView text, const QString &nl, bool valuesSpanLines)
{
    Reader in(text, nl, valuesSpanLines);
    PluginMenuInput input;
    in.expect(in.lines({u"#include amxmodx"}));
    in.expect(u"#define PLUGIN \"");
    input.pluginName = in.until(u"\""_s + nl + u"#define VERSION \""_s);
    input.version = in.until(u"\""_s + nl + u"#define AUTHOR \""_s);
    input.author = in.until(u"\""_s + nl +
                            in.lines({u"", u"public plugin_init()", u"", u"{",
                                      u"register_plugin(PLUGIN, VERSION, AUTHOR)"}) +
                            u"register_clcmd(\""_s);
    input.openCommand = in.until(u"\", \"server_menu\" )"_s + nl +
                                 in.lines({u"}", u"", u"public server_menu(id)", u"{", u""}) +
                                 u"new i_Menu = menu_create(\""_s);
    input.menuTitle = in.until(u"\", \"MMENU\" )"_s + nl);
    // The texts around a row's values, built once: a menu may have many thousands of rows.
    const QString accessEnd = u")"_s + nl;
    const QString caseEnd = u":"_s + nl + u'{' + nl + u"client_cmd(id, \""_s;
    const QString commandEnd = u"\" )"_s + nl + u'}' + nl;
    QString around;
    for (qint32 row = 1; in.lookingAt(u"menu_additem(i_Menu, \""); ++row) {
        in.expect(u"menu_additem(i_Menu, \"");
        around.setNum(row).prepend(u"\", \""_s).append(u"\", "_s);
        input.itemNames << in.until(around);
        input.itemAccess << in.until(accessEnd);
    }
    input.rowCount = qint32(input.itemNames.size());
    const FixedParts fixed = fixedParts(nl);
    in.expect(fixed.middle);
    for (qint32 row = 1; row <= input.rowCount; ++row) {
        around.setNum(row).prepend(u"case "_s).append(caseEnd);
        in.expect(around);
        input.itemCommands << in.until(commandEnd);
    }
    in.expect(fixed.tail);
    // A row that was not read through still needs its three entries.
    for (QStringList *column : {&input.itemNames, &input.itemAccess, &input.itemCommands})
        while (column->size() < input.rowCount)
            column->append(QString());
    return input;
}

// Line numbers, from 1, of the first line where the two texts part.
qsizetype firstDifferingLine(QStringView file, QStringView written)
{
    const auto parted = std::mismatch(file.begin(), file.end(), written.begin(), written.end());
    return file.first(parted.first - file.begin()).count(u'\n') + 1;
}

} // namespace

PluginMenuInput ParsePluginSource(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        throw PluginError(QStringLiteral("Файл пуст: в нём нет плагина."));
    if (bytes.size() > MaxPluginFileSize)
        throw PluginError(
            QStringLiteral("Файл больше 64 МБ: плагин ZOLVYR не бывает таким большим."));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        throw PluginError(QStringLiteral(
            "Файл начинается с метки порядка байтов (BOM): ZOLVYR пишет UTF-8 без неё, этот файл "
            "сохранила другая программа."));
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decode(bytes);
    if (decode.hasError())
        throw PluginError(
            QStringLiteral("Файл не в кодировке UTF-8: ZOLVYR пишет плагины только в UTF-8."));

    // Every line of the template ends alike; the first line end tells which.
    const qsizetype firstEnd = text.indexOf(u'\n');
    const QString nl = firstEnd > 0 && text[firstEnd - 1] == u'\r' ? u"\r\n"_s : u"\n"_s;
    // Values of one line each are what the form's boxes hold; only a file that is not read so
    // is tried again with values that span lines. A refusal names the first line that differs
    // from the first reading, the one a person would make of the file.
    qsizetype differingLine = 0;
    for (const bool valuesSpanLines : {false, true}) {
        const PluginMenuInput input = readInput(text, nl, valuesSpanLines);
        QByteArray written = PluginOutputText(input);
        if (nl != u"\r\n")
            written.replace("\r\n", "\n");
        if (written == bytes)
            return input;
        if (!valuesSpanLines)
            differingLine = firstDifferingLine(text, QString::fromUtf8(written));
    }
    throw PluginError(QStringLiteral("Открыть можно только плагин, написанный по шаблону "
                                     "ZOLVYR: строка %1 отличается от шаблона.")
                          .arg(differingLine));
}

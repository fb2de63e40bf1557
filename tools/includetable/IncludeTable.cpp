// SPDX-License-Identifier: GPL-3.0-or-later
#include "IncludeTable.h"

#include "ConstantValue.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <optional>
#include <stdexcept>

namespace
{

// The text without comments, with each string and character literal's text replaced by an x
// for each cell it takes (a byte of its UTF-8, an escape one), and with continued lines joined:
// what the declarations are read from.
QString codeOnly(const QString &text)
{
    QString code;
    code.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        const QChar next = at + 1 < text.size() ? text[at + 1] : QChar();
        if (c == u'/' && next == u'/') {
            at = text.indexOf(u'\n', at);
            if (at < 0)
                break;
            code += u'\n';
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), at + 2);
            if (end < 0)
                break;
            code += u' ';
            at = end + 1;
        } else if (c == u'"' || c == u'\'') {
            ++at;
            qsizetype cells = 0;
            while (at < text.size() && text[at] != c) {
                const char16_t unit = text[at].unicode();
                cells += unit == u'^' || unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
                at += unit == u'^' ? 2 : 1;
            }
            code += c + QString(cells, u'x') + c;
        } else if (c == u'\\' && (next == u'\n' || next == u'\r')) {
            at = text.indexOf(u'\n', at);
            if (at < 0)
                break;
        } else {
            code += c;
        }
    }
    return code;
}

struct Reader {
    QDir folder;
    QSet<QString> read;
    QStringList functions;
    QStringList macros;
    QHash<QString, QString> macroBodies;
    QStringList arrays;
    // Constants whose values the table can work out, in the order they are declared.
    QHash<QString, qint32> values;
    QStringList valueNames;
    // The constants of named enumerations, which tagof, sizeof and defined do not see.
    QStringList fields;
    QSet<QString> seen;

    void file(const QString &name)
    {
        if (read.contains(name))
            return;
        // Marked before its text is read, so files that include each other do not recurse without
        // end.
        read.insert(name);
        QFile in(folder.filePath(name + QStringLiteral(".inc")));
        if (!in.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read " + in.fileName().toStdString());
        const QString code = codeOnly(QString::fromUtf8(in.readAll()));
        declarations(name, code);
    }

    // Walks the text with `at`. Directives are handled a whole line at a time at any depth,
    // declarations are tried only outside braces, and everything else is passed one character at a
    // time. Directives other than these two forms of `#include <name>` and `#define` are skipped,
    // so both branches of an `#if` are read.
    void declarations(const QString &name, const QString &code)
    {
        static const QRegularExpression include(QStringLiteral(R"(^\s*#include\s*<(\w+)>)"));
        static const QRegularExpression define(QStringLiteral(R"(^\s*#define\s+(\w+)(\()?(.*)$)"));
        int depth = 0;
        qsizetype at = 0;
        while (at < code.size()) {
            const qsizetype lineEnd = code.indexOf(u'\n', at);
            const qsizetype end = lineEnd < 0 ? code.size() : lineEnd;
            const QString line = code.sliced(at, end - at);
            if (line.trimmed().startsWith(u'#')) {
                if (const auto m = include.match(line); m.hasMatch())
                    file(m.captured(1));
                else if (const auto d = define.match(line); d.hasMatch()) {
                    add(macros, d.captured(1));
                    // A bracket directly after the name means a macro with parameters: its name is
                    // listed, but it gets no body and no value. In `#define N (4)` the space keeps
                    // the bracket in the body.
                    if (d.captured(2).isEmpty()) {
                        macroBodies.insert(d.captured(1), d.captured(3).trimmed());
                        setValue(d.captured(1), d.captured(3));
                    }
                }
                at = end + 1;
                continue;
            }
            if (depth == 0) {
                // A result beyond `at` means something was recognised and its head consumed.
                // Function bodies and array initialisers are not consumed: their braces are
                // counted below, which keeps local declarations out of the table.
                if (const qsizetype next = declaration(name, code, at); next > at) {
                    at = next;
                    continue;
                }
            }
            const QChar c = code[at];
            if (c == u'{')
                ++depth;
            else if (c == u'}')
                --depth;
            ++at;
        }
    }

    // One set serves three lists without mixing them up, since the entries differ in form: a macro
    // is a bare name, an array has one space, a function at least two. The whole entry is
    // compared, so a function declared as both forward and public is listed twice.
    void add(QStringList &list, const QString &entry)
    {
        if (!seen.contains(entry)) {
            seen.insert(entry);
            list.append(entry);
        }
    }

    // The built-in names come first, so a declaration in the files cannot change them. An unknown
    // name gives no value, which leaves the expression that uses it to `ConstantValue`.
    std::optional<qint32> valueOf(QStringView name) const
    {
        if (name == u"cellmax")
            return 0x7fffffff;
        if (name == u"cellmin")
            return qint32(0x80000000u);
        if (name == u"true")
            return 1;
        if (name == u"false")
            return 0;
        const auto found = values.constFind(name.toString());
        return found == values.cend() ? std::nullopt : std::optional<qint32>(*found);
    }

    std::optional<qint32> setValue(const QString &name, QStringView expression)
    {
        const std::optional<qint32> value =
            ConstantValue(expression, [this](QStringView known) { return valueOf(known); });
        // The first value of a name stays; a later definition changes neither the value nor the
        // order.
        if (value && !values.contains(name)) {
            values.insert(name, *value);
            valueNames.append(name);
        }
        return value;
    }

    // An enumeration's constants: each one more than the one before (or as its increment says,
    // `(<<= 1)`), from 0, or from the value given. Those of a named one are its fields.
    void enumeration(bool named, const QString &increment, QStringView body)
    {
        static const QRegularExpression member(
            QStringLiteral(R"(^\s*(?:\w+:\s*)?(\w+)\s*(\[[^\]]*\])?\s*(?:=\s*(.*?))?\s*$)"),
            QRegularExpression::DotMatchesEverythingOption);
        static const QRegularExpression step(QStringLiteral(R"(^\(\s*(\+=|<<=)\s*(\d+)\s*\)$)"));
        QString op = QStringLiteral("+=");
        qint32 by = 1;
        if (!increment.isEmpty()) {
            const auto m = step.match(increment);
            if (!m.hasMatch())
                return; // an increment the table does not follow: no values
            op = m.captured(1);
            by = m.captured(2).toInt();
        }
        std::optional<qint32> next = 0;
        for (QStringView text : body.tokenize(u',')) {
            if (text.trimmed().isEmpty())
                continue;
            const auto m = member.match(text.toString());
            if (!m.hasMatch())
                return;
            const QString name = m.captured(1);
            if (named && !fields.contains(name))
                fields.append(name);
            std::optional<qint32> value = next;
            if (!m.captured(3).isEmpty())
                value = ConstantValue(m.capturedView(3),
                                      [this](QStringView known) { return valueOf(known); });
            if (value && !values.contains(name)) {
                values.insert(name, *value);
                valueNames.append(name);
            }
            // A member of several cells moves the next by its size; the table leaves those.
            if (!value || !m.captured(2).isEmpty())
                next = std::nullopt;
            else
                next = op == u"+=" ? qint32(quint32(*value) + quint32(by))
                                   : qint32(quint32(*value) << by);
        }
    }

    // A function or global array declared at `at`; returns where it ends, or `at` when none
    // starts there.
    qsizetype declaration(const QString &file, const QString &code, qsizetype at)
    {
        static const QRegularExpression function(QStringLiteral(
            R"(\G(native|stock|forward|public)\s+(?:(\w+):\s*|(\[[^\]]*\])\s*)?(\w+)\s*\()"));
        static const QRegularExpression array(QStringLiteral(
            R"(\G(?:new|stock|const|public)\s+(?:const\s+)?(?:(\w+):\s*)?(\w+)\s*\[)"));
        if (at > 0 && (code[at - 1].isLetterOrNumber() || code[at - 1] == u'_'))
            return at;
        if (const auto m = function.match(code, at); m.hasMatch()) {
            const qsizetype close = closingBracket(code, m.capturedEnd() - 1);
            if (close < 0)
                throw std::runtime_error("no closing bracket in " + file.toStdString());
            if (m.captured(4) != u"operator") {
                const QString params =
                    parameters(code.sliced(m.capturedEnd(), close - m.capturedEnd()));
                // An array result is written [] in the tag's place.
                const QString tag = !m.captured(3).isEmpty()  ? QStringLiteral("[]")
                                    : m.captured(2).isEmpty() ? QStringLiteral("_")
                                                              : m.captured(2);
                add(functions,
                    QStringLiteral("%1 %2 %3%4").arg(m.captured(4), m.captured(1), tag, params));
            }
            return close + 1;
        }
        static const QRegularExpression constant(QStringLiteral(
            R"(\G(?:(?:stock|public)\s+)*const\s+(?:\w+:\s*)?(\w+)\s*=\s*([^;]*);)"));
        static const QRegularExpression enumStart(
            QStringLiteral(R"(\Genum\b\s*((?:\w+:)?\w+\s*)?(\([^)]*\))?\s*\{)"));
        if (const auto m = constant.match(code, at); m.hasMatch()) {
            setValue(m.captured(1), m.capturedView(2));
            return m.capturedEnd();
        }
        if (const auto m = enumStart.match(code, at); m.hasMatch()) {
            const qsizetype close = code.indexOf(u'}', m.capturedEnd());
            if (close < 0)
                throw std::runtime_error("no closing brace in " + file.toStdString());
            enumeration(!m.captured(1).isEmpty(), m.captured(2).trimmed(),
                        QStringView(code).sliced(m.capturedEnd(), close - m.capturedEnd()));
            return close + 1;
        }
        if (const auto m = array.match(code, at); m.hasMatch()) {
            // The reader takes every global array as const, as every one is today.
            if (!m.captured(0).contains(QStringLiteral("const")))
                throw std::runtime_error("a global array that is not const in " +
                                         file.toStdString());
            add(arrays, m.captured(2) + u' ' +
                            (m.captured(1).isEmpty() ? QStringLiteral("_") : m.captured(1)) + u' ' +
                            arraySize(code, m.capturedEnd()));
            return m.capturedEnd();
        }
        return at;
    }

    // What the text the preprocessor puts in a macro's place starts with, where it matters to
    // the reader: a minus (after another minus it makes --), a rational number (Float),
    // nothing at all (an include guard), which leaves the text as if the name were a blank,
    // another name, not a macro, which tagof and a call then see, decimal digits, which a
    // number the name is glued to takes in, or a bracket or a hexadecimal number, after which
    // such a number cannot go on.
    QString bodyKind(const QString &macro) const
    {
        static const QRegularExpression rational(QStringLiteral(R"(^\d+\.\d+$)"));
        static const QRegularExpression name(QStringLiteral(R"(^[A-Za-z_@][A-Za-z0-9_@]*$)"));
        static const QRegularExpression digits(QStringLiteral(R"(^[0-9]+$)"));
        static const QRegularExpression hexadecimal(QStringLiteral(R"(^0x[0-9A-Fa-f]+$)"));
        if (!macroBodies.contains(macro))
            return QString(); // one with parameters, such as charsmax(%1)
        QString body = macroBodies.value(macro);
        for (int hops = 0; hops < 16 && macroBodies.contains(body); ++hops)
            body = macroBodies.value(body);
        if (body.trimmed().isEmpty())
            return QStringLiteral(" empty");
        if (body.startsWith(u'-'))
            return QStringLiteral(" negative");
        if (rational.match(body).hasMatch())
            return QStringLiteral(" rational");
        if (name.match(body).hasMatch() && !macros.contains(body))
            return QStringLiteral(" alias ") + body;
        if (digits.match(body).hasMatch())
            return QStringLiteral(" digits ") + body;
        if (body.startsWith(u'('))
            return QStringLiteral(" bracketed");
        if (hexadecimal.match(body).hasMatch())
            return QStringLiteral(" hexadecimal");
        return QString();
    }

    // `open` must be the position of a `(`, so that the depth is 1 before the first closing
    // bracket is met. Gives -1 when the text ends first.
    static qsizetype closingBracket(const QString &code, qsizetype open)
    {
        int depth = 0;
        for (qsizetype at = open; at < code.size(); ++at) {
            if (code[at] == u'(')
                ++depth;
            else if (code[at] == u')' && --depth == 0)
                return at;
        }
        return -1;
    }

    // Each parameter as ` name`, with & before a reference, [] after an array (with its size
    // inside, if declared, and another [] for each further dimension) and * before one that is not
    // const, = after one with a default value, and `...` for the variable part. The first dimension
    // of `dimensions` ("[MAX_PLAYERS]") as a number, empty for none, and ? for a size the table
    // cannot work out.
    QString size(const QString &dimensions) const
    {
        // `[MAX_PLAYERS][32]` is cut at the first `]` to `MAX_PLAYERS`, which is then replaced by
        // its macro's body. Only macros read so far are looked up, not `const` or enumeration
        // values.
        QString inner = dimensions.section(u']', 0, 0).remove(u'[').trimmed();
        for (int hops = 0; hops < 16 && macroBodies.contains(inner); ++hops)
            inner = macroBodies.value(inner);
        bool number = false;
        // Only a plain decimal number passes: a body such as `(32)` or `4+1` gives `?`.
        inner.toInt(&number);
        return inner.isEmpty() || number ? inner : QStringLiteral("?");
    }

    // A global array's cells, from its dimension or, for [] = "text", the text's characters and
    // the end mark; `open` is just past the [.
    QString arraySize(const QString &code, qsizetype open) const
    {
        static const QRegularExpression initialized(QStringLiteral(R"re(\G\]\s*=\s*"([^"^]*)")re"));
        const qsizetype end = code.indexOf(u']', open);
        if (end < 0)
            return QStringLiteral("?");
        if (end == open) {
            const auto m = initialized.match(code, end);
            return m.hasMatch() ? QString::number(m.captured(1).size() + 1) : QStringLiteral("?");
        }
        return size(u'[' + code.sliced(open, end - open + 1));
    }

    QString parameters(const QString &list) const
    {
        static const QRegularExpression one(QStringLiteral(
            R"(^\s*(const\s+)?(&)?\s*(?:(?:\{[^}]*\}|\w+):\s*)?(\w+|\.\.\.)\s*((?:\[[^\]]*\]\s*)*)(=)?)"));
        QString out;
        qsizetype start = 0;
        int depth = 0;
        for (qsizetype at = 0; at <= list.size(); ++at) {
            const QChar c = at < list.size() ? list[at] : QChar(u',');
            if (c == u'{' || c == u'(' || c == u'[')
                ++depth;
            else if (c == u'}' || c == u')' || c == u']')
                --depth;
            if (c != u',' || depth > 0)
                continue;
            const QString parameter = list.sliced(start, at - start);
            start = at + 1;
            if (parameter.trimmed().isEmpty())
                continue;
            const auto m = one.match(parameter);
            if (!m.hasMatch())
                throw std::runtime_error("cannot read parameter " + parameter.toStdString());
            out += u' ';
            const bool array = !m.captured(4).isEmpty();
            if (array && m.captured(1).isEmpty())
                out += u'*'; // an array the function writes into
            out += m.captured(2) + m.captured(3);
            if (array) // its size, when it has one, as a number: [32]; [] for each further one
                out += u'[' + size(m.captured(4)) + u']' +
                       QStringLiteral("[]").repeated(m.captured(4).count(u'[') - 1);
            out += m.captured(5);
        }
        return out;
    }
};

} // namespace

QString IncludeTableText(const QString &folder)
{
    Reader reader;
    reader.folder = QDir(folder);
    reader.file(QStringLiteral("amxmodx"));
    QString text = QStringLiteral(
        "# What the plugin can name from `#include amxmodx`, read from the platform's include\n"
        "# files by tools/includetable (run it again when they change).\n"
        "# function NAME KIND RETURN-TAG PARAMETERS: & a reference, [] an array ([N] of size N, "
        "[?]\n"
        "# of a size not worked out; *, not const),\n"
        "# = a default, ... any number more. macro NAME: replaced before the compiler reads it,\n"
        "# by a text that starts with a minus (negative), is a rational number (rational), is\n"
        "# empty (empty), is another name (alias NAME), decimal digits (digits N), starts with a\n"
        "# bracket (bracketed) or is a hexadecimal number (hexadecimal).\n"
        "# array NAME TAG SIZE: a const global array of SIZE cells (? unknown). value NAME N: a\n"
        "# constant's value. field NAME:\n"
        "# a constant of a named enum, which tagof, sizeof and defined do not see.\n");
    for (const QString &f : reader.functions)
        text += QStringLiteral("function ") + f + u'\n';
    for (const QString &m : reader.macros)
        text += QStringLiteral("macro ") + m + reader.bodyKind(m) + u'\n';
    for (const QString &a : reader.arrays)
        text += QStringLiteral("array ") + a + u'\n';
    for (const QString &v : reader.valueNames)
        text += QStringLiteral("value %1 %2\n").arg(v).arg(reader.values.value(v));
    for (const QString &f : reader.fields)
        text += QStringLiteral("field ") + f + u'\n';
    return text;
}

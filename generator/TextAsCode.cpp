// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextAsCode.h"

#include "AccessContext.h"
#include "PawnAccessText.h"

#include <QVarLengthArray>

namespace
{

using P = IncludeParameter;

// The template's own stocks that take a text.
const IncludeFunction showPlayerMenu{
    u"ShowPlayerMenu", IncludeFunction::Stock, u"_", {{u"id"}, {u"row"}, {u"s_Title", P::Array}}};
const IncludeFunction clientCommandFor{u"ClientCommandFor",
                                       IncludeFunction::Stock,
                                       u"_",
                                       {{u"id"}, {u"i_Player"}, {u"s_Command", P::Array}}};
const IncludeFunction serverCommandFor{u"ServerCommandFor",
                                       IncludeFunction::Stock,
                                       u"_",
                                       {{u"id"}, {u"i_Player"}, {u"s_Command", P::Array}}};

// The variables each of the template's functions has where it writes a text.
const CodeScope pluginInit;
const CodeScope menuBeforeItsVariable{{u"id"}, {}};
const CodeScope menu{{u"id", u"i_Menu"}, {}};
const CodeScope menuHandler{{u"id", u"menu", u"item", u"i_Access", u"i_Callback", u"i_Key"},
                            {u"s_Data", u"s_Name"}};
const CodeScope playerHandler{{u"id", u"menu", u"item", u"i_Row", u"i_Player"}, {}};
const CodeScope playerList{{u"id", u"row", u"i_Menu", u"i_Pickable", u"i_Count"},
                           {u"s_Title", u"i_Players", u"s_Name", u"s_Data"}};

TextInCode include(QStringView function, int argument, QString after, const CodeScope &scope)
{
    const IncludeFunction *declared = FindIncludeFunction(function);
    Q_ASSERT(declared);
    return {declared, argument, std::move(after), &scope, false};
}

bool isBlank(QStringView code)
{
    for (const QChar c : code)
        if (c > u' ')
            return false;
    return true;
}

// The code as the compiler reads it once its comment remover and its preprocessor have passed:
// a comment outside quotes becomes blanks, and // ends its line; the include guards' empty
// macros are gone. The remover knows strings and characters only by their quotes and a ^ right
// before the open one, and starts every line outside them. A BEL marks where the compiler joined
// a line a backslash ended: nothing in a string, a blank elsewhere, and in a // comment a
// continuation that the compiler refuses.
struct Stripped {
    QString code;
    // A /* never closed: what comes of it depends on the lines below.
    bool openComment = false;
    // A // comment that a backslash continues.
    bool continuedComment = false;
};

Stripped withoutComments(QStringView code)
{
    Stripped stripped;
    QString &kept = stripped.code;
    kept.reserve(code.size());
    char16_t quote = 0;
    // The preprocessor puts no macro's text in place of the name after defined.
    bool afterDefined = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (!quote && isNameStart(code[i].unicode())) {
            i = takeName(code, i, afterDefined, kept) - 1;
            continue;
        }
        if (code[i] > u' ' && code[i] != u'(')
            afterDefined = false;
        const char16_t c = code[i].unicode();
        const char16_t after = i + 1 < code.size() ? code[i + 1].unicode() : 0;
        if (quote == u'"' && c == u'\a')
            continue;
        const char16_t before = quote;
        if (const qsizetype taken = removerQuoteStep(code, i, quote); taken > 1) {
            kept += code.sliced(i, taken);
            i += taken - 1;
            continue;
        }
        if (before || quote || c == u'\n') {
            // In quotes, or their edge, or a line's end: kept as it is.
        } else if (c == u'/' && after == u'/') {
            qsizetype end = code.indexOf(u'\n', i);
            if (end < 0)
                end = code.size();
            if (code.sliced(i, end - i).contains(u'\a'))
                stripped.continuedComment = true;
            kept += QString(end - i, u' ');
            i = end - 1;
            continue;
        } else if (c == u'/' && after == u'*') {
            const qsizetype end = code.indexOf(u"*/", i + 2);
            if (end < 0) {
                stripped.openComment = true;
                return stripped;
            }
            for (; i < end + 2; ++i)
                kept += code[i] == u'\n' ? u'\n' : u' ';
            --i;
            continue;
        }
        kept += code[i];
    }
    return stripped;
}

// A statement of the code, and whether a ; ends it (else a line's end, or the code's).
struct Statement {
    QStringView code;
    bool semicolon = false;
};

// Whether a string or a character the line opens is still open at its end.
bool endsInString(QStringView line)
{
    char16_t quote = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (quote && c == u'^' && i + 1 < line.size())
            ++i;
        else if (quote && c == quote)
            quote = 0;
        else if (!quote && (c == u'"' || c == u'\''))
            quote = c;
    }
    return quote != 0;
}

// The statements of the code, which starts inside the call's brackets: split at each ; outside
// quotes, and at each line's end outside brackets, where a statement that is whole ends. Empty
// where a bracket closes none that is open, which the compiler always refuses.
QList<Statement> statements(QStringView code)
{
    QList<Statement> parts;
    char16_t quote = 0;
    QVarLengthArray<char16_t, 16> open{u')'};
    qsizetype start = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t c = code[i].unicode();
        if (quote) {
            if (c == u'\n')
                quote = 0;
            else if (c == u'^' && i + 1 < code.size())
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(' || c == u'[' || c == u'{') {
            open.append(c == u'(' ? u')' : c == u'[' ? u']' : u'}');
        } else if (c == u')' || c == u']' || c == u'}') {
            if (open.isEmpty() || open.back() != c)
                return {};
            open.pop_back();
        } else if (c == u';' || (c == u'\n' && open.isEmpty())) {
            parts.append({code.sliced(start, i - start), c == u';'});
            start = i + 1;
        }
    }
    parts.append({code.sliced(start), false});
    return parts;
}

AccessVerdict worst(AccessVerdict one, AccessVerdict other)
{
    if (one == AccessVerdict::Refused || other == AccessVerdict::Refused)
        return AccessVerdict::Refused;
    if (one == AccessVerdict::Unsure || other == AccessVerdict::Unsure)
        return AccessVerdict::Unsure;
    return AccessVerdict::Compiles;
}

// `typed`: what the compiler reads after the text's own quote to the end of the template's
// line; a macro's to the end of its own line.
AccessVerdict codeVerdict(const QString &typed, const TextInCode &place, bool commentMayClose)
{
    for (qsizetype i = 0; i < typed.size(); ++i)
        if (typed[i] == u'\0' ||
            (typed[i] == u'\r' && (i + 1 == typed.size() || typed[i + 1] != u'\n')))
            return AccessVerdict::Unsure;
    Stripped stripped = withoutComments(typed);
    if (stripped.continuedComment)
        return AccessVerdict::Refused;
    // A comment never closed takes the rest of the plugin with it, unless a text further on
    // closes it.
    if (stripped.openComment)
        return commentMayClose ? AccessVerdict::Unsure : AccessVerdict::Refused;
    QString *const code = &stripped.code;
    // After a string argument only a comma or the call's bracket may come: a name, a number, a
    // string or a character right after it is refused, whatever the preprocessor makes of it.
    for (const QChar c : *code) {
        if (c <= u' ')
            continue;
        if (c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'"' || c == u'\'')
            return AccessVerdict::Refused;
        break;
    }
    // register_plugin goes on after the macro's text.
    if (place.macro)
        *code += place.after;

    const QList<Statement> parts = statements(*code);
    if (parts.isEmpty())
        return AccessVerdict::Refused;
    AccessVerdict verdict = ParseRestOfCall(parts[0].code, *place.function, place.argument,
                                            *place.scope, place.declaration);
    for (qsizetype i = 1; i < parts.size() && verdict != AccessVerdict::Refused; ++i) {
        // A ; right after another is an empty statement, which the compiler refuses; one at
        // the start of a line ends the statement before; an empty line is nothing.
        const bool empty = parts[i].semicolon && parts[i - 1].semicolon;
        verdict = worst(verdict, isBlank(parts[i].code)
                                     ? (empty ? AccessVerdict::Refused : AccessVerdict::Compiles)
                                     : ParseStatement(parts[i].code, *place.scope));
    }
    return verdict;
}

// Lines of a macro's text after its first, which stand among the plugin's declarations: one
// that starts with a directive, a word of the language or a name and a bracket may declare
// something, which this reading does not follow; anything else the compiler refuses there.
AccessVerdict linesOutsideFunctions(const QString &typed)
{
    const Stripped stripped = withoutComments(typed);
    if (stripped.continuedComment)
        return AccessVerdict::Refused;
    if (stripped.openComment)
        return AccessVerdict::Unsure;
    const QString *const code = &stripped.code;
    // The last line ends in the template's quote: where that opens a string, the string never
    // ends, unless a directive's text holds it, which only its use would read.
    const QStringView last = QStringView(*code).sliced(code->lastIndexOf(u'\n') + 1);
    if (!last.trimmed().startsWith(u'#') && endsInString(last))
        return AccessVerdict::Refused;
    for (const QStringView line : QStringView(*code).split(u'\n')) {
        const QStringView words = line.trimmed();
        if (words.isEmpty())
            continue;
        qsizetype end = 0;
        while (end < words.size() &&
               (words[end].isLetterOrNumber() || words[end] == u'_' || words[end] == u'@'))
            ++end;
        const QStringView rest = words.sliced(end).trimmed();
        if (words.startsWith(u'#') || (end > 0 && IsPawnReservedWord(words.first(end))) ||
            (end > 0 && rest.startsWith(u'(')))
            return AccessVerdict::Unsure;
        return AccessVerdict::Refused;
    }
    return AccessVerdict::Compiles;
}

} // namespace

TextInCode HeaderMacroPlace(int argument, QString after)
{
    TextInCode place = include(u"register_plugin", argument, std::move(after), pluginInit);
    place.macro = true;
    return place;
}

TextInCode OpenCommandPlace()
{
    return include(u"register_clcmd", 1, QStringLiteral(", \"server_menu\" )"), pluginInit);
}

TextInCode MenuTitlePlace()
{
    TextInCode place =
        include(u"menu_create", 1, QStringLiteral(", \"MMENU\" )"), menuBeforeItsVariable);
    place.declaration = true;
    return place;
}

TextInCode ItemNamePlace(QStringView number, QStringView access)
{
    return include(u"menu_additem", 2, QStringLiteral(", \"%1\", %2)").arg(number, access), menu);
}

TextInCode PlayerListTitlePlace()
{
    return {&showPlayerMenu, 3, QStringLiteral(")"), &menuHandler, false};
}

TextInCode LabelPlace()
{
    return include(u"menu_setprop", 3, QStringLiteral(")"), menu);
}

TextInCode PlayerListLabelPlace()
{
    return include(u"menu_setprop", 3, QStringLiteral(")"), playerList);
}

TextInCode PlayerCommandPlace()
{
    return include(u"client_cmd", 2, QStringLiteral(" )"), menuHandler);
}

TextInCode ServerCommandPlace()
{
    return include(u"server_cmd", 1, QStringLiteral(" )"), menuHandler);
}

TextInCode PickedPlayerCommandPlace()
{
    return {&clientCommandFor, 3, QStringLiteral(")"), &playerHandler, false};
}

TextInCode PickedServerCommandPlace()
{
    return {&serverCommandFor, 3, QStringLiteral(")"), &playerHandler, false};
}

AccessVerdict JudgeTextAsCode(QStringView rest, bool quoteAfterCaret, const TextInCode &place,
                              bool commentMayClose)
{
    // Past what this reading follows: a comment remover that sees the string go on.
    if (quoteAfterCaret)
        return AccessVerdict::Unsure;
    if (!place.macro)
        return codeVerdict(rest.toString() + u'"' + place.after, place, commentMayClose);
    // A macro's text ends with its line; the lines after it stand outside every function.
    const qsizetype lineEnd = rest.indexOf(u'\n');
    if (lineEnd < 0)
        return codeVerdict(rest.toString() + u'"', place, commentMayClose);
    return worst(codeVerdict(rest.first(lineEnd).toString(), place, commentMayClose),
                 linesOutsideFunctions(rest.sliced(lineEnd + 1).toString() + u'"'));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "PawnAccessLexer.h"

#include "AccessContext.h"
#include "PawnAccessText.h"

#include <QHash>
#include <QRegularExpression>

#include <bit>
#include <optional>

namespace
{

// What may follow ^ in a string: an escape the compiler knows, or a character's code.
bool isStringEscape(char16_t c)
{
    return isAsciiDigit(c) || QStringView(u"abefnrtvx\"'^%").contains(QChar(c));
}

// The mark of a name, from the one place that knows the macros.
MacroMark macroMark(QStringView name, QStringView &replacement)
{
    replacement = name;
    if (const IncludeMacro *macro = FindIncludeMacro(name)) {
        if (macro->alias) {
            replacement = QStringView(macro->alias);
            return MacroMark::Alias;
        }
        switch (macro->body) {
        case IncludeMacro::Negative:
            return MacroMark::Negative;
        case IncludeMacro::Rational:
            return MacroMark::Rational;
        default:
            return MacroMark::Text;
        }
    }
    // The template's own macros (PLUGIN, VERSION, AUTHOR).
    return SpecialName(name) == Special::TemplateMacro ? MacroMark::Text : MacroMark::None;
}

} // namespace

AccessLexer::AccessLexer(QStringView code, QStringView typed, bool startsInString)
    : text(code), typed(typed), startsInString(startsInString)
{
}

bool AccessLexer::restIsBlank() const
{
    return text.sliced(at).trimmed().isEmpty();
}

bool AccessLexer::braceFollows() const
{
    qsizetype next = at;
    while (next < text.size() && text[next] <= u' ')
        ++next;
    return next < text.size() && text[next] == u'{';
}

AccessToken AccessLexer::next(TagMode tags)
{
    skipBlanksAndComments();
    if (at == text.size())
        return {};
    const qsizetype start = at;
    const char16_t c = text[at].unicode();
    if (isAsciiDigit(c))
        return number(start);
    if (isNameStart(c))
        return name(start, tags);
    if (c == u'\'')
        return character(start);
    if (c == u'"')
        return string(start);
    ++at;
    const auto single = [&](TokenKind kind) { return AccessToken{kind, text.sliced(start, 1)}; };
    switch (c) {
    case u'(':
        return single(TokenKind::Open);
    case u')':
        return single(TokenKind::Close);
    case u',':
        return single(TokenKind::Comma);
    case u'.':
        return single(TokenKind::Dot);
    case u'[':
        return single(TokenKind::OpenSquare);
    case u']':
        return single(TokenKind::CloseSquare);
    case u'{':
        return single(TokenKind::OpenBrace);
    case u'}':
        return single(TokenKind::CloseBrace);
    case u'?':
    case u':':
    case u'~':
        return single(TokenKind::Operator);
    case u'|':
    case u'&':
    case u'<':
    case u'>':
        // ||, &&, <<, >> and >>> are operators of their own.
        while (at < text.size() && text[at] == c && at - start < (c == u'>' ? 3 : 2))
            ++at;
        [[fallthrough]];
    case u'^':
    case u'+':
    case u'-':
    case u'*':
    case u'/':
    case u'%':
    case u'!':
    case u'=': {
        if (at < text.size() && text[at] == c && (c == u'+' || c == u'-')) {
            ++at; // ++ and --
        } else if (at < text.size() && text[at] == u'=') {
            const QStringView op = text.sliced(start, at - start);
            // <= >= != == compare; the rest with = after them assign.
            if (op == u"<" || op == u">" || op == u"!" || op == u"=" ||
                (op != u"||" && op != u"&&"))
                ++at;
        }
        return AccessToken{TokenKind::Operator, text.sliced(start, at - start)};
    }
    default:
        refuseCharacter(start);
    }
}

// The compiler reads a plugin as bytes and takes none above 127 outside a string or a character
// constant: a blank copied from a web page looks like a space and is not one. Such a character
// is named, since it cannot be seen.
void AccessLexer::refuseCharacter(qsizetype start) const
{
    char32_t c = text[start].unicode();
    if (c > 127) {
        if (QChar::isHighSurrogate(c) && start + 1 < text.size() &&
            text[start + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(text[start], text[start + 1]);
        const QString code = QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
        switch (c) {
        case 0x00A0:
            stopReading(AccessMessage::NoBreakSpace, {code});
        case 0x202F:
            stopReading(AccessMessage::NarrowNoBreakSpace, {code});
        case 0x3000:
            stopReading(AccessMessage::WideSpace, {code});
        case 0x200B:
            stopReading(AccessMessage::ZeroWidthSpace, {code});
        case 0xFEFF:
            stopReading(AccessMessage::InvisibleCharacter, {code});
        default:
            if (QChar::isSpace(c))
                stopReading(AccessMessage::OtherSpace, {code});
            if (QChar::category(c) == QChar::Other_Format)
                stopReading(AccessMessage::InvisibleCharacter, {code});
        }
    }
    stopNotExpression(typed);
}

AccessToken AccessLexer::name(qsizetype start, TagMode tags)
{
    at = nameEnd(text, start);
    const QStringView name = text.sliced(start, at - start);
    AccessToken token{TokenKind::Name, name};
    token.macro = macroMark(name, token.name);
    if (start > 0 && text[start - 1] == u'-' && token.macro == MacroMark::Negative)
        stopReading(AccessMessage::NegativeMacroAfterMinus, {name.toString()});
    // A name before one colon is a tag, except where the preprocessor puts a macro's text in
    // its place first; a macro that is another name puts that name there, and it is the tag
    // (CSI_ALL_GUNS:1 is CSW_ALL_GUNS:1, a constant's name as a tag, which only warns).
    QStringView tag = token.name;
    MacroMark tagMark = token.macro;
    for (int alias = 0; tagMark == MacroMark::Alias && alias < 8; ++alias)
        tagMark = macroMark(QStringView(tag), tag);
    if (tags == TagMode::Tags && at < text.size() && text[at] == u':' &&
        !(at + 1 < text.size() && text[at + 1] == u':') && tagMark == MacroMark::None) {
        ++at;
        return AccessToken{TokenKind::Tag, tag};
    }
    return token;
}

void AccessLexer::skipBlanksAndComments()
{
    while (at < text.size()) {
        const char16_t c = text[at].unicode();
        if (c == 0 || (c == u'\r' && !(at + 1 < text.size() && text[at + 1] == u'\n')))
            stopReading(AccessMessage::ControlCharacter);
        if (c <= u' ') {
            ++at;
            continue;
        }
        if (c != u'/' || at + 1 == text.size() || (text[at + 1] != u'/' && text[at + 1] != u'*'))
            return;
        // Only a comment the compiler leaves in place is still here.
        if (startsInString && text.first(at).indexOf(u'\n') < 0)
            stopReading(AccessMessage::CommentKeptAfterCaretName);
        stopReading(AccessMessage::CommentKeptAfterCaretQuote);
    }
}

bool AccessLexer::delimited() const
{
    return at == text.size() || !isNameCharacter(text[at].unicode());
}

// Digits of `base` from `at`, with _ between them unless `grouped` is false (an exponent's are
// not); the value wraps at 32 bits.
std::pair<quint32, bool> AccessLexer::digits(int base, bool grouped)
{
    quint32 value = 0;
    bool any = false;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        int digit = -1;
        if (isAsciiDigit(c))
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (c == u'_' && any && grouped)
            continue;
        if (digit < 0 || digit >= base)
            break;
        value = value * quint32(base) + quint32(digit);
        any = true;
    }
    return std::pair{value, any};
}

// Binary 0b, hexadecimal 0x, decimal with _ between digits, or a rational number. A bare 0x or
// 0b is zero to the compiler.
AccessToken AccessLexer::number(qsizetype start)
{
    const bool prefixed =
        text[at] == u'0' && at + 1 < text.size() && (text[at + 1] == u'x' || text[at + 1] == u'b');
    if (prefixed) {
        const int base = text[at + 1] == u'x' ? 16 : 2;
        at += 2;
        if (at < text.size() && text[at] == u'_')
            ++at;
        const quint32 value = digits(base).first;
        if (!delimited())
            stopNotExpression(typed);
        return AccessToken{TokenKind::Number, text.sliced(start, at - start), qint32(value)};
    }
    const quint32 whole = digits(10).first;
    if (at + 1 < text.size() && text[at] == u'.' && isAsciiDigit(text[at + 1].unicode())) {
        ++at;
        digits(10);
        if (at < text.size() && text[at] == u'e') {
            ++at;
            if (at < text.size() && text[at] == u'-')
                ++at;
            if (!digits(10, false).second)
                stopNotExpression(typed);
        }
        const QStringView written = text.sliced(start, at - start);
        const float rational = written.toString().remove(u'_').toFloat();
        const AccessToken read{TokenKind::Float, written, std::bit_cast<qint32>(rational)};
        if (!delimited())
            return macroAfterNumber(start, true, read);
        return read;
    }
    const AccessToken read{TokenKind::Number, text.sliced(start, at - start), qint32(whole)};
    // 1.CSI_VEST: the macro's text pasted after the point makes a rational number.
    if (at + 1 < text.size() && text[at] == u'.' && !isAsciiDigit(text[at + 1].unicode()) &&
        isNameCharacter(text[at + 1].unicode())) {
        ++at;
        return macroAfterNumber(start, false, read);
    }
    // The preprocessor takes a _ between the digits for the start of a name.
    if (!delimited())
        return macroAfterNumber(start, true, read);
    return read;
}

// A decimal number with a name in it: the compiler's preprocessor steps over digits, points and
// minus signs and reads a name from each letter, _ or @, putting a macro's text in its place. So
// 32MENU_EXIT is 32-3 and 1.0e-2CSI_VEST a rational number, while in 12_3MENU_EXIT or
// 1.5e2MENU_EXIT the names _3MENU_EXIT and e2MENU_EXIT are no macros and the compiler refuses
// the number as it stands. A macro whose text is a minus and a number, right after a number read
// to its end (`whole`: not 1.MENU_EXIT), makes the minus a binary one, and the number `read`
// stands; one that starts with a bracket or is a hexadecimal number ends the number with an
// error (2ADMIN_BAN is 2(1<<3), 0UTF8C_CONTROL 00x02000000); the text of any other put into a
// number only the compiler knows.
AccessToken AccessLexer::macroAfterNumber(qsizetype start, bool whole, const AccessToken &read)
{
    const qsizetype end = nameEnd(text, at);
    for (qsizetype from = start; from < end;) {
        if (!isNameStart(text[from].unicode())) {
            ++from;
            continue;
        }
        const qsizetype nameStop = nameEnd(text, from);
        const QStringView name = text.sliced(from, nameStop - from);
        if (IsMacro(name)) {
            const IncludeMacro *macro = FindIncludeMacro(name);
            if (whole && from == at && macro && macro->body == IncludeMacro::Negative)
                return read; // the macro comes next, as the operator
            if (macro && macro->digits && (nameStop == text.size() || text[nameStop] != u'.'))
                return gluedNumber(start, from, nameStop, QStringView(macro->digits));
            if (macro && (macro->body == IncludeMacro::Bracketed ||
                          macro->body == IncludeMacro::Hexadecimal))
                stopReading(AccessMessage::MacroBreaksNumber, {name.toString()});
            stopReading(AccessMessage::MacroInNumber, {name.toString()});
        }
        from = nameStop;
    }
    stopNotExpression(typed);
}

// The number the preprocessor makes of the text from `start` with the digits of the macro at
// [from, nameStop) in its place: 1MAX_PLAYERS is 132, 1.CSI_VEST 1.31, 1.0e-2CSI_VEST 1.0e-231.
AccessToken AccessLexer::gluedNumber(qsizetype start, qsizetype from, qsizetype nameStop,
                                     QStringView digits)
{
    QString glued = text.sliced(start, from - start).toString();
    glued.append(digits);
    static const QRegularExpression rational(QStringLiteral(R"(^\d+\.\d+(e-?\d+)?$)"));
    const QStringView written = text.sliced(start, nameStop - start);
    AccessToken token;
    if (std::all_of(glued.begin(), glued.end(),
                    [](QChar c) { return isAsciiDigit(c.unicode()); })) {
        quint32 value = 0;
        for (QChar c : glued)
            value = value * 10 + quint32(c.unicode() - u'0');
        token = AccessToken{TokenKind::Number, written, qint32(value)};
    } else if (rational.match(glued).hasMatch()) {
        token = AccessToken{TokenKind::Float, written, std::bit_cast<qint32>(glued.toFloat())};
    } else {
        stopReading(AccessMessage::MacroInNumber, {text.sliced(from, nameStop - from).toString()});
    }
    at = nameStop;
    return token;
}

// 'a', '^n', '^'', '^65', '^x41;': one ASCII character or escape between single quotes. A code
// past 32 bits wraps, as the compiler's cell does; a control character stands for itself, as a
// TAB does.
AccessToken AccessLexer::character(qsizetype start)
{
    ++at;
    std::optional<qint32> value;
    if (at < text.size() && text[at] == u'^' && at + 1 < text.size()) {
        static const QHash<char16_t, qint32> escapes = {
            {u'^', '^'}, {u'"', '"'}, {u'\'', '\''}, {u'%', '%'}, {u'a', 7}, {u'b', 8},
            {u'e', 27},  {u'f', 12},  {u'n', 10},    {u'r', 13},  {u't', 9}, {u'v', 11}};
        const char16_t escaped = text[at + 1].unicode();
        if (isAsciiDigit(escaped) || escaped == u'x') {
            at += escaped == u'x' ? 2 : 1;
            value = qint32(digits(escaped == u'x' ? 16 : 10).first);
            if (at < text.size() && text[at] == u';')
                ++at;
        } else {
            if (const auto known = escapes.constFind(escaped); known != escapes.cend())
                value = *known;
            at += 2;
        }
    } else if (at < text.size() && text[at].unicode() > 0 && text[at].unicode() < 0x80 &&
               text[at] != u'\n' && text[at] != u'\r') {
        value = text[at].unicode();
        ++at;
    }
    if (!value || at >= text.size() || text[at] != u'\'')
        stopNotExpression(typed);
    ++at;
    return AccessToken{TokenKind::Character, text.sliced(start, at - start), *value};
}

AccessToken AccessLexer::string(qsizetype start)
{
    ++at;
    while (at < text.size() && text[at] != u'"') {
        if (text[at] == u'^') {
            ++at;
            // As in a character constant, only these follow ^ (error 027 otherwise).
            if (at < text.size() && !isStringEscape(text[at].unicode()))
                stopReading(AccessMessage::UnknownStringEscape, {QString(text[at])});
        }
        ++at;
    }
    if (at >= text.size())
        stopNotExpression(typed);
    ++at;
    return AccessToken{TokenKind::String, text.sliced(start, at - start)};
}

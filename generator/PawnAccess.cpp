// SPDX-License-Identifier: GPL-3.0-or-later
#include "PawnAccess.h"

#include "AccessContext.h"
#include "AccessNames.h"
#include "IncludeNames.h"
#include "PawnAccessSource.h"
#include "PawnAccessText.h"
#include "PawnFolding.h"
#include "PawnLiteral.h"

#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>
#include <QVarLengthArray>

#include <bit>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace
{

// The compiler reads a plugin as bytes and takes none above 127 outside a string or a character
// constant: a blank copied from a web page looks like a space and is not one. Such a character
// is named, since it cannot be seen; empty for one that can.
Q_NEVER_INLINE QString invisibleCharacterRefusal(QStringView text, qsizetype at)
{
    char32_t c = text[at].unicode();
    if (QChar::isHighSurrogate(c) && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        c = QChar::surrogateToUcs4(text[at], text[at + 1]);
    const QString code = QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    QString name;
    switch (c) {
    case 0x00A0:
        name = QStringLiteral("неразрывный пробел");
        break;
    case 0x202F:
        name = QStringLiteral("узкий неразрывный пробел");
        break;
    case 0x3000:
        name = QStringLiteral("широкий пробел");
        break;
    case 0x200B:
        name = QStringLiteral("пробел нулевой ширины");
        break;
    case 0xFEFF:
        name = QStringLiteral("невидимый символ");
        break;
    default:
        if (QChar::isSpace(c))
            name = QStringLiteral("пробел");
        else if (QChar::category(c) == QChar::Other_Format)
            name = QStringLiteral("невидимый символ");
    }
    if (name.isEmpty())
        return name;
    return QStringLiteral("%1 %2 — компилятор его не примет; пробелы в правах — только обычные")
        .arg(name, code);
}

// What may follow ^ in a string: an escape the compiler knows, or a character's code.
bool isStringEscape(char16_t c)
{
    return isAsciiDigit(c) || QStringView(u"abefnrtvx\"'^%").contains(QChar(c));
}

// The words the compiler reads as its own, never as a name (the AMX Mod X 1.10 compiler's list).
bool isReservedWord(QStringView name)
{
    static const QStringList words = {
        u"assert"_s,   u"break"_s,   u"case"_s,   u"char"_s,   u"const"_s,  u"continue"_s,
        u"default"_s,  u"defined"_s, u"do"_s,     u"else"_s,   u"enum"_s,   u"exit"_s,
        u"for"_s,      u"forward"_s, u"goto"_s,   u"if"_s,     u"native"_s, u"new"_s,
        u"operator"_s, u"public"_s,  u"return"_s, u"sizeof"_s, u"sleep"_s,  u"state"_s,
        u"static"_s,   u"stock"_s,   u"switch"_s, u"tagof"_s,  u"while"_s};
    return words.contains(name);
}

// Every row the add strip made unchanged has it: one shared text.
const QString &addStripDefaultRefusal()
{
    static const QString message =
        QStringLiteral("«Права» — надпись по умолчанию, а не права; ") + expressionHint();
    return message;
}

enum class Kind {
    End,
    Number,
    Float,
    Character,
    String,
    Name,
    Tag,
    Operator,
    Open,
    Close,
    Comma,
    Dot,
    OpenSquare,
    CloseSquare,
    OpenBrace,
    CloseBrace
};

struct Token {
    Kind kind = Kind::End;
    QStringView text;
    qint32 value = 0;
};

// An operand's value, when known, and what else the compiler holds against it: whether it is a
// constant the compiler works out itself; a strong tag (Float: and the platform's enumerations),
// which an untagged argument warns of; Float, whose operators the include files define, and any
// other tag, with which Float has none; a variable, which alone may be assigned; an array or
// string, which only an array parameter takes.
struct Operand {
    qint32 value = 0;
    bool known = false;
    bool constant = false;
    bool tagged = false;
    bool isFloat = false;
    bool otherTag = false;
    bool variable = false;
    bool array = false;
    // A const array (the include files' globals) or one made by a call, whose size is the
    // function's.
    bool constArray = false;
    bool madeArray = false;
    // An array's cells, where known (the include files' globals).
    qint32 cells = -1;
    // An element of a global array: a value read when the plugin runs, and for an array
    // parameter of no size the array from that element on.
    bool element = false;
};

Operand knownOperand(qint32 value, bool tagged = false)
{
    Operand known;
    known.value = value;
    known.known = known.constant = true;
    known.tagged = known.otherTag = tagged;
    return known;
}
// A constant whose value only the compiler knows.
Operand constantOperand(bool tagged = false)
{
    Operand constant;
    constant.constant = true;
    constant.tagged = constant.otherTag = tagged;
    return constant;
}
Operand unknownOperand(bool tagged = false)
{
    Operand unknown;
    unknown.tagged = unknown.otherTag = tagged;
    return unknown;
}
Operand floatOperand()
{
    Operand rational;
    rational.tagged = rational.isFloat = true;
    return rational;
}
Operand variableOperand()
{
    Operand variable;
    variable.variable = true;
    return variable;
}
Operand arrayOperand(bool constArray = false, bool madeArray = false)
{
    Operand array;
    array.array = true;
    array.constArray = constArray;
    array.madeArray = madeArray;
    return array;
}

// What read_flags("…") gives for the letters between its quotes, where they are only flag letters
// (a to z); a string of anything else is read by the whole reader.
std::optional<qint32> readFlagsValue(QStringView letters)
{
    if (!std::all_of(letters.begin(), letters.end(),
                     [](QChar c) { return c >= u'a' && c <= u'z'; }))
        return std::nullopt;
    return AccessFlagsFromLetters(letters);
}

// menu_additem's last two parameters: the access and the item's callback.
const IncludeParameter accessParameter{u"paccess", IncludeParameter::Value, true};
const IncludeParameter callbackParameter{u"callback", IncludeParameter::Value, true};

// A recursive descent over Pawn's operator levels, from the assignment down to a primary. The
// first refusal stops everything, and so does the first thing the reading cannot follow; values
// wrap at 32 bits like the compiler's cells.
class AccessParser
{
public:
    AccessParser(QStringView typed, bool nameEndsInCaret)
        : typed(typed), startsInString(nameEndsInCaret)
    {
    }

    PawnAccess run()
    {
        PawnAccess result;
        if (readSource())
            next();
        if (token.kind == Kind::End && !stopped())
            refuse(blank() ? QStringLiteral("права не указаны; ") + expressionHint()
                           : QStringLiteral("в правах только комментарий; ") + expressionHint());
        Operand access;
        if (!stopped())
            access = argument(accessParameter, u"menu_additem", 4);
        if (!stopped() && token.kind == Kind::Comma) {
            next();
            argument(callbackParameter, u"menu_additem", 5);
            if (!stopped() && warning.isEmpty())
                warning = QStringLiteral(
                    "после запятой — пятый аргумент menu_additem, функция обратного вызова "
                    "пункта; права — только то, что до запятой");
            if (!stopped() && token.kind == Kind::Comma)
                refuse(QStringLiteral("лишняя запятая: после прав menu_additem принимает только "
                                      "функцию обратного вызова"));
        }
        if (!stopped() && token.kind == Kind::Close) {
            // The template's bracket follows the text: a bracket of the text's own closes
            // menu_additem, and what comes after is code of its own, or nothing, which leaves
            // the template's bracket over.
            if (text.sliced(at).trimmed().isEmpty())
                refuseExpression();
            else
                beUnsure(QStringLiteral(
                    "скобка в правах закрывает menu_additem, и дальше идёт свой код"));
        }
        if (!stopped() && token.kind != Kind::End)
            refuseExpression();
        if (!stopped() && codeUnits > MaxCodeUnits)
            beUnsureOfLength();
        if (unsure) {
            result.unsure = true;
            result.message =
                unsureReason + QStringLiteral(": примет ли это компилятор, проверит только он сам");
            return result;
        }
        if (failed) {
            result.refused = true;
            result.message = refusal;
            return result;
        }
        if (access.variable && warning.isEmpty())
            warning = QStringLiteral("%1 — не флаг доступа; флаги — ADMIN_KICK, ADMIN_BAN и "
                                     "другие имена на ADMIN_")
                          .arg(typed.trimmed().toString());
        if (access.tagged && warning.isEmpty())
            warning = QStringLiteral("значение с тегом: компилятор предупредит о несовпадении "
                                     "тега (tag mismatch); права — целое число");
        result.message = warning;
        if (access.known)
            result.value = access.value;
        return result;
    }

private:
    bool stopped() const { return failed || unsure; }

    bool blank() const
    {
        for (QChar c : typed)
            if (c.unicode() > u' ')
                return false;
        return true;
    }

    // The first refusal stands; the token becomes the end, so that every level returns.
    void refuse(const QString &message)
    {
        if (!stopped())
            refusal = message;
        failed = true;
        token = Token{Kind::End, {}, 0};
    }

    // What follows is past what the reading knows; what came before held no refusal.
    void beUnsure(const QString &reason)
    {
        if (!stopped()) {
            unsure = true;
            unsureReason = reason;
        }
        token = Token{Kind::End, {}, 0};
    }

    Q_NEVER_INLINE void refuseExpression()
    {
        const QStringView trimmed = typed.trimmed();
        if (trimmed == u"Права")
            return refuse(addStripDefaultRefusal());
        refuse(QStringLiteral("«%1» — не выражение; ").arg(trimmed) + expressionHint());
    }

    // The text the compiler reads (AccessSource), or its refusal.
    bool readSource()
    {
        source = ReadAccessSource(typed, startsInString);
        if (source.verdict == AccessSource::Refused)
            refuse(source.message);
        else if (source.verdict == AccessSource::Unsure)
            beUnsure(source.message);
        else
            text = source.code.isNull() ? typed : QStringView(source.code);
        return source.verdict == AccessSource::Read;
    }

    // Moves `token` on; a character the compiler does not take refuses the text.
    Q_NEVER_INLINE void next()
    {
        if (stopped())
            return;
        skipBlanksAndComments();
        if (stopped() || at == text.size()) {
            token = Token{Kind::End, {}, 0};
            return;
        }
        const qsizetype start = at;
        const char16_t c = text[at].unicode();
        if (isAsciiDigit(c))
            return number(start);
        if (isAsciiLetter(c) || c == u'_' || c == u'@') {
            while (at < text.size() && isNameCharacter(text[at].unicode()))
                ++at;
            const QStringView name = text.sliced(start, at - start);
            if (start > 0 && text[start - 1] == u'-')
                if (const IncludeMacro *macro = FindIncludeMacro(name);
                    macro && macro->body == IncludeMacro::Negative)
                    return refuse(QStringLiteral("%1 — это отрицательное число, и минус перед ним "
                                                 "даёт --, которое компилятор не примет; "
                                                 "поставьте между ними пробел")
                                      .arg(name.toString()));
            // A name before one colon is a tag, except where the preprocessor puts a macro's
            // text in its place first, and in the middle of ?: where the colon is the
            // operator's.
            if (tagsAllowed && at < text.size() && text[at] == u':' &&
                !(at + 1 < text.size() && text[at + 1] == u':') && !IsMacro(name)) {
                token = Token{Kind::Tag, name, 0};
                ++at;
                return;
            }
            token = Token{Kind::Name, name, 0};
            return;
        }
        if (c == u'\'')
            return character(start);
        if (c == u'"')
            return string(start);
        ++at;
        const auto single = [&](Kind kind) { token = Token{kind, text.sliced(start, 1), 0}; };
        switch (c) {
        case u'(':
            return single(Kind::Open);
        case u')':
            return single(Kind::Close);
        case u',':
            return single(Kind::Comma);
        case u'.':
            return single(Kind::Dot);
        case u'[':
            return single(Kind::OpenSquare);
        case u']':
            return single(Kind::CloseSquare);
        case u'{':
            return single(Kind::OpenBrace);
        case u'}':
            return single(Kind::CloseBrace);
        case u'?':
        case u':':
        case u'~':
            return single(Kind::Operator);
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
            token = Token{Kind::Operator, text.sliced(start, at - start), 0};
            return;
        }
        default:
            at = start;
            if (c > 127)
                if (const QString invisible = invisibleCharacterRefusal(text, at);
                    !invisible.isEmpty())
                    return refuse(invisible);
            return refuseExpression();
        }
    }

    void skipBlanksAndComments()
    {
        while (at < text.size()) {
            const char16_t c = text[at].unicode();
            if (c == 0 || (c == u'\r' && !(at + 1 < text.size() && text[at + 1] == u'\n')))
                return refuse(QStringLiteral("в правах управляющий символ; ") + expressionHint());
            if (c <= u' ') {
                ++at;
                continue;
            }
            if (c != u'/' || at + 1 == text.size() ||
                (text[at + 1] != u'/' && text[at + 1] != u'*'))
                return;
            // Only a comment the compiler leaves in place is still here.
            if (startsInString && text.first(at).indexOf(u'\n') < 0)
                return refuse(QStringLiteral(
                    "название пункта кончается на ^, поэтому компилятор не уберёт комментарий "
                    "из прав и прочтёт его как код; уберите комментарий"));
            return refuse(QStringLiteral(
                "после ^ перед кавычкой компилятор считает строку незакрытой, не уберёт "
                "комментарий из прав и прочтёт его как код; уберите комментарий"));
        }
    }

    bool delimited() const { return at == text.size() || !isNameCharacter(text[at].unicode()); }

    // Digits of `base` from `at`, with _ between them unless `grouped` is false (an exponent's
    // are not); the value wraps at 32 bits.
    std::pair<quint32, bool> digits(int base, bool grouped = true)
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

    // Binary 0b, hexadecimal 0x, decimal with _ between digits, or a rational number. A bare
    // 0x or 0b is zero to the compiler.
    void number(qsizetype start)
    {
        const bool prefixed = text[at] == u'0' && at + 1 < text.size() &&
                              (text[at + 1] == u'x' || text[at + 1] == u'b');
        if (prefixed) {
            const int base = text[at + 1] == u'x' ? 16 : 2;
            at += 2;
            if (at < text.size() && text[at] == u'_')
                ++at;
            const quint32 value = digits(base).first;
            if (!delimited())
                return refuseExpression();
            token = Token{Kind::Number, text.sliced(start, at - start), qint32(value)};
            return;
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
                    return refuseExpression();
            }
            const QStringView typed = text.sliced(start, at - start);
            const float rational = typed.toString().remove(u'_').toFloat();
            token = Token{Kind::Float, typed, std::bit_cast<qint32>(rational)};
            if (!delimited())
                macroAfterNumber(start, true);
            return;
        }
        token = Token{Kind::Number, text.sliced(start, at - start), qint32(whole)};
        // 1.CSI_VEST: the macro's text pasted after the point makes a rational number.
        if (at + 1 < text.size() && text[at] == u'.' && !isAsciiDigit(text[at + 1].unicode()) &&
            isNameCharacter(text[at + 1].unicode())) {
            ++at;
            return macroAfterNumber(start, false);
        }
        // The preprocessor takes a _ between the digits for the start of a name.
        if (!delimited())
            return macroAfterNumber(start, true);
    }

    // A decimal number with a name in it: the compiler's preprocessor steps over digits, points
    // and minus signs and reads a name from each letter, _ or @, putting a macro's text in its
    // place. So 32MENU_EXIT is 32-3 and 1.0e-2CSI_VEST a rational number, while in 12_3MENU_EXIT
    // or 1.5e2MENU_EXIT the names _3MENU_EXIT and e2MENU_EXIT are no macros and the compiler
    // refuses the number as it stands. A macro whose text is a minus and a number, right after
    // a number read to its end (`whole`: not 1.MENU_EXIT), makes the minus a binary one; one
    // that starts with a bracket or is a hexadecimal number ends the number with an error
    // (2ADMIN_BAN is 2(1<<3), 0UTF8C_CONTROL 00x02000000); the text of any other put into a
    // number only the compiler knows.
    Q_NEVER_INLINE void macroAfterNumber(qsizetype start, bool whole)
    {
        qsizetype end = at;
        while (end < text.size() && isNameCharacter(text[end].unicode()))
            ++end;
        for (qsizetype from = start; from < end;) {
            const char16_t c = text[from].unicode();
            if (!isAsciiLetter(c) && c != u'_' && c != u'@') {
                ++from;
                continue;
            }
            qsizetype nameEnd = from;
            while (nameEnd < text.size() && isNameCharacter(text[nameEnd].unicode()))
                ++nameEnd;
            const QStringView name = text.sliced(from, nameEnd - from);
            if (IsMacro(name)) {
                const IncludeMacro *macro = FindIncludeMacro(name);
                if (whole && from == at && macro && macro->body == IncludeMacro::Negative)
                    return; // the number stands; the macro comes next, as the operator
                if (macro && macro->digits && (nameEnd == text.size() || text[nameEnd] != u'.'))
                    return gluedNumber(start, from, nameEnd, QStringView(macro->digits));
                if (macro && (macro->body == IncludeMacro::Bracketed ||
                              macro->body == IncludeMacro::Hexadecimal))
                    return refuse(
                        QStringLiteral("в число вплотную входит макрос %1: компилятор "
                                       "подставит его текст прямо в число, и получится не "
                                       "число; между числом и именем нужен знак, например |")
                            .arg(name.toString()));
                return beUnsure(QStringLiteral("в число вплотную входит макрос %1, и компилятор "
                                               "подставит его текст прямо в число")
                                    .arg(name.toString()));
            }
            from = nameEnd;
        }
        refuseExpression();
    }

    // The number the preprocessor makes of the text from `start` with the digits of the macro
    // at [from, nameEnd) in its place: 1MAX_PLAYERS is 132, 1.CSI_VEST 1.31, 1.0e-2CSI_VEST
    // 1.0e-231.
    Q_NEVER_INLINE void gluedNumber(qsizetype start, qsizetype from, qsizetype nameEnd,
                                    QStringView digits)
    {
        QString glued = text.sliced(start, from - start).toString();
        glued.append(digits);
        static const QRegularExpression rational(QStringLiteral(R"(^\d+\.\d+(e-?\d+)?$)"));
        const QStringView typed = text.sliced(start, nameEnd - start);
        if (std::all_of(glued.begin(), glued.end(),
                        [](QChar c) { return isAsciiDigit(c.unicode()); })) {
            quint32 value = 0;
            for (QChar c : glued)
                value = value * 10 + quint32(c.unicode() - u'0');
            token = Token{Kind::Number, typed, qint32(value)};
        } else if (rational.match(glued).hasMatch()) {
            token = Token{Kind::Float, typed, std::bit_cast<qint32>(glued.toFloat())};
        } else {
            return beUnsure(QStringLiteral("в число вплотную входит макрос %1, и компилятор "
                                           "подставит его текст прямо в число")
                                .arg(text.sliced(from, nameEnd - from).toString()));
        }
        at = nameEnd;
    }

    // 'a', '^n', '^'', '^65', '^x41;': one ASCII character or escape between single quotes. A
    // code past 32 bits wraps, as the compiler's cell does; a control character stands for
    // itself, as a TAB does.
    void character(qsizetype start)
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
            return refuseExpression();
        ++at;
        token = Token{Kind::Character, text.sliced(start, at - start), *value};
    }

    void string(qsizetype start)
    {
        ++at;
        while (at < text.size() && text[at] != u'"') {
            if (text[at] == u'^') {
                ++at;
                // As in a character constant, only these follow ^ (error 027 otherwise).
                if (at < text.size() && !isStringEscape(text[at].unicode()))
                    return refuse(QStringLiteral("«^%1» в строке — не знак: компилятор такого не "
                                                 "примет; сам знак ^ пишут как ^^")
                                      .arg(text[at]));
            }
            ++at;
        }
        if (at >= text.size())
            return refuseExpression();
        ++at;
        token = Token{Kind::String, text.sliced(start, at - start), 0};
    }

    bool isOperator(QStringView op) const
    {
        return token.kind == Kind::Operator && token.text == op;
    }

    bool isAssignment() const
    {
        if (token.kind != Kind::Operator || !token.text.endsWith(u'='))
            return false;
        const QStringView op = token.text;
        return op == u"=" || !(op == u"==" || op == u"!=" || op == u"<=" || op == u">=");
    }

    // An array where a value belongs is refused; a string gets the hint about letters.
    Operand value(const Operand &operand)
    {
        if (!stopped() && operand.array) {
            if (!lastString.isEmpty())
                refuse(QStringLiteral("строка в кавычках — не права; флаги буквами пишут так: "
                                      "read_flags(%1)")
                           .arg(lastString.toString()));
            else
                refuse(QStringLiteral("массив или строка — не число; ") + expressionHint());
            return {};
        }
        return operand;
    }

    // Pawn's lowest level: = and the operators with = after them, only on a variable.
    Operand assignment()
    {
        const Operand target = conditional();
        if (stopped() || !isAssignment())
            return target;
        const QStringView op = token.text;
        if (!target.variable) {
            refuse(QStringLiteral("присваивание в правах не годится; ") + expressionHint());
            return {};
        }
        next();
        // id=id=…: each one further down, and counted as a bracket is.
        if (!goDeeper())
            return {};
        const auto leave = qScopeGuard([this] { --depth; });
        const Operand assigned = value(assignment());
        if (stopped())
            return {};
        if (op == u"%=" && assigned.isFloat) {
            refuseFloatRemainder();
            return {};
        }
        if (warning.isEmpty())
            warning = QStringLiteral("присваивание в правах меняет переменную функции меню: "
                                     "права — то, что выйдет после него");
        codeUnits += 2;
        return unknownOperand(assigned.tagged);
    }

    Q_NEVER_INLINE void refuseFloatRemainder()
    {
        refuse(QStringLiteral("остатка от деления (%) для дробных чисел (Float) в AMX Mod X "
                              "нет, компилятор такое не примет"));
    }

    Operand conditional()
    {
        const Operand condition = binary(0);
        // An array's address is a truth value to ?:, && and ||.
        if (stopped() || !isOperator(u"?"))
            return condition;
        // Between ? and : a name before a colon is no tag: the colon ends the branch.
        const bool outerTags = tagsAllowed;
        tagsAllowed = false;
        next();
        // 1?1:1?…: each branch one further down, counted as a bracket is.
        if (!goDeeper())
            return {};
        const auto leave = qScopeGuard([this] { --depth; });
        const Operand yes = value(conditional());
        tagsAllowed = outerTags;
        if (stopped())
            return {};
        if (!isOperator(u":")) {
            refuseExpression();
            return {};
        }
        next();
        const Operand no = value(conditional());
        if (stopped())
            return {};
        codeUnits += 2;
        if (yes.isFloat || no.isFloat)
            return floatOperand();
        if (!condition.known || !yes.known || !no.known || condition.tagged)
            return unknownOperand(yes.tagged || no.tagged);
        // The compiler works ?: out only when the plugin runs: a value the preview knows, but
        // no constant (it divides by it without a word, and {…} does not take it).
        Operand chosen = condition.value ? yes : no;
        chosen.constant = false;
        return chosen;
    }

    // Pawn's binary operators by how tightly they bind, loosest first: || && (== !=)
    // (< <= > >=) | ^ & (<< >> >>>) (+ -) (* / %). Unlike C, the bitwise operators bind tighter
    // than the comparisons. -1: no binary operator.
    static int precedence(const Token &token)
    {
        // After an operand, a macro whose text is a minus and a number: id MENU_EXIT is id -3.
        if (token.kind == Kind::Name) {
            const IncludeMacro *macro = FindIncludeMacro(token.text);
            return macro && macro->body == IncludeMacro::Negative ? 8 : -1;
        }
        if (token.kind != Kind::Operator)
            return -1;
        const QStringView op = token.text;
        if (op.size() > 1 && op.endsWith(u'=') && op != u"==" && op != u"!=" && op != u"<=" &&
            op != u">=")
            return -1; // an assignment
        const char16_t first = op[0].unicode();
        const bool single = op.size() == 1;
        switch (first) {
        case u'|':
            return single ? 4 : 0;
        case u'&':
            return single ? 6 : 1;
        case u'=':
        case u'!':
            return single ? -1 : 2;
        case u'<':
        case u'>':
            return single || op[1] == u'=' ? 3 : 7;
        case u'^':
            return 5;
        case u'+':
        case u'-':
            return single ? 8 : -1;
        case u'*':
        case u'/':
        case u'%':
            return 9;
        default:
            return -1;
        }
    }

    // The number of a macro whose minus is read as a binary operator: the token becomes it.
    Q_NEVER_INLINE void macroMinusNumber()
    {
        const AccessName *known = FindAccessName(token.text);
        if (!known || !known->value)
            return beUnsure(QStringLiteral("минус макроса %1 вычитает его число из того, что "
                                           "перед ним")
                                .arg(token.text.toString()));
        token = Token{Kind::Number, token.text, qint32(0u - quint32(*known->value))};
    }

    // Precedence climbing: operators of at least `lowest` bind here, tighter ones deeper down.
    Operand binary(int lowest)
    {
        Operand left = unary();
        // Pawn chains comparisons: a < b < c means a < b && b < c.
        Operand compared;
        bool chained = false;
        for (int level; !stopped() && (level = precedence(token)) >= lowest;) {
            const bool macroMinus = token.kind == Kind::Name;
            const QStringView op = macroMinus ? u"-" : token.text;
            const bool logical = level <= 1;
            if (!logical)
                value(left);
            if (macroMinus)
                macroMinusNumber();
            else
                next();
            Operand right = binary(level + 1);
            if (!logical)
                value(right);
            if (stopped())
                return {};
            if (logical && (left.array || right.array)) {
                ++codeUnits;
                left = unknownOperand();
            } else if (level == 3 && chained) {
                const Operand step = combine(op, compared, right);
                if (!stopped())
                    left = combine(u"&&", left, step);
            } else {
                left = combine(op, left, right);
            }
            chained = level == 3;
            compared = right;
        }
        return left;
    }

    Operand combine(QStringView op, const Operand &left, const Operand &right)
    {
        const bool floatOperator =
            (left.isFloat || right.isFloat) && !(left.otherTag || right.otherTag);
        // Between constants the compiler divides itself, and refuses to divide by zero; float.inc's
        // operators divide only when the plugin runs.
        if ((op == u"/" || op == u"%") && left.constant && right.constant && !floatOperator) {
            if (right.known && right.value == 0) {
                refuse(QStringLiteral("деление на ноль в правах"));
                return {};
            }
            if (!right.known) {
                beUnsure(QStringLiteral("в правах деление на константу, значение которой знает "
                                        "только компилятор"));
                return {};
            }
            if (!left.known && right.value == -1) {
                beUnsure(QStringLiteral("в правах константа, значение которой знает только "
                                        "компилятор, делится на -1: на наименьшем числе он "
                                        "аварийно завершается"));
                return {};
            }
        }
        if ((left.isFloat || right.isFloat) && (left.otherTag || right.otherTag)) {
            // float.inc has no operator for Float with another tag: the plain one runs, and its
            // result has the left operand's tag (a comparison's, bool).
            ++codeUnits;
            const int level = precedence(Token{Kind::Operator, op, 0});
            // Between constants the compiler works it out: a constant of bits only it adds up.
            Operand result = left.constant && right.constant ? constantOperand(left.tagged)
                                                             : unknownOperand(left.tagged);
            result.isFloat = left.isFloat && level != 2 && level != 3;
            result.otherTag = left.otherTag || level == 2 || level == 3;
            return result;
        }
        if (left.isFloat || right.isFloat) {
            // float.inc defines + - * / and the comparisons for Float, and forbids %.
            if (op == u"%") {
                refuseFloatRemainder();
                return {};
            }
            if (op == u"+" || op == u"-" || op == u"*" || op == u"/")
                return floatOperand();
            if (precedence(Token{Kind::Operator, op, 0}) == 2 ||
                precedence(Token{Kind::Operator, op, 0}) == 3) {
                Operand truth = unknownOperand();
                truth.otherTag = true; // bool:
                return truth;
            }
        }
        if (!left.known || !right.known || left.tagged || right.tagged) {
            const bool tagged = left.tagged || right.tagged;
            if (left.constant && right.constant)
                return constantOperand(tagged);
            ++codeUnits;
            return unknownOperand(tagged);
        }
        const bool constant = left.constant && right.constant;
        if (!constant)
            ++codeUnits;
        const CellFold folded = FoldBinary(op, left.value, right.value);
        if (folded.refusal != CellFold::None) {
            // Only a value known but no constant gets here divided by zero: the plugin fails
            // there (as on the smallest cell divided by -1).
            if (!constant)
                return unknownOperand();
            // The smallest cell divided by -1 kills the compiler itself (SIGFPE).
            refuse(folded.refusal == CellFold::DivisionByZero
                       ? QStringLiteral("деление на ноль в правах")
                       : QStringLiteral("деление наименьшего числа на -1 в правах: компилятор на "
                                        "нём аварийно завершится"));
            return {};
        }
        Operand combined = knownOperand(folded.value);
        combined.constant = constant;
        const int level = precedence(Token{Kind::Operator, op, 0});
        if (level == 2 || level == 3)
            combined.otherTag = true; // bool:
        return combined;
    }

    // One level deeper into the text; past MaxDepth the text is unsure and nothing goes deeper.
    // The caller leaves the level (--depth) whichever way it ends.
    bool goDeeper()
    {
        if (++depth <= MaxDepth)
            return true;
        --depth;
        beUnsure(QStringLiteral("в правах больше %1 вложенных скобок, знаков, присваиваний и "
                                "условий «?:»")
                     .arg(MaxDepth));
        return false;
    }

    Operand unary()
    {
        // Each unary operator and bracket goes one level deeper. The compiler takes as many
        // brackets as a line holds; a text that goes deeper (over several lines) is past what
        // this reading follows, and must not exhaust the stack.
        if (!goDeeper())
            return {};
        const auto leave = qScopeGuard([this] { --depth; });
        if (token.kind == Kind::Operator &&
            (token.text == u"-" || token.text == u"~" || token.text == u"!")) {
            const char16_t op = token.text[0].unicode();
            next();
            Operand operand = unary();
            if (stopped())
                return {};
            if ((operand.array || operand.element) && !(operand.isFloat && op != u'~')) {
                // On an array or an element these leave it as it was, which only a truth value
                // or an array parameter takes; float.inc's operator- and operator! take a
                // Float: array as if it were one Float. The array's size is no longer sure.
                ++codeUnits;
                operand.cells = -1;
                return operand;
            }
            Operand result;
            if (operand.isFloat && op != u'!' && operand.constant) {
                // The compiler works these out on a constant: float.inc's minus flips the
                // sign bit, ~ is the plain one on the bits.
                result = operand;
                if (operand.known)
                    result.value = FoldFloatUnary(op, operand.value);
                return result;
            } else if (operand.isFloat) {
                result = op == u'!' ? unknownOperand() : floatOperand();
            } else if (!operand.known || operand.tagged) {
                result = operand.constant ? constantOperand(operand.tagged)
                                          : unknownOperand(operand.tagged);
                if (!operand.constant)
                    ++codeUnits;
            } else {
                result = knownOperand(FoldUnary(op, operand.value));
                result.constant = operand.constant;
            }
            if (op == u'!') {
                result.otherTag = true; // bool:
            } else {
                // - and ~ keep the operand's tag, a weak one (bool:) too.
                result.tagged = operand.tagged;
                result.otherTag = operand.otherTag;
            }
            return result;
        }
        if (isOperator(u"++") || isOperator(u"--")) {
            next();
            const Operand operand = unary();
            if (!stopped() && !operand.variable)
                refuseIncrement();
            codeUnits += 2;
            return unknownOperand();
        }
        if (token.kind == Kind::Tag) {
            const QStringView tag = token.text;
            next();
            Operand operand = unary();
            // _: drops a tag; a tag that starts in lower case is weak and never warns.
            operand.tagged = tag[0].isUpper();
            operand.isFloat = tag == u"Float";
            operand.otherTag = tag != u"_" && tag != u"Float";
            return operand;
        }
        return postfix();
    }

    Q_NEVER_INLINE void refuseIncrement()
    {
        refuse(QStringLiteral("++ и -- меняют переменную, а здесь её нет: компилятор это не "
                              "примет, а на иных таких текстах, как (~++0==CS_AUTOBUYCLASS_"
                              "GRENADE), не закончит работу вовсе; ") +
               expressionHint());
    }

    Operand postfix()
    {
        Operand operand = primary();
        while (!stopped()) {
            if (isOperator(u"++") || isOperator(u"--")) {
                if (!operand.variable) {
                    refuseIncrement();
                    return {};
                }
                next();
                codeUnits += 2;
                operand = unknownOperand();
            } else if (token.kind == Kind::OpenSquare) {
                if (!operand.array) {
                    refuseExpression();
                    return {};
                }
                if (operand.cells < 0 || operand.madeArray) {
                    beUnsure(QStringLiteral("в правах элемент массива"));
                    return {};
                }
                operand = element(operand);
            } else {
                return operand;
            }
        }
        return operand;
    }

    // ARRAY[INDEX] of a global array, `token` the [: a constant index must fall inside it.
    Q_NEVER_INLINE Operand element(const Operand &array)
    {
        next();
        if (token.kind == Kind::CloseSquare) {
            refuseExpression();
            return {};
        }
        const Operand index = value(assignment());
        if (stopped())
            return {};
        if (token.kind != Kind::CloseSquare) {
            refuseExpression();
            return {};
        }
        if (index.constant && !index.known) {
            beUnsure(QStringLiteral("в правах индекс массива — константа, значение которой знает "
                                    "только компилятор"));
            return {};
        }
        if (index.constant && quint32(index.value) >= quint32(array.cells)) {
            refuse(QStringLiteral("индекс %1 вне массива из %2 ячеек: номера от 0 до %3 "
                                  "(error 032)")
                       .arg(index.value)
                       .arg(array.cells)
                       .arg(array.cells - 1));
            return {};
        }
        next();
        codeUnits += 2;
        Operand cell = unknownOperand();
        cell.tagged = array.tagged;
        cell.isFloat = array.isFloat;
        cell.otherTag = array.otherTag;
        cell.element = true;
        return cell;
    }

    Operand primary()
    {
        const Token current = token;
        switch (current.kind) {
        case Kind::Number:
        case Kind::Character:
            next();
            return knownOperand(current.value);
        case Kind::Float: {
            next();
            Operand rational = floatOperand();
            rational.value = current.value; // the cell holds the float's bits
            rational.known = rational.constant = true;
            return rational;
        }
        case Kind::String:
            lastString = current.text;
            next();
            return arrayOperand();
        case Kind::Open: {
            const bool outerTags = tagsAllowed;
            tagsAllowed = true;
            next();
            Operand inner = assignment();
            // In brackets a comma is Pawn's operator: each part is worked out, the last one
            // is the value.
            while (!stopped() && token.kind == Kind::Comma) {
                next();
                inner = assignment();
            }
            tagsAllowed = outerTags;
            if (stopped())
                return {};
            if (token.kind != Kind::Close) {
                refuseExpression();
                return {};
            }
            next();
            return inner;
        }
        case Kind::Name:
            switch (SpecialName(current.text)) {
            case Special::Sizeof:
                return sizeOf(false);
            case Special::Charsmax:
                return sizeOf(true);
            case Special::Tagof:
                return tagOf();
            case Special::Defined:
                return definedName();
            default:
                break;
            }
            next();
            if (token.kind == Kind::Open)
                return call(substituted(current.text));
            return name(current.text);
        default:
            refuseExpression();
            return {};
        }
    }

    Q_NEVER_INLINE Operand name(QStringView typed)
    {
        switch (SpecialName(typed)) {
        case Special::Local:
            ++codeUnits;
            return variableOperand();
        case Special::TemplateMacro:
            return arrayOperand();
        case Special::Default:
            refuse(QStringLiteral("«_» значит «значение по умолчанию» и стоит только целым "
                                  "аргументом; ") +
                   expressionHint());
            return {};
        default:
            break;
        }
        // The preprocessor puts a string in quotes in their place.
        if (typed == u"__DATE__" || typed == u"__TIME__" || typed == u"__FILE__")
            return arrayOperand();
        const AccessName *found = FindAccessName(typed);
        if (!found && IsIncludeArray(typed)) {
            Operand array = arrayOperand(true);
            array.isFloat = array.tagged = IsIncludeFloatArray(typed);
            array.cells = IncludeArrayCells(typed);
            return array;
        }
        if (const IncludeMacro *macro = found && found->tagged ? FindIncludeMacro(typed) : nullptr;
            macro && macro->body == IncludeMacro::Rational) {
            Operand rational = floatOperand();
            rational.constant = true;
            return rational;
        }
        if (!found) {
            if (FindFunction(typed))
                refuse(QStringLiteral("%1 — функция: её вызывают со скобками, например %1(…)")
                           .arg(typed.toString()));
            else
                refuse(unknownName(typed));
            return {};
        }
        if (!found->accessFlag && warning.isEmpty())
            warning = QStringLiteral("%1 — не флаг доступа; флаги — ADMIN_KICK, ADMIN_BAN и "
                                     "другие имена на ADMIN_")
                          .arg(typed.toString());
        Operand named = found->value ? knownOperand(*found->value, found->tagged)
                                     : constantOperand(found->tagged);
        if (typed == u"true" || typed == u"false")
            named.otherTag = true; // bool:
        return named;
    }

    QString unknownName(QStringView typed) const
    {
        const QString flag = LikelyAccessFlag(typed);
        if (!flag.isEmpty())
            return QStringLiteral("неизвестное имя %1. %2?").arg(typed.toString(), flag);
        const bool letters =
            std::all_of(typed.begin(), typed.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
        if (letters && typed.size() <= 26)
            return QStringLiteral("неизвестное имя %1. read_flags(\"%1\")?").arg(typed.toString());
        return QStringLiteral("неизвестное имя %1; ").arg(typed.toString()) + expressionHint();
    }

    // Brackets around the operand of sizeof, tagof and defined, as many as were opened.
    int openBrackets()
    {
        int brackets = 0;
        while (!stopped() && token.kind == Kind::Open) {
            ++brackets;
            next();
        }
        return brackets;
    }
    void closeBrackets(int brackets)
    {
        for (; brackets > 0 && !stopped(); --brackets) {
            if (token.kind != Kind::Close)
                return refuseExpression();
            next();
        }
    }

    // The name the compiler sees where the preprocessor puts a macro's text that is a name.
    static QStringView substituted(QStringView name)
    {
        const IncludeMacro *macro = FindIncludeMacro(name);
        return macro && macro->alias ? QStringView(macro->alias) : name;
    }

    static QString enumFieldRefusal(QStringView op, QStringView field)
    {
        return QStringLiteral("%1 — константа именованного перечисления, а для %2 её нет "
                              "(undefined symbol)")
            .arg(field.toString(), op.toString());
    }

    void refuseNoSymbol(QStringView op)
    {
        refuse(QStringLiteral("после %1 нужно имя переменной").arg(op.toString()));
    }

    // sizeof NAME, and charsmax(NAME), which the include files define as (sizeof(NAME)-1).
    Q_NEVER_INLINE Operand sizeOf(bool charsmax)
    {
        const QStringView op = token.text;
        next();
        if (charsmax && token.kind != Kind::Open) {
            refuse(unknownName(op));
            return {};
        }
        const int brackets = openBrackets();
        if (stopped())
            return {};
        if (token.kind != Kind::Name) {
            refuseNoSymbol(u"sizeof");
            return {};
        }
        const QStringView symbol = substituted(token.text);
        Operand size;
        if (symbol == u"_") {
            refuseNoSymbol(u"sizeof");
            return {};
        } else if (IsLocalVariable(symbol)) {
            size = knownOperand(charsmax ? 0 : 1);
        } else if (IsIncludeArray(symbol)) {
            const qint32 cells = IncludeArrayCells(symbol);
            size = cells < 0 ? constantOperand() : knownOperand(charsmax ? cells - 1 : cells);
        } else if (IsMacro(symbol)) {
            refuseNoSymbol(u"sizeof");
            return {};
        } else if (FindFunction(symbol)) {
            refuse(QStringLiteral("sizeof не бывает у функции (%1)").arg(symbol.toString()));
            return {};
        } else if (IsEnumField(symbol)) {
            refuse(enumFieldRefusal(u"sizeof", symbol));
            return {};
        } else if (FindAccessName(symbol)) {
            refuse(QStringLiteral("sizeof не бывает у константы (%1)").arg(symbol.toString()));
            return {};
        } else {
            refuse(unknownName(symbol));
            return {};
        }
        next();
        if (token.kind == Kind::OpenSquare) {
            // NAME[] asks the size of the next dimension; the arrays here have one, and no
            // element has a size.
            next();
            if (IsIncludeArray(symbol) && token.kind == Kind::CloseSquare)
                beUnsure(QStringLiteral("в правах размер элемента массива"));
            else
                refuseExpression();
            return {};
        }
        closeBrackets(brackets);
        return size;
    }

    // tagof NAME or tagof TAG: — the tag's number.
    Q_NEVER_INLINE Operand tagOf()
    {
        next();
        const int brackets = openBrackets();
        if (stopped())
            return {};
        // A constant, whose number only the compiler knows.
        if (token.kind == Kind::Name) {
            const QStringView symbol = substituted(token.text);
            // MMENU comes after server_menu in the plugin: tagof does not know it yet.
            if (IsMacro(symbol) || symbol == u"_") {
                refuseNoSymbol(u"tagof");
                return {};
            } else if (IsEnumField(symbol)) {
                refuse(enumFieldRefusal(u"tagof", symbol));
                return {};
            } else if (!IsLocalVariable(symbol) && !FindAccessName(symbol) &&
                       !(FindFunction(symbol) && symbol != u"MMENU") && !IsIncludeArray(symbol)) {
                refuse(unknownName(symbol));
                return {};
            }
        } else if (token.kind != Kind::Tag) {
            refuseNoSymbol(u"tagof");
            return {};
        }
        next();
        closeBrackets(brackets);
        return constantOperand();
    }

    // defined NAME: 1 for any symbol or macro the plugin knows, 0 for any other name, for a
    // named enum's constant and for MMENU, which comes after server_menu in the plugin.
    Q_NEVER_INLINE Operand definedName()
    {
        next();
        const int brackets = openBrackets();
        if (stopped())
            return {};
        if (token.kind != Kind::Name || token.text == u"_") {
            refuseNoSymbol(u"defined");
            return {};
        }
        const QStringView symbol = token.text;
        if (isReservedWord(symbol)) {
            refuse(QStringLiteral("%1 — слово языка, а не имя: после defined нужно имя")
                       .arg(symbol.toString()));
            return {};
        }
        const bool known = IsLocalVariable(symbol) || IsMacro(symbol) || symbol == u"__DATE__" ||
                           symbol == u"__TIME__" || symbol == u"__FILE__" ||
                           (FindAccessName(symbol) && !IsEnumField(symbol)) ||
                           (FindFunction(symbol) && symbol != u"MMENU") || IsIncludeArray(symbol);
        next();
        closeBrackets(brackets);
        Operand truth = knownOperand(known ? 1 : 0);
        truth.otherTag = true; // bool:
        return truth;
    }

    // One argument for `parameter`, the `number`th of `function`: `_` for its default, a
    // variable for a reference, an array or string for an array.
    Operand argument(const IncludeParameter &parameter, QStringView function, int number)
    {
        if (token.kind == Kind::Name && token.text == u"_") {
            const qsizetype after = at;
            const Token underscore = token;
            next();
            if (!stopped() && (token.kind == Kind::Comma || token.kind == Kind::Close ||
                               token.kind == Kind::End)) {
                if (parameter.kind == IncludeParameter::Rest)
                    refuse(QStringLiteral("«_» не заменит аргумент %1 функции %2: лишние "
                                          "аргументы значений по умолчанию не имеют")
                               .arg(number)
                               .arg(function.toString()));
                else if (!parameter.hasDefault)
                    refuse(QStringLiteral("у аргумента %1 функции %2 нет значения по умолчанию, "
                                          "«_» его не заменит")
                               .arg(number)
                               .arg(function.toString()));
                return unknownOperand();
            }
            if (stopped())
                return {};
            at = after;
            token = underscore;
        }
        if (token.kind == Kind::OpenBrace || (token.kind == Kind::Tag && braceNext()))
            return arrayLiteral(parameter, function, number);
        lastString = {};
        givenString = token.kind == Kind::String ? token.text : QStringView();
        const Operand given = assignment();
        if (!lastString.isEmpty() && lastString != givenString)
            givenString = {};
        if (stopped())
            return {};
        switch (parameter.kind) {
        case IncludeParameter::Value:
            return value(given);
        case IncludeParameter::Reference:
            if (!given.variable)
                refuse(QStringLiteral("аргумент %1 функции %2 — переменная (id или i_Menu): "
                                      "функция записывает в неё")
                           .arg(number)
                           .arg(function.toString()));
            return given;
        case IncludeParameter::Array:
            if (parameter.dimensions > 1) {
                refuse(QStringLiteral("аргумент %1 функции %2 — массив массивов, а в правах "
                                      "такого не сделать (error 048)")
                           .arg(number)
                           .arg(function.toString()));
                return {};
            }
            if (given.element) {
                if (parameter.writable)
                    refuse(QStringLiteral("аргумент %1 функции %2 — массив, куда функция пишет, а "
                                          "элемент массива только для чтения")
                               .arg(number)
                               .arg(function.toString()));
                else if (parameter.size != 0)
                    refuse(QStringLiteral("аргумент %1 функции %2 — массив размера %3, а "
                                          "элемент массива не массив такого размера")
                               .arg(number)
                               .arg(function.toString())
                               .arg(parameter.size));
                return given;
            }
            if (given.array && parameter.writable && given.constArray)
                refuse(QStringLiteral("аргумент %1 функции %2 — массив, куда функция пишет, а "
                                      "этот массив только для чтения")
                           .arg(number)
                           .arg(function.toString()));
            else if (given.array && parameter.writable && given.madeArray)
                beUnsure(QStringLiteral("в правах массив из функции там, куда функция пишет"));
            else if (given.array && parameter.size != 0)
                fitArray(given, parameter, function, number);
            else if (!given.array)
                refuse(function == u"read_flags"
                           ? QStringLiteral("read_flags принимает одну строку с буквами флагов, "
                                            "например read_flags(\"cd\")")
                           : QStringLiteral("аргумент %1 функции %2 — строка в кавычках")
                                 .arg(number)
                                 .arg(function.toString()));
            return given;
        case IncludeParameter::Rest:
            return given;
        }
        return given;
    }

    bool braceNext() const
    {
        qsizetype next = at;
        while (next < text.size() && text[next] <= u' ')
            ++next;
        return next < text.size() && text[next] == u'{';
    }

    // {1, 2}, perhaps after a tag: an array of constants, which the compiler takes whole as an
    // argument for an array of no declared size or of exactly its size, and nowhere else.
    Q_NEVER_INLINE Operand arrayLiteral(const IncludeParameter &parameter, QStringView function,
                                        int number)
    {
        if (token.kind == Kind::Tag)
            next();
        qsizetype count = 0;
        do {
            next();
            const Operand element = binary(0);
            if (stopped())
                return {};
            if (element.array || element.variable || !element.constant || isOperator(u"?")) {
                refuse(QStringLiteral("в массиве {…} — только числа и константы, которые "
                                      "компилятор знает сам (?: он считает, лишь когда "
                                      "плагин работает); ") +
                       expressionHint());
                return {};
            }
            ++count;
        } while (token.kind == Kind::Comma);
        if (token.kind != Kind::CloseBrace) {
            refuseExpression();
            return {};
        }
        next();
        const QString where = QStringLiteral("аргумент %1 функции %2").arg(number).arg(function);
        switch (parameter.kind) {
        case IncludeParameter::Value:
        case IncludeParameter::Reference:
            refuse(function == u"menu_additem"
                       ? QStringLiteral("права — число, а {…} — массив; ") + expressionHint()
                       : QStringLiteral("%1 — одно значение, а {…} — массив").arg(where));
            return {};
        case IncludeParameter::Array:
            if (parameter.dimensions > 1)
                refuse(QStringLiteral("%1 — массив массивов, а {…} — просто массив (error 048)")
                           .arg(where));
            else if (parameter.size < 0)
                beUnsure(QStringLiteral("в правах массив {…} для %1, у которого свой размер")
                             .arg(where));
            else if (parameter.size > 0 && count != parameter.size)
                refuse(QStringLiteral("в массиве {…} значений %1, а %2 — массив размера %3: "
                                      "компилятор требует ровно столько")
                           .arg(count)
                           .arg(where)
                           .arg(parameter.size));
            break;
        case IncludeParameter::Rest:
            break;
        }
        return arrayOperand();
    }

    // A string in quotes fits an array of a declared size when its characters and the end
    // mark do; what other arrays hold (the form's texts among them) only the compiler sees.
    void fitArray(const Operand &given, const IncludeParameter &parameter, QStringView function,
                  int number)
    {
        if (givenString.isEmpty() && given.cells >= 0 && parameter.size > 0 && !given.madeArray) {
            if (given.cells != parameter.size)
                refuse(QStringLiteral("аргумент %1 функции %2 — массив ровно из %3 ячеек, а у "
                                      "этого %4")
                           .arg(number)
                           .arg(function.toString())
                           .arg(parameter.size)
                           .arg(given.cells));
            return;
        }
        const bool ascii = std::all_of(givenString.begin(), givenString.end(),
                                       [](QChar c) { return c.unicode() < 0x80; });
        if (givenString.isEmpty() || !ascii || parameter.size < 0 || given.madeArray) {
            beUnsure(QStringLiteral("в правах массив для аргумента %1 функции %2, у которого "
                                    "свой размер")
                         .arg(number)
                         .arg(function.toString()));
            return;
        }
        const qsizetype cells =
            PawnLiteralValue(givenString.sliced(1, givenString.size() - 2)).size() + 1;
        if (cells > parameter.size)
            refuse(QStringLiteral("строка в аргументе %1 функции %2 длиннее массива: размер "
                                  "массива %3, а строке с концом нужно %4")
                       .arg(number)
                       .arg(function.toString())
                       .arg(parameter.size)
                       .arg(cells));
    }

    void refuseArgumentCount(const IncludeFunction &function)
    {
        if (function.name == u"read_flags")
            return refuse(QStringLiteral("read_flags принимает одну строку с буквами флагов, "
                                         "например read_flags(\"cd\")"));
        QStringList shape;
        for (const IncludeParameter &parameter : function.parameters)
            shape.append(parameter.name.toString() +
                         (parameter.hasDefault ? QStringLiteral("=…") : QString()));
        refuse(QStringLiteral("число аргументов не то: %1(%2)")
                   .arg(function.name.toString(), shape.join(QStringLiteral(", "))));
    }

    // A call of a function the plugin knows, argument by argument against its declaration;
    // `token` is the opening bracket.
    Q_NEVER_INLINE void beUnsureOfLength()
    {
        beUnsure(QStringLiteral("в правах длинное выражение, которое считается, когда игрок "
                                "открывает меню; на таком компилятору может не хватить места "
                                "(table overflow)"));
    }

    Q_NEVER_INLINE Operand call(QStringView name)
    {
        // A call takes four units before its arguments: counted first, the budget stops calls
        // inside calls long before they could exhaust the stack.
        codeUnits += 4;
        if (codeUnits > MaxCodeUnits) {
            beUnsureOfLength();
            return {};
        }
        const IncludeFunction *function = FindFunction(name);
        if (!function) {
            refuse(QStringLiteral("неизвестная функция %1; ").arg(name.toString()) +
                   expressionHint());
            return {};
        }
        if (function->kind == IncludeFunction::Forward) {
            refuse(QStringLiteral("%1 — событие, которое плагин сам не задаёт: вызвать его "
                                  "компилятор не даст")
                       .arg(name.toString()));
            return {};
        }
        const QList<IncludeParameter> &parameters = function->parameters;
        const bool rest = !parameters.isEmpty() && parameters.back().kind == IncludeParameter::Rest;
        QVarLengthArray<bool, 16> given(parameters.size(), false);
        qsizetype positional = 0;
        bool named = false;
        next();
        while (!stopped() && token.kind != Kind::Close) {
            qsizetype index = positional;
            if (token.kind == Kind::Dot) {
                next();
                index = -1;
                for (qsizetype i = 0; token.kind == Kind::Name && i < parameters.size(); ++i)
                    if (parameters[i].name == token.text &&
                        parameters[i].kind != IncludeParameter::Rest)
                        index = i;
                if (index < 0) {
                    if (token.kind == Kind::Name)
                        refuse(QStringLiteral("у функции %1 нет аргумента %2")
                                   .arg(name.toString(), token.text.toString()));
                    else
                        refuseExpression();
                    return {};
                }
                if (given[index]) {
                    refuse(QStringLiteral("аргумент %1 функции %2 задан дважды")
                               .arg(token.text.toString(), name.toString()));
                    return {};
                }
                next();
                if (!isOperator(u"=")) {
                    refuseExpression();
                    return {};
                }
                next();
                named = true;
            } else if (named) {
                refuse(QStringLiteral("аргументы по порядку идут до аргументов с именем"));
                return {};
            } else if (index >= parameters.size()) {
                if (!rest) {
                    refuseArgumentCount(*function);
                    return {};
                }
                index = parameters.size() - 1;
            }
            argument(parameters[index], name, int(index) + 1);
            given[index] = true;
            if (!named)
                ++positional;
            if (stopped())
                return {};
            if (token.kind == Kind::Comma) {
                next();
                if (token.kind == Kind::Close) {
                    refuseExpression();
                    return {};
                }
            } else if (token.kind != Kind::Close) {
                refuseExpression();
                return {};
            }
        }
        if (stopped())
            return {};
        next();
        // Every parameter is pushed, given or left to its default.
        codeUnits += int(std::max(parameters.size(), positional));
        for (qsizetype i = 0; i < parameters.size(); ++i)
            if (!given[i] && !parameters[i].hasDefault &&
                parameters[i].kind != IncludeParameter::Rest) {
                refuseArgumentCount(*function);
                return {};
            }
        if (function->resultTag == u"[]")
            return arrayOperand(false, true);
        if (function->resultTag == u"Float")
            return floatOperand();
        // read_flags("cd") is the one call worth a value here: the flags as letters.
        if (name == u"read_flags" && positional == 1 && !named && !givenString.isEmpty()) {
            if (const std::optional<qint32> value =
                    readFlagsValue(givenString.sliced(1, givenString.size() - 2))) {
                // Known here, but worked out only when the plugin runs: no constant.
                Operand flags = knownOperand(*value);
                flags.constant = false;
                return flags;
            }
        }
        return unknownOperand(function->resultTag != u"_" && function->resultTag[0].isUpper());
    }

    // The compiler took 2,000 brackets or signs inside one another; somewhat more, and what it
    // takes depends on the signs (2,250 ~ pass, 2,300 overflow its tables). A level of this
    // descent costs about 700 bytes of stack (what is done only now and then is kept out of
    // line, Q_NEVER_INLINE), and a Windows program's main thread has 2 MB: half the compiler's
    // depth is followed, and a deeper text is said to be unsure.
    static constexpr int MaxDepth = 1000;
    // The compiler holds the code of one statement in a buffer of its own. Counting a unit for
    // each value it must load or push and each operation it cannot work out itself, and four
    // for a call, the least that overflowed it was about 1,000 units (500 additions of id, 150
    // nested calls), and 800 to 2,000 passed in every form tried; up to 600 is followed.
    static constexpr int MaxCodeUnits = 600;
    int codeUnits = 0;

    // As typed, and as the compiler reads it, without the comments it removes.
    QStringView typed;
    QStringView text;
    AccessSource source;
    bool startsInString;
    int depth = 0;
    qsizetype at = 0;
    Token token;
    bool tagsAllowed = true;
    bool failed = false;
    bool unsure = false;
    QString refusal;
    QString unsureReason;
    QString warning;
    // The last string literal read, for the hint when it stands where a value belongs, and the
    // argument's own when it is nothing but one.
    QStringView lastString;
    QStringView givenString;
};

std::optional<qint32> joinedFlags(QStringView text)
{
    quint32 flags = 0;
    qsizetype pieces = 0;
    for (QStringView piece : text.tokenize(u'|')) {
        // Only the blanks the compiler takes for blanks; any other goes to the whole reading.
        while (!piece.isEmpty() && (piece.front() == u' ' || piece.front() == u'\t'))
            piece = piece.sliced(1);
        while (!piece.isEmpty() && (piece.back() == u' ' || piece.back() == u'\t'))
            piece.chop(1);
        if (piece.isEmpty() || !isAsciiLetter(piece[0].unicode()) ||
            !std::all_of(piece.begin(), piece.end(),
                         [](QChar c) { return isNameCharacter(c.unicode()); }))
            return std::nullopt;
        const AccessName *flag = FindAccessName(piece);
        if (!flag || !flag->accessFlag)
            return std::nullopt;
        flags |= quint32(*flag->value);
        ++pieces;
    }
    return pieces > 1 ? std::optional<qint32>(qint32(flags)) : std::nullopt;
}

// The whole reader, through a cache of what it found in the texts it read last: the checks read
// the whole form after every keystroke, and every row but the one typed in is as it was. A slot
// per hash, a thread's own, so it stays bounded and needs no lock.
PawnAccess readWhole(QStringView text, bool nameEndsInCaret)
{
    struct Slot {
        QString text;
        bool nameEndsInCaret = false;
        PawnAccess access;
    };
    static constexpr size_t Slots = 4096;
    thread_local std::unique_ptr<Slot[]> cached;
    if (!cached)
        cached = std::make_unique<Slot[]>(Slots);
    Slot &slot = cached[qHash(text, size_t(nameEndsInCaret)) & (Slots - 1)];
    if (slot.nameEndsInCaret == nameEndsInCaret && !slot.text.isNull() && slot.text == text)
        return slot.access;
    slot.access = AccessParser(text, nameEndsInCaret).run();
    slot.text = text.toString();
    slot.nameEndsInCaret = nameEndsInCaret;
    return slot.access;
}

} // namespace

PawnAccess EvaluatePawnAccess(QStringView text, bool nameEndsInCaret)
{
    // The usual texts, one flag or a small number or the add strip's default, need no descent;
    // this runs for every row after every keystroke.
    if (!text.isEmpty() && text.size() <= 9 &&
        std::all_of(text.begin(), text.end(), [](QChar c) { return isAsciiDigit(c.unicode()); })) {
        PawnAccess access;
        access.value = text.toInt();
        return access;
    }
    if (!text.isEmpty() && isAsciiLetter(text[0].unicode()) &&
        std::all_of(text.begin(), text.end(),
                    [](QChar c) { return isNameCharacter(c.unicode()); })) {
        if (const AccessName *flag = FindAccessName(text); flag && flag->accessFlag) {
            PawnAccess access;
            access.value = flag->value;
            return access;
        }
    }
    // Flags joined by | (blanks allowed), each an ADMIN_ name.
    if (const std::optional<qint32> flags = joinedFlags(text)) {
        PawnAccess access;
        access.value = flags;
        return access;
    }
    // The flags as letters, read_flags("cd").
    if (text.startsWith(u"read_flags(\"") && text.endsWith(u"\")")) {
        if (const std::optional<qint32> value = readFlagsValue(text.sliced(12, text.size() - 14))) {
            PawnAccess access;
            access.value = value;
            return access;
        }
    }
    if (text == u"Права") {
        PawnAccess access;
        access.refused = true;
        access.message = addStripDefaultRefusal();
        return access;
    }
    return readWhole(text, nameEndsInCaret);
}

qint32 AccessFlagsFromLetters(QStringView letters)
{
    quint32 flags = 0;
    for (QChar c : letters)
        if (c >= u'a' && c <= u'z')
            flags |= 1u << (c.unicode() - u'a');
    return qint32(flags);
}

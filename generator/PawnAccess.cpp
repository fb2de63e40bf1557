// SPDX-License-Identifier: GPL-3.0-or-later
#include "PawnAccess.h"

#include "AccessNames.h"

#include <QHash>
#include <QScopeGuard>

#include <bit>

namespace
{

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Characters of a Pawn name.
bool isNameCharacter(char16_t c)
{
    return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_' || c == u'@';
}

const QString &expressionHint()
{
    static const QString hint = QStringLiteral(
        "права — выражение: 0 (для всех) или флаг вроде ADMIN_KICK; несколько флагов "
        "соединяются через |, например ADMIN_KICK|ADMIN_BAN");
    return hint;
}

// Every row the add strip made unchanged has it: one shared text.
const QString &addStripDefaultRefusal()
{
    static const QString message =
        QStringLiteral("«Права» — надпись по умолчанию, а не права; ") + expressionHint();
    return message;
}

enum class Kind { End, Number, Float, Character, String, Name, Tag, Operator, Open, Close, Comma };

struct Token {
    Kind kind = Kind::End;
    QStringView text;
    qint32 value = 0;
};

// An operand's value, when known, and whether it carries a strong tag (Float: and the platform's
// enumerations), which an untagged argument warns of.
// Eight bytes, so that it travels in a register through the levels of the descent.
struct Operand {
    qint32 value = 0;
    bool known = false;
    bool tagged = false;
};

Operand knownOperand(qint32 value, bool tagged = false)
{
    return Operand{value, true, tagged};
}
Operand unknownOperand(bool tagged = false)
{
    return Operand{0, false, tagged};
}

// A recursive descent over Pawn's operator levels, from the conditional down to a primary. The
// first refusal stops everything; values wrap at 32 bits like the compiler's cells.
class AccessParser
{
public:
    AccessParser(QStringView text, bool commentsKept) : text(text), commentsKept(commentsKept) {}

    PawnAccess run()
    {
        PawnAccess result;
        next();
        if (token.kind == Kind::End && !failed)
            refuse(blank() ? QStringLiteral("права не указаны; ") + expressionHint()
                           : QStringLiteral("в правах только комментарий; ") + expressionHint());
        Operand access;
        if (!failed)
            access = conditional();
        if (!failed && token.kind == Kind::Comma) {
            next();
            conditional();
            if (!failed && warning.isEmpty())
                warning = QStringLiteral(
                    "после запятой — пятый аргумент menu_additem, функция обратного вызова "
                    "пункта; права — только то, что до запятой");
            if (!failed && token.kind == Kind::Comma)
                refuse(QStringLiteral("лишняя запятая: после прав menu_additem принимает только "
                                      "функцию обратного вызова"));
        }
        if (!failed && token.kind != Kind::End)
            refuseExpression();
        if (failed) {
            result.refused = true;
            result.message = refusal;
            return result;
        }
        if (access.tagged && warning.isEmpty())
            warning = QStringLiteral("значение с тегом: компилятор предупредит о несовпадении "
                                     "тега (tag mismatch); права — целое число");
        result.message = warning;
        if (access.known)
            result.value = access.value;
        return result;
    }

private:
    bool blank() const
    {
        for (QChar c : text)
            if (c.unicode() > u' ')
                return false;
        return true;
    }

    // The first refusal stands; the token becomes the end, so that every level returns.
    void refuse(const QString &message)
    {
        if (!failed)
            refusal = message;
        failed = true;
        token = Token{Kind::End, {}, 0};
    }

    void refuseExpression()
    {
        const QStringView typed = text.trimmed();
        if (typed == u"Права")
            return refuse(addStripDefaultRefusal());
        refuse(QStringLiteral("«%1» — не выражение; ").arg(typed) + expressionHint());
    }

    // Moves `token` on; a character the compiler does not take refuses the text.
    void next()
    {
        if (failed)
            return;
        skipBlanksAndComments();
        if (failed || at == text.size()) {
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
            if (at < text.size() && text[at] == u':' &&
                !(at + 1 < text.size() && text[at + 1] == u':')) {
                token = Token{Kind::Tag, text.sliced(start, at - start), 0};
                ++at;
                return;
            }
            token = Token{Kind::Name, text.sliced(start, at - start), 0};
            return;
        }
        if (c == u'\'')
            return character(start);
        if (c == u'"')
            return string(start);
        ++at;
        switch (c) {
        case u'(':
            token = Token{Kind::Open, text.sliced(start, 1), 0};
            return;
        case u')':
            token = Token{Kind::Close, text.sliced(start, 1), 0};
            return;
        case u',':
            token = Token{Kind::Comma, text.sliced(start, 1), 0};
            return;
        case u'?':
        case u':':
        case u'~':
            token = Token{Kind::Operator, text.sliced(start, 1), 0};
            return;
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
            const bool doubled = at < text.size() && text[at] == c && (c == u'+' || c == u'-');
            const bool comparison = at < text.size() && text[at] == u'=' &&
                                    (c == u'<' || c == u'>' || c == u'!' || c == u'=') &&
                                    at - start == 1;
            if (comparison)
                ++at;
            const QStringView op = text.sliced(start, at - start);
            const bool assignment = (op == u"=") || doubled ||
                                    (!comparison && at < text.size() && text[at] == u'=' &&
                                     op != u"!" && op != u"||" && op != u"&&");
            if (assignment)
                return refuse(QStringLiteral("присваивание в правах не годится; ") +
                              expressionHint());
            token = Token{Kind::Operator, op, 0};
            return;
        }
        default:
            at = start;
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
            if (commentsKept)
                return refuse(QStringLiteral(
                    "название пункта кончается на ^, поэтому компилятор не уберёт комментарий "
                    "из прав и прочтёт его как код; уберите комментарий"));
            if (text[at + 1] == u'/') {
                const qsizetype end = text.indexOf(u'\n', at);
                if (end < 0)
                    return refuse(QStringLiteral("комментарий // скроет закрывающую скобку "
                                                 "menu_additem; уберите его"));
                at = end + 1;
            } else {
                const qsizetype end = text.indexOf(u"*/", at + 2);
                if (end < 0)
                    return refuse(QStringLiteral("комментарий /* не закрыт: он скроет весь "
                                                 "остаток плагина; уберите его"));
                at = end + 2;
            }
        }
    }

    bool delimited() const { return at == text.size() || !isNameCharacter(text[at].unicode()); }

    // Binary 0b, hexadecimal 0x, decimal with _ between digits, or a rational number.
    void number(qsizetype start)
    {
        const auto digits = [&](int base) {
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
                else if (c == u'_' && any)
                    continue;
                if (digit < 0 || digit >= base)
                    break;
                value = value * quint32(base) + quint32(digit);
                any = true;
            }
            return std::pair{value, any};
        };
        const bool prefixed = text[at] == u'0' && at + 1 < text.size() &&
                              (text[at + 1] == u'x' || text[at + 1] == u'b');
        if (prefixed) {
            const int base = text[at + 1] == u'x' ? 16 : 2;
            at += 2;
            const auto [value, any] = digits(base);
            if (!any || !delimited())
                return refuseExpression();
            token = Token{Kind::Number, text.sliced(start, at - start), qint32(value)};
            return;
        }
        const auto [whole, any] = digits(10);
        Q_UNUSED(any);
        if (at + 1 < text.size() && text[at] == u'.' && isAsciiDigit(text[at + 1].unicode())) {
            ++at;
            digits(10);
            if (at < text.size() && text[at] == u'e') {
                ++at;
                if (at < text.size() && text[at] == u'-')
                    ++at;
                if (!digits(10).second)
                    return refuseExpression();
            }
            if (!delimited())
                return refuseExpression();
            const QStringView typed = text.sliced(start, at - start);
            const float rational = typed.toString().remove(u'_').toFloat();
            token = Token{Kind::Float, typed, std::bit_cast<qint32>(rational)};
            return;
        }
        if (!delimited())
            return refuseExpression();
        token = Token{Kind::Number, text.sliced(start, at - start), qint32(whole)};
    }

    // 'a', '^n', '^'': one ASCII character or escape between single quotes.
    void character(qsizetype start)
    {
        ++at;
        qint32 value = -1;
        if (at < text.size() && text[at] == u'^' && at + 1 < text.size()) {
            static const QHash<char16_t, qint32> escapes = {
                {u'^', '^'}, {u'"', '"'}, {u'\'', '\''}, {u'%', '%'}, {u'a', 7}, {u'b', 8},
                {u'e', 27},  {u'f', 12},  {u'n', 10},    {u'r', 13},  {u't', 9}, {u'v', 11}};
            value = escapes.value(text[at + 1].unicode(), -1);
            at += 2;
        } else if (at < text.size() && text[at].unicode() >= u' ' && text[at].unicode() < 0x80) {
            value = text[at].unicode();
            ++at;
        }
        if (value < 0 || at == text.size() || text[at] != u'\'')
            return refuseExpression();
        ++at;
        token = Token{Kind::Character, text.sliced(start, at - start), value};
    }

    void string(qsizetype start)
    {
        ++at;
        while (at < text.size() && text[at] != u'"') {
            if (text[at] == u'^')
                ++at;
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

    Operand conditional()
    {
        Operand condition = binary(0);
        if (failed || !isOperator(u"?"))
            return condition;
        next();
        const Operand yes = conditional();
        if (failed)
            return {};
        if (!isOperator(u":")) {
            refuseExpression();
            return {};
        }
        next();
        const Operand no = conditional();
        if (!condition.known || !yes.known || !no.known || condition.tagged)
            return unknownOperand(yes.tagged || no.tagged);
        return condition.value ? yes : no;
    }

    // Pawn's binary operators by how tightly they bind, loosest first: || && (== !=)
    // (< <= > >=) | ^ & (<< >> >>>) (+ -) (* / %). Unlike C, the bitwise operators bind tighter
    // than the comparisons. -1: no binary operator.
    static int precedence(const Token &token)
    {
        if (token.kind != Kind::Operator)
            return -1;
        const QStringView op = token.text;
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
            return 8;
        case u'*':
        case u'/':
        case u'%':
            return 9;
        default:
            return -1;
        }
    }

    // Precedence climbing: operators of at least `lowest` bind here, tighter ones deeper down.
    Operand binary(int lowest)
    {
        Operand left = unary();
        for (int level; !failed && (level = precedence(token)) >= lowest;) {
            const QStringView op = token.text;
            next();
            const Operand right = binary(level + 1);
            if (failed)
                return {};
            left = combine(op, left, right);
        }
        return left;
    }

    Operand combine(QStringView op, const Operand &left, const Operand &right)
    {
        if (!left.known || !right.known || left.tagged || right.tagged)
            return unknownOperand(left.tagged || right.tagged);
        const qint32 a = left.value, b = right.value;
        const quint32 ua = quint32(a), ub = quint32(b);
        if ((op == u"/" || op == u"%") && b == 0) {
            refuse(QStringLiteral("деление на ноль в правах"));
            return {};
        }
        // Pawn divides rounding down, so the remainder takes the divisor's sign.
        const auto floorDiv = [](qint64 x, qint64 y) {
            qint64 q = x / y;
            if ((x % y != 0) && ((x < 0) != (y < 0)))
                --q;
            return q;
        };
        qint64 value = 0;
        if (op == u"||")
            value = (a || b);
        else if (op == u"&&")
            value = (a && b);
        else if (op == u"|")
            value = ua | ub;
        else if (op == u"^")
            value = ua ^ ub;
        else if (op == u"&")
            value = ua & ub;
        else if (op == u"==")
            value = a == b;
        else if (op == u"!=")
            value = a != b;
        else if (op == u"<")
            value = a < b;
        else if (op == u"<=")
            value = a <= b;
        else if (op == u">")
            value = a > b;
        else if (op == u">=")
            value = a >= b;
        else if (op == u"<<")
            value = ua << (ub & 31);
        else if (op == u">>")
            value = a >> (ub & 31);
        else if (op == u">>>")
            value = ua >> (ub & 31);
        else if (op == u"+")
            value = qint64(ua + ub);
        else if (op == u"-")
            value = qint64(ua - ub);
        else if (op == u"*")
            value = qint64(ua * ub);
        else if (op == u"/")
            value = floorDiv(a, b);
        else if (op == u"%")
            value = a - floorDiv(a, b) * b;
        return knownOperand(qint32(quint32(quint64(value))));
    }

    Operand unary()
    {
        // Each unary operator and bracket goes one level deeper; a pasted wall of brackets must
        // not exhaust the stack.
        if (++depth > MaxDepth) {
            refuse(QStringLiteral("в правах слишком много вложенных скобок и знаков"));
            return {};
        }
        const auto leave = qScopeGuard([this] { --depth; });
        if (token.kind == Kind::Operator &&
            (token.text == u"-" || token.text == u"~" || token.text == u"!")) {
            const char16_t op = token.text[0].unicode();
            next();
            Operand operand = unary();
            if (failed || !operand.known || operand.tagged)
                return unknownOperand(operand.tagged);
            const quint32 v = quint32(operand.value);
            operand.value = op == u'-' ? qint32(0u - v) : op == u'~' ? qint32(~v) : qint32(v == 0);
            return operand;
        }
        if (token.kind == Kind::Tag) {
            const QStringView tag = token.text;
            next();
            Operand operand = unary();
            // _: drops a tag; a tag that starts in lower case is weak and never warns.
            operand.tagged = tag[0].isUpper();
            return operand;
        }
        return primary();
    }

    Operand primary()
    {
        const Token current = token;
        switch (current.kind) {
        case Kind::Number:
        case Kind::Character:
            next();
            return knownOperand(current.value);
        case Kind::Float:
            next();
            return knownOperand(current.value, true);
        case Kind::Open: {
            next();
            Operand inner = conditional();
            if (failed)
                return {};
            if (token.kind != Kind::Close) {
                refuseExpression();
                return {};
            }
            next();
            return inner;
        }
        case Kind::Name:
            next();
            if (token.kind == Kind::Open)
                return call(current.text);
            return name(current.text);
        case Kind::String:
            refuse(QStringLiteral("строка в кавычках — не права; флаги буквами пишут так: "
                                  "read_flags(%1)")
                       .arg(current.text.toString()));
            return {};
        default:
            refuseExpression();
            return {};
        }
    }

    Operand name(QStringView typed)
    {
        const AccessName *found = FindAccessName(typed);
        if (!found) {
            refuse(unknownName(typed));
            return {};
        }
        if (!found->accessFlag && warning.isEmpty())
            warning = QStringLiteral("%1 — не флаг доступа; флаги — ADMIN_KICK, ADMIN_BAN и "
                                     "другие имена на ADMIN_")
                          .arg(typed.toString());
        return found->value ? knownOperand(*found->value, found->tagged)
                            : unknownOperand(found->tagged);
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

    // read_flags("cd") is the one call worth writing here: the flags as letters.
    Operand call(QStringView function)
    {
        if (function != u"read_flags") {
            refuse(QStringLiteral("неизвестная функция %1; ").arg(function.toString()) +
                   expressionHint());
            return {};
        }
        next();
        const Token argument = token;
        if (argument.kind == Kind::String)
            next();
        if (failed)
            return {};
        if (argument.kind != Kind::String || token.kind != Kind::Close) {
            refuse(QStringLiteral("read_flags принимает одну строку с буквами флагов, например "
                                  "read_flags(\"cd\")"));
            return {};
        }
        next();
        const QStringView letters = argument.text.sliced(1, argument.text.size() - 2);
        const bool plain = std::all_of(letters.begin(), letters.end(),
                                       [](QChar c) { return c >= u'a' && c <= u'z'; });
        return plain ? knownOperand(AccessFlagsFromLetters(letters)) : unknownOperand();
    }

    static constexpr int MaxDepth = 256;

    QStringView text;
    bool commentsKept;
    int depth = 0;
    qsizetype at = 0;
    Token token;
    bool failed = false;
    QString refusal;
    QString warning;
};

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
    if (text == u"Права") {
        PawnAccess access;
        access.refused = true;
        access.message = addStripDefaultRefusal();
        return access;
    }
    return AccessParser(text, nameEndsInCaret).run();
}

qint32 AccessFlagsFromLetters(QStringView letters)
{
    quint32 flags = 0;
    for (QChar c : letters)
        if (c >= u'a' && c <= u'z')
            flags |= 1u << (c.unicode() - u'a');
    return qint32(flags);
}

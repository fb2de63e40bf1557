// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConstantValue.h"

#include <QString>

namespace
{

// A recursive descent evaluator: binary() climbs the operator levels, unary() reads operands, and
// both move the shared cursor `at`. Any part that cannot be worked out gives nullopt, which passes
// up to run(). Values travel as 64 bits but are cut to 32 before each operation.
class Evaluator
{
public:
    Evaluator(QStringView text, const std::function<std::optional<qint32>(QStringView)> &known)
        : text(text), known(known)
    {
    }

    std::optional<qint32> run()
    {
        const std::optional<qint64> value = binary(0);
        skipBlanks();
        // Text left over fails the whole expression: "1 2" gives nothing, not 1.
        if (!value || at != text.size())
            return std::nullopt;
        // Keeps the low 32 bits as a signed number, so 0xFFFFFFFF becomes -1.
        return qint32(quint32(quint64(*value)));
    }

private:
    void skipBlanks()
    {
        while (at < text.size() && text[at].isSpace())
            ++at;
    }

    bool take(QStringView op)
    {
        skipBlanks();
        if (!text.sliced(at).startsWith(op))
            return false;
        at += op.size();
        return true;
    }

    // Pawn's levels, loosest first: || && (== !=) (< <= > >=) | ^ & (<< >> >>>) (+ -) (* / %).
    static int level(QStringView op)
    {
        // Rows have three slots. Shorter ones are padded with empty views, which the loop skips,
        // and ">" is absent because binary() looks it up as "<", its equal in level.
        static const QStringView levels[][3] = {
            {u"||"}, {u"&&"}, {u"==", u"!="},         {u"<=", u">=", u"<"}, {u"|"},
            {u"^"},  {u"&"},  {u">>>", u"<<", u">>"}, {u"+", u"-"},         {u"*", u"/", u"%"}};
        for (int i = 0; i < int(std::size(levels)); ++i)
            for (QStringView candidate : levels[i])
                if (!candidate.isEmpty() && op == candidate)
                    return i;
        return -1;
    }

    // Does not consume the operator. Longer spellings must come before their prefixes: with ">"
    // first, ">>>" would be read as a comparison.
    QStringView peekOperator()
    {
        skipBlanks();
        static const QStringView operators[] = {u">>>", u"||", u"&&", u"==", u"!=", u"<=", u">=",
                                                u"<<",  u">>", u"<",  u">",  u"|",  u"^",  u"&",
                                                u"+",   u"-",  u"*",  u"/",  u"%"};
        for (QStringView op : operators)
            if (text.sliced(at).startsWith(op))
                return op;
        return {};
    }

    // Handles operators of level `lowest` and tighter. In "2+3*4", "+" has level 8, so the right
    // side is read by binary(9), which takes 3*4, and the result is 14.
    std::optional<qint64> binary(int lowest)
    {
        std::optional<qint64> left = unary();
        for (QStringView op; left && !(op = peekOperator()).isEmpty();) {
            const int opLevel = level(op == u">" ? u"<" : op);
            // Leaves the cursor before the looser operator, for the calling level to take.
            if (opLevel < lowest)
                break;
            at += op.size();
            // One level tighter makes equal operators group to the left: "10-2-3" is 8-3, that is
            // 5.
            const std::optional<qint64> right = binary(opLevel + 1);
            if (!right)
                return std::nullopt;
            // Both sides must be known, even for || and &&: there is no short circuit.
            left = apply(op, qint32(*left), qint32(*right));
        }
        return left;
    }

    static std::optional<qint64> apply(QStringView op, qint32 a, qint32 b)
    {
        const quint32 ua = quint32(a), ub = quint32(b);
        if (op == u"||")
            return a || b;
        if (op == u"&&")
            return a && b;
        if (op == u"==")
            return a == b;
        if (op == u"!=")
            return a != b;
        if (op == u"<")
            return a < b;
        if (op == u"<=")
            return a <= b;
        if (op == u">")
            return a > b;
        if (op == u">=")
            return a >= b;
        if (op == u"|")
            return ua | ub;
        if (op == u"^")
            return ua ^ ub;
        if (op == u"&")
            return ua & ub;
        // The count is masked to 0..31, as a wider shift is undefined in C++: 1 << 33 gives 2.
        if (op == u"<<")
            return ua << (ub & 31);
        // Signed, so the sign is kept: -8 >> 1 is -4, while >>> fills with zeros and gives
        // 2147483644.
        if (op == u">>")
            return a >> (ub & 31);
        if (op == u">>>")
            return ua >> (ub & 31);
        // Unsigned arithmetic wraps where signed overflow would be undefined. 0x7FFFFFFF + 1 gives
        // 2147483648 here, which becomes -2147483648 when next narrowed.
        if (op == u"+")
            return qint64(ua + ub);
        if (op == u"-")
            return qint64(ua - ub);
        if (op == u"*")
            return qint64(ua * ub);
        return std::nullopt; // division: none is needed, and the rounding is Pawn's own
    }

    // Prefix operators recurse into unary() and not binary(), so they bind tighter than any binary
    // one: "-2+3" is 1.
    std::optional<qint64> unary()
    {
        if (take(u"-")) {
            const std::optional<qint64> v = unary();
            return v ? std::optional<qint64>(qint64(0u - quint32(*v))) : std::nullopt;
        }
        if (take(u"~")) {
            const std::optional<qint64> v = unary();
            return v ? std::optional<qint64>(qint64(~quint32(*v))) : std::nullopt;
        }
        if (take(u"(")) {
            const std::optional<qint64> v = binary(0);
            // Parentheses restart at the loosest level; a missing closing one fails the
            // expression.
            return v && take(u")") ? v : std::nullopt;
        }
        skipBlanks();
        const qsizetype start = at;
        while (at < text.size() && (text[at].isLetterOrNumber() || text[at] == u'_'))
            ++at;
        const QStringView word = text.sliced(start, at - start);
        if (word.isEmpty())
            return std::nullopt;
        if (word[0].isDigit()) {
            if (at < text.size() && text[at] == u'.')
                return std::nullopt; // a rational number
            // Underscores only group digits: 1_000 is read as 1000.
            QString digits = word.toString().remove(u'_');
            int base = 10;
            if (digits.startsWith(QStringLiteral("0x"))) {
                base = 16;
                digits.remove(0, 2);
            } else if (digits.startsWith(QStringLiteral("0b"))) {
                base = 2;
                digits.remove(0, 2);
            }
            bool ok = false;
            const quint64 value = digits.toULongLong(&ok, base);
            // Fails on digits the base does not have, on a bare prefix and on values beyond 64
            // bits; what is left is cut to 32 bits.
            return ok ? std::optional<qint64>(qint64(quint32(value))) : std::nullopt;
        }
        // A tag before a value changes nothing of it.
        if (at < text.size() && text[at] == u':' && !text.sliced(at).startsWith(u"::")) {
            // The tag's name is dropped without being looked up, so it need not be known.
            ++at;
            return unary();
        }
        const std::optional<qint32> value = known(word);
        return value ? std::optional<qint64>(*value) : std::nullopt;
    }

    QStringView text;
    // Held by reference, so the callable must outlive the evaluator.
    const std::function<std::optional<qint32>(QStringView)> &known;
    qsizetype at = 0;
};

} // namespace

// Names are resolved through `known`; one it cannot resolve leaves the expression without a value,
// as does an empty expression.
std::optional<qint32>
ConstantValue(QStringView expression,
              const std::function<std::optional<qint32>(QStringView name)> &known)
{
    return Evaluator(expression, known).run();
}

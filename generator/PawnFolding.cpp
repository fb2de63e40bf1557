// SPDX-License-Identifier: GPL-3.0-or-later
#include "PawnFolding.h"

#include <bit>
#include <limits>

CellFold FoldBinary(QStringView op, qint32 a, qint32 b)
{
    const quint32 ua = quint32(a), ub = quint32(b);
    const bool divides = op == u"/" || op == u"%";
    if (divides && b == 0)
        return {0, CellFold::DivisionByZero};
    if (divides && a == std::numeric_limits<qint32>::min() && b == -1)
        return {0, CellFold::SmallestByMinusOne};
    // Pawn divides rounding down, so the remainder takes the divisor's sign; the compiler works
    // it out in its 32-bit cells as ((a % b) + b) % b, then (a - remainder) / b, and near the
    // largest cell the sum wraps: 1 % cellmax is -1 to it.
    const auto wrapped = [](quint32 cell) { return std::bit_cast<qint32>(cell); };
    const auto remainder = [&] { return wrapped(quint32(a % b) + ub) % b; };
    quint32 result = 0;
    if (op == u"||")
        result = a || b;
    else if (op == u"&&")
        result = a && b;
    else if (op == u"|")
        result = ua | ub;
    else if (op == u"^")
        result = ua ^ ub;
    else if (op == u"&")
        result = ua & ub;
    else if (op == u"==")
        result = a == b;
    else if (op == u"!=")
        result = a != b;
    else if (op == u"<")
        result = a < b;
    else if (op == u"<=")
        result = a <= b;
    else if (op == u">")
        result = a > b;
    else if (op == u">=")
        result = a >= b;
    else if (op == u"<<")
        result = ua << (ub & 31);
    else if (op == u">>")
        result = quint32(a >> (ub & 31));
    else if (op == u">>>")
        result = ua >> (ub & 31);
    else if (op == u"+")
        result = ua + ub;
    else if (op == u"-")
        result = ua - ub;
    else if (op == u"*")
        result = ua * ub;
    else if (op == u"/")
        result = quint32(wrapped(ua - quint32(remainder())) / b);
    else if (op == u"%")
        result = quint32(remainder());
    return {wrapped(result), CellFold::None};
}

qint32 FoldUnary(char16_t op, qint32 a)
{
    const quint32 v = quint32(a);
    return op == u'-' ? qint32(0u - v) : op == u'~' ? qint32(~v) : qint32(v == 0);
}

qint32 FoldFloatUnary(char16_t op, qint32 bits)
{
    return op == u'-' ? qint32(quint32(bits) ^ 0x80000000u) : qint32(~quint32(bits));
}

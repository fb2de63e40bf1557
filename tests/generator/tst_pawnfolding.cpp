// SPDX-License-Identifier: GPL-3.0-or-later
// Pawn's operators on 32-bit cells as the compiler works them out between constants, its quirks
// included: each row a value the platform's compiler gives (or the refusal it dies of).
#include "PawnFolding.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

// Checks FoldBinary, FoldUnary and FoldFloatUnary against tables of operands and expected cells.
// Qt Test pairs each test with the _data function of the same name and runs it once per row,
// fetching the columns by name. Binary rows also carry a refusal, which is compared before the
// value; unary rows carry a flag that picks the integer or the float function. The rows share no
// state, so their order does not matter.
Q_DECLARE_METATYPE(CellFold::Refusal)

namespace
{
constexpr qint32 cellmax = std::numeric_limits<qint32>::max();
constexpr qint32 cellmin = std::numeric_limits<qint32>::min();
} // namespace

class PawnFoldingTest : public QObject
{
    Q_OBJECT

private slots:
    void binary_data();
    void binary();
    void unary_data();
    void unary();
};

// Each row must stream its cells in the order and with the exact types of the columns below. A
// refused row still needs a value, and its 0 is only a filler that binary() does not compare.
void PawnFoldingTest::binary_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<qint32>("a");
    QTest::addColumn<qint32>("b");
    QTest::addColumn<qint32>("value");
    QTest::addColumn<CellFold::Refusal>("refusal");
    const auto none = CellFold::None;
    QTest::newRow("| of flags") << u"|"_s << (1 << 3) << (1 << 4) << 24 << none;
    QTest::newRow("& keeps the common bits") << u"&"_s << 0x0f << 0x3c << 0x0c << none;
    QTest::newRow("^") << u"^"_s << 0x0f << 0x3c << 0x33 << none;
    QTest::newRow("|| is a truth value") << u"||"_s << 0 << 7 << 1 << none;
    QTest::newRow("&& is a truth value") << u"&&"_s << 5 << 7 << 1 << none;
    QTest::newRow("&& with zero") << u"&&"_s << 5 << 0 << 0 << none;
    QTest::newRow("==") << u"=="_s << 3 << 3 << 1 << none;
    QTest::newRow("!=") << u"!="_s << 3 << 3 << 0 << none;
    QTest::newRow("< is signed") << u"<"_s << -1 << 0 << 1 << none;
    QTest::newRow("<=") << u"<="_s << 2 << 2 << 1 << none;
    // The operands lie so far apart that their difference wraps: cellmin - cellmax comes to 1, so
    // a comparison made by the sign of a subtraction would fail here.
    QTest::newRow(">") << u">"_s << cellmin << cellmax << 0 << none;
    QTest::newRow(">=") << u">="_s << 0 << -1 << 1 << none;
    QTest::newRow("+ wraps") << u"+"_s << cellmax << 1 << cellmin << none;
    QTest::newRow("- wraps") << u"-"_s << cellmin << 1 << cellmax << none;
    // The product is 2^32, whose low 32 bits are all zero.
    QTest::newRow("* wraps") << u"*"_s << 0x10000 << 0x10000 << 0 << none;
    QTest::newRow("<< takes the count modulo 32") << u"<<"_s << 1 << 33 << 2 << none;
    QTest::newRow("<< into the sign") << u"<<"_s << 1 << 31 << cellmin << none;
    QTest::newRow(">> keeps the sign") << u">>"_s << -8 << 1 << -4 << none;
    // -8 is 0xfffffff8; shifted right by 28 with zeros coming in, its top four bits remain, 0xf.
    QTest::newRow(">>> shifts zeros in") << u">>>"_s << -8 << 28 << 15 << none;
    // -7 / 2 is -3.5, which C++ would cut to -3; rounding down gives -4.
    QTest::newRow("/ rounds down") << u"/"_s << -7 << 2 << -4 << none;
    QTest::newRow("/ of positives") << u"/"_s << 7 << 2 << 3 << none;
    QTest::newRow("/ by a negative") << u"/"_s << 7 << -2 << -4 << none;
    // This follows from the quotient rounded down: -7 - 2 * -4 is 1, where C++'s own % gives -1.
    QTest::newRow("% takes the divisor's sign") << u"%"_s << -7 << 2 << 1 << none;
    QTest::newRow("% by a negative") << u"%"_s << 7 << -2 << -1 << none;
    // ((1 % cellmax) + cellmax) wraps to cellmin, and cellmin % cellmax is -1.
    QTest::newRow("1 % cellmax is -1") << u"%"_s << 1 << cellmax << -1 << none;
    QTest::newRow("1 / cellmax") << u"/"_s << 1 << cellmax << 0 << none;
    QTest::newRow("cellmin / 1") << u"/"_s << cellmin << 1 << cellmin << none;
    QTest::newRow("/ by zero") << u"/"_s << 1 << 0 << 0 << CellFold::DivisionByZero;
    QTest::newRow("% by zero") << u"%"_s << 1 << 0 << 0 << CellFold::DivisionByZero;
    // The quotient would be 2^31, one more than cellmax. The remainder by -1 is refused as well,
    // although it would be 0 in plain arithmetic.
    QTest::newRow("cellmin / -1") << u"/"_s << cellmin << -1 << 0 << CellFold::SmallestByMinusOne;
    QTest::newRow("cellmin % -1") << u"%"_s << cellmin << -1 << 0 << CellFold::SmallestByMinusOne;
    // Only cellmin is refused with -1: -cellmax still fits in a cell.
    QTest::newRow("cellmax / -1") << u"/"_s << cellmax << -1 << -cellmax << none;
}

void PawnFoldingTest::binary()
{
    QFETCH(QString, op);
    QFETCH(qint32, a);
    QFETCH(qint32, b);
    QFETCH(qint32, value);
    QFETCH(CellFold::Refusal, refusal);
    const CellFold folded = FoldBinary(op, a, b);
    QCOMPARE(folded.refusal, refusal);
    // A refused fold has no value to hold to the table.
    if (refusal == CellFold::None)
        QCOMPARE(folded.value, value);
}

void PawnFoldingTest::unary_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<bool>("isFloat");
    QTest::addColumn<qint32>("a");
    QTest::addColumn<qint32>("value");
    QTest::newRow("-") << u"-"_s << false << 5 << -5;
    QTest::newRow("- of cellmin wraps to itself") << u"-"_s << false << cellmin << cellmin;
    QTest::newRow("~") << u"~"_s << false << 0 << -1;
    QTest::newRow("! of zero") << u"!"_s << false << 0 << 1;
    QTest::newRow("! of a value") << u"!"_s << false << 42 << 0;
    // 1.0 is 0x3f800000.
    QTest::newRow("Float - flips the sign bit")
        << u"-"_s << true << 0x3f800000 << qint32(0xbf800000);
    // Only bit 31 changes, and a cell with that bit alone is cellmin; an integer minus would leave
    // 0.
    QTest::newRow("Float - of 0.0 is -0.0") << u"-"_s << true << 0 << cellmin;
    QTest::newRow("Float ~ is the plain one") << u"~"_s << true << 0x3f800000 << qint32(0xc07fffff);
}

void PawnFoldingTest::unary()
{
    QFETCH(QString, op);
    QFETCH(bool, isFloat);
    QFETCH(qint32, a);
    QFETCH(qint32, value);
    // The unary folds take one character, so op must not be empty.
    const char16_t sign = op.front().unicode();
    QCOMPARE(isFloat ? FoldFloatUnary(sign, a) : FoldUnary(sign, a), value);
}

QTEST_APPLESS_MAIN(PawnFoldingTest)
#include "tst_pawnfolding.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// What the access reader reads of a text, as the preview acts on it: the value the server will
// test and what it says of the text (a tag the compiler warns of among them), beside its
// verdict. Each value was checked with #assert against the platform's compiler, each verdict and
// tag warning (213) by compiling the text as menu_additem's access. Kinds, not wording: the
// words are reviewed in their own table.
#include "PawnAccess.h"

#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace
{
enum Verdict { Compiles, Refused, Unsure };
constexpr qint64 noValue = std::numeric_limits<qint64>::max();
} // namespace

Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(AccessMessage)

class PawnAccessTest : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
};

void PawnAccessTest::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Verdict>("verdict");
    QTest::addColumn<qint64>("value"); // noValue: the server's value is not known here
    QTest::addColumn<AccessMessage>("said");
    using M = AccessMessage;
    QTest::newRow("everyone") << u"0"_s << Compiles << qint64(0) << M::None;
    QTest::newRow("a flag") << u"ADMIN_KICK"_s << Compiles << qint64(4) << M::None;
    QTest::newRow("flags joined") << u"ADMIN_KICK|ADMIN_BAN"_s << Compiles << qint64(12) << M::None;
    QTest::newRow("read_flags") << u"read_flags(\"cd\")"_s << Compiles << qint64(12) << M::None;
    QTest::newRow("arithmetic") << u"ADMIN_KICK + 1"_s << Compiles << qint64(5) << M::None;
    QTest::newRow("the compiler's remainder")
        << u"1 % cellmax"_s << Compiles << qint64(-1) << M::NotAccessFlag;
    QTest::newRow("minus a flag") << u"-ADMIN_KICK"_s << Compiles << qint64(-4) << M::None;
    QTest::newRow("every bit") << u"~ADMIN_ALL"_s << Compiles << qint64(-1) << M::None;
    QTest::newRow("the user flag") << u"ADMIN_USER"_s << Compiles << qint64(1 << 25) << M::None;
    QTest::newRow("a level") << u"ADMIN_LEVEL_A"_s << Compiles << qint64(4096) << M::None;
    QTest::newRow("bits") << u"(1<<3)|(1<<4)"_s << Compiles << qint64(24) << M::None;
    QTest::newRow("a comment") << u"ADMIN_BAN /* бан */"_s << Compiles << qint64(8) << M::None;
    QTest::newRow("a character") << u"'a'"_s << Compiles << qint64(97) << M::None;
    QTest::newRow("hexadecimal") << u"0x10"_s << Compiles << qint64(16) << M::None;
    QTest::newRow("binary") << u"0b101"_s << Compiles << qint64(5) << M::None;
    QTest::newRow("digits grouped") << u"1_000"_s << Compiles << qint64(1000) << M::None;
    QTest::newRow("a constant of another kind")
        << u"MAX_PLAYERS"_s << Compiles << qint64(32) << M::NotAccessFlag;
    // A strong tag warns (213); bool: is weak, and a comparison gives one.
    QTest::newRow("Float: warns") << u"Float:1.0"_s << Compiles << qint64(0x3f800000)
                                  << M::TagMismatch;
    QTest::newRow("bool: does not") << u"bool:1"_s << Compiles << qint64(1) << M::None;
    QTest::newRow("true does not") << u"true"_s << Compiles << qint64(1) << M::NotAccessFlag;
    QTest::newRow("a comparison does not")
        << u"ADMIN_KICK > 2"_s << Compiles << qint64(1) << M::None;
    // Values read when the plugin runs.
    QTest::newRow("a variable") << u"id"_s << Compiles << noValue << M::NotAccessFlag;
    QTest::newRow("a call") << u"get_user_flags(id)"_s << Compiles << noValue << M::None;
    QTest::newRow("an assignment")
        << u"id = 3"_s << Compiles << noValue << M::AssignmentChangesVariable;
    QTest::newRow("a callback after a comma")
        << u"ADMIN_KICK, 0"_s << Compiles << qint64(4) << M::FifthArgument;
    QTest::newRow("the add strip's text") << u"Права"_s << Refused << noValue << M::AddStripDefault;
    QTest::newRow("nothing") << u""_s << Refused << noValue << M::NoAccess;
    QTest::newRow("a comma after it") << u"ADMIN_KICK,"_s << Refused << noValue << M::NotExpression;
    QTest::newRow("cellmin / -1") << u"cellmin / -1"_s << Refused << noValue
                                  << M::SmallestByMinusOne;
    QTest::newRow("closes menu_additem and goes on")
        << u"ADMIN_KICK); log_amx(\"x\""_s << Unsure << noValue << M::ClosesMenuAdditem;
    // What each stage finds: the source the compiler reads, the tokens with the macros put in,
    // the expression.
    QTest::newRow("a comment left open")
        << u"ADMIN_KICK /* x"_s << Refused << noValue << M::BlockCommentOpen;
    QTest::newRow("a no-break space")
        << u"ADMIN_KICK\u00a0|ADMIN_BAN"_s << Refused << noValue << M::NoBreakSpace;
    QTest::newRow("a macro's digits glued on")
        << u"1MAX_PLAYERS"_s << Compiles << qint64(132) << M::None;
    QTest::newRow("a macro's minus glued on")
        << u"32MENU_EXIT"_s << Compiles << qint64(29) << M::None;
    QTest::newRow("a macro's bracket glued on")
        << u"2ADMIN_BAN"_s << Refused << noValue << M::MacroBreaksNumber;
    QTest::newRow("a minus before a negative macro")
        << u"-MENU_EXIT"_s << Refused << noValue << M::NegativeMacroAfterMinus;
    QTest::newRow("a macro that is another name")
        << u"sizeof(CSI_ALL_ARMORS)"_s << Refused << noValue << M::SizeofOfConstant;
    QTest::newRow("a slip of a flag")
        << u"ADMIN_BAM"_s << Refused << noValue << M::UnknownNameLikeFlag;
    QTest::newRow("letters bare") << u"abc"_s << Refused << noValue << M::UnknownNameLikeLetters;
    QTest::newRow("a string") << u"\"cd\""_s << Refused << noValue << M::StringNotAccess;
    QTest::newRow("an array's size") << u"sizeof MapName"_s << Compiles << qint64(64) << M::None;
    QTest::newRow("defined") << u"defined ADMIN_KICK"_s << Compiles << qint64(1) << M::None;
    QTest::newRow("a Float's remainder")
        << u"Float:1.0 % 2"_s << Refused << noValue << M::FloatRemainder;
    QTest::newRow("too many arguments")
        << u"read_flags(\"cd\", 1)"_s << Refused << noValue << M::ReadFlagsTakesString;
}

void PawnAccessTest::reads()
{
    QFETCH(QString, text);
    QFETCH(Verdict, verdict);
    QFETCH(qint64, value);
    QFETCH(AccessMessage, said);
    const PawnAccess read = EvaluatePawnAccess(text);
    QCOMPARE(read.refused ? Refused : read.unsure ? Unsure : Compiles, verdict);
    QCOMPARE(read.value ? qint64(*read.value) : noValue, value);
    QCOMPARE(read.kind, said);
    QCOMPARE(read.message.isEmpty(), said == AccessMessage::None);
}

QTEST_APPLESS_MAIN(PawnAccessTest)
#include "tst_pawnaccess.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// What the access reader reads of a text, as the preview acts on it: the value the server will
// test and whether the compiler warns of a tag, beside its verdict. Each value was checked with
// #assert against the platform's compiler, and each tag warning (213) by compiling the text as
// menu_additem's access.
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
    QTest::addColumn<bool>("tagWarned");
    QTest::newRow("everyone") << u"0"_s << Compiles << qint64(0) << false;
    QTest::newRow("a flag") << u"ADMIN_KICK"_s << Compiles << qint64(4) << false;
    QTest::newRow("flags joined") << u"ADMIN_KICK|ADMIN_BAN"_s << Compiles << qint64(12) << false;
    QTest::newRow("read_flags") << u"read_flags(\"cd\")"_s << Compiles << qint64(12) << false;
    QTest::newRow("arithmetic") << u"ADMIN_KICK + 1"_s << Compiles << qint64(5) << false;
    QTest::newRow("the compiler's remainder")
        << u"1 % cellmax"_s << Compiles << qint64(-1) << false;
    QTest::newRow("minus a flag") << u"-ADMIN_KICK"_s << Compiles << qint64(-4) << false;
    QTest::newRow("every bit") << u"~ADMIN_ALL"_s << Compiles << qint64(-1) << false;
    QTest::newRow("the user flag") << u"ADMIN_USER"_s << Compiles << qint64(1 << 25) << false;
    QTest::newRow("a level") << u"ADMIN_LEVEL_A"_s << Compiles << qint64(4096) << false;
    QTest::newRow("bits") << u"(1<<3)|(1<<4)"_s << Compiles << qint64(24) << false;
    QTest::newRow("a comment") << u"ADMIN_BAN /* бан */"_s << Compiles << qint64(8) << false;
    QTest::newRow("a character") << u"'a'"_s << Compiles << qint64(97) << false;
    QTest::newRow("hexadecimal") << u"0x10"_s << Compiles << qint64(16) << false;
    QTest::newRow("binary") << u"0b101"_s << Compiles << qint64(5) << false;
    QTest::newRow("digits grouped") << u"1_000"_s << Compiles << qint64(1000) << false;
    QTest::newRow("a constant of another kind")
        << u"MAX_PLAYERS"_s << Compiles << qint64(32) << false;
    // A strong tag warns (213); bool: is weak, and a comparison gives one.
    QTest::newRow("Float: warns") << u"Float:1.0"_s << Compiles << qint64(0x3f800000) << true;
    QTest::newRow("bool: does not") << u"bool:1"_s << Compiles << qint64(1) << false;
    QTest::newRow("true does not") << u"true"_s << Compiles << qint64(1) << false;
    QTest::newRow("a comparison does not") << u"ADMIN_KICK > 2"_s << Compiles << qint64(1) << false;
    // Values read when the plugin runs.
    QTest::newRow("a variable") << u"id"_s << Compiles << noValue << false;
    QTest::newRow("a call") << u"get_user_flags(id)"_s << Compiles << noValue << false;
    QTest::newRow("the add strip's text") << u"Права"_s << Refused << noValue << false;
    QTest::newRow("nothing") << u""_s << Refused << noValue << false;
    QTest::newRow("a comma after it") << u"ADMIN_KICK,"_s << Refused << noValue << false;
    QTest::newRow("cellmin / -1") << u"cellmin / -1"_s << Refused << noValue << false;
    QTest::newRow("closes menu_additem and goes on")
        << u"ADMIN_KICK); log_amx(\"x\""_s << Unsure << noValue << false;
}

void PawnAccessTest::reads()
{
    QFETCH(QString, text);
    QFETCH(Verdict, verdict);
    QFETCH(qint64, value);
    QFETCH(bool, tagWarned);
    const PawnAccess read = EvaluatePawnAccess(text);
    QCOMPARE(read.refused ? Refused : read.unsure ? Unsure : Compiles, verdict);
    QCOMPARE(read.value ? qint64(*read.value) : noValue, value);
    QCOMPARE(read.message.contains(u"тег"_s), tagWarned);
}

QTEST_APPLESS_MAIN(PawnAccessTest)
#include "tst_pawnaccess.moc"

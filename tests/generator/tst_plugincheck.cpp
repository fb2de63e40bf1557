// SPDX-License-Identifier: GPL-3.0-or-later
// The checks against what the plugin compiler did with the whole plugin when one value was
// changed, and against what the game shows.
#include "FieldInput.h"
#include "MenuPage.h"
#include "PawnLiteral.h"
#include "PluginCheck.h"
#include "PluginSource.h"
#include "WindowDefaults.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Needed for a PluginField to be a column type that QFETCH can read back.
Q_DECLARE_METATYPE(PluginField)

namespace
{

// The defaults and one row that compiles cleanly.
PluginMenuInput cleanPlugin()
{
    // The tests below change one value of this plugin at a time, so a problem they find can be put
    // down to that value.
    return windowDefaults({{u"Кикнуть"_s, u"ADMIN_KICK"_s, u"amx_kick"_s}});
}

// Item fields go to row 0, so the input must already have a row. MenuItems has no text of its own
// and ends in QFAIL, which marks the test failed but returns only from this helper; the caller
// goes on.
void setField(PluginMenuInput &input, PluginField field, const QString &text)
{
    switch (field) {
    case PluginField::PluginName:
        input.pluginName = text;
        return;
    case PluginField::Version:
        input.version = text;
        return;
    case PluginField::Author:
        input.author = text;
        return;
    case PluginField::MenuTitle:
        input.menuTitle = text;
        return;
    case PluginField::OpenCommand:
        input.openCommand = text;
        return;
    case PluginField::ItemName:
        input.itemNames[0] = text;
        return;
    case PluginField::ItemAccess:
        input.itemAccess[0] = text;
        return;
    case PluginField::ItemCommand:
        input.itemCommands[0] = text;
        return;
    case PluginField::NextName:
        input.nextName = text;
        return;
    case PluginField::BackName:
        input.backName = text;
        return;
    case PluginField::ExitName:
        input.exitName = text;
        return;
    case PluginField::MenuItems:
        break;
    }
    QFAIL("no such field");
}

// The fields that the plugin puts between quotes. ItemAccess is left out because it is written as
// bare Pawn code, where other rules hold, and MenuItems because it stands for the menu as a whole.
const PluginField quotedFields[] = {PluginField::PluginName,  PluginField::Version,
                                    PluginField::Author,      PluginField::MenuTitle,
                                    PluginField::OpenCommand, PluginField::ItemName,
                                    PluginField::ItemCommand, PluginField::NextName,
                                    PluginField::BackName,    PluginField::ExitName};

// Runs the check over the whole input and keeps the problems of one field. Trouble that the same
// change causes elsewhere is hidden here, which is why some tests also ask for the verdict on the
// full list.
QList<PluginProblem> problemsOf(const PluginMenuInput &input, PluginField field)
{
    QList<PluginProblem> found;
    for (const PluginProblem &problem : CheckPluginInput(input))
        if (problem.field == field)
            found << problem;
    return found;
}

// Text for failure messages only. Whatever is not refused is called a warning, also a problem that
// means the check cannot tell.
QString describe(const QList<PluginProblem> &problems)
{
    QStringList lines;
    for (const PluginProblem &problem : problems)
        lines << u"%1 %2: %3"_s.arg(problem.refused ? u"refused"_s : u"warning"_s)
                     .arg(problem.row)
                     .arg(problem.message);
    return lines.join(u'\n');
}

// The source line of the generated plugin that holds `marker`, in bytes without its CR LF.
qsizetype lineLengthHolding(const PluginMenuInput &input, const QByteArray &marker)
{
    // Splitting at the line feed leaves the carriage return on the line, and the 1 taken off is
    // that byte. The first line with the marker wins, so a marker must not occur earlier in the
    // plugin; when none has it, the result is -1.
    for (const QByteArray &line : PluginOutputText(input).split('\n'))
        if (line.contains(marker))
            return line.size() - 1;
    return -1;
}

} // namespace

class TestPluginCheck : public QObject
{
    Q_OBJECT

private slots:
    void cleanPluginHasNoProblems();
    void plainTextLength_data();
    void plainTextLength();
    void accessText_data();
    void accessText();
    void quotedText_data();
    void quotedText();
    void menuTextWarnings_data();
    void menuTextWarnings();
    void textTurnsIntoCode_data();
    void textTurnsIntoCode();
    void commentClosedByAnotherText();
    void sourceLineLimit_data();
    void sourceLineLimit();
    void accessLinesLimit_data();
    void accessLinesLimit();
    void verdictsReadAgainKeepTheirRow();
    void threeLongHeaderFieldsTogether();
    void menuShape_data();
    void menuShape();
    void commandPlaces_data();
    void commandPlaces();
    void onlyWrittenRowsAreChecked();
    void problemsNameTheirRow();
    void submenuChecks_data();
    void submenuChecks();
    void submenuRows();
};

// The ground the other tests stand on: if this plugin had a problem of its own, their verdicts for
// the whole input would not be about the changed field.
void TestPluginCheck::cleanPluginHasNoProblems()
{
    const QList<PluginProblem> problems = CheckPluginInput(cleanPlugin());
    QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));
    QVERIFY(!PluginIsRefused(problems));
}

// The quick count that most texts take agrees with the full scan, at every length around the
// eight characters it reads at a time and with the odd character at every place.
void TestPluginCheck::plainTextLength_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("odd"); // a character that makes the text not plain
    QTest::newRow("ASCII, quote") << u"x"_s << u"\""_s;
    QTest::newRow("Cyrillic, caret") << u"ж"_s << u"^"_s;
    QTest::newRow("euro, tab") << u"€"_s << u"\t"_s;
    QTest::newRow("ASCII and Cyrillic, lone surrogate") << u"aЯ"_s << QString(QChar(0xD800));
    QTest::newRow("ASCII, emoji") << u"b"_s << u"😀"_s;
}

void TestPluginCheck::plainTextLength()
{
    QFETCH(QString, letter);
    QFETCH(QString, odd);
    // Sizes 0 to 40 cover five whole blocks of eight and each possible remainder, among them the
    // empty text and texts shorter than one block.
    for (int size = 0; size <= 40; ++size) {
        // A sample may have two characters, so the repeated text is longer than needed and is cut
        // back to size: "aЯ" for size 3 becomes "aЯa", which is 4 bytes in UTF-8.
        const QString text = letter.repeated(size).left(size);
        QCOMPARE(PlainLiteralBytes(text), text.toUtf8().size());
        QCOMPARE(ScanPawnLiteral(text).sourceBytes, text.toUtf8().size());
        // The place equal to size puts the odd character at the very end. The answer -1 means not
        // plain, not wrong: an emoji gives -1 here and still compiles in a quoted text.
        for (int at = 0; at <= size; ++at)
            QCOMPARE(PlainLiteralBytes(QString(text).insert(at, odd)), -1);
    }
}

// Each text as the fourth argument of menu_additem, and what the compiler said of it.
void TestPluginCheck::accessText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<bool>("unsure");
    QTest::addColumn<QString>("hint"); // part of the message, when it matters

    const auto compiles = [](const char *tag, const QString &text) {
        QTest::newRow(tag) << text << false << false << false << QString();
    };
    const auto warns = [](const char *tag, const QString &text, const QString &hint = {}) {
        QTest::newRow(tag) << text << false << true << false << hint;
    };
    const auto refuses = [](const char *tag, const QString &text, const QString &hint = {}) {
        QTest::newRow(tag) << text << true << false << false << hint;
    };
    const auto unsure = [](const char *tag, const QString &text, const QString &hint) {
        QTest::newRow(tag) << text << false << false << true << hint;
    };

    compiles("zero", u"0"_s);
    compiles("one", u"1"_s);
    compiles("minus one", u"-1"_s);
    compiles("hexadecimal", u"0x10"_s);
    compiles("binary", u"0b101"_s);
    compiles("digit groups", u"1_024"_s);
    compiles("bracketed shift", u"(1<<3)"_s);
    compiles("shift to y", u"1<<24"_s);
    compiles("a flag", u"ADMIN_KICK"_s);
    compiles("the newest flag", u"ADMIN_BAN_TEMP"_s);
    compiles("everyone", u"ADMIN_ALL"_s);
    compiles("two flags", u"ADMIN_KICK|ADMIN_BAN"_s);
    compiles("two flags spaced", u"ADMIN_KICK | ADMIN_BAN"_s);
    compiles("two flags added", u"ADMIN_KICK+ADMIN_BAN"_s);
    compiles("blank after", u"ADMIN_BAN "_s);
    compiles("blank before", u" ADMIN_BAN"_s);
    compiles("flags as letters", u"read_flags(\"abc\")"_s);
    compiles("character", u"'a'"_s);
    compiles("closed comment", u"0 /* для всех */"_s);
    compiles("comment ended by a line break", u"0 // для всех\n"_s);
    compiles("untagged override", u"_:1.5"_s);
    // The compiler's own constants, in no include file, with its values.
    warns("end of string", u"ADMIN_KICK + EOS"_s, u"EOS — не флаг доступа"_s);
    warns("the line's number", u"__LINE__ + 1"_s, u"__LINE__ — не флаг доступа"_s);
    refuses("divided by charmax less its value", u"1 / (charmax - 254)"_s, u"деление на ноль"_s);
    refuses("the compiler's version as a divisor", u"1 % (__Pawn - 0x030a)"_s);
    compiles("the comma operator in brackets", u"(ADMIN_KICK, ADMIN_BAN)"_s);
    refuses("the comma operator's last part divides by zero", u"1 / (2, 0)"_s);
    refuses("defined before a word of the language", u"defined new"_s, u"слово языка"_s);
    refuses("an unknown escape in a string", u"read_flags(\"c^yd\")"_s, u"«^y»"_s);
    compiles("a character's code in a string", u"read_flags(\"c^65d\")"_s);
    compiles("a character's code past 31 bits", u"'^xFFFFFFFF;' == -1"_s);
    refuses("a character's code that wraps to zero", u"1 / ('^x100000000;')"_s);
    compiles("a raw TAB as a character", u"'\t'"_s);
    compiles("conditional", u"1 ? ADMIN_KICK : ADMIN_BAN"_s);
    // A macro's text pasted after a number: MENU_EXIT is -3, so 32MENU_EXIT is 32-3.
    compiles("a negative macro right after a number", u"32MENU_EXIT"_s);
    compiles("a negative macro after an operand", u"id MENU_EXIT"_s);
    refuses("a negative macro's minus that makes zero", u"1 / (3MENU_EXIT)"_s,
            u"деление на ноль"_s);
    refuses("a digit group before a macro", u"12_3MENU_EXIT"_s);
    // A macro whose text is digits becomes part of the number: 1MAX_PLAYERS is 132.
    refuses("a macro's digits glued to a number", u"1 / (1MAX_PLAYERS - 132)"_s,
            u"деление на ноль"_s);
    refuses("a macro's digits after the point", u"MapName[_:1.CSI_VEST]"_s, u"error 032"_s);
    compiles("a macro's digits after a zero", u"NULL_STRING[0CSW_VEST - 31]"_s);
    unsure("a macro glued to a number, a point after it", u"1MAX_PLAYERS.5"_s,
           u"вплотную входит"_s);
    // An include guard is replaced by nothing.
    compiles("an include guard before brackets", u"_amxmodx_included (ADMIN_KICK)"_s);
    compiles("an include guard that joins two operators", u"ADMIN_KICK >_vault_included> 1"_s);
    refuses("an array of arrays", u"SortStrings(MapName, 1)"_s, u"error 048"_s);
    warns("Float's remainder with a bool", u"true % 1.5"_s, u"true — не флаг доступа"_s);
    compiles("a minus keeps bool: before Float's remainder", u"-bool:1 % 1.5"_s);
    compiles("the compiler's date is a string", u"strlen(__DATE__)"_s);
    refuses("the compiler's date as a value", u"__DATE__ | ADMIN_KICK"_s, u"не число"_s);
    refuses("a name that is no include guard", u"_no_such_guard ADMIN_KICK"_s);
    compiles("defined keeps an include guard's name", u"1 / defined (_amxmodx_included)"_s);
    // A backslash before a line break joins the lines; in a string it leaves nothing.
    compiles("a line joined by a backslash", u"ADMIN_KICK\\\n  |ADMIN_BAN"_s);
    refuses("joined lines keep the tokens apart", u"AD\\\nMIN_KICK"_s);
    compiles("a joined string", u"get_players(\"abcdefghijklmnopqrstuvwxyz12345\\\n\", id)"_s);
    refuses("a joined string one character too long",
            u"get_players(\"abcdefghijklmnopqrstuvwxyz123456\\\n\", id)"_s, u"размер массива 32"_s);
    refuses("a line comment that goes on", u"0 // для всех\\\n"_s, u"error 049"_s);
    refuses("a joined line that is blank", u"0\\\n \t\n"_s, u"error 075"_s);
    refuses("an exponent that starts a name", u"1.5e2MENU_EXIT"_s);
    warns("a macro in an exponent", u"1.0e-2CSI_VEST"_s, u"tag mismatch"_s);
    // A named enum's constants are no symbols to tagof and defined; an anonymous one's are.
    refuses("tagof a named enum's constant", u"tagof(CS_TEAM_T)"_s, u"перечисления"_s);
    compiles("tagof an anonymous enum's constant", u"tagof(print_notify)"_s);
    refuses("defined a named enum's constant is 0", u"1 / defined CS_TEAM_T"_s);
    compiles("tagof a macro that names a constant", u"tagof(CSI_ALL_ARMORS)"_s);
    // An array of constants, whole, for an array parameter of no size or of exactly its size.
    compiles("an array of constants for a string", u"strlen({1, 'a', ADMIN_KICK})"_s);
    compiles("an array of exactly the size", u"get_distance({1, 2, 3}, {4, 5, 6})"_s);
    refuses("an array short of the size", u"get_distance({1, 2}, {4, 5, 6})"_s, u"размера 3"_s);
    refuses("an array with a variable", u"strlen({id})"_s, u"только числа и константы"_s);
    refuses("an array of a conditional", u"strlen({(1 ? 2 : 3)})"_s, u"?:"_s);
    refuses("an array for a value", u"clamp({1})"_s, u"одно значение"_s);
    refuses("an empty array", u"strlen({})"_s);
    // ?: is worked out when the plugin runs: the compiler divides by it without a word.
    compiles("a division by a conditional zero", u"1 / (1 ? 0 : 1)"_s);
    compiles("a division by read_flags", u"1 / read_flags(\"\")"_s);
    refuses("the compiler's remainder near the largest cell", u"NULL_STRING[1 % cellmax]"_s,
            u"индекс -1"_s);
    refuses("the compiler's quotient near the largest cell", u"1 / (5 / 2147483646 + 1)"_s,
            u"деление на ноль"_s);
    refuses("the smallest cell divided by -1", u"cellmin / -1"_s, u"аварийно"_s);
    refuses("a minus flips a Float constant's sign bit", u"MapName[-Float:1]"_s, u"error 032"_s);
    refuses("defined before the menu's own handler", u"1 / defined MMENU"_s, u"деление на ноль"_s);

    warns("callback after a comma", u"0,0"_s, u"пятый аргумент"_s);
    warns("boolean", u"true"_s, u"не флаг доступа"_s);
    warns("menu constant", u"MENU_EXIT"_s, u"MENU_EXIT — не флаг доступа"_s);
    warns("account flag", u"FLAG_KICK"_s, u"не флаг доступа"_s);
    warns("player index", u"id"_s, u"id — не флаг доступа"_s);
    warns("rational", u"1.5"_s, u"tag mismatch"_s);
    warns("tagged constant", u"ATTN_NORM"_s);
    warns("tag override", u"Float:1"_s, u"tag mismatch"_s);

    refuses("add strip default", u"Права"_s, u"«Права» — надпись по умолчанию"_s);
    refuses("Cyrillic word", u"Доступ"_s, u"ADMIN_KICK|ADMIN_BAN"_s);
    refuses("euro sign", u"€"_s);
    // Copied from a web page: blanks that look like spaces, which the compiler does not take.
    refuses("no-break spaces around a bar", u"ADMIN_KICK\u00A0|\u00A0ADMIN_BAN"_s,
            u"неразрывный пробел U+00A0 — компилятор его не примет"_s);
    refuses("an em space after a bar", u"ADMIN_KICK |\u2003ADMIN_BAN"_s, u"пробел U+2003"_s);
    refuses("an ideographic space", u"ADMIN_KICK\u3000|ADMIN_BAN"_s, u"U+3000"_s);
    refuses("a no-break space after a flag", u"ADMIN_BAN\u00A0"_s, u"U+00A0"_s);
    refuses("a zero-width space", u"ADMIN_BAN\u200B"_s, u"пробел нулевой ширины U+200B"_s);
    refuses("a byte order mark first", u"\uFEFFADMIN_BAN"_s, u"невидимый символ U+FEFF"_s);
    compiles("tabs around a bar", u"ADMIN_KICK\t|\tADMIN_BAN"_s);
    refuses("empty", u""_s, u"не указаны"_s);
    refuses("blanks", u"   "_s, u"не указаны"_s);
    refuses("tab", u"\t"_s, u"не указаны"_s);
    refuses("one letter missing", u"ADMIN_KIK"_s, u"ADMIN_KICK?"_s);
    refuses("letters swapped", u"ADMIN_KCIK"_s, u"ADMIN_KICK?"_s);
    refuses("lower case", u"admin_kick"_s, u"ADMIN_KICK?"_s);
    refuses("no such level", u"ADMIN_LEVEL_Z"_s);
    refuses("a bare letter", u"a"_s, u"read_flags(\"a\")?"_s);
    refuses("made-up flag", u"ADMIN_VIP"_s, u"неизвестное имя ADMIN_VIP"_s);
    refuses("dangling plus", u"1+"_s);
    refuses("dangling bar", u"ADMIN_KICK|"_s);
    refuses("closing bracket", u"0)"_s);
    refuses("only a bracket", u")"_s);
    refuses("semicolon after", u"0;"_s);
    refuses("only a semicolon", u";"_s);
    refuses("opening brace", u"{"_s);
    refuses("closing brace", u"}"_s);
    refuses("hash", u"#"_s);
    refuses("line comment", u"0 // для всех"_s, u"//"_s);
    refuses("open block comment", u"0/*"_s, u"/*"_s);
    refuses("string", u"\"c\""_s, u"read_flags(\"c\")"_s);
    refuses("three arguments", u"0,0,0"_s, u"лишняя запятая"_s);
    refuses("empty callback", u"0,"_s);
    refuses("division by zero", u"1/0"_s, u"деление на ноль"_s);
    refuses("assignment", u"ADMIN_KICK = 1"_s, u"присваивание"_s);
    refuses("unknown function", u"get_flag(id)"_s, u"неизвестная функция"_s);
    refuses("read_flags without a string", u"read_flags(3)"_s, u"read_flags"_s);
    refuses("number glued to a name", u"1a"_s);
    refuses("lone carriage return", u"0\r1"_s);
    // What the compiler makes of the text in server_menu: its words, not only its verdict (those
    // the corpus of tst_accesscorpus holds).
    compiles("a native's result", u"get_user_flags(id) & ADMIN_KICK"_s);
    compiles("a default for an argument", u"get_user_flags(id, _)"_s);
    compiles("256 brackets", QString(256, u'(') + u"1"_s + QString(256, u')'));
    warns("assignment to a variable", u"id = 1"_s, u"меняет переменную"_s);
    refuses("a forward", u"client_connect(id)"_s, u"событие"_s);
    refuses("too few arguments", u"clamp()"_s, u"clamp(value, min=…, max=…)"_s);
    refuses("a value for a reference", u"time(5)"_s, u"переменная (id или i_Menu)"_s);
    refuses("a string longer than its array",
            u"get_players(\""_s + QString(32, u'a') + u"\", id)"_s,
            u"размер массива 32, а строке с концом нужно 33"_s);
    refuses("a comment after '^^'", u"'^^' /* для всех */ | 0"_s, u"незакрытой"_s);
    refuses("minus before a negative macro", u"-MENU_EXIT"_s, u"--"_s);
    refuses("Float remainder", u"1.0 % 2"_s, u"Float"_s);
    refuses("the compiler that never ends", u"(~++0==CS_AUTOBUYCLASS_GRENADE)"_s,
            u"не закончит работу"_s);
    refuses("a tag in ?: before the colon", u"1 ? bool:1 : 0"_s);
    unsure("a text that closes menu_additem", u"0) + (1"_s, u"закрывает menu_additem"_s);
    unsure("an element of a string", u"\"abc\"[0]"_s, u"элемент массива"_s);
    // The include files' global arrays, of known sizes.
    compiles("an element of a global array", u"NULL_STRING[0] | ADMIN_KICK"_s);
    refuses("an index past a global array", u"MapName[64]"_s, u"error 032"_s);
    refuses("a negative index", u"NULL_STRING[MENU_EXIT]"_s, u"error 032"_s);
    compiles("an element for a string", u"strlen(MapName[1])"_s);
    refuses("an element for an array the function writes", u"get_players(MapName[0], id)"_s,
            u"только для чтения"_s);
    refuses("charsmax of a one-cell array as a divisor", u"1 / charsmax(NULL_STRING)"_s,
            u"деление на ноль"_s);
    refuses("an array of another size", u"get_distance(MapName, NULL_VECTOR)"_s, u"ровно из 3"_s);
    compiles("an array of the size", u"get_distance(NULL_VECTOR, NULL_VECTOR)"_s);
    unsure("a statement too long for the compiler's buffer", u"id+"_s.repeated(300) + u"id"_s,
           u"table overflow"_s);
    // Deeper than the reading follows; line breaks keep every line short.
    unsure("a wall of brackets", u"(\n"_s.repeated(100'000), u"вложенных"_s);
    unsure("a wall of tildes", u"~\n"_s.repeated(100'000) + u"1"_s, u"вложенных"_s);
    // Deeper than a Windows main thread's stack would take, had these no bound of their own.
    unsure("a chain of assignments", u"id=\n"_s.repeated(60'000) + u"1"_s, u"вложенных"_s);
    unsure("a chain of conditionals", u"1?1:\n"_s.repeated(60'000) + u"1"_s, u"вложенных"_s);
    unsure("conditionals in the first branch", u"1?\n"_s.repeated(60'000) + u"1"_s, u"вложенных"_s);
    // Calls inside calls take the compiler's buffer first; the bound comes before the stack's.
    unsure("calls inside calls",
           u"min(1,\n"_s.repeated(60'000) + u"1"_s + u"\n)"_s.repeated(60'000),
           u"table overflow"_s);
    compiles("brackets a person writes", QString(20, u'(') + u"1"_s + QString(20, u')'));
}

void TestPluginCheck::accessText()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    QFETCH(bool, warned);
    QFETCH(bool, unsure);
    QFETCH(QString, hint);

    PluginMenuInput input = cleanPlugin();
    input.itemAccess[0] = text;
    const QList<PluginProblem> problems = problemsOf(input, PluginField::ItemAccess);
    QCOMPARE(PluginIsRefused(problems), refused);
    QCOMPARE(PluginIsUnsure(problems), unsure);
    // A warning has no test function of its own; it is what is left when there is a problem but
    // the text is neither refused nor unsure.
    QCOMPARE(!refused && !unsure && !problems.isEmpty(), warned);
    // One text gets one message at most, so the admin is not told several things about the same
    // mistake.
    QVERIFY2(problems.size() <= 1, qPrintable(describe(problems)));
    for (const PluginProblem &problem : problems) {
        QCOMPARE(problem.row, 0);
        // contains() is true for an empty string, so rows without a hint pass whatever the message
        // says.
        QVERIFY2(problem.message.contains(hint), qPrintable(problem.message));
    }
    // Every other field is untouched, so the plugin's verdict is the access text's.
    QCOMPARE(PluginIsRefused(CheckPluginInput(input)), refused);
}

// Each text between the quotes of every string the template writes: the plugin's name, version
// and author, the menu title and its command, an item's name and its command.
void TestPluginCheck::quotedText_data()
{
    // Only refusal is decided here. Texts that compile may still bring warnings: the 4000 letters
    // are far too long for a menu item, yet the compiler takes them.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("hint");

    const auto compiles = [](const char *tag, const QString &text) {
        QTest::newRow(tag) << text << false << QString();
    };
    const auto refuses = [](const char *tag, const QString &text, const QString &hint) {
        QTest::newRow(tag) << text << true << hint;
    };
    compiles("Cyrillic", u"Сменить карту"_s);
    // In these strings the caret is the escape sign, so a backslash is an ordinary character. For
    // the same reason a backslash cannot protect a quote, and the row with a backslash before a
    // quote is refused.
    compiles("backslash", u"C:\\maps"_s);
    compiles("backslash n", u"a\\nb"_s);
    compiles("format", u"%s"_s);
    compiles("semicolon", u"a;b"_s);
    compiles("line comment", u"// x"_s);
    compiles("block comment", u"/* x"_s);
    compiles("braces", u"{}"_s);
    compiles("hash", u"#"_s);
    compiles("apostrophe", u"'"_s);
    compiles("euro", u"€"_s);
    compiles("emoji", u"😀"_s);
    compiles("caret escaped", u"^^"_s);
    compiles("quote escaped", u"^\""_s);
    compiles("quote escaped inside", u"a^\"b"_s);
    compiles("new line escape", u"a^nb"_s);
    compiles("4000 characters", QString(4000, u'x'));
    compiles("empty", QString());
    refuses("raw quote", u"He said \"hi\" ok"_s, u"^\""_s);
    refuses("backslash before quote", u"a\\\"b"_s, u"^\""_s);
    // A single caret at the end would escape the closing quote that the plugin writes, and the
    // string would run on. The message must offer "^^", which is one plain caret.
    refuses("only a caret", u"^"_s, u"^^"_s);
    refuses("trailing caret", u"a^"_s, u"^^"_s);
    // The letter after the caret is not one of the known escapes. The message has to quote the
    // pair exactly as typed, so that it can be found in a long text.
    refuses("caret y", u"^yЖёлтый"_s, u"«^y»"_s);
    refuses("caret w", u"^w"_s, u"«^w»"_s);
    refuses("caret d", u"^d"_s, u"«^d»"_s);
    refuses("caret q", u"^q"_s, u"«^q»"_s);
    refuses("caret before Cyrillic", u"^Ж"_s, u"«^Ж»"_s);
    // A quoted text must stay on one source line. A line break is typed as ^n, and the message
    // must say so for a raw carriage return as well.
    refuses("line break", u"a\nb"_s, u"^n"_s);
    refuses("carriage return", u"a\rb"_s, u"^n"_s);
    // The zero character is joined on as a QChar because it has to sit in the middle of the text,
    // with a letter still following it.
    refuses("character zero", u"a"_s + QChar(0) + u"b"_s, u"кодом 0"_s);
}

void TestPluginCheck::quotedText()
{
    QFETCH(QString, text);
    QFETCH(bool, refused);
    QFETCH(QString, hint);

    for (PluginField field : quotedFields) {
        PluginMenuInput input = cleanPlugin();
        setField(input, field, text);
        const QList<PluginProblem> problems = problemsOf(input, field);
        // The message names the field, since one data row runs through the whole list of quoted
        // fields and the row's tag alone would not tell which of them failed.
        QVERIFY2(PluginIsRefused(problems) == refused,
                 qPrintable(PluginFieldName(field) + u": "_s + describe(problems)));
        if (refused)
            QVERIFY2(problems.first().message.contains(hint), qPrintable(problems.first().message));
        // The list for one field could miss a refusal filed under another, so the verdict on the
        // whole plugin must agree too.
        QCOMPARE(PluginIsRefused(CheckPluginInput(input)), refused);
    }
}

// What compiles but shows otherwise than meant, in the title and in an item's name.
void TestPluginCheck::menuTextWarnings_data()
{
    QTest::addColumn<PluginField>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("hint"); // empty: no warning

    // The same texts run for the title and for an item name; the prefix keeps their row names
    // apart in the output.
    const QString title = u"title "_s, item = u"item "_s;
    for (const auto &[field, prefix] :
         {std::pair{PluginField::MenuTitle, title}, std::pair{PluginField::ItemName, item}}) {
        const auto row = [&](const char *tag, const QString &text, const QString &hint) {
            QTest::newRow(qPrintable(prefix + QLatin1StringView(tag))) << field << text << hint;
        };
        // ^r compiles, but to a carriage return. Someone who types it in a menu most likely wants
        // red, which is written \\r, so the message points there.
        row("carriage return escape", u"a^rb"_s, u"красный цвет — \\r"_s);
        row("tab escape", u"a^tb"_s, u"«^t»"_s);
        row("typed tab", u"a\tb"_s, u"управляющий символ"_s);
        // Digits after a caret are a character code, so "mc^2" loses its 2 and gets the character
        // of code 2 in its place.
        row("decimal two", u"E=mc^2"_s, u"«^2»"_s);
        row("hex without digits", u"a^xyz"_s, u"«^x»"_s);
        // "^x0;" is the character of code 0, which ends the text, so the "b" after it is not
        // shown.
        row("hex zero", u"a^x0;b"_s, u"оборвётся"_s);
        row("new line", u"a^nb"_s, QString());
        row("colour codes", u"\\rКрасный \\wбелый"_s, QString());
    }
    QTest::newRow("item ends in backslash")
        << PluginField::ItemName << u"Кик\\"_s << u"съест перевод строки"_s;
    // An item is sent as a 7-byte prefix, the name and a line break. With 246 bytes that is 254,
    // the most a piece can keep; with 247 it is 255 and the break is lost.
    QTest::newRow("item of 246 bytes") << PluginField::ItemName << QString(246, u'x') << QString();
    QTest::newRow("item of 247 bytes")
        << PluginField::ItemName << QString(247, u'x') << u"здесь 247"_s;
    // Bytes count, not letters: 123 Cyrillic letters are 246 bytes and fit, 124 are 248 and do
    // not.
    QTest::newRow("item of 123 Cyrillic letters")
        << PluginField::ItemName << QString(123, u'ж') << QString();
    QTest::newRow("item of 124 Cyrillic letters")
        << PluginField::ItemName << QString(124, u'ж') << u"здесь 248"_s;
    // The compiled text is measured. The typed one has 247 bytes, but "^^" becomes a single caret,
    // which leaves 246.
    QTest::newRow("item whose escapes shrink it to 246 bytes")
        << PluginField::ItemName << QString(245, u'x') + u"^^"_s << QString();
    // A key's label is a piece of the page of its own, after "\\r9. \\w".
    QTest::newRow("label with a tab escape") << PluginField::BackName << u"a^tb"_s << u"«^t»"_s;
    QTest::newRow("label of 246 bytes") << PluginField::ExitName << QString(246, u'x') << QString();
    QTest::newRow("label of 247 bytes")
        << PluginField::NextName << QString(247, u'x') << u"здесь 247"_s;
    // On one page the title has 2 bytes before it and 4 after it (a break, "\\w" and a break), so
    // 248 + 6 = 254 still fits. With several pages the page number would take room as well.
    QTest::newRow("title of 248 bytes on one page")
        << PluginField::MenuTitle << QString(248, u'x') << QString();
    QTest::newRow("title of 249 bytes on one page")
        << PluginField::MenuTitle << QString(249, u'x') << u"здесь 249"_s;
}

void TestPluginCheck::menuTextWarnings()
{
    QFETCH(PluginField, field);
    QFETCH(QString, text);
    QFETCH(QString, hint);

    PluginMenuInput input = cleanPlugin();
    setField(input, field, text);
    const QList<PluginProblem> problems = problemsOf(input, field);
    QVERIFY2(!PluginIsRefused(problems), qPrintable(describe(problems)));
    // An empty hint asks for silence: not merely no refusal, but no problem of any kind for this
    // field.
    if (hint.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));
        return;
    }
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().message.contains(hint), qPrintable(problems.first().message));
}

// A quote of the text's own ends the template's string, a backslash at a line's end joins the
// lines: what the compiler does with the rest decides, at every place the text is written, and
// the warning says what the game gets instead. The compiler's own verdicts on such texts are
// text-corpus.txt's.
void TestPluginCheck::textTurnsIntoCode_data()
{
    QTest::addColumn<QString>("field"); // as FieldInput.h names them
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("hint"); // what the message says

    const auto row = [](const char *tag, const char *field, const QString &text,
                        const char *verdict, const QString &hint) {
        QTest::newRow(tag) << QString::fromLatin1(field) << text << QString::fromLatin1(verdict)
                           << hint;
    };
    row("closed and commented out", "name", u"Меню\"); //"_s, "warning", u"в меню будет «Меню»"_s);
    row("an argument of its own", "command", u"say\", 1 ) // hi"_s, "warning",
        u"команда будет «say»"_s);
    row("another call", "server", u"sv_restart 1\"); server_cmd(\"quit\"); //"_s, "warning",
        u"«); server_cmd(\"quit\"); //» станет кодом Pawn"_s);
    row("escapes in what is shown", "title", u"^^Меню\", \"MMENU\"); //"_s, "warning",
        u"в меню будет «^Меню»"_s);
    row("a macro's text", "plugin", u"Плагин\" // x"_s, "warning",
        u"название плагина будет «Плагин»"_s);
    row("the open command", "open", u"say /menu\", \"server_menu\"); //"_s, "warning",
        u"меню будет открывать команда «say /menu»"_s);
    row("a quote in the middle", "command", u"say \"hello world\""_s, "refused", u"^\""_s);
    row("a call without its last argument", "title", u"Меню\"); //"_s, "refused", u"^\""_s);
    row("an empty statement", "name", u"x\");;"_s, "refused", u"^\""_s);
    row("a variable of another function", "command", u"x\"); server_print(\"%d\", i_Menu); //"_s,
        "refused", u"^\""_s);
    // The name of a row that acts on a player titles its player list too, in the handler,
    // where the menu's variable is not.
    row("both places of a player's row", "playername", u"x\"); menu_display(id, i_Menu, 0); //"_s,
        "refused", u"^\""_s);
    row("one place of a row", "name", u"x\"); menu_display(id, i_Menu, 0); //"_s, "warning",
        u"в меню будет «x»"_s);
    row("the access after the name", "name", u"x\", \"9\") //"_s, "warning",
        u"«, \"9\") //» станет кодом Pawn"_s);
    row("a ^ before the quote", "name", u"x^^\"); //"_s, "unsure", u"проверит только он сам"_s);
    row("a comment never closed", "command", u"x\" /* open"_s, "refused", u"^\""_s);
    row("a comment that a backslash continues", "plugin", u"say hi\"//\\\n!="_s, "refused",
        u"^\""_s);
    row("a backslash in a comment that ends no line", "command", u"x\"); // a\\b"_s, "warning",
        u"команда будет «x»"_s);
    row("a bracket that closes none", "command", u"x\")) //"_s, "refused", u"^\""_s);
    row("a comment closed in the same text", "name", u"x\" /*/ ); //"_s, "refused", u"^\""_s);
    row("a comment after the lines joined", "name", u"x\\\n\") //"_s, "warning",
        u"в меню будет «x»"_s);
    row("a line joined", "name", u"Сменить карту\\\n   на de_dust2"_s, "warning",
        u"в меню будет «Сменить картуна de_dust2»; перевод строки в тексте не пишут, новую "
        u"строку в меню даёт ^n"_s);
    row("a command joined", "command", u"amx_cvar mp_timelimit \\  \n 30"_s, "warning",
        u"команда будет «amx_cvar mp_timelimit 30»"_s);
    row("an empty line after the backslash", "name", u"a\\\n\nb"_s, "refused", u"^n"_s);
    row("a line break without a backslash", "name", u"a\nb"_s, "refused", u"^n"_s);
}

// A comment a text opens and never closes takes the rest of the plugin, unless another text
// closes it: only the compiler can tell then.
void TestPluginCheck::commentClosedByAnotherText()
{
    PluginMenuInput input = cleanPlugin();
    input.itemCommands[0] = u"x\" /* open"_s;
    QVERIFY(PluginIsRefused(CheckPluginInput(input)));
    input.exitName = u"*/"_s;
    QVERIFY(PluginIsUnsure(CheckPluginInput(input)));
}

void TestPluginCheck::textTurnsIntoCode()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, verdict);
    QFETCH(QString, hint);

    const QList<PluginProblem> problems = CheckPluginInput(*inputWith(field, text));
    QVERIFY2(problems.size() == 1, qPrintable(describe(problems)));
    const PluginProblem &problem = problems.first();
    QCOMPARE(problem.refused ? u"refused"_s : problem.unsure ? u"unsure"_s : u"warning"_s, verdict);
    QVERIFY2(problem.message.contains(hint), qPrintable(problem.message));
}

// A source line of 4093 bytes compiles, one more does not; the lines are measured in the plugin
// as written, so that the check cannot drift from the template.
void TestPluginCheck::sourceLineLimit_data()
{
    QTest::addColumn<PluginField>("field");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("over");
    QTest::addColumn<bool>("player"); // the command names a player: the player list holds it

    for (const auto &[field, tag] :
         {std::pair{PluginField::MenuTitle, "title"}, std::pair{PluginField::OpenCommand, "open"},
          std::pair{PluginField::ItemName, "item name"},
          std::pair{PluginField::ItemAccess, "access"},
          std::pair{PluginField::ItemCommand, "item command"},
          std::pair{PluginField::NextName, "next label"},
          std::pair{PluginField::ExitName, "exit label"}}) {
        const QString letter = field == PluginField::ItemAccess ? u" "_s : u"ж"_s;
        QTest::newRow(qPrintable(QLatin1StringView(tag) + u" fits"_s))
            << field << letter << 0 << false;
        QTest::newRow(qPrintable(QLatin1StringView(tag) + u" one byte over"_s))
            << field << letter << 1 << false;
    }
    QTest::newRow("a player's command fits") << PluginField::ItemCommand << u"ж"_s << 0 << true;
    QTest::newRow("a player's command one byte over")
        << PluginField::ItemCommand << u"ж"_s << 1 << true;
}

void TestPluginCheck::sourceLineLimit()
{
    QFETCH(PluginField, field);
    QFETCH(QString, letter);
    QFETCH(int, over);
    QFETCH(bool, player);

    // The access text is padded with blanks before a zero, the others with two-byte letters and
    // an ASCII x to reach an odd length.
    PluginMenuInput input = cleanPlugin();
    const QString marker = field == PluginField::ItemAccess ? u"0x5A5A"_s
                           : player                         ? u"QQQ#%userid%"_s
                                                            : u"QQQ"_s;
    if (player)
        input.itemPlaces = {CommandPlace::ServerConsole};
    setField(input, field, marker);
    const qsizetype base = lineLengthHolding(input, marker.toUtf8()) - marker.size();
    const qsizetype wanted = MaxSourceLineBytes + over - base;
    const qsizetype letterBytes = letter.toUtf8().size();
    QString text = QString(letter).repeated((wanted - marker.size()) / letterBytes);
    text += QString((wanted - marker.size()) % letterBytes, u'x');
    text = field == PluginField::ItemAccess ? text + marker : marker + text;
    setField(input, field, text);
    QCOMPARE(lineLengthHolding(input, marker.toUtf8()), MaxSourceLineBytes + over);

    const QList<PluginProblem> problems =
        problemsOf(input, field == PluginField::ItemAccess ? PluginField::ItemName : field);
    QVERIFY2(PluginIsRefused(problems) == bool(over), qPrintable(describe(problems)));
}

// An access text over several lines, padded with blanks where `pad` stands to the most the
// compiler took (over 0) and one byte more: a line break of its own counts as the two of CR LF,
// and a backslash before one joins the lines, less the next one's leading blanks.
void TestPluginCheck::accessLinesLimit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("onItemLine"); // the padded line starts where the item line does
    QTest::addColumn<int>("most");        // the blanks that fit, less the limit
    QTest::addColumn<int>("over");

    const auto row = [](const char *tag, const QString &text, bool onItemLine, int most) {
        for (int over : {0, 1})
            QTest::newRow(qPrintable(QLatin1StringView(tag) + (over ? u", one over"_s : u""_s)))
                << text << onItemLine << most << over;
    };
    row("the first line, ended by LF", u"pad\n0"_s, true, 2);
    row("a line between, ended by LF", u"0\n|pad1\n"_s, false, -1);
    row("a line between, ended by CR LF", u"0\npad\r\n|1"_s, false, 0);
    row("blanks after a joining backslash", u"0\\pad\n|1"_s, true, 0);
    row("blanks that start a joined line", u"0\\\npad|1"_s, true, -4);
    row("three joined lines", u"0\\\n|1\\\npad|2"_s, true, -7);
}

void TestPluginCheck::accessLinesLimit()
{
    QFETCH(QString, text);
    QFETCH(bool, onItemLine);
    QFETCH(int, most);
    QFETCH(int, over);

    PluginMenuInput input = cleanPlugin();
    input.itemAccess[0] = u"0x5A5A"_s;
    const qsizetype around = lineLengthHolding(input, "0x5A5A") - 6;
    const qsizetype blanks =
        (onItemLine ? MaxSourceLineBytes - around : MaxSourceLineBytes) + most + over;
    input.itemAccess[0] = text.replace(u"pad"_s, QString(blanks, u' '));
    const QList<PluginProblem> problems = problemsOf(input, PluginField::ItemName);
    QVERIFY2(PluginIsRefused(problems) == bool(over), qPrintable(describe(problems)));
    QVERIFY(!PluginIsRefused(problemsOf(input, PluginField::ItemAccess)));
}

// The whole reader keeps what it found in a text for the next check of the form; the same text
// after an item name that ends in ^ is another case (its comment stays in the code).
void TestPluginCheck::verdictsReadAgainKeepTheirRow()
{
    PluginMenuInput input = cleanPlugin();
    input.itemAccess[0] = u"ADMIN_KICK /* для админов */"_s;
    QVERIFY(problemsOf(input, PluginField::ItemAccess).isEmpty());
    input.itemNames[0] += u'^';
    QVERIFY(PluginIsRefused(problemsOf(input, PluginField::ItemAccess)));
    input.itemNames[0].chop(1);
    QVERIFY(problemsOf(input, PluginField::ItemAccess).isEmpty());
    input.itemAccess[0] = u"ADMIN_KICK /* для админов */ / 0"_s;
    QVERIFY(PluginIsRefused(problemsOf(input, PluginField::ItemAccess)));

    // Rows one after another with the same access: each is judged with its own name.
    const QString shared = u"ADMIN_KICK /* для админов */"_s;
    input = windowDefaults({{u"Кик"_s, shared, u"amx_kick"_s},
                            {u"Бан^"_s, shared, u"amx_ban"_s},
                            {u"Мут"_s, shared, u"amx_mute"_s}});
    QList<qint32> refusedRows;
    for (const PluginProblem &problem : problemsOf(input, PluginField::ItemAccess))
        if (problem.refused)
            refusedRows << problem.row;
    QCOMPARE(refusedRows, QList<qint32>{1});
}

// The three header fields meet in register_plugin once their names are replaced, so their sum
// counts, not each alone.
void TestPluginCheck::threeLongHeaderFieldsTogether()
{
    PluginMenuInput input = cleanPlugin();
    // Each value alone is well below the limit, but 3 * 1500 + 27 = 4527 bytes is above it. The
    // problem is filed under the plugin's name, although no single field is to blame.
    input.pluginName = QString(1500, u'n');
    input.version = QString(1500, u'v');
    input.author = QString(1500, u'a');
    const QList<PluginProblem> problems = problemsOf(input, PluginField::PluginName);
    QVERIFY(PluginIsRefused(problems));
    QVERIFY(problems.first().message.contains(u"register_plugin"_s));

    // 1500 + 1500 + 1066 + 27 = 4093, exactly the limit; the letter added below makes it 4094.
    input.author = QString(1066, u'a'); // register_plugin("", "", "") is 27 bytes
    QVERIFY(!PluginIsRefused(CheckPluginInput(input)));
    input.author += u'a';
    QVERIFY(PluginIsRefused(CheckPluginInput(input)));
}

// What the game makes of the menu as a whole.
void TestPluginCheck::menuShape_data()
{
    QTest::addColumn<PluginMenuInput>("input");
    QTest::addColumn<QList<qint32>>("warnedRows"); // rows of the MenuItems warnings

    // With no rows there is no row to point at, so the warning carries -1.
    QTest::newRow("no rows") << windowDefaults() << QList<qint32>{-1};
    QTest::newRow("seven short rows")
        << windowDefaults(QList<QStringList>(7, {u"Кик"_s, u"0"_s, u"amx_kick"_s}))
        << QList<qint32>{};
    // A full page of 55-byte names: 48 + 7 * 63 + 1 + 56 = 546 bytes, past the 511 shown.
    QTest::newRow("long names on the first page of two")
        << windowDefaults(QList<QStringList>(7, {QString(55, u'x'), u"0"_s, u"c"_s}) +
                          QList<QStringList>(1, {u"x"_s, u"0"_s, u"c"_s}))
        << QList<qint32>{0};
    // The warning names the first row of the page concerned. The first page is short and stays
    // silent, and the second starts at row 7, so the warning must not fall back to row 0.
    QTest::newRow("long names on the second page")
        << windowDefaults(QList<QStringList>(7, {u"x"_s, u"0"_s, u"c"_s}) +
                          QList<QStringList>(7, {QString(55, u'x'), u"0"_s, u"c"_s}))
        << QList<qint32>{7};
}

void TestPluginCheck::menuShape()
{
    QFETCH(PluginMenuInput, input);
    QFETCH(QList<qint32>, warnedRows);

    QList<qint32> rows;
    for (const PluginProblem &problem : problemsOf(input, PluginField::MenuItems)) {
        // A page that is too long still compiles; it only shows cut off, so it may not count as a
        // refusal.
        QVERIFY(!problem.refused);
        rows << problem.row;
    }
    QCOMPARE(rows, warnedRows);
    // The warning agrees with the page the game is sent.
    for (qint32 page = 0; page < MenuPageCount(input); ++page)
        QCOMPARE(MenuPageText(input, page, OrdinaryPlayerFlags).size() > MenuDisplayBytes,
                 warnedRows.contains(page * MenuItemsPerPage));
}

// Rows past the row count are never written, so nothing of them can fail.
Q_DECLARE_METATYPE(CommandPlace)

// What the player's game and the server will do with a command where it runs, said with what to
// choose instead; all compile, so all but too many words are warnings.
void TestPluginCheck::commandPlaces_data()
{
    QTest::addColumn<CommandPlace>("place");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("hint"); // empty: nothing to say
    QTest::addColumn<bool>("refused");
    const CommandPlace player = CommandPlace::Player, asPlayer = CommandPlace::AsPlayerOnServer,
                       console = CommandPlace::ServerConsole;
    const QString never = u"никогда не выполняет"_s, filtered = u"cl_filterstuffcmd 1"_s;
    const QString offer = u"«Выполнять от имени игрока на сервере»"_s;
    const auto row = [](const char *tag, CommandPlace place, const QString &command,
                        const QString &access, const QString &hint, bool refused = false) {
        QTest::newRow(tag) << place << command << access << hint << refused;
    };
    row("an AMX Mod X menu at the player's", player, u"amx_kickmenu"_s, u"ADMIN_KICK"_s, {});
    row("bind never runs", player, u"bind f1 kill"_s, u"0"_s, never);
    row("connect in capitals never runs", player, u"  CONNECT 1.2.3.4"_s, u"0"_s, never);
    row("say filtered, the server knows it", player, u"say /rtv"_s, u"0"_s, offer);
    row("kill filtered, the server knows it", player, u"kill"_s, u"0"_s, offer);
    row("a cl_ cvar filtered", player, u"cl_righthand 0"_s, u"0"_s, filtered);
    row("the second command of a line", player, u"amx_help; fps_max 100"_s, u"0"_s, u"«fps_max»"_s);
    row("a format directive at the player's", player, u"amx_say 100%d"_s, u"0"_s, u"%%"_s);
    row("a written percent", player, u"amx_say 100%% 5%"_s, u"0"_s, {});
    row("say as the player on the server", asPlayer, u"say /rtv"_s, u"0"_s, {});
    row("percent as the player on the server", asPlayer, u"say 100%d"_s, u"0"_s, {});
    row("two arguments as the player", asPlayer, u"amx_kick Vasya 1"_s, u"0"_s, {});
    row("a command only the game knows, on the server", asPlayer, u"fps_max 100"_s, u"0"_s,
        u"знает только игра игрока"_s);
    row("three arguments as the player", asPlayer, u"amx_ban 5 Vasya cheat"_s, u"0"_s,
        u"«Vasya cheat»"_s, true);
    row("the console for admins", console, u"sv_restart 1"_s, u"ADMIN_RCON"_s, {});
    row("the console for everyone", console, u"sv_restart 1"_s, u"0"_s, u"любой игрок"_s);
    row("the console for every player", console, u"sv_restart 1"_s, u"ADMIN_USER"_s,
        u"любой игрок"_s);
    row("a format directive in the console", console, u"amx_map %s"_s, u"ADMIN_MAP"_s, u"%%"_s);
    // The picked player, put in by the player list.
    const QString kick = u"ADMIN_KICK"_s;
    row("a player's user id in the console", console, u"amx_kick #%userid% bye"_s, kick, {});
    row("a player's name as the player", asPlayer, u"amx_slap %name% 5"_s, kick, {});
    row("a player's authid in the console", console, u"amx_ban 0 %authid%"_s, kick, {});
    row("the player's texts pass on as they are", console, u"say %name% 100% %s"_s, kick, {});
    row("a user id at the player's", player, u"amx_kick #%userid%"_s, kick, {});
    row("a name at the player's", player, u"amx_slap %name%"_s, kick, u"консоль игры админа"_s);
    row("a user id without #", console, u"amx_kick %userid%"_s, kick, u"#%userid%"_s);
    row("a user id without # in capitals", asPlayer, u"AMX_KICK %userid%"_s, kick, u"#%userid%"_s);
    row("a user id for another command", console, u"kick #%userid%; banid 5 %userid%"_s, kick, {});
    row("misspelt, no closing %", console, u"amx_kick #%userid"_s, kick, u"«%userid»"_s);
    row("misspelt, a letter short", asPlayer, u"amx_kick #%user%"_s, kick, u"«%user%»"_s);
    row("another tool's word", asPlayer, u"amx_slap %nick%"_s, kick, u"«%nick%»"_s);
    row("misspelt beside a right one", console, u"amx_kick #%userid% %nmae%"_s, kick,
        u"«%nmae%»"_s);
    row("a player in the command's word", asPlayer, u"%name% 1"_s, kick, u"первое слово"_s);
}

void TestPluginCheck::commandPlaces()
{
    QFETCH(CommandPlace, place);
    QFETCH(QString, command);
    QFETCH(QString, access);
    QFETCH(QString, hint);
    QFETCH(bool, refused);
    PluginMenuInput input = cleanPlugin();
    input.itemCommands[0] = command;
    input.itemAccess[0] = access;
    // One place for the one row, in step with the command and the access set above it.
    input.itemPlaces = {place};
    const QList<PluginProblem> problems = problemsOf(input, PluginField::ItemCommand);
    if (hint.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(describe(problems)));
        return;
    }
    // Exactly one problem, so a command with a fault in its place is not reported a second time
    // for another reason.
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().message.contains(hint), qPrintable(problems.first().message));
    QCOMPARE(problems.first().refused, refused);
    QCOMPARE(problems.first().row, 0);
}

void TestPluginCheck::onlyWrittenRowsAreChecked()
{
    // The second row is wrong in all three columns: a raw quote as the name, an unknown word as
    // the access and a lone caret as the command. It therefore adds three problems once it is
    // counted.
    PluginMenuInput input =
        windowDefaults({{u"Кик"_s, u"0"_s, u"amx_kick"_s}, {u"\""_s, u"Права"_s, u"^"_s}});
    // The bad row is still in the lists, but with a row count of 1 it is not part of the plugin
    // and must not be reported.
    input.rowCount = 1;
    QVERIFY(CheckPluginInput(input).isEmpty());
    input.rowCount = 2;
    QCOMPARE(CheckPluginInput(input).size(), 3);
    // A row count beyond the columns reads only what is there.
    input.rowCount = 5;
    QCOMPARE(CheckPluginInput(input).size(), 3);
}

void TestPluginCheck::problemsNameTheirRow()
{
    // Rows count from 0 and the first is clean, so the expected rows are 1 and 2. A check that
    // reported its position in the list of problems would give 0 and 1.
    const PluginMenuInput input = windowDefaults({{u"Кик"_s, u"0"_s, u"amx_kick"_s},
                                                  {u"Бан"_s, u"ADMIN_BAM"_s, u"amx_ban"_s},
                                                  {u"Карта"_s, u"0"_s, u"amx_map ^"_s}});
    const QList<PluginProblem> problems = CheckPluginInput(input);
    QCOMPARE(problems.size(), 2);
    QCOMPARE(problems[0].field, PluginField::ItemAccess);
    QCOMPARE(problems[0].row, 1);
    // The whole message is compared, not just a part, which pins both the unknown name and the
    // suggestion after it.
    QCOMPARE(problems[0].message, u"неизвестное имя ADMIN_BAM. ADMIN_BAN?"_s);
    // The command ends in a single caret, which would escape the closing quote. Its problem comes
    // second because the problems here follow the order of the rows.
    QCOMPARE(problems[1].field, PluginField::ItemCommand);
    QCOMPARE(problems[1].row, 2);
}

void TestPluginCheck::submenuChecks_data()
{
    QTest::addColumn<PluginMenuInput>("menu");
    QTest::newRow("clean") << submenuOf(u"Наказания"_s,
                                        {{u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kick"_s}});
    QTest::newRow("no rows") << submenuOf(u"Пусто"_s);
    QTest::newRow("a quote in the title")
        << submenuOf(u"Раз \"два\""_s, {{u"Кик"_s, u"0"_s, u"amx_kick"_s}});
    QTest::newRow("a misspelt flag and a control character")
        << submenuOf(u"Меню"_s, {{u"Кик^t"_s, u"ADMIN_KIK"_s, u"amx_kick"_s}});
    QTest::newRow("a raw quote in a command")
        << submenuOf(u"Меню"_s, {{u"Кик"_s, u"0"_s, u"say \"hi"_s}});
    PluginMenuInput longExit = submenuOf(u"Меню"_s, {{u"Кик"_s, u"0"_s, u"amx_kick"_s}});
    longExit.exitName = QString(200, u'ж');
    QTest::newRow("a long exit label") << longExit;
    QList<QStringList> rows;
    for (int row = 1; row <= 20; ++row)
        rows << QStringList{QString(40, u'щ'), u"ADMIN_BAN"_s, u"amx_ban"_s};
    QTest::newRow("20 rows, every page too long") << submenuOf(u"Меню"_s, rows);
}

// A submenu's texts are judged as they would be in the top menu, and said of the submenu.
void TestPluginCheck::submenuChecks()
{
    QFETCH(PluginMenuInput, menu);
    PluginMenuInput plugin = cleanPlugin();
    plugin.itemOpens = {0};
    plugin.submenus = {menu};
    PluginMenuInput alone = menu;
    alone.pluginName = plugin.pluginName;
    alone.version = plugin.version;
    alone.author = plugin.author;
    alone.openCommand = plugin.openCommand;
    QList<PluginProblem> expected;
    for (PluginProblem problem : CheckPluginInput(alone)) {
        problem.menu = 0;
        expected << problem;
    }
    QCOMPARE(CheckPluginInput(plugin), expected);
}

void TestPluginCheck::submenuRows()
{
    PluginMenuInput plugin = cleanPlugin();
    plugin.itemCommands[0] = u"say \"never written"_s;
    plugin.itemOpens = {0};
    plugin.nextName = u"Да\"льше"_s;
    PluginMenuInput submenu =
        submenuOf(u"Меню"_s, {{u"Кик"_s, u"0"_s, u"amx_kick"_s}, {u"Ещё"_s, u"0"_s, u"amx_ban"_s}});
    submenu.nextName = plugin.nextName;
    submenu.itemOpens = {-1, 5};
    plugin.submenus = {submenu};
    const QList<PluginProblem> problems = CheckPluginInput(plugin);
    // The top menu's label is told once, where it is typed; the command of a row that opens a
    // submenu is not written, so not judged; a row that opens a submenu the plugin lacks would
    // not compile.
    QCOMPARE(problems.size(), 2);
    QCOMPARE(problems[0].field, PluginField::NextName);
    QCOMPARE(problems[0].menu, -1);
    QCOMPARE(problems[1].field, PluginField::ItemCommand);
    QCOMPARE(problems[1].menu, 0);
    QCOMPARE(problems[1].row, 1);
    QVERIFY(problems[1].refused);
}

QTEST_GUILESS_MAIN(TestPluginCheck)
#include "tst_plugincheck.moc"

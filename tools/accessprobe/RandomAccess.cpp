// SPDX-License-Identifier: GPL-3.0-or-later
#include "RandomAccess.h"

using namespace Qt::StringLiterals;

namespace
{

// What admins and the include files' own examples use most, so that they come up often.
const QStringList commonNames = {u"ADMIN_KICK"_s,
                                 u"ADMIN_BAN"_s,
                                 u"ADMIN_ALL"_s,
                                 u"ADMIN_USER"_s,
                                 u"ADMIN_LEVEL_A"_s,
                                 u"ADMIN_RCON"_s,
                                 u"MENU_EXIT"_s,
                                 u"MENU_BACK"_s,
                                 u"MENU_MORE"_s,
                                 u"ITEM_IGNORE"_s,
                                 u"MAX_PLAYERS"_s,
                                 u"CSI_VEST"_s,
                                 u"ATTN_NORM"_s,
                                 u"EOS"_s,
                                 u"cellmax"_s,
                                 u"cellmin"_s,
                                 u"cellbits"_s,
                                 u"charbits"_s,
                                 u"charmax"_s,
                                 u"charmin"_s,
                                 u"ucharmax"_s,
                                 u"__Pawn"_s,
                                 u"debug"_s,
                                 u"__LINE__"_s,
                                 u"true"_s,
                                 u"false"_s,
                                 u"NULL_STRING"_s,
                                 u"_amxmodx_included"_s,
                                 u"_newmenus_included"_s,
                                 u"MMENU"_s,
                                 u"server_menu"_s,
                                 u"id"_s,
                                 u"i_Menu"_s,
                                 u"FLAG_KICK"_s,
                                 u"PLUGIN_HANDLED"_s,
                                 u"Foo"_s};

// Well-formed and odd spellings side by side: prefixes with no digits after them (0x, 0b), a
// trailing underscore, an empty and a two-character literal. 2147483647 is the largest signed
// 32-bit value and 2147483648 one past it, so both sides of that limit come up.
const QStringList numbers = {
    u"0"_s,          u"1"_s,          u"2"_s,    u"3"_s,          u"7"_s,          u"32"_s,
    u"255"_s,        u"-1"_s,         u"0x1F"_s, u"0xFF"_s,       u"0b101"_s,      u"0b"_s,
    u"0x"_s,         u"1_024"_s,      u"1_"_s,   u"2147483647"_s, u"2147483648"_s, u"4294967295"_s,
    u"0x80000000"_s, u"0xFFFFFFFF"_s, u"1.5"_s,  u"0.0"_s,        u"1.0e3"_s,      u"1.0e-2"_s,
    u"1."_s,         u"'a'"_s,        u"'^n'"_s, u"'^x41;'"_s,    u"'^65'"_s,      u"'^''"_s,
    u"'^^'"_s,       u"' '"_s,        u"'\t'"_s, u"''"_s,         u"'ab'"_s};

// Shared by expression(), which puts one between two operands, and soup(), which drops them
// anywhere. The assignments are here too, so an operand that cannot be assigned to may stand on
// their left.
const QStringList binaryOperators = {u"+"_s,  u"-"_s,   u"*"_s,  u"/"_s, u"%"_s, u"<<"_s,
                                     u">>"_s, u">>>"_s, u"&"_s,  u"|"_s, u"^"_s, u"&&"_s,
                                     u"||"_s, u"=="_s,  u"!="_s, u"<"_s, u">"_s, u"<="_s,
                                     u">="_s, u"="_s,   u"+="_s, u"|="_s};

// The colon belongs to the entry: expression() sets the operand straight after it, and tagof()
// receives it as well.
const QStringList tags = {u"Float:"_s, u"bool:"_s, u"_:"_s, u"Foo:"_s, u"Menu:"_s};

// Raw literals, so the quotes, carets and backslashes reach the text exactly as they stand here;
// the outer quotes are part of each entry.
const QStringList strings = {uR"("abc")"_s,  uR"("")"_s,   uR"("c")"_s,     uR"("^n")"_s,
                             uR"("a^"b")"_s, uR"("^y")"_s, uR"(!"raw^")"_s, uR"("\")"_s};

// Brackets and comment marks are listed singly, so soup() may open one and never close it, or
// close one that was not opened.
const QStringList soupTokens = {
    u"("_s,   u")"_s,     u"["_s,   u"]"_s,  u"{"_s,      u"}"_s,     u","_s,       u":"_s,
    u"?"_s,   u";"_s,     u"#"_s,   u"\\"_s, u"-"_s,      u"~"_s,     u"!"_s,       u"++"_s,
    u"--"_s,  u"."_s,     u"..."_s, u"@"_s,  u"sizeof"_s, u"tagof"_s, u"defined"_s, u"charsmax"_s,
    u"new"_s, u"const"_s, u"/*"_s,  u"*/"_s, u"//"_s};

} // namespace

// All draws come from this one generator, so the texts depend on the seed, the order of names in
// the table and the order of calls. One more draw anywhere changes the texts that follow for the
// same seed.
RandomAccess::RandomAccess(const QString &includeTable, quint32 seed) : random(seed)
{
    // A line is a kind, a name and, for functions, further words. Lines of other kinds are passed
    // over, and so is a function line of fewer than four words, because call() subtracts three
    // from what is kept.
    for (QStringView line : QStringView(includeTable).tokenize(u'\n')) {
        const QStringList words = line.toString().split(u' ', Qt::SkipEmptyParts);
        if (words.size() < 2)
            continue;
        if (words[0] == u"macro")
            macros << words[1];
        else if (words[0] == u"value")
            values << words[1];
        else if (words[0] == u"array")
            arrays << words[1];
        else if (words[0] == u"function" && words.size() >= 4)
            functions << words.mid(1);
    }
    // pick() and below() need at least one entry: with an empty list below(0) would ask for a
    // number from 0 to -1, which the distribution does not allow.
    if (macros.isEmpty() || values.isEmpty() || arrays.isEmpty() || functions.isEmpty())
        qFatal("the include table holds no names");
}

QString RandomAccess::next()
{
    QString text = chance(15) ? soup() : expression(0);
    if (chance(5))
        text = blank() + text + blank();
    // This comma stands outside any bracket the text closes, so where the text is an argument,
    // what follows the comma becomes one argument more.
    if (chance(3))
        text += u", "_s + (chance(50) ? u"0"_s : expression(2));
    return text;
}

// The text is meant to sit between the plugin's own quotes, so a quote in it ends the string early
// and the rest is read as code. For example, words, then a quote, a bracket, a semicolon and a
// call give a finished statement with a second one after it.
QString RandomAccess::textAsCode()
{
    static const QStringList words{
        u"Кикнуть"_s,      u"amx_kick"_s, u"say hi"_s, u"Бан на 5 минут"_s,
        u"sv_restart 1"_s, u"menu"_s,     u"a b"_s,    u"x"_s};
    const QString text = pick(words);
    // What comes after the closing bracket. With a comment here, the rest of the plugin's line,
    // its own closing quote included, falls into the comment.
    const auto ending = [this] {
        switch (below(4)) {
        case 0:
            return u" //"_s + (chance(50) ? u" hi"_s : QString());
        case 1:
            return u";"_s;
        case 2:
            return u"; //"_s;
        default:
            return QString();
        }
    };
    switch (below(12)) {
    case 0:
        return text + u"\\\n"_s + (chance(50) ? u"   "_s : QString()) + pick(words);
    case 1:
        // Here spaces stand between the backslash and the line break, unlike the case above. The
        // optional third line has no backslash before it at all.
        return text + u" \\  \n"_s + pick(words) + (chance(30) ? u"\n"_s + pick(words) : QString());
    case 2:
        return text + u"\")"_s + ending();
    case 3:
        return text + u"\", "_s + expression(1) + blank() + u")"_s + ending();
    case 4:
        return text + u"\"); "_s + call(1) + ending();
    case 5:
        return text + u"\""_s + soup();
    case 6:
        return text + u"\" "_s + pick(words);
    case 7:
        return u"\""_s + text + u"\""_s;
    case 8:
        // The second string is left open, for the plugin's own quote to close.
        return text + u"\", \""_s + pick(words);
    case 9:
        return text + u"\""_s + blank() + u")"_s + blank() + ending();
    case 10:
        return text + u"\\\n\")"_s + ending();
    default:
        // Closes the string, puts an expression outside it and opens another, which the plugin's
        // own quote ends.
        return text + u"\""_s + expression(1) + u"\""_s;
    }
}

QString RandomAccess::blank()
{
    // Six odd separators have 1 chance in 40 each; the other 34 in 40 split evenly between a space
    // and nothing, so callers cannot count on two tokens being kept apart.
    switch (below(40)) {
    case 0:
        return u"\n"_s;
    case 1:
        return u"\t"_s;
    case 2:
        return u"/**/"_s;
    case 3:
        return u"\\\n"_s;
    case 4:
        return u"/* a */ "_s;
    case 5:
        return u"\u00A0"_s;
    default:
        return below(2) ? u" "_s : QString();
    }
}

QString RandomAccess::number()
{
    // Gives -50 to 99949, so a minus sign turns up now and then.
    if (chance(20))
        return QString::number(below(100'000) - 50);
    return pick(numbers);
}

QString RandomAccess::name()
{
    if (chance(60))
        return pick(commonNames);
    // The kind is drawn before the name, so a long list does not crowd out a short one.
    switch (below(3)) {
    case 0:
        return pick(macros);
    case 1:
        return pick(values);
    default:
        return pick(arrays);
    }
}

QString RandomAccess::atom()
{
    switch (below(20)) {
    case 0:
    case 1:
        return pick(strings);
    case 2:
        return u"sizeof "_s + (chance(50) ? u"id"_s : u"(NULL_STRING)"_s);
    case 3:
        return u"charsmax("_s + (chance(50) ? pick(arrays) : name()) + u')';
    case 4:
        return u"tagof("_s + (chance(50) ? name() : pick(tags)) + u')';
    case 5:
        return u"defined "_s + name();
    case 6:
    case 7:
        // A number with a name glued on, which the preprocessor reads its own way.
        return number() + name();
    default:
        return chance(45) ? number() : name();
    }
}

// Arguments are built one level deeper than the call, which is what ends the recursion between
// this and expression().
QString RandomAccess::call(int depth)
{
    const auto argument = [&]() -> QString {
        switch (below(12)) {
        case 0:
            return u"_"_s;
        case 1:
            return pick(strings);
        case 2:
            return u"{1, 2}"_s;
        case 3:
            return pick(arrays);
        case 4:
            return u"id"_s;
        default:
            return expression(depth + 1);
        }
    };
    QString function;
    qsizetype parameters = 0;
    switch (below(8)) {
    case 0:
        return u"read_flags("_s + pick(strings) + u')';
    case 1:
        return u"get_user_flags(id)"_s;
    case 2:
        function = u"min"_s, parameters = 2;
        break;
    case 3:
        function = u"clamp"_s, parameters = 3;
        break;
    default: {
        const QStringList &declared = functions[below(int(functions.size()))];
        function = declared[0];
        // The entry holds the function's name and two more words before its parameters, so an
        // entry of five words has two.
        parameters = declared.size() - 3;
    }
    }
    // One argument too few, the right number or one too many, equally likely: clamp gets 2, 3 or
    // 4. The floor of 0 is for functions without parameters.
    parameters = qMax<qsizetype>(0, parameters + below(3) - 1);
    QStringList arguments;
    for (qsizetype k = 0; k < parameters; ++k)
        arguments << argument();
    return function + u'(' + arguments.join(u", "_s) + u')';
}

QString RandomAccess::expression(int depth)
{
    // Bounds the nesting: level 0 never stops here, level 1 does in 15 % of cases, level 2 in 30
    // %, and level 3 is always an atom. A recursive call must pass a greater depth, or the text
    // may grow without limit.
    if (depth > 2 || chance(depth * 15))
        return atom();
    // The number of labels on a branch is its weight out of 40: the nine for a binary operator
    // make 22.5 %. A new label takes its share from the default.
    switch (below(40)) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        return atom();
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
        return expression(depth + 1) + blank() + pick(binaryOperators) + blank() +
               expression(depth + 1);
    case 19:
    case 20:
    case 21:
        // A minus before an operand that starts with one reads differently with and without the
        // space: "--1" against "- -1".
        return QStringList{u"-"_s, u"~"_s, u"!"_s, u"- "_s}[below(4)] + expression(depth + 1);
    case 22:
        return chance(50) ? u"++id"_s : u"id--"_s;
    case 23:
    case 24:
        return u'(' + blank() + expression(depth + 1) + blank() + u')';
    case 25:
    case 26:
        return expression(depth + 1) + u" ? "_s + expression(depth + 1) + u" : "_s +
               expression(depth + 1);
    case 27:
    case 28:
        return pick(tags) + (chance(60) ? atom() : u'(' + expression(depth + 1) + u')');
    case 29:
    case 30:
    case 31:
        return call(depth);
    case 32:
        // The brackets keep this comma an operator; without them it would separate arguments.
        return u'(' + expression(depth + 1) + u", "_s + expression(depth + 1) + u')';
    case 33:
    case 34:
        return (chance(50) ? pick(arrays) : u"NULL_STRING"_s) + u'[' + expression(depth + 1) + u']';
    case 35:
        // Half the time a backslash ends the comment, right before the line break, which puts in
        // question whether the second operand still belongs to the comment.
        return expression(depth + 1) + u" // c"_s + (chance(50) ? u"\\"_s : QString()) + u'\n' +
               expression(depth + 1);
    case 36:
        return expression(depth + 1) + u"\\\n"_s + expression(depth + 1);
    case 37:
        // No operator between the two, and blank() may be empty: 1 and 7 then become 17, while 1
        // and -1 become a subtraction.
        return expression(depth + 1) + blank() + expression(depth + 1);
    default:
        return atom();
    }
}

QString RandomAccess::soup()
{
    QString text;
    const int count = 1 + below(6);
    for (int k = 0; k < count; ++k) {
        // About 71 % of the gaps end up empty, since blank() may return nothing too. Neighbours
        // then fuse into other tokens, as two slashes into a comment.
        if (k > 0)
            text += chance(50) ? QString() : blank();
        switch (below(4)) {
        case 0:
            text += pick(soupTokens);
            break;
        case 1:
            text += number();
            break;
        case 2:
            text += pick(binaryOperators);
            break;
        default:
            text += name();
        }
    }
    return text;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "PawnAccessMessages.h"

#include <array>

namespace
{

// How most refusals end: what an access text is.
constexpr QStringView hint = u"права — выражение: 0 (для всех) или флаг вроде ADMIN_KICK; "
                             u"несколько флагов соединяются через |, например "
                             u"ADMIN_KICK|ADMIN_BAN";

// A kind's sentence as a pattern: %1 to %9 stand for the note's arguments. The view points at
// string literals, which live as long as the program, so a Wording can be returned and copied
// without owning any text. A hinted text must end in "; ", because the hint is glued straight onto
// it.
struct Wording {
    QStringView text;
    // The text goes on with the hint.
    bool hinted = false;
};

// Looks up the pattern only; noteText fills it and adds the endings. The placeholder numbers are
// tied to the order in which the reader's stages list the arguments, so moving a number here means
// changing the place that raises the kind as well.
Wording wording(AccessMessage kind)
{
    using M = AccessMessage;
    // There is no default label, so a compiler that checks switches over enums can point out a
    // kind that has no case.
    switch (kind) {
    case M::None:
        // Empty and not hinted, so the note for None comes out as an empty string.
        return {};
    case M::ControlCharacter:
        return {u"в правах управляющий символ; ", true};
    case M::EmptyLineAfterBackslash:
        return {u"строка после \\ в конце строки пуста, и компилятор сочтёт строку слишком "
                u"длинной (error 075); уберите \\ или пустую строку"};
    case M::LineCommentHidesBracket:
        return {u"комментарий // скроет закрывающую скобку menu_additem; уберите его"};
    case M::LineCommentEndsInBackslash:
        return {u"комментарий // кончается на \\, а продолжать строку в таком комментарии "
                u"компилятор не даёт (error 049); уберите \\ или комментарий"};
    case M::BlockCommentOpen:
        return {u"комментарий /* не закрыт: он скроет весь остаток плагина; уберите его"};
    case M::NoAccess:
        return {u"права не указаны; ", true};
    case M::OnlyComment:
        return {u"в правах только комментарий; ", true};
    case M::AddStripDefault:
        return {u"«Права» — надпись по умолчанию, а не права; ", true};
    case M::NotExpression:
        // The parser passes the whole text as typed, not the token it stopped at, so the message
        // quotes everything the user wrote.
        return {u"«%1» — не выражение; ", true};
    case M::ExtraComma:
        return {u"лишняя запятая: после прав menu_additem принимает только функцию обратного "
                u"вызова"};
    case M::NegativeMacroAfterMinus:
        return {u"%1 — это отрицательное число, и минус перед ним даёт --, которое компилятор "
                u"не примет; поставьте между ними пробел"};
    case M::NoBreakSpace:
        return {u"неразрывный пробел %1 — компилятор его не примет; пробелы в правах — только "
                u"обычные"};
    case M::NarrowNoBreakSpace:
        return {u"узкий неразрывный пробел %1 — компилятор его не примет; пробелы в правах — "
                u"только обычные"};
    case M::WideSpace:
        return {u"широкий пробел %1 — компилятор его не примет; пробелы в правах — только "
                u"обычные"};
    case M::ZeroWidthSpace:
        return {u"пробел нулевой ширины %1 — компилятор его не примет; пробелы в правах — "
                u"только обычные"};
    case M::InvisibleCharacter:
        return {u"невидимый символ %1 — компилятор его не примет; пробелы в правах — только "
                u"обычные"};
    case M::OtherSpace:
        return {u"пробел %1 — компилятор его не примет; пробелы в правах — только обычные"};
    case M::CommentKeptAfterCaretName:
        return {u"название пункта кончается на ^, поэтому компилятор не уберёт комментарий из "
                u"прав и прочтёт его как код; уберите комментарий"};
    case M::CommentKeptAfterCaretQuote:
        return {u"после ^ перед кавычкой компилятор считает строку незакрытой, не уберёт "
                u"комментарий из прав и прочтёт его как код; уберите комментарий"};
    case M::MacroBreaksNumber:
        return {u"в число вплотную входит макрос %1: компилятор подставит его текст прямо в "
                u"число, и получится не число; между числом и именем нужен знак, например |"};
    case M::UnknownStringEscape:
        return {u"«^%1» в строке — не знак: компилятор такого не примет; сам знак ^ пишут "
                u"как ^^"};
    case M::StringNotAccess:
        // The argument still has its quotes, so the pattern adds none: for "cd" the advice reads
        // read_flags("cd"). UnknownNameLikeLetters gets a bare name and has to write the quotes
        // itself.
        return {u"строка в кавычках — не права; флаги буквами пишут так: read_flags(%1)"};
    case M::ArrayNotNumber:
        return {u"массив или строка — не число; ", true};
    case M::AssignmentNotAccess:
        return {u"присваивание в правах не годится; ", true};
    case M::FloatRemainder:
        // The % in brackets stays as it is: filled replaces a % only when a digit from 1 to 9
        // follows it.
        return {u"остатка от деления (%) для дробных чисел (Float) в AMX Mod X нет, компилятор "
                u"такое не примет"};
    case M::DivisionByZero:
        return {u"деление на ноль в правах"};
    case M::SmallestByMinusOne:
        return {u"деление наименьшего числа на -1 в правах: компилятор на нём аварийно "
                u"завершится"};
    case M::IncrementWithoutVariable:
        return {u"++ и -- меняют переменную, а здесь её нет: компилятор это не примет, а на "
                u"иных таких текстах, как (~++0==CS_AUTOBUYCLASS_GRENADE), не закончит работу "
                u"вовсе; ",
                true};
    case M::IndexOutside:
        // For index 40 in an array of 33 cells the arguments are 40, 33 and 32, so the message
        // ends with the range 0 to 32.
        return {u"индекс %1 вне массива из %2 ячеек: номера от 0 до %3 (error 032)"};
    case M::DefaultOutsideArgument:
        return {u"«_» значит «значение по умолчанию» и стоит только целым аргументом; ", true};
    case M::FunctionWithoutBrackets:
        // One argument fills both places, since each %1 is looked up separately.
        return {u"%1 — функция: её вызывают со скобками, например %1(…)"};
    case M::UnknownNameLikeFlag:
        // The second argument is the flag the parser found likely for the name; when it finds
        // none, it raises UnknownNameLikeLetters or UnknownName instead.
        return {u"неизвестное имя %1. %2?"};
    case M::UnknownNameLikeLetters:
        return {u"неизвестное имя %1. read_flags(\"%1\")?"};
    case M::UnknownName:
        return {u"неизвестное имя %1; ", true};
    case M::EnumFieldHasNone:
        // %2 is the word sizeof or tagof, depending on which of them was applied to the constant.
        return {u"%1 — константа именованного перечисления, а для %2 её нет (undefined symbol)"};
    case M::NameExpected:
        // %1 is sizeof, tagof or defined. A charsmax without a usable name is reported as sizeof,
        // because charsmax is defined through it.
        return {u"после %1 нужно имя переменной"};
    case M::SizeofOfFunction:
        return {u"sizeof не бывает у функции (%1)"};
    case M::SizeofOfConstant:
        return {u"sizeof не бывает у константы (%1)"};
    case M::ReservedWordAfterDefined:
        return {u"%1 — слово языка, а не имя: после defined нужно имя"};
    case M::DefaultForRest:
        return {u"«_» не заменит аргумент %1 функции %2: лишние аргументы значений по "
                u"умолчанию не имеют"};
    case M::NoDefault:
        return {u"у аргумента %1 функции %2 нет значения по умолчанию, «_» его не заменит"};
    case M::ReferenceNeedsVariable:
        return {u"аргумент %1 функции %2 — переменная (id или i_Menu): функция записывает в неё"};
    case M::ArrayOfArrays:
        return {u"аргумент %1 функции %2 — массив массивов, а в правах такого не сделать "
                u"(error 048)"};
    case M::ElementNotWritable:
        return {u"аргумент %1 функции %2 — массив, куда функция пишет, а элемент массива только "
                u"для чтения"};
    case M::ElementNotSizedArray:
        return {u"аргумент %1 функции %2 — массив размера %3, а элемент массива не массив "
                u"такого размера"};
    case M::ConstArrayNotWritable:
        return {u"аргумент %1 функции %2 — массив, куда функция пишет, а этот массив только для "
                u"чтения"};
    case M::ReadFlagsTakesString:
        return {u"read_flags принимает одну строку с буквами флагов, например read_flags(\"cd\")"};
    case M::ArgumentIsString:
        return {u"аргумент %1 функции %2 — строка в кавычках"};
    case M::ArrayLiteralNotConstant:
        return {u"в массиве {…} — только числа и константы, которые компилятор знает сам (?: он "
                u"считает, лишь когда плагин работает); ",
                true};
    case M::ArrayLiteralNotAccess:
        return {u"права — число, а {…} — массив; ", true};
    case M::ArrayLiteralForValue:
        return {u"аргумент %1 функции %2 — одно значение, а {…} — массив"};
    case M::ArrayLiteralForArrayOfArrays:
        return {u"аргумент %1 функции %2 — массив массивов, а {…} — просто массив (error 048)"};
    case M::ArrayLiteralCount:
        // The count of values comes first here, before the argument's number and the function,
        // unlike in the neighbouring messages. For {1, 2} given as argument 3 of a function that
        // wants 4 cells, the arguments are 2, 3, the function's name and 4.
        return {u"в массиве {…} значений %1, а аргумент %2 функции %3 — массив размера %4: "
                u"компилятор требует ровно столько"};
    case M::ArrayCellsDiffer:
        return {u"аргумент %1 функции %2 — массив ровно из %3 ячеек, а у этого %4"};
    case M::StringLongerThanArray:
        // The needed size counts the end mark: a string of four plain characters given to an array
        // of 4 cells fills %3 with 4 and %4 with 5.
        return {u"строка в аргументе %1 функции %2 длиннее массива: размер массива %3, а строке "
                u"с концом нужно %4"};
    case M::ArgumentCount:
        // %2 is the parameter list joined with commas, where a parameter that may be left out is
        // shown with =… after its name.
        return {u"число аргументов не то: %1(%2)"};
    case M::UnknownFunction:
        return {u"неизвестная функция %1; ", true};
    case M::ForwardCalled:
        return {u"%1 — событие, которое плагин сам не задаёт: вызвать его компилятор не даст"};
    case M::NoSuchArgument:
        // The function comes first and the argument's name second; ArgumentTwice takes the same
        // two the other way round.
        return {u"у функции %1 нет аргумента %2"};
    case M::ArgumentTwice:
        return {u"аргумент %1 функции %2 задан дважды"};
    case M::PositionalAfterNamed:
        return {u"аргументы по порядку идут до аргументов с именем"};
    case M::LineCommentAfterOwnBracket:
        // From here to LongExpression and PluginFunction the kinds are unsure ones. Their texts
        // end without punctuation, because noteText continues them with a colon and the remark
        // that only the compiler can tell.
        return {u"скобка в правах закрывает menu_additem, а комментарий // прячет скобку плагина"};
    case M::ClosesMenuAdditem:
        return {u"скобка в правах закрывает menu_additem, и дальше идёт свой код"};
    case M::MacroInNumber:
        return {u"в число вплотную входит макрос %1, и компилятор подставит его текст прямо в "
                u"число"};
    case M::MacroMinusUnknown:
        return {u"минус макроса %1 вычитает его число из того, что перед ним"};
    case M::DivisionByUnknownConstant:
        return {u"в правах деление на константу, значение которой знает только компилятор"};
    case M::UnknownConstantByMinusOne:
        return {u"в правах константа, значение которой знает только компилятор, делится на -1: "
                u"на наименьшем числе он аварийно завершается"};
    case M::TooDeep:
        // %1 is the parser's own depth limit, passed in as an argument, so changing that limit
        // needs no change here.
        return {u"в правах больше %1 вложенных скобок, знаков, присваиваний и условий «?:»"};
    case M::ArrayElement:
        return {u"в правах элемент массива"};
    case M::IndexUnknownConstant:
        return {u"в правах индекс массива — константа, значение которой знает только компилятор"};
    case M::ElementSize:
        return {u"в правах размер элемента массива"};
    case M::MadeArrayWritten:
        return {u"в правах массив из функции там, куда функция пишет"};
    case M::ArrayLiteralOwnSize:
        return {u"в правах массив {…} для аргумента %1 функции %2, у которого свой размер"};
    case M::ArrayOwnSize:
        return {u"в правах массив для аргумента %1 функции %2, у которого свой размер"};
    case M::LongExpression:
        return {u"в правах длинное выражение, которое считается, когда игрок открывает меню; на "
                u"таком компилятору может не хватить места (table overflow)"};
    case M::PluginFunction:
        return {u"в коде вызов функции самого плагина"};
    case M::FifthArgument:
        return {u"после запятой — пятый аргумент menu_additem, функция обратного вызова пункта; "
                u"права — только то, что до запятой"};
    case M::NotAccessFlag:
        // %1 is either a single name that is no access flag or, when the value is a plain
        // variable, the whole text with the blanks around it cut off.
        return {u"%1 — не флаг доступа; флаги — ADMIN_KICK, ADMIN_BAN и другие имена на ADMIN_"};
    case M::TagMismatch:
        return {u"значение с тегом: компилятор предупредит о несовпадении тега (tag mismatch); "
                u"права — целое число"};
    case M::AssignmentChangesVariable:
        return {u"присваивание в правах меняет переменную функции меню: права — то, что выйдет "
                u"после него"};
    }
    // Reached only by a value that matches no case; it gives an empty text.
    return {};
}

// %1 … %9 replaced in one pass, so that an argument holding a % sign stays as it is.
QString filled(QStringView text, const QStringList &arguments)
{
    // The extra 32 characters are only a guess at how much the arguments add; a longer result
    // makes the string grow by itself.
    QString out;
    out.reserve(text.size() + 32);
    for (qsizetype at = 0; at < text.size(); ++at) {
        // The length is checked before the next character is read, so a % at the very end is
        // copied as it stands. Only one digit is looked at: %10 would be read as %1 followed by a
        // 0.
        if (text[at] == u'%' && at + 1 < text.size() && text[at + 1] >= u'1' &&
            text[at + 1] <= u'9') {
            // Placeholders count from 1 and the list from 0, so %1 gives index 0 and %9 gives
            // index 8.
            const qsizetype index = text[at + 1].unicode() - u'1';
            // A placeholder with no argument falls through and is copied unchanged, its digit
            // following on the next turn of the loop.
            if (index < arguments.size()) {
                out += arguments[index];
                // Steps over the %, and the loop's own step then passes the digit. The inserted
                // argument is in the output already and is not scanned again.
                ++at;
                continue;
            }
        }
        out += text[at];
    }
    return out;
}

// The verdict comes from the kind's position in the enum, so a new kind must be declared inside
// the group it belongs to.
AccessVerdict verdictOf(AccessMessage kind)
{
    // The last group is tested first: the warnings also lie above the start of the unsure group,
    // and with the two tests swapped they would come out as Unsure. None is named separately
    // because, as the lowest value, it would otherwise count as Refused.
    if (kind == AccessMessage::None || kind >= AccessMessage::FifthArgument)
        return AccessVerdict::Compiles;
    // TooDeep, for example, is declared after LineCommentAfterOwnBracket and before FifthArgument,
    // so it gets past the first test and ends here.
    if (kind >= AccessMessage::LineCommentAfterOwnBracket)
        return AccessVerdict::Unsure;
    return AccessVerdict::Refused;
}

// Builds the text in a fixed order: the filled pattern, then the hint, then the unsure ending. The
// hinted kinds are all refusals, so a text gets at most one of the two endings.
QString noteText(const AccessNote &note)
{
    const Wording words = wording(note.kind);
    QString text = filled(words.text, note.arguments);
    if (words.hinted)
        text += hint;
    if (verdictOf(note.kind) == AccessVerdict::Unsure)
        text += u": примет ли это компилятор, проверит только он сам";
    return text;
}

} // namespace

// Looks at the kind alone, never at the arguments. The parser turns a caught AccessStop into its
// answer with this.
AccessVerdict AccessMessageVerdict(AccessMessage kind)
{
    return verdictOf(kind);
}

QString AccessNoteText(const AccessNote &note)
{
    // A note that names nothing is the same text every time, and the checks give it to every
    // row it stands for (the add strip's default on each new row): made once, then shared.
    static constexpr int Kinds = int(AccessMessage::AssignmentChangesVariable) + 1;
    // The lambda runs once, on the first call, and C++ makes other threads wait until the table is
    // ready. The kinds have no explicit values, so they run from 0 and serve directly as indexes;
    // a kind declared after the one that sets the size would index past the end.
    static const std::array<QString, Kinds> plain = [] {
        std::array<QString, Kinds> texts;
        // Kinds with placeholders get an entry too, with %1 and the rest left in the text. That is
        // what noteText gives for such a note without arguments, so the shortcut below does not
        // change the result.
        for (int kind = 0; kind < Kinds; ++kind)
            texts[kind] = noteText({AccessMessage(kind), {}});
        return texts;
    }();
    // Returning a table entry copies no characters, since QString shares its data until one of the
    // copies is changed.
    if (note.arguments.isEmpty())
        return plain[int(note.kind)];
    return noteText(note);
}

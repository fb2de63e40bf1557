// SPDX-License-Identifier: GPL-3.0-or-later
#include "PawnAccessParser.h"

#include "AccessContext.h"
#include "AccessNames.h"
#include "IncludeNames.h"
#include "PawnAccess.h"
#include "PawnAccessLexer.h"
#include "PawnAccessText.h"
#include "PawnFolding.h"
#include "PawnLiteral.h"

#include <QStringList>
#include <QVarLengthArray>

using namespace Qt::StringLiterals;

namespace
{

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

// menu_additem's last two parameters: the access and the item's callback.
const IncludeParameter accessParameter{u"paccess", IncludeParameter::Value, true};
const IncludeParameter callbackParameter{u"callback", IncludeParameter::Value, true};

// Pawn's binary operators by how tightly they bind, loosest first: || && (== !=)
// (< <= > >=) | ^ & (<< >> >>>) (+ -) (* / %). Unlike C, the bitwise operators bind tighter
// than the comparisons. -1: no binary operator.
int precedence(TokenKind kind, QStringView op, MacroMark macro = MacroMark::None)
{
    // After an operand, a macro whose text is a minus and a number: id MENU_EXIT is id -3.
    if (kind == TokenKind::Name)
        return macro == MacroMark::Negative ? 8 : -1;
    if (kind != TokenKind::Operator)
        return -1;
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

int precedence(QStringView op)
{
    return precedence(TokenKind::Operator, op);
}

bool compares(QStringView op)
{
    const int level = precedence(op);
    return level == 2 || level == 3;
}

// A recursive descent over Pawn's operator levels, from the assignment down to a primary. The
// first refusal stops everything, and so does the first thing the reading cannot follow: either
// is an AccessStop, caught in run(). Values wrap at 32 bits like the compiler's cells.
class AccessParser
{
public:
    AccessParser(QStringView code, QStringView typed, bool startsInString,
                 const CodeScope *scope = nullptr, bool firstPass = false)
        : lexer(code, typed, startsInString), typed(typed), scope(scope), firstPass(firstPass)
    {
    }

    // The rest of a call of `function` whose first `given` arguments are read, and nothing
    // after its bracket.
    AccessVerdict runRestOfCall(const IncludeFunction &function, int given, bool declaration)
    {
        try {
            next();
            arguments(function, function.name, given, true);
            switch (token.kind) {
            case TokenKind::End:
                break;
            case TokenKind::Comma:
                // In a declaration another variable follows; in a statement the comma
                // operator's next expression, which is read only for what the compiler refuses.
                if (declaration)
                    return AccessVerdict::Unsure;
                next();
                assignment();
                if (token.kind != TokenKind::End)
                    stopNotExpression(typed);
                return AccessVerdict::Unsure;
            case TokenKind::Name:
            case TokenKind::Number:
            case TokenKind::Float:
            case TokenKind::Character:
            case TokenKind::String:
            case TokenKind::Tag:
            case TokenKind::Open:
            case TokenKind::Close:
            case TokenKind::CloseSquare:
            case TokenKind::CloseBrace:
                // A value or a bracket right after the call: the compiler expects a ; there.
                stopNotExpression(typed);
            case TokenKind::Operator:
                // An operator goes on with the call's value, and what follows it is read only
                // for what the compiler refuses.
                next();
                assignment();
                if (token.kind != TokenKind::End)
                    stopNotExpression(typed);
                return AccessVerdict::Unsure;
            default:
                return AccessVerdict::Unsure;
            }
        } catch (const AccessStop &stop) {
            return AccessMessageVerdict(stop.note.kind);
        }
        return AccessVerdict::Compiles;
    }

    // One statement that is an expression, and nothing after it.
    AccessVerdict runStatement()
    {
        try {
            next();
            // The function may end here, with its value or without.
            if (token.kind == TokenKind::Name && token.text == u"return") {
                next();
                if (token.kind == TokenKind::End)
                    return AccessVerdict::Compiles;
            } else if (token.kind == TokenKind::Name && IsPawnReservedWord(token.text) &&
                       SpecialName(token.text) == Special::None) {
                return AccessVerdict::Unsure;
            }
            assignment();
            if (token.kind != TokenKind::End)
                stopNotExpression(typed);
        } catch (const AccessStop &stop) {
            return AccessMessageVerdict(stop.note.kind);
        }
        return AccessVerdict::Compiles;
    }

    AccessReading run()
    {
        AccessReading reading;
        try {
            reading.note = readAccess(reading.value);
        } catch (const AccessStop &stop) {
            reading.note = stop.note;
            reading.value.reset();
        }
        return reading;
    }

private:
    // One level deeper into the text, for as long as the object lives; past MaxDepth the text
    // is unsure. The compiler takes as many brackets as a line holds; a text that goes deeper
    // (over several lines) is past what this reading follows, and must not exhaust the stack.
    class Deeper
    {
    public:
        explicit Deeper(AccessParser &parser) : parser(parser)
        {
            if (++parser.depth > MaxDepth)
                stopReading(AccessMessage::TooDeep, {QString::number(MaxDepth)});
        }
        ~Deeper() { --parser.depth; }
        Q_DISABLE_COPY_MOVE(Deeper)

    private:
        AccessParser &parser;
    };

    AccessNote readAccess(std::optional<qint32> &value)
    {
        next();
        if (token.kind == TokenKind::End)
            stopReading(blank() ? AccessMessage::NoAccess : AccessMessage::OnlyComment);
        const Operand access = argument(accessParameter, u"menu_additem", 4);
        if (token.kind == TokenKind::Comma) {
            next();
            argument(callbackParameter, u"menu_additem", 5);
            warn(AccessMessage::FifthArgument);
            if (token.kind == TokenKind::Comma)
                stopReading(AccessMessage::ExtraComma);
        }
        if (token.kind == TokenKind::Close) {
            // The template's bracket follows the text: a bracket of the text's own closes
            // menu_additem, and what comes after is code of its own, or nothing, which leaves
            // the template's bracket over.
            if (lexer.restIsBlank())
                stopNotExpression(typed);
            stopReading(AccessMessage::ClosesMenuAdditem);
        }
        if (token.kind != TokenKind::End)
            stopNotExpression(typed);
        if (codeUnits > MaxCodeUnits)
            stopReading(AccessMessage::LongExpression);
        if (access.variable)
            warn(AccessMessage::NotAccessFlag, {typed.trimmed().toString()});
        if (access.tagged)
            warn(AccessMessage::TagMismatch);
        if (access.known)
            value = access.value;
        return warning;
    }

    // The first warning stands.
    void warn(AccessMessage kind, QStringList arguments = {})
    {
        if (warning.kind == AccessMessage::None)
            warning = AccessNote{kind, std::move(arguments)};
    }

    bool blank() const
    {
        for (QChar c : typed)
            if (c.unicode() > u' ')
                return false;
        return true;
    }

    void next() { token = lexer.next(tags); }

    bool isOperator(QStringView op) const
    {
        return token.kind == TokenKind::Operator && token.text == op;
    }

    bool isAssignment() const
    {
        if (token.kind != TokenKind::Operator || !token.text.endsWith(u'='))
            return false;
        const QStringView op = token.text;
        return op == u"=" || !(op == u"==" || op == u"!=" || op == u"<=" || op == u">=");
    }

    // An array where a value belongs is refused; a string gets the hint about letters.
    Operand value(const Operand &operand) const
    {
        if (operand.array) {
            if (!lastString.isEmpty())
                stopReading(AccessMessage::StringNotAccess, {lastString.toString()});
            stopReading(AccessMessage::ArrayNotNumber);
        }
        return operand;
    }

    // Pawn's lowest level: = and the operators with = after them, only on a variable.
    Operand assignment()
    {
        const Operand target = conditional();
        if (!isAssignment())
            return target;
        const QStringView op = token.text;
        if (!target.variable)
            stopReading(AccessMessage::AssignmentNotAccess);
        next();
        // id=id=…: each one further down, and counted as a bracket is.
        const Deeper deeper(*this);
        const Operand assigned = value(assignment());
        if (op == u"%=" && assigned.isFloat)
            stopReading(AccessMessage::FloatRemainder);
        warn(AccessMessage::AssignmentChangesVariable);
        codeUnits += 2;
        return unknownOperand(assigned.tagged);
    }

    Operand conditional()
    {
        const Operand condition = binary(0);
        // An array's address is a truth value to ?:, && and ||.
        if (!isOperator(u"?"))
            return condition;
        // Between ? and : a name before a colon is no tag: the colon ends the branch.
        const TagMode outerTags = tags;
        tags = TagMode::NoTags;
        next();
        // 1?1:1?…: each branch one further down, counted as a bracket is.
        const Deeper deeper(*this);
        const Operand yes = value(conditional());
        tags = outerTags;
        if (!isOperator(u":"))
            stopNotExpression(typed);
        next();
        const Operand no = value(conditional());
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

    // The number of a macro whose minus is read as a binary operator: the token becomes it.
    Q_NEVER_INLINE void macroMinusNumber()
    {
        const AccessName *known = FindAccessName(token.text);
        if (!known || !known->value)
            stopReading(AccessMessage::MacroMinusUnknown, {token.text.toString()});
        token = AccessToken{TokenKind::Number, token.text, qint32(0u - quint32(*known->value))};
    }

    // Precedence climbing: operators of at least `lowest` bind here, tighter ones deeper down.
    Operand binary(int lowest)
    {
        Operand left = unary();
        // Pawn chains comparisons: a < b < c means a < b && b < c.
        Operand compared;
        bool chained = false;
        for (int level; (level = precedence(token.kind, token.text, token.macro)) >= lowest;) {
            const bool macroMinus = token.kind == TokenKind::Name;
            const QStringView op = macroMinus ? u"-" : token.text;
            const bool logical = level <= 1;
            if (!logical)
                value(left);
            if (macroMinus)
                macroMinusNumber();
            else
                next();
            const Operand right = binary(level + 1);
            if (!logical)
                value(right);
            if (logical && (left.array || right.array)) {
                ++codeUnits;
                left = unknownOperand();
            } else if (level == 3 && chained) {
                left = combine(u"&&", left, combine(op, compared, right));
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
            if (right.known && right.value == 0)
                stopReading(AccessMessage::DivisionByZero);
            if (!right.known)
                stopReading(AccessMessage::DivisionByUnknownConstant);
            if (!left.known && right.value == -1)
                stopReading(AccessMessage::UnknownConstantByMinusOne);
        }
        if ((left.isFloat || right.isFloat) && (left.otherTag || right.otherTag)) {
            // float.inc has no operator for Float with another tag: the plain one runs, and its
            // result has the left operand's tag (a comparison's, bool).
            ++codeUnits;
            // Between constants the compiler works it out: a constant of bits only it adds up.
            Operand result = left.constant && right.constant ? constantOperand(left.tagged)
                                                             : unknownOperand(left.tagged);
            result.isFloat = left.isFloat && !compares(op);
            result.otherTag = left.otherTag || compares(op);
            return result;
        }
        if (left.isFloat || right.isFloat) {
            // float.inc defines + - * / and the comparisons for Float, and forbids %.
            if (op == u"%")
                stopReading(AccessMessage::FloatRemainder);
            if (op == u"+" || op == u"-" || op == u"*" || op == u"/")
                return floatOperand();
            if (compares(op)) {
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
            stopReading(folded.refusal == CellFold::DivisionByZero
                            ? AccessMessage::DivisionByZero
                            : AccessMessage::SmallestByMinusOne);
        }
        Operand combined = knownOperand(folded.value);
        combined.constant = constant;
        if (compares(op))
            combined.otherTag = true; // bool:
        return combined;
    }

    Operand unary()
    {
        // Each unary operator and bracket goes one level deeper.
        const Deeper deeper(*this);
        if (token.kind == TokenKind::Operator &&
            (token.text == u"-" || token.text == u"~" || token.text == u"!")) {
            const char16_t op = token.text[0].unicode();
            next();
            return unaryOperator(op, unary());
        }
        if (isOperator(u"++") || isOperator(u"--")) {
            next();
            const Operand operand = unary();
            if (!operand.variable)
                refuseIncrement();
            codeUnits += 2;
            return unknownOperand();
        }
        if (token.kind == TokenKind::Tag) {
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

    // - ~ ! on what follows them.
    Operand unaryOperator(char16_t op, Operand operand)
    {
        if ((operand.array || operand.element) && !(operand.isFloat && op != u'~')) {
            // On an array or an element these leave it as it was, which only a truth value or
            // an array parameter takes; float.inc's operator- and operator! take a Float: array
            // as if it were one Float. The array's size is no longer sure.
            ++codeUnits;
            operand.cells = -1;
            return operand;
        }
        Operand result;
        if (operand.isFloat && op != u'!' && operand.constant) {
            // The compiler works these out on a constant: float.inc's minus flips the sign bit,
            // ~ is the plain one on the bits.
            result = operand;
            if (operand.known)
                result.value = FoldFloatUnary(op, operand.value);
            return result;
        } else if (operand.isFloat) {
            result = op == u'!' ? unknownOperand() : floatOperand();
        } else if (!operand.known || operand.tagged) {
            result =
                operand.constant ? constantOperand(operand.tagged) : unknownOperand(operand.tagged);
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

    [[noreturn]] Q_NEVER_INLINE void refuseIncrement() const
    {
        stopReading(AccessMessage::IncrementWithoutVariable);
    }

    Operand postfix()
    {
        Operand operand = primary();
        for (;;) {
            if (isOperator(u"++") || isOperator(u"--")) {
                if (!operand.variable)
                    refuseIncrement();
                next();
                codeUnits += 2;
                operand = unknownOperand();
            } else if (token.kind == TokenKind::OpenSquare) {
                if (!operand.array)
                    stopNotExpression(typed);
                if (operand.cells < 0 || operand.madeArray)
                    stopReading(AccessMessage::ArrayElement);
                operand = element(operand);
            } else {
                return operand;
            }
        }
    }

    // ARRAY[INDEX] of a global array, `token` the [: a constant index must fall inside it.
    Q_NEVER_INLINE Operand element(const Operand &array)
    {
        next();
        if (token.kind == TokenKind::CloseSquare)
            stopNotExpression(typed);
        const Operand index = value(assignment());
        if (token.kind != TokenKind::CloseSquare)
            stopNotExpression(typed);
        if (index.constant && !index.known)
            stopReading(AccessMessage::IndexUnknownConstant);
        if (index.constant && quint32(index.value) >= quint32(array.cells))
            stopReading(AccessMessage::IndexOutside,
                        {QString::number(index.value), QString::number(array.cells),
                         QString::number(array.cells - 1)});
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
        const AccessToken current = token;
        switch (current.kind) {
        case TokenKind::Number:
        case TokenKind::Character:
            next();
            return knownOperand(current.value);
        case TokenKind::Float: {
            next();
            Operand rational = floatOperand();
            rational.value = current.value; // the cell holds the float's bits
            rational.known = rational.constant = true;
            return rational;
        }
        case TokenKind::String:
            lastString = current.text;
            next();
            return arrayOperand();
        case TokenKind::Open: {
            const TagMode outerTags = tags;
            tags = TagMode::Tags;
            next();
            Operand inner = assignment();
            // In brackets a comma is Pawn's operator: each part is worked out, the last one is
            // the value.
            while (token.kind == TokenKind::Comma) {
                next();
                inner = assignment();
            }
            tags = outerTags;
            if (token.kind != TokenKind::Close)
                stopNotExpression(typed);
            next();
            return inner;
        }
        case TokenKind::Name:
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
            if (token.kind == TokenKind::Open)
                return call(current.name);
            return name(current);
        default:
            stopNotExpression(typed);
        }
    }

    Q_NEVER_INLINE Operand name(const AccessToken &current)
    {
        const QStringView typed = current.text;
        if (scope) {
            if (scope->values.contains(typed)) {
                ++codeUnits;
                return variableOperand();
            }
            // What an array of the function's own holds, this reading does not follow.
            if (scope->arrays.contains(typed))
                stopReading(AccessMessage::ArrayElement);
            if (SpecialName(typed) == Special::Local)
                refuseUnknownName(typed);
        }
        switch (SpecialName(typed)) {
        case Special::Local:
            ++codeUnits;
            return variableOperand();
        case Special::TemplateMacro:
            return arrayOperand();
        case Special::Default:
            stopReading(AccessMessage::DefaultOutsideArgument);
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
        if (found && found->tagged && current.macro == MacroMark::Rational) {
            Operand rational = floatOperand();
            rational.constant = true;
            return rational;
        }
        if (!found) {
            if (FindFunction(typed))
                stopReading(AccessMessage::FunctionWithoutBrackets, {typed.toString()});
            refuseUnknownName(typed);
        }
        if (!found->accessFlag)
            warn(AccessMessage::NotAccessFlag, {typed.toString()});
        Operand named = found->value ? knownOperand(*found->value, found->tagged)
                                     : constantOperand(found->tagged);
        if (typed == u"true" || typed == u"false")
            named.otherTag = true; // bool:
        return named;
    }

    [[noreturn]] static void refuseUnknownName(QStringView typed)
    {
        const QString flag = LikelyAccessFlag(typed);
        if (!flag.isEmpty())
            stopReading(AccessMessage::UnknownNameLikeFlag, {typed.toString(), flag});
        const bool letters =
            std::all_of(typed.begin(), typed.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
        if (letters && typed.size() <= 26)
            stopReading(AccessMessage::UnknownNameLikeLetters, {typed.toString()});
        stopReading(AccessMessage::UnknownName, {typed.toString()});
    }

    // Brackets around the operand of sizeof, tagof and defined, as many as were opened.
    int openBrackets()
    {
        int brackets = 0;
        while (token.kind == TokenKind::Open) {
            ++brackets;
            next();
        }
        return brackets;
    }
    void closeBrackets(int brackets)
    {
        for (; brackets > 0; --brackets) {
            if (token.kind != TokenKind::Close)
                stopNotExpression(typed);
            next();
        }
    }

    [[noreturn]] static void refuseNoSymbol(QStringView op)
    {
        stopReading(AccessMessage::NameExpected, {op.toString()});
    }

    // sizeof NAME, and charsmax(NAME), which the include files define as (sizeof(NAME)-1).
    Q_NEVER_INLINE Operand sizeOf(bool charsmax)
    {
        const QStringView op = token.text;
        next();
        if (charsmax && token.kind != TokenKind::Open)
            refuseUnknownName(op);
        const int brackets = openBrackets();
        if (token.kind != TokenKind::Name)
            refuseNoSymbol(u"sizeof");
        const QStringView symbol = token.name;
        Operand size;
        if (symbol == u"_") {
            refuseNoSymbol(u"sizeof");
        } else if (IsLocalVariable(symbol)) {
            size = knownOperand(charsmax ? 0 : 1);
        } else if (IsIncludeArray(symbol)) {
            const qint32 cells = IncludeArrayCells(symbol);
            size = cells < 0 ? constantOperand() : knownOperand(charsmax ? cells - 1 : cells);
        } else if (token.replacedByText()) {
            refuseNoSymbol(u"sizeof");
        } else if (FindFunction(symbol)) {
            stopReading(AccessMessage::SizeofOfFunction, {symbol.toString()});
        } else if (IsEnumField(symbol)) {
            stopReading(AccessMessage::EnumFieldHasNone, {symbol.toString(), u"sizeof"_s});
        } else if (FindAccessName(symbol)) {
            stopReading(AccessMessage::SizeofOfConstant, {symbol.toString()});
        } else {
            refuseUnknownName(symbol);
        }
        const bool array = IsIncludeArray(symbol);
        next();
        if (token.kind == TokenKind::OpenSquare) {
            // NAME[] asks the size of the next dimension; the arrays here have one, and no
            // element has a size.
            next();
            if (array && token.kind == TokenKind::CloseSquare)
                stopReading(AccessMessage::ElementSize);
            stopNotExpression(typed);
        }
        closeBrackets(brackets);
        return size;
    }

    // tagof NAME or tagof TAG: — the tag's number.
    Q_NEVER_INLINE Operand tagOf()
    {
        next();
        const int brackets = openBrackets();
        // A constant, whose number only the compiler knows.
        if (token.kind == TokenKind::Name) {
            const QStringView symbol = token.name;
            // MMENU comes after server_menu in the plugin: tagof does not know it yet.
            if (token.replacedByText() || symbol == u"_")
                refuseNoSymbol(u"tagof");
            if (IsEnumField(symbol))
                stopReading(AccessMessage::EnumFieldHasNone, {symbol.toString(), u"tagof"_s});
            if (!IsLocalVariable(symbol) && !FindAccessName(symbol) &&
                !(FindFunction(symbol) && symbol != u"MMENU") && !IsIncludeArray(symbol))
                refuseUnknownName(symbol);
        } else if (token.kind != TokenKind::Tag) {
            refuseNoSymbol(u"tagof");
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
        if (token.kind != TokenKind::Name || token.text == u"_")
            refuseNoSymbol(u"defined");
        const QStringView symbol = token.text;
        if (IsPawnReservedWord(symbol))
            stopReading(AccessMessage::ReservedWordAfterDefined, {symbol.toString()});
        const bool known =
            IsLocalVariable(symbol) || token.macro != MacroMark::None || symbol == u"__DATE__" ||
            symbol == u"__TIME__" || symbol == u"__FILE__" ||
            (FindAccessName(symbol) && !IsEnumField(symbol)) ||
            (FindFunction(symbol) && (symbol != u"MMENU" || !firstPass)) || IsIncludeArray(symbol);
        askedForHandler = askedForHandler || symbol == u"MMENU";
        next();
        closeBrackets(brackets);
        Operand truth = knownOperand(known ? 1 : 0);
        truth.otherTag = true; // bool:
        return truth;
    }

    // The argument's number and function, as the messages about it name them.
    static QStringList where(int number, QStringView function)
    {
        return {QString::number(number), function.toString()};
    }

    // One argument for `parameter`, the `number`th of `function`: `_` for its default, a
    // variable for a reference, an array or string for an array.
    Operand argument(const IncludeParameter &parameter, QStringView function, int number)
    {
        if (token.kind == TokenKind::Name && token.text == u"_") {
            const qsizetype after = lexer.position();
            const AccessToken underscore = token;
            next();
            if (token.kind == TokenKind::Comma || token.kind == TokenKind::Close ||
                token.kind == TokenKind::End) {
                if (parameter.kind == IncludeParameter::Rest)
                    stopReading(AccessMessage::DefaultForRest, where(number, function));
                if (!parameter.hasDefault)
                    stopReading(AccessMessage::NoDefault, where(number, function));
                return unknownOperand();
            }
            lexer.rewind(after);
            token = underscore;
        }
        if (token.kind == TokenKind::OpenBrace ||
            (token.kind == TokenKind::Tag && lexer.braceFollows()))
            return arrayLiteral(parameter, function, number);
        lastString = {};
        givenString = token.kind == TokenKind::String ? token.text : QStringView();
        const Operand given = assignment();
        if (!lastString.isEmpty() && lastString != givenString)
            givenString = {};
        switch (parameter.kind) {
        case IncludeParameter::Value:
            return value(given);
        case IncludeParameter::Reference:
            if (!given.variable)
                stopReading(AccessMessage::ReferenceNeedsVariable, where(number, function));
            return given;
        case IncludeParameter::Array:
            arrayArgument(given, parameter, function, number);
            return given;
        case IncludeParameter::Rest:
            return given;
        }
        return given;
    }

    void arrayArgument(const Operand &given, const IncludeParameter &parameter,
                       QStringView function, int number)
    {
        if (parameter.dimensions > 1)
            stopReading(AccessMessage::ArrayOfArrays, where(number, function));
        if (given.element) {
            if (parameter.writable)
                stopReading(AccessMessage::ElementNotWritable, where(number, function));
            if (parameter.size != 0)
                stopReading(AccessMessage::ElementNotSizedArray,
                            where(number, function) << QString::number(parameter.size));
            return;
        }
        if (given.array && parameter.writable && given.constArray)
            stopReading(AccessMessage::ConstArrayNotWritable, where(number, function));
        if (given.array && parameter.writable && given.madeArray)
            stopReading(AccessMessage::MadeArrayWritten);
        if (given.array && parameter.size != 0)
            fitArray(given, parameter, function, number);
        else if (!given.array && function == u"read_flags")
            stopReading(AccessMessage::ReadFlagsTakesString);
        else if (!given.array)
            stopReading(AccessMessage::ArgumentIsString, where(number, function));
    }

    // {1, 2}, perhaps after a tag: an array of constants, which the compiler takes whole as an
    // argument for an array of no declared size or of exactly its size, and nowhere else.
    Q_NEVER_INLINE Operand arrayLiteral(const IncludeParameter &parameter, QStringView function,
                                        int number)
    {
        if (token.kind == TokenKind::Tag)
            next();
        qsizetype count = 0;
        do {
            next();
            const Operand element = binary(0);
            if (element.array || element.variable || !element.constant || isOperator(u"?"))
                stopReading(AccessMessage::ArrayLiteralNotConstant);
            ++count;
        } while (token.kind == TokenKind::Comma);
        if (token.kind != TokenKind::CloseBrace)
            stopNotExpression(typed);
        next();
        switch (parameter.kind) {
        case IncludeParameter::Value:
        case IncludeParameter::Reference:
            if (function == u"menu_additem")
                stopReading(AccessMessage::ArrayLiteralNotAccess);
            stopReading(AccessMessage::ArrayLiteralForValue, where(number, function));
        case IncludeParameter::Array:
            if (parameter.dimensions > 1)
                stopReading(AccessMessage::ArrayLiteralForArrayOfArrays, where(number, function));
            if (parameter.size < 0)
                stopReading(AccessMessage::ArrayLiteralOwnSize, where(number, function));
            if (parameter.size > 0 && count != parameter.size)
                stopReading(AccessMessage::ArrayLiteralCount,
                            QStringList{QString::number(count)} + where(number, function)
                                << QString::number(parameter.size));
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
                stopReading(AccessMessage::ArrayCellsDiffer, where(number, function)
                                                                 << QString::number(parameter.size)
                                                                 << QString::number(given.cells));
            return;
        }
        const bool ascii = std::all_of(givenString.begin(), givenString.end(),
                                       [](QChar c) { return c.unicode() < 0x80; });
        if (givenString.isEmpty() || !ascii || parameter.size < 0 || given.madeArray)
            stopReading(AccessMessage::ArrayOwnSize, where(number, function));
        const qsizetype cells =
            PawnLiteralValue(givenString.sliced(1, givenString.size() - 2)).size() + 1;
        if (cells > parameter.size)
            stopReading(AccessMessage::StringLongerThanArray, where(number, function)
                                                                  << QString::number(parameter.size)
                                                                  << QString::number(cells));
    }

    [[noreturn]] static void refuseArgumentCount(const IncludeFunction &function)
    {
        if (function.name == u"read_flags")
            stopReading(AccessMessage::ReadFlagsTakesString);
        QStringList shape;
        for (const IncludeParameter &parameter : function.parameters)
            shape.append(parameter.name.toString() +
                         (parameter.hasDefault ? QStringLiteral("=…") : QString()));
        stopReading(AccessMessage::ArgumentCount,
                    {function.name.toString(), shape.join(QStringLiteral(", "))});
    }

    // A call of a function the plugin knows, argument by argument against its declaration;
    // `token` is the opening bracket.
    Q_NEVER_INLINE Operand call(QStringView name)
    {
        // A call takes four units before its arguments: counted first, the budget stops calls
        // inside calls long before they could exhaust the stack.
        codeUnits += 4;
        if (codeUnits > MaxCodeUnits)
            stopReading(AccessMessage::LongExpression);
        const IncludeFunction *function = FindFunction(name);
        if (!function && scope && IsPluginFunction(name))
            stopReading(AccessMessage::PluginFunction);
        if (!function)
            stopReading(AccessMessage::UnknownFunction, {name.toString()});
        if (function->kind == IncludeFunction::Forward)
            stopReading(AccessMessage::ForwardCalled, {name.toString()});
        next();
        const qsizetype positional = arguments(*function, name, 0, false);
        if (function->resultTag == u"[]")
            return arrayOperand(false, true);
        if (function->resultTag == u"Float")
            return floatOperand();
        // read_flags("cd") is the one call worth a value here: the flags as letters.
        if (name == u"read_flags" && positional == 1 && !givenString.isEmpty()) {
            if (const std::optional<qint32> value =
                    ReadFlagsValue(givenString.sliced(1, givenString.size() - 2))) {
                // Known here, but worked out only when the plugin runs: no constant.
                Operand flags = knownOperand(*value);
                flags.constant = false;
                return flags;
            }
        }
        return unknownOperand(function->resultTag != u"_" && function->resultTag[0].isUpper());
    }

    // The arguments of a call from `token` to past its closing bracket, the first `positional`
    // of them read already (and `token` then past the last of them, `afterArgument`). The
    // positional arguments given, or -1 where any is named.
    qsizetype arguments(const IncludeFunction &function, QStringView name, qsizetype positional,
                        bool afterArgument)
    {
        const QList<IncludeParameter> &parameters = function.parameters;
        const bool rest = !parameters.isEmpty() && parameters.back().kind == IncludeParameter::Rest;
        QVarLengthArray<bool, 16> given(parameters.size(), false);
        for (qsizetype i = 0; i < std::min(positional, parameters.size()); ++i)
            given[i] = true;
        bool named = false;
        if (afterArgument && token.kind == TokenKind::Comma) {
            next();
            if (token.kind == TokenKind::Close)
                stopNotExpression(typed);
        } else if (afterArgument && token.kind != TokenKind::Close) {
            stopNotExpression(typed);
        }
        while (token.kind != TokenKind::Close) {
            if (token.kind == TokenKind::End)
                stopNotExpression(typed);
            qsizetype index = positional;
            if (token.kind == TokenKind::Dot) {
                next();
                index = -1;
                for (qsizetype i = 0; token.kind == TokenKind::Name && i < parameters.size(); ++i)
                    if (parameters[i].name == token.text &&
                        parameters[i].kind != IncludeParameter::Rest)
                        index = i;
                if (index < 0 && token.kind == TokenKind::Name)
                    stopReading(AccessMessage::NoSuchArgument,
                                {name.toString(), token.text.toString()});
                if (index < 0)
                    stopNotExpression(typed);
                if (given[index])
                    stopReading(AccessMessage::ArgumentTwice,
                                {token.text.toString(), name.toString()});
                next();
                if (!isOperator(u"="))
                    stopNotExpression(typed);
                next();
                named = true;
            } else if (named) {
                stopReading(AccessMessage::PositionalAfterNamed);
            } else if (index >= parameters.size()) {
                if (!rest)
                    refuseArgumentCount(function);
                index = parameters.size() - 1;
            }
            argument(parameters[index], name, int(index) + 1);
            given[index] = true;
            if (!named)
                ++positional;
            if (token.kind == TokenKind::Comma) {
                next();
                if (token.kind == TokenKind::Close)
                    stopNotExpression(typed);
            } else if (token.kind != TokenKind::Close) {
                stopNotExpression(typed);
            }
        }
        next();
        // Every parameter is pushed, given or left to its default.
        codeUnits += int(std::max(parameters.size(), positional));
        for (qsizetype i = 0; i < parameters.size(); ++i)
            if (!given[i] && !parameters[i].hasDefault &&
                parameters[i].kind != IncludeParameter::Rest)
                refuseArgumentCount(function);
        return named ? -1 : positional;
    }

    // The compiler took 2,000 brackets or signs inside one another; somewhat more, and what it
    // takes depends on the signs (2,250 ~ pass, 2,300 overflow its tables). A level of this
    // descent costs some hundred bytes of stack (what is done only now and then is kept out of
    // line, Q_NEVER_INLINE), and a Windows program's main thread has 2 MB: half the compiler's
    // depth is followed, and a deeper text is said to be unsure.
    static constexpr int MaxDepth = 1000;
    // The compiler holds the code of one statement in a buffer of its own. Counting a unit for
    // each value it must load or push and each operation it cannot work out itself, and four
    // for a call, the least that overflowed it was about 1,000 units (500 additions of id, 150
    // nested calls), and 800 to 2,000 passed in every form tried; up to 600 is followed.
    static constexpr int MaxCodeUnits = 600;
    int codeUnits = 0;
    int depth = 0;

    AccessLexer lexer;
    // As typed, which the messages quote.
    QStringView typed;
    // The variables of code elsewhere than the access text's place; null there.
    const CodeScope *scope = nullptr;
    // The compiler's first pass over the plugin, in which the menu's handler, further down, is
    // not defined yet.
    bool firstPass = false;

public:
    // The text asked whether the menu's handler is defined, which the passes answer apart.
    bool askedForHandler = false;

private:
    AccessToken token;
    TagMode tags = TagMode::Tags;
    AccessNote warning;
    // The last string literal read, for the hint when it stands where a value belongs, and the
    // argument's own when it is nothing but one.
    QStringView lastString;
    QStringView givenString;
};

} // namespace

// The words the compiler reads as its own, never as a name (the AMX Mod X 1.10 compiler's list).
bool IsPawnReservedWord(QStringView name)
{
    static const QStringList words = {
        u"assert"_s,   u"break"_s,   u"case"_s,   u"char"_s,   u"const"_s,  u"continue"_s,
        u"default"_s,  u"defined"_s, u"do"_s,     u"else"_s,   u"enum"_s,   u"exit"_s,
        u"for"_s,      u"forward"_s, u"goto"_s,   u"if"_s,     u"native"_s, u"new"_s,
        u"operator"_s, u"public"_s,  u"return"_s, u"sizeof"_s, u"sleep"_s,  u"state"_s,
        u"static"_s,   u"stock"_s,   u"switch"_s, u"tagof"_s,  u"while"_s};
    return words.contains(name);
}

AccessReading ParseAccess(QStringView code, QStringView typed, bool startsInString)
{
    AccessParser last(code, typed, startsInString);
    AccessReading reading = last.run();
    // The compiler reads the plugin twice, and the plugin's last pass is what it takes; but in
    // the first, where defined MMENU is still false, it refuses a constant divided by zero too.
    if (!last.askedForHandler || AccessMessageVerdict(reading.note.kind) == AccessVerdict::Refused)
        return reading;
    AccessReading first = AccessParser(code, typed, startsInString, nullptr, true).run();
    if (first.note.kind == AccessMessage::DivisionByZero ||
        first.note.kind == AccessMessage::SmallestByMinusOne)
        return first;
    return reading;
}

AccessVerdict ParseRestOfCall(QStringView code, const IncludeFunction &function, int given,
                              const CodeScope &scope, bool declaration)
{
    return AccessParser(code, code, false, &scope).runRestOfCall(function, given, declaration);
}

AccessVerdict ParseStatement(QStringView code, const CodeScope &scope)
{
    return AccessParser(code, code, false, &scope).runStatement();
}

std::optional<qint32> ReadFlagsValue(QStringView letters)
{
    if (!std::all_of(letters.begin(), letters.end(),
                     [](QChar c) { return c >= u'a' && c <= u'z'; }))
        return std::nullopt;
    return AccessFlagsFromLetters(letters);
}

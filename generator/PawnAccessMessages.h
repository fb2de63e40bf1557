// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the access reader can say of a text, as kinds: each stage names what it found, and the
// Russian wording of every kind is in one table (PawnAccessMessages.cpp), where it is reviewed.
// Tests compare kinds, so a reworded message changes no test that only asks what was found. The
// kinds stand in three groups, refusals, unsure, warnings, and a kind's group is its verdict.

#include <QString>
#include <QStringList>

enum class AccessMessage : quint8 {
    None,

    // Refusals: the compiler will not take the plugin.
    ControlCharacter,
    EmptyLineAfterBackslash,
    LineCommentHidesBracket,
    LineCommentEndsInBackslash,
    BlockCommentOpen,
    NoAccess,
    OnlyComment,
    AddStripDefault,
    NotExpression, // the text as typed
    ExtraComma,
    NegativeMacroAfterMinus, // the macro
    // A blank or an invisible character above 127, with its code (U+00A0).
    NoBreakSpace,
    NarrowNoBreakSpace,
    WideSpace,
    ZeroWidthSpace,
    InvisibleCharacter,
    OtherSpace,
    CommentKeptAfterCaretName,
    CommentKeptAfterCaretQuote,
    MacroBreaksNumber,   // the macro
    UnknownStringEscape, // the character after ^
    StringNotAccess,     // the string with its quotes
    ArrayNotNumber,
    AssignmentNotAccess,
    FloatRemainder,
    DivisionByZero,
    SmallestByMinusOne,
    IncrementWithoutVariable,
    IndexOutside,             // the index, the cells, the last index
    DefaultOutsideArgument,   // _
    FunctionWithoutBrackets,  // the function
    UnknownNameLikeFlag,      // the name, the flag it is probably
    UnknownNameLikeLetters,   // the name
    UnknownName,              // the name
    EnumFieldHasNone,         // the constant, the operator
    NameExpected,             // the operator
    SizeofOfFunction,         // the function
    SizeofOfConstant,         // the constant
    ReservedWordAfterDefined, // the word
    // An argument's refusals: its number and the function, and what else is said.
    DefaultForRest,
    NoDefault,
    ReferenceNeedsVariable,
    ArrayOfArrays,
    ElementNotWritable,
    ElementNotSizedArray, // … the array's size
    ConstArrayNotWritable,
    ReadFlagsTakesString,
    ArgumentIsString,
    ArrayLiteralNotConstant,
    ArrayLiteralNotAccess,
    ArrayLiteralForValue,
    ArrayLiteralForArrayOfArrays,
    ArrayLiteralCount,     // the values, the number, the function, the array's size
    ArrayCellsDiffer,      // … the array's size, the cells given
    StringLongerThanArray, // … the array's size, the cells the string needs
    ArgumentCount,         // the function, its parameters
    UnknownFunction,       // the function
    ForwardCalled,         // the function
    NoSuchArgument,        // the function, the argument's name
    ArgumentTwice,         // the argument's name, the function
    PositionalAfterNamed,

    // Past what the reading follows: only the compiler can tell.
    LineCommentAfterOwnBracket,
    ClosesMenuAdditem,
    MacroInNumber,     // the macro
    MacroMinusUnknown, // the macro
    DivisionByUnknownConstant,
    UnknownConstantByMinusOne,
    TooDeep, // the depth followed
    ArrayElement,
    IndexUnknownConstant,
    ElementSize,
    MadeArrayWritten,
    ArrayLiteralOwnSize, // the number, the function
    ArrayOwnSize,        // the number, the function
    LongExpression,
    PluginFunction, // a function of the plugin's own, outside the access text

    // Compiles, but probably not what was meant.
    FifthArgument,
    NotAccessFlag, // the text
    TagMismatch,
    // The last kind: the texts made once run to it.
    AssignmentChangesVariable,
};

// A kind with what the message names: `arguments` fill its %1, %2, … in order.
struct AccessNote {
    AccessMessage kind = AccessMessage::None;
    QStringList arguments;

    friend bool operator==(const AccessNote &, const AccessNote &) = default;
};

// What a kind means for the plugin.
enum class AccessVerdict { Compiles, Refused, Unsure };
AccessVerdict AccessMessageVerdict(AccessMessage kind);

// The note in Russian; empty for None. An unsure note ends by saying only the compiler can tell.
QString AccessNoteText(const AccessNote &note);

// How a stage of the reader stops at the first refusal or the first thing past it: thrown, and
// caught once where the reading starts.
struct AccessStop {
    AccessNote note;
};

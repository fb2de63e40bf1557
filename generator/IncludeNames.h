// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What `#include amxmodx` declares beside its constants (those are in AccessNames.h): the
// functions with their parameters, the names the preprocessor replaces, and the global arrays.
// Made from include-names.txt, which tools/includetable reads out of the platform's include files.

#include <QList>
#include <QStringView>

struct IncludeParameter {
    enum Kind { Value, Reference, Array, Rest };
    QStringView name;
    Kind kind = Value;
    bool hasDefault = false;
    // An array the function writes into: a const array cannot be passed.
    bool writable = false;
    // An array of a declared size, which a longer array does not fit: its cells, or -1 for a
    // size the table does not know; 0 for an array of any size.
    qint32 size = 0;
    // An array of arrays (SortStrings) takes none of the arrays an access text can make.
    int dimensions = 1;
};

struct IncludeFunction {
    // A forward is only declared: the plugin that calls one without defining it is refused.
    enum Kind { Native, Stock, Forward, Public };
    QStringView name;
    Kind kind = Native;
    // "_" for an untagged result, "[]" for an array.
    QStringView resultTag;
    QList<IncludeParameter> parameters;
};

// The function's declaration, or nullptr when the include files declare none of that name.
const IncludeFunction *FindIncludeFunction(QStringView name);

// A #define: the preprocessor puts its text in the name's place before the compiler reads it.
struct IncludeMacro {
    // What the text starts with, where it matters: a minus (after another minus it makes --),
    // or a rational number, which is a Float; or no text at all, as an include guard has; or a
    // bracket or a hexadecimal number, which no number glued before the name can take in.
    enum Body { Plain, Negative, Rational, Empty, Bracketed, Hexadecimal };
    const char16_t *name;
    Body body;
    // The name the text is, when it is nothing but one that is no macro: CSI_ALL_ARMORS is
    // CSW_ALL_ARMORS. Null for any other text.
    const char16_t *alias;
    // The text when it is decimal digits and nothing else, as MAX_PLAYERS's 32: glued to a number
    // (1MAX_PLAYERS), it becomes part of it. Null for any other text.
    const char16_t *digits;
};
const IncludeMacro *FindIncludeMacro(QStringView name);

// A constant of a named enum, such as CS_TEAM_T of CsTeams: tagof and sizeof do not know it,
// and defined takes it for no symbol.
bool IsEnumField(QStringView name);

// A global array, such as NULL_STRING; all of them are const.
bool IsIncludeArray(QStringView name);
// An array of Float:, such as NULL_VECTOR.
bool IsIncludeFloatArray(QStringView name);
// How many cells a global array has (NULL_STRING 1, MapName 64); -1 when the table could not
// work it out, or for no global array.
qint32 IncludeArrayCells(QStringView name);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The access reader's third stage: Pawn's expression as the compiler parses it in menu_additem's
// access argument, from the assignment down to a primary, with calls checked against their
// declarations, over the lexer's tokens; the values worked out by PawnFolding.

#include "IncludeNames.h"
#include "PawnAccessMessages.h"

#include <QList>
#include <QStringView>

#include <optional>

struct AccessReading {
    // The refusal, the reason for being unsure, or a warning; None when there is nothing to say.
    AccessNote note;
    // The value the server will test, when the compiler takes the text and it is known.
    std::optional<qint32> value;
};

// `code`: the text the compiler reads (AccessSource); `typed`: as the admin typed it, which the
// messages quote.
AccessReading ParseAccess(QStringView code, QStringView typed, bool startsInString);

// The variables that a line of the template's code elsewhere sees: values, and arrays (whose
// elements this reading does not follow).
struct CodeScope {
    QList<QStringView> values;
    QList<QStringView> arrays;
};

// Code that follows a string argument of a call, where a text typed into the string ended it
// with a quote of its own: the rest of the call of `function`, the first `given` arguments read,
// and nothing after its closing bracket. Names are those of `scope` and of the include files.
// `declaration`: the call gives a variable declared by `new` its value.
AccessVerdict ParseRestOfCall(QStringView code, const IncludeFunction &function, int given,
                              const CodeScope &scope, bool declaration = false);

// One statement that is an expression, alone in `code`.
AccessVerdict ParseStatement(QStringView code, const CodeScope &scope);

// A word the compiler reads as its own, never as a name.
bool IsPawnReservedWord(QStringView name);

// What read_flags("…") gives for the letters between its quotes, where they are only flag
// letters (a to z).
std::optional<qint32> ReadFlagsValue(QStringView letters);

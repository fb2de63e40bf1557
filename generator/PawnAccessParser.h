// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The access reader's third stage: Pawn's expression as the compiler parses it in menu_additem's
// access argument, from the assignment down to a primary, with calls checked against their
// declarations, over the lexer's tokens; the values worked out by PawnFolding.

#include "PawnAccessMessages.h"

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

// What read_flags("…") gives for the letters between its quotes, where they are only flag
// letters (a to z).
std::optional<qint32> ReadFlagsValue(QStringView letters);

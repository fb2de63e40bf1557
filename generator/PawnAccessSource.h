// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The access reader's first stage: the text the compiler reads of what the admin typed, as its
// preprocessor leaves it (comments made blanks, lines joined where a backslash continues them,
// the include guards' empty macros gone), or why it will not read it, or that this reading cannot
// say.

#include "PawnAccessMessages.h"

#include <QString>
#include <QStringView>

struct AccessSource {
    enum Verdict { Read, Refused, Unsure };
    Verdict verdict = Read;
    // What the compiler reads; null where it reads the typed text as it is.
    QString code;
    // The refusal, or what is past this reading.
    AccessNote note;
};

// `startsInString`: the item's name ends in ^, so the compiler's comment remover takes the text
// to start inside a string.
AccessSource ReadAccessSource(QStringView typed, bool startsInString);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pawn's operators on the compiler's 32-bit cells, as it works them out between constants: the
// folding under the access reader, as pure functions. Values wrap at 32 bits; division rounds
// down, as the compiler's does, with its quirks near the largest cell.

#include <QStringView>
#include <QtGlobal>

struct CellFold {
    enum Refusal {
        None,
        DivisionByZero,
        // The smallest cell divided by -1: the compiler dies on it (SIGFPE), the plugin when it
        // runs.
        SmallestByMinusOne,
    };
    qint32 value = 0;
    Refusal refusal = None;
};

// `a op b` for one of Pawn's binary operators: || && | ^ & == != < <= > >= << >> >>> + - * / %.
CellFold FoldBinary(QStringView op, qint32 a, qint32 b);
// `op a` for - ~ !.
qint32 FoldUnary(char16_t op, qint32 a);
// float.inc's - and ~ on a Float constant, which the compiler works out on its bits: - flips the
// sign bit, ~ is the plain one.
qint32 FoldFloatUnary(char16_t op, qint32 bits);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The value of a constant expression of the include files, as the compiler works it out: whole
// numbers (decimal, 0x, 0b), names of constants already known, brackets and Pawn's operators,
// in 32-bit cells. Anything else (a rational number, a string, a call) has no value here.

#include <QStringView>

#include <functional>
#include <optional>

std::optional<qint32>
ConstantValue(QStringView expression,
              const std::function<std::optional<qint32>(QStringView name)> &known);

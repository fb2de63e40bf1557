// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// "1 ошибка", "3 ошибки", "5 ошибок": a count with the Russian word's form for it; `forms` holds
// the forms for 1, for 2 to 4 and for 5.
QString RussianCount(qint64 count, const QStringList &forms);

// "1718 байт", "3 байта".
QString RussianBytes(qint64 count);

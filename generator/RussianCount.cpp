// SPDX-License-Identifier: GPL-3.0-or-later
#include "RussianCount.h"

// Picks the word form from the count's last digits and puts it after the number; a list with too
// few forms leaves the word empty.
QString RussianCount(qint64 count, const QStringList &forms)
{
    const qint64 lastTwo = count % 100, last = count % 10;
    // The teens go first: 12 takes form 2, though 22 takes form 1.
    const int form = lastTwo >= 11 && lastTwo <= 14 ? 2
                     : last == 1                    ? 0
                     : last >= 2 && last <= 4       ? 1
                                                    : 2;
    return QStringLiteral("%1 %2").arg(count).arg(forms.value(form));
}

QString RussianBytes(qint64 count)
{
    return RussianCount(count,
                        {QStringLiteral("байт"), QStringLiteral("байта"), QStringLiteral("байт")});
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether a tree's row shows its texts whole: a text wider than its column must wrap, and the
// row must be at least as high as the lines it then needs.

#include <QFontMetrics>
#include <QTreeWidget>

#include <cmath>

// The first of the item's texts that its row is too low to hold, or an empty text.
inline QString textCutOff(const QTreeWidget *tree, const QTreeWidgetItem *item)
{
    const QFontMetrics metrics(tree->font());
    const int height = tree->visualItemRect(item).height();
    for (int column = 0; column < tree->columnCount(); ++column) {
        const int lines = int(std::ceil(double(metrics.horizontalAdvance(item->text(column))) /
                                        tree->columnWidth(column)));
        if (height < lines * metrics.height())
            return item->text(column);
    }
    return QString();
}

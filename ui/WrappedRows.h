// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

class QTreeView;

// Rows of a tree view as high as their texts need once wrapped to their columns' widths: a
// message is the point of its row and is never cut off. The view's word wrap must be on and its
// rows not uniform; the rows are laid out again whenever a column's width changes.
class WrappedRows : public QStyledItemDelegate
{
public:
    explicit WrappedRows(QTreeView *view);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QTreeView *view;
};

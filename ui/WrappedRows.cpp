// SPDX-License-Identifier: GPL-3.0-or-later
#include "WrappedRows.h"

#include <QHeaderView>
#include <QTreeView>

WrappedRows::WrappedRows(QTreeView *view) : QStyledItemDelegate(view), view(view)
{
    view->setWordWrap(true);
    view->setUniformRowHeights(false);
    view->setTextElideMode(Qt::ElideNone);
    connect(view->header(), &QHeaderView::sectionResized, view, &QTreeView::doItemsLayout);
}

// A tree view asks for a row's height without saying how wide its column is, so a text would
// never wrap; the style wraps to the width of a valid rectangle, given here.
QSize WrappedRows::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem wrapped(option);
    wrapped.rect = QRect(0, 0, view->columnWidth(index.column()), option.fontMetrics.height());
    wrapped.features |= QStyleOptionViewItem::WrapText;
    return QStyledItemDelegate::sizeHint(wrapped, index);
}

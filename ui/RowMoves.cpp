// SPDX-License-Identifier: GPL-3.0-or-later
#include "RowMoves.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

namespace
{

// Keeps several lists in one common order while a row is moved by a menu entry, a shortcut or a
// drag. The two actions go through move(), which takes the row from the first list's selection and
// applies the step to all lists; a drag has already changed one list, so followDrag() repeats it
// in the others. Both finish by selecting the row at its new place in each list and emitting
// moved().
int selectedRowOf(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.constFirst());
}

} // namespace

RowMoves::RowMoves(const QList<QListWidget *> &lists, const QList<QMenu *> &menus, QObject *parent)
    : QObject(parent), lists(lists)
{
    up = new QAction(QStringLiteral("Выше"), this);
    up->setObjectName(QStringLiteral("MoveUp"));
    up->setShortcut(Qt::CTRL | Qt::Key_Up);
    down = new QAction(QStringLiteral("Ниже"), this);
    down->setObjectName(QStringLiteral("MoveDown"));
    down->setShortcut(Qt::CTRL | Qt::Key_Down);
    for (QAction *entry : {up, down}) {
        // The keys work in whichever list has the focus, and only there: a text box keeps its own.
        entry->setShortcutContext(Qt::WidgetShortcut);
        for (QListWidget *list : lists)
            list->addAction(entry);
    }
    for (QMenu *menu : menus) {
        menu->addSeparator();
        menu->addAction(up);
        menu->addAction(down);
        connect(menu, &QMenu::aboutToShow, this, &RowMoves::showWhatMoves);
    }
    for (QListWidget *list : lists) {
        list->setDragEnabled(true);
        list->setDragDropMode(QAbstractItemView::InternalMove);
        list->setDefaultDropAction(Qt::MoveAction);
        // Dragging row 1 to just below row 3 reports row 4, which is row 3 once the gap has
        // closed; dragging row 3 up to row 1 reports 1, taken as it is.
        connect(list->model(), &QAbstractItemModel::rowsMoved, this,
                [this, list](const QModelIndex &, int start, int, const QModelIndex &, int row) {
                    // `row` is where it went before the rows after it closed up.
                    if (!following)
                        followDrag(list, start, row > start ? row - 1 : row);
                });
    }
    connect(up, &QAction::triggered, this, [this] { move(-1); });
    connect(down, &QAction::triggered, this, [this] { move(1); });
}

void RowMoves::followDrag(QListWidget *dragged, int from, int to)
{
    following = true;
    for (QListWidget *list : lists)
        if (list != dragged && from < list->count() && to < list->count()) {
            const QSignalBlocker quiet(list);
            list->insertItem(to, list->takeItem(from));
        }
    following = false;
    for (QListWidget *list : lists) {
        list->setCurrentRow(to);
        list->item(to)->setSelected(true);
    }
    emit moved(from, to);
}

void RowMoves::showWhatMoves()
{
    const int row = selectedRowOf(lists.constFirst());
    up->setEnabled(row > 0);
    down->setEnabled(row >= 0 && row + 1 < lists.constFirst()->count());
}

void RowMoves::move(int by)
{
    const int from = selectedRowOf(lists.constFirst());
    const int to = from + by;
    if (from < 0 || to < 0)
        return;
    // Each list is checked before the first one changes, so a refused move leaves them all in the
    // same order.
    for (QListWidget *list : lists)
        if (to >= list->count())
            return;
    for (QListWidget *list : lists) {
        const QSignalBlocker quiet(list); // the selection is set again below, for all three
        // The item is out before it goes back in, so `to` is its final row: moving row 0 of A, B,
        // C to 1 leaves B, C, and A goes between them.
        list->insertItem(to, list->takeItem(from));
    }
    for (QListWidget *list : lists) {
        list->setCurrentRow(to);
        list->item(to)->setSelected(true);
    }
    emit moved(from, to);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Moving the selected row of the menu up or down: «Выше» and «Ниже» at the end of the three
// lists' context menus, after a separator, and Ctrl+Up / Ctrl+Down in any of the lists; or
// anywhere by dragging it within a list. An item's place in the menu is its key, so the three
// lists move together, and what travels with a row's item (the place of its command, the submenu
// it opens) goes with it.

#include <QObject>

class QAction;
class QListWidget;
class QMenu;

class RowMoves : public QObject
{
    Q_OBJECT

public:
    // `lists[0]`'s selection is the row moved; the menus get the two entries.
    RowMoves(const QList<QListWidget *> &lists, const QList<QMenu *> &menus, QObject *parent);

signals:
    // Row `from` is now at `to`; the rows between moved a place towards `from`.
    void moved(int from, int to);

private:
    void move(int by);
    void followDrag(QListWidget *dragged, int from, int to);
    void showWhatMoves();

    QList<QListWidget *> lists;
    QAction *up;
    QAction *down;
    // While the other lists follow a drag, their own moves are not a drag.
    bool following = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Menus inside menus. The form shows and edits one menu of the plugin at a time: its title, its
// rows and its exit key's label; the other menus wait here, each under a number of its own. A
// row opens a submenu when its item in the command list carries that number: it travels with the
// item, so moving and deleting rows take the submenu along. Such a row's cell shows «→ TITLE»;
// the command it held before is kept, and comes back when the row runs a command again.
//
//   MenuItem12   «Открывает подменю» (checkable), in the command list's context menu after the
//                entries before it: the selected row opens a new submenu titled as the row
//   MenuItem13   «Войти в подменю» (Alt+Down; Enter or a double click on such a row)
//   MenuItem14   «К меню выше» (Alt+Up)
//   MenuPath1    above the table, where nothing stood: the path from the top menu to the one
//                shown, each menu above a link to it; shown while the plugin has submenus
//
// A submenu's keys 9 and 8 are labelled as the form's; its exit key, the way back, is labelled
// as the form's «Назад» unless another label was typed for it.

#include "PluginSource.h"

#include <QHash>
#include <QObject>
#include <QSet>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QWidget;

class SubmenuTree : public QObject
{
    Q_OBJECT

public:
    // `lists` are the name, access and command lists; `keys` the widget whose children take
    // the keys.
    SubmenuTree(QMenu *commandMenu, const QList<QListWidget *> &lists, QLabel *menuPath,
                QWidget *keys);

    // The whole plugin, `shown` being what the form holds now for the menu it shows (and the
    // header fields and labels). Without submenus, `shown` itself.
    PluginMenuInput plugin(const PluginMenuInput &shown);
    // Where the last plugin() put the shown menu: -1 for the top menu, else its submenu's index.
    qint32 shownIndex() const { return shownAt; }

    // Keeps an opened plugin's submenus; returns its top menu as the form is to show it.
    PluginMenuInput takePlugin(const PluginMenuInput &plugin);
    // The menu to show instead of `shown`, which is kept: `target` as menuRequested() named it.
    PluginMenuInput switchTo(const PluginMenuInput &shown, qint32 target);
    // The same for submenu `index` of plugin(), -1 for the top menu.
    PluginMenuInput switchToIndex(const PluginMenuInput &shown, qint32 index);
    // Once the form's lists hold the menu switchTo() or takePlugin() gave: marks the rows that
    // open a submenu.
    void markRows();
    // Whether row `row` may be deleted; asks where it opens a submenu that has rows.
    bool mayDelete(int row);
    // A submenu shown whose exit key is labelled as key 8 (`back`) keeps that label in `exit`
    // when `back` changes.
    void followBackLabel(QLineEdit *back, QLineEdit *exit);

signals:
    // The user asked for another menu; the form hands what it shows to switchTo().
    void menuRequested(qint32 target);

private:
    struct Kept {
        // Its rows' submenus are numbers of this tree; its commands those the rows ran.
        PluginMenuInput menu;
        // Its exit key is labelled as the form's «Назад».
        bool exitFollowsBack = false;
    };

    qint32 shownNumber() const { return path.constLast(); }
    QList<qint32> rowSubmenus() const;
    Kept keptShown(const PluginMenuInput &shown) const;
    PluginMenuInput asShown(qint32 number, const PluginMenuInput &labels) const;
    QList<qint32> pathTo(qint32 number) const;
    qint32 rowsBelow(qint32 number) const;
    void showSelected();
    void toggleSubmenu();
    void enterSelected();
    void showPath(const QString &shownTitle);

    QList<QListWidget *> lists;
    QLabel *pathLabel;
    QAction *opensSubmenu;
    QAction *enter;
    QAction *up;

    QHash<qint32, Kept> menus;
    // The numbers from the top menu (0) to the one shown.
    QList<qint32> path{0};
    qint32 nextNumber = 1;
    qint32 shownAt = -1;
    // The number of each submenu of the last plugin(), by its index there.
    QList<qint32> indexNumbers;
    QString shownPath;
    QString lastShownTitle;
    // Key 8's label as it was before its last change.
    QString backLabel;
};

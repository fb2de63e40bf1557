// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where each row's command runs, chosen in the command list's context menu: three checkable
// entries after the menu's own, acting on the selected row. The place travels with the row's
// item in the list, so adding, editing, deleting and moving rows keep it; a row whose place is
// not the default shows a small mark before its command, and so does a row whose command acts on
// a player.

#include "PluginSource.h"

#include <QObject>

class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;

class CommandPlaceMenu : public QObject
{
    Q_OBJECT

public:
    CommandPlaceMenu(QMenu *menu, QListWidget *commands);

    // Row k's place is entry k; empty where every row runs at the player's.
    QList<CommandPlace> places() const;
    void setPlaces(const QList<CommandPlace> &places);

    // Marks the rows whose command acts on a player the admin picks (a figure of a person in the
    // place's colour), after their texts changed.
    void markPlayerRows();
    // What the row's mark says, or an empty text for the default place.
    static QString placeTip(const QListWidgetItem *item);

signals:
    void placeChosen();

private:
    void showSelectedPlace();
    void choose(CommandPlace place);

    QListWidget *commands;
    QAction *entries[3];
};

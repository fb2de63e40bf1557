// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window beside the form that says what the plugin compiler will make of it and shows the
// menu as a player will see it in the game. It is given the form's input and its problems after
// every change and never changes the form itself; a click on a problem asks the form to show
// where it is.
//
//   verdict        "Плагин скомпилируется", "Компилятор не примет плагин:" or, where the checks
//                  cannot tell, "Проверит только компилятор" and then the compiler's own verdict
//   problems       field, row and message of every problem, refusals marked as errors and what
//                  only the compiler can tell as questions
//   viewer         whose eyes: an ordinary player (z), a full admin (a–u), or flags as letters
//   viewerFlags    the letters, for the third choice
//   menu           the page, drawn as the game draws it; keys 1–9 and 0 work as in the game
//   notes          what the page cannot show: its cut end, accesses counted as open to all
//   action         what the last key did: the command an item runs, a page turned, the exit;
//                  an item that acts on a player shows a player list of sample players first,
//                  and its key there the command with the picked one put in; an item that
//                  opens a submenu shows it, and a submenu's exit key its parent again

#include "PluginCheck.h"
#include "PluginSource.h"

#include <QWidget>

class CompilerCheck;
class HudMenuView;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

class MenuPreview : public QWidget
{
    Q_OBJECT

public:
    explicit MenuPreview(QWidget *parent = nullptr);

    // `pluginFile`: the form's file, if it has one; a compiler beside it is one «Сборка» uses.
    // `formMenu`: the menu the form shows (-1 the top menu, else a submenu's index); where it
    // changes, the preview shows that menu.
    void showInput(const PluginMenuInput &input, const QList<PluginProblem> &problems,
                   const QString &pluginFile = QString(), qint32 formMenu = -1);

    qint32 playerFlags() const;
    qint32 currentPage() const { return page; }
    bool menuOpen() const { return open; }

signals:
    void problemActivated(PluginField field, qint32 row, qint32 menu);

private:
    void pressKey(int key);
    void pickPlayer(int key);
    void reopen();
    void showProblems(const QList<PluginProblem> &problems);
    void showVerdict();
    void hideEvent(QHideEvent *event) override;
    void redraw();
    void problemClicked(QTreeWidgetItem *item);

    QLabel *verdict = nullptr;
    QTreeWidget *problemList = nullptr;
    QComboBox *viewer = nullptr;
    QLineEdit *viewerFlags = nullptr;
    HudMenuView *menu = nullptr;
    QLabel *notes = nullptr;
    QLabel *action = nullptr;
    CompilerCheck *compilerCheck = nullptr;

    // The menu on the screen: the top menu, or a submenu.
    const PluginMenuInput &shown() const;
    PluginMenuInput playerMenu() const;
    void showSubmenu(qint32 index);

    PluginMenuInput input;
    // -1 for the top menu, else the index of the submenu on the screen.
    qint32 shownMenu = -1;
    qint32 lastFormMenu = -1;
    QList<PluginProblem> shownProblems;
    qint32 page = 0;
    bool open = true;
    // The row whose player list is shown, or -1 for the menu itself.
    qint32 playerRow = -1;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the plugin compiler and the game will make of the form, told before the plugin is built.
// The plugin is still written exactly as typed; these checks only say what will go wrong: a
// problem is `refused` when the compiler will not take the plugin because of it, and a warning
// when the plugin compiles but probably does not do what the user meant (a control character in
// a menu text, a line the game cuts, a page longer than the game shows, an empty menu).

#include "PluginSource.h"

#include <QList>
#include <QString>

enum class PluginField {
    PluginName,
    Version,
    Author,
    MenuTitle,
    OpenCommand,
    ItemName,
    ItemAccess,
    ItemCommand,
    // The menu as a whole: no rows, a page too long.
    MenuItems,
    // The labels of keys 9, 8 and 0.
    NextName,
    BackName,
    ExitName,
};

struct PluginProblem {
    PluginField field;
    // The table's row, 0-based; -1 for the header fields and for an empty menu. For a page too
    // long, its first row.
    qint32 row;
    bool refused;
    QString message;
    // Only the compiler can tell whether it takes the text (`refused` is then false); `message`
    // says what is unusual in it.
    bool unsure = false;
    // The menu whose text it is: -1 for the top menu and the header fields, else the index of a
    // submenu; `field` and `row` are then the submenu's.
    qint32 menu = -1;
    // A warning that the game gets another text than the one typed: a quote of the text's own
    // turned the rest into code, or a backslash joined two lines. The form marks it in the
    // text's cell.
    bool notAsTyped = false;

    friend bool operator==(const PluginProblem &, const PluginProblem &) = default;
};

// Every problem of the rows that are written (those below the row count), of the header fields
// and of the keys' labels: header fields first, then the labels, then row by row; a page's
// length comes after its rows. Then each submenu's the same way: its title, its exit key's
// label (and those of keys 9 and 8 where they are not the top menu's), its rows.
QList<PluginProblem> CheckPluginInput(const PluginMenuInput &input);

// True when any of the problems is refused.
bool PluginIsRefused(const QList<PluginProblem> &problems);

// True when none is refused and some are unsure: only the compiler can tell.
bool PluginIsUnsure(const QList<PluginProblem> &problems);

// The field's name as the form's heading calls it: "Название меню", "Меню доступа", ...
QString PluginFieldName(PluginField field);

// The longest source line the compiler reads, in bytes without the CR LF that ends it.
inline constexpr qsizetype MaxSourceLineBytes = 4093;

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the template's server_menu(id) offers the access text beside the include files: its two
// variables above the item lines, the plugin's own three string macros and three functions, and
// the words of Pawn that read a name rather than a value.

#include "IncludeNames.h"

#include <QStringView>

// The names that mean something of their own in the access text's place.
enum class Special {
    None,
    // id and i_Menu.
    Local,
    // PLUGIN, VERSION, AUTHOR: each a string.
    TemplateMacro,
    Sizeof,
    Charsmax,
    Tagof,
    Defined,
    Default, // _
};

Special SpecialName(QStringView name);

bool IsLocalVariable(QStringView name);

// A name the preprocessor replaces: the template's or the include files'.
bool IsMacro(QStringView name);

// The function the plugin can call by that name: its own or the include files'; nullptr for none.
const IncludeFunction *FindFunction(QStringView name);

// A function the template writes into the plugin that the include files do not declare
// (ShowSubmenu2, MMENU3, ShowPlayerMenu, …); FindFunction knows three of them.
bool IsPluginFunction(QStringView name);

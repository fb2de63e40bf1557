// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessContext.h"

#include <algorithm>

// Told apart by their length first: every name of every row passes here.
Special SpecialName(QStringView name)
{
    // A new name belongs under the case of its exact length, or it is never matched: "charsmax"
    // has 8 characters and is compared only in case 8. An empty name falls to the default, so
    // name[0] is read only when there is a character.
    switch (name.size()) {
    case 1:
        return name[0] == u'_' ? Special::Default : Special::None;
    case 2:
        return name == u"id" ? Special::Local : Special::None;
    case 5:
        return name == u"tagof" ? Special::Tagof : Special::None;
    case 6:
        return name == u"i_Menu"                        ? Special::Local
               : name == u"sizeof"                      ? Special::Sizeof
               : name == u"PLUGIN" || name == u"AUTHOR" ? Special::TemplateMacro
                                                        : Special::None;
    case 7:
        return name == u"defined"   ? Special::Defined
               : name == u"VERSION" ? Special::TemplateMacro
                                    : Special::None;
    case 8:
        return name == u"charsmax" ? Special::Charsmax : Special::None;
    default:
        return Special::None;
    }
}

bool IsLocalVariable(QStringView name)
{
    return SpecialName(name) == Special::Local;
}

bool IsMacro(QStringView name)
{
    return SpecialName(name) == Special::TemplateMacro || FindIncludeMacro(name);
}

const IncludeFunction *FindFunction(QStringView name)
{
    // Static, because callers get a pointer into this table. It is searched before the includes,
    // so an entry here wins over an include function of the same name.
    static const IncludeFunction own[] = {
        {u"plugin_init", IncludeFunction::Public, u"_", {}},
        {u"server_menu", IncludeFunction::Public, u"_", {{u"id"}}},
        {u"MMENU", IncludeFunction::Public, u"_", {{u"id"}, {u"menu"}, {u"item"}}},
    };
    for (const IncludeFunction &function : own)
        if (function.name == name)
            return &function;
    return FindIncludeFunction(name);
}

// Not the same set as FindFunction()'s own table: plugin_init and server_menu are found there but
// answer false here.
bool IsPluginFunction(QStringView name)
{
    static const QStringView stocks[] = {
        u"ShowPlayerMenu",     u"PickedPlayer",  u"MPLAYERS",         u"MPLAYERS_ITEM",
        u"PutPlayerIn",        u"NameRefused",   u"ClientCommandFor", u"ServerCommandFor",
        u"AsPlayerCommandFor", u"ExitKeyPressed"};
    // Matches by prefix and letter case, so numbered names such as MMENU2 or ShowSubmenu3 count
    // too, while the names in the list must match whole.
    if (name.startsWith(u"MMENU") || name.startsWith(u"ShowSubmenu"))
        return true;
    return std::find(std::begin(stocks), std::end(stocks), name) != std::end(stocks);
}

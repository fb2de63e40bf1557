// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PluginSource.h"

#include <QList>

// What the window hands the generator as it opens, plus rows of {name, access, command}.
inline PluginMenuInput windowDefaults(const QList<QStringList> &rows = {})
{
    PluginMenuInput input;
    input.pluginName = QStringLiteral("Мой первый плагин!");
    input.version = QStringLiteral("0.1");
    input.author = QStringLiteral("Я");
    input.menuTitle = QStringLiteral("Мое первое меню представляет:");
    input.openCommand = QStringLiteral("say /servermenu");
    for (const QStringList &row : rows) {
        input.itemNames << row.at(0);
        input.itemAccess << row.at(1);
        input.itemCommands << row.at(2);
    }
    input.rowCount = qint32(rows.size());
    return input;
}

// Rows made of the add strip's untouched texts.
inline QList<QStringList> addStripRows(int count)
{
    return QList<QStringList>(count, {QStringLiteral("Название пункта"), QStringLiteral("Права"),
                                      QStringLiteral("Функция")});
}

// The window's defaults with two rows the plugin compiler takes: a kick and a ban menu.
inline PluginMenuInput twoCompilingRows()
{
    return windowDefaults(
        {{QStringLiteral("Кик"), QStringLiteral("ADMIN_KICK"), QStringLiteral("amx_kickmenu")},
         {QStringLiteral("Бан"), QStringLiteral("ADMIN_BAN"), QStringLiteral("amx_banmenu")}});
}

// A submenu titled `title` with rows of {name, access, command}: the form's labels, its exit key
// labelled as the way back.
inline PluginMenuInput submenuOf(const QString &title, const QList<QStringList> &rows = {})
{
    PluginMenuInput submenu = windowDefaults(rows);
    submenu.pluginName = submenu.version = submenu.author = submenu.openCommand = QString();
    submenu.menuTitle = title;
    submenu.exitName = submenu.backName;
    return submenu;
}

// The form's defaults, whose first row opens «Погода» (a row for admins with g, then one that
// opens «Дождь», of one row), and whose second row runs a command.
inline PluginMenuInput weatherTree()
{
    PluginMenuInput input = windowDefaults(
        {{QStringLiteral("Погода"), QStringLiteral("0"), {}},
         {QStringLiteral("Правила"), QStringLiteral("0"), QStringLiteral("say /rules")}});
    input.itemOpens = {0};
    PluginMenuInput weather = submenuOf(
        QStringLiteral("Погода"),
        {{QStringLiteral("Ясно"), QStringLiteral("ADMIN_CVAR"), QStringLiteral("sv_weather 0")},
         {QStringLiteral("Дождь"), QStringLiteral("0"), {}}});
    weather.itemPlaces = {CommandPlace::ServerConsole};
    weather.itemOpens = {-1, 1};
    input.submenus = {
        weather, submenuOf(QStringLiteral("Дождь"), {{QStringLiteral("Ливень"), QStringLiteral("0"),
                                                      QStringLiteral("sv_rain 2")}})};
    return input;
}

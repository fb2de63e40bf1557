// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The form as a JSON document, for panels and scripts that make menus from their own data:
//
//   { "pluginName": "…", "version": "…", "author": "…", "menuTitle": "…", "openCommand": "…",
//     "nextName": "Вперед", "backName": "Назад", "exitName": "Выход",
//     "items": [ { "name": "…", "access": "ADMIN_KICK", "command": "amx_kickmenu",
//                  "place": "player" | "player-on-server" | "server" },
//                { "name": "…", "access": "ADMIN_ALL",
//                  "submenu": { "menuTitle": "…", "exitName": "Назад", "items": [ … ] } } ] }
//
// The five header texts are required, as are an item's name and access, and its command unless
// it opens a submenu; the labels default to the form's, a submenu's exit label to the label of
// key 8, a place to the player's game. Texts are taken exactly as written, as the form takes what
// is typed. A key the format does not know is refused: a misspelt one would otherwise be dropped
// without a word.

#include "PluginSource.h"

#include <QByteArray>
#include <QJsonObject>

// The input the document describes. Throws PluginError naming the first place that is wrong
// ("items[2].place: …").
PluginMenuInput FormFromJson(const QByteArray &document);

// The document of an input, as FormFromJson reads it back.
QJsonObject FormToJson(const PluginMenuInput &input);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The plugin's menu as the game shows it: AMX Mod X 1.10 lays the items out seven to a page,
// numbered 1 to 7 on every page, under the title in yellow with the page number, with 8 "Назад",
// 9 "Вперед" and 0 "Выход" below (or the labels the plugin gives them). An item the player lacks
// access to is grey and cannot be picked. The texts are those the compiled plugin holds (Pawn
// escapes resolved), with the server's limits: a line cut at 254 bytes loses its line break, and a
// page at 2047 bytes. The colour codes (\y yellow, \r red, \w white, \d grey, \R right alignment)
// are the game's own.

#include "PlayerCommand.h"
#include "PluginSource.h"

#include <QByteArray>
#include <QString>

#include <optional>

inline constexpr qint32 MenuItemsPerPage = 7;
// The most bytes of a page the game's menu shows; the server sends more, the game drops it.
inline constexpr qsizetype MenuDisplayBytes = 511;
// The most bytes of a page the server sends.
inline constexpr qsizetype MenuSentBytes = 2047;
// The longest piece (a title or item line) the server formats whole.
inline constexpr qsizetype MenuPieceBytes = 254;

// Player flags as the server gives them: an ordinary player has z (amx_default_access), a full
// admin every flag from a to u.
inline constexpr qint32 OrdinaryPlayerFlags = 1 << 25;
inline constexpr qint32 FullAdminFlags = (1 << 21) - 1;

// The digits of a number in decimal, as the template writes a row's number and the server a page's.
qsizetype DecimalDigits(qint64 number);

// Rows of the menu: those below the row count, as far as every column reaches.
qint32 MenuItemCount(const PluginMenuInput &input);

// Pages of the menu: seven rows to a page; a menu without rows has none and shows nothing.
qint32 MenuPageCount(const PluginMenuInput &input);

// The UTF-8 text the server sends for `page` (0-based) to a player with `playerFlags`; empty for
// a page that does not exist.
QByteArray MenuPageText(const PluginMenuInput &input, qint32 page, qint32 playerFlags);

// The byte lengths of the keys' labels as the compiled plugin holds them.
struct MenuLabelBytes {
    qsizetype next = 12; // "Вперед"
    qsizetype back = 10; // "Назад"
    qsizetype exit = 10; // "Выход"
};

// The length of that page's text, from the byte lengths of the title, the labels and the page's
// item names as the compiled plugin holds them: what MenuPageText would give, counted without
// building it.
qsizetype MenuPageLength(qsizetype titleBytes, const MenuLabelBytes &labels, qint32 page,
                         qint32 pages, const qsizetype *nameBytes, qint32 items);

// The keys that do something on that page: bit 0 for key 1 … bit 8 for key 9, bit 9 for key 0.
qint32 MenuPageKeys(const PluginMenuInput &input, qint32 page, qint32 playerFlags);

// The row's access value as the server tests it, or nothing when its text does not evaluate (the
// compiler refuses it, or it names a value not known here); such a row counts as open to all.
std::optional<qint32> MenuItemAccess(const PluginMenuInput &input, qint32 row);

// Whether a player with these flags may pick the row.
bool MenuItemPickable(const PluginMenuInput &input, qint32 row, qint32 playerFlags);

// The console command that picking the row runs, as the compiled plugin holds it.
QString MenuItemCommand(const PluginMenuInput &input, qint32 row);

// The player list of an item that acts on a player (CommandNamesPlayer), as the plugin shows it to
// the admin `viewer` (an index into `players`, or -1): the players in the server's order, under the
// item's name, with the form's labels; an immune player grey unless he is the admin himself.
// Without players, one grey line says so.
inline constexpr qint32 ImmunityFlag = 1 << 0; // a, ADMIN_IMMUNITY
qint32 PlayerPageCount(const QList<ServerPlayer> &players);
QByteArray PlayerPageText(const PluginMenuInput &input, qint32 row,
                          const QList<ServerPlayer> &players, qint32 viewer, qint32 page);
qint32 PlayerPageKeys(const QList<ServerPlayer> &players, qint32 viewer, qint32 page);
bool PlayerPickable(const QList<ServerPlayer> &players, qint32 viewer, qint32 player);

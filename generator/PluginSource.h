// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Pawn source of an AMX Mod X plugin that shows one menu.
//
// The template is fixed and the user's texts are slotted into it exactly as typed: no trimming, no
// escaping, no checks. Admins compile the result on real servers, so the lines and bytes must not
// drift. Three views of the same text exist: the line list, its text form (CR LF after every line,
// the last one included, so the text ends in two CR LF pairs), and the output bytes (the text form
// in UTF-8, no byte-order mark). The last two are built directly rather than by joining the list,
// which keeps large menus fast; all three come from one template and cannot disagree.

#include <QByteArray>
#include <QString>
#include <QStringList>

// Where an item's command runs when the item is picked.
enum class CommandPlace : quint8 {
    // Sent to the player's game: client_cmd(id, "CMD" ).
    Player,
    // Run by the server as if the player had typed it: amxclient_cmd(id, "WORD", "ARG1", "ARG2" ).
    AsPlayerOnServer,
    // Run in the server's console: server_cmd("CMD" ).
    ServerConsole,
};

// A command as amxclient_cmd takes it: the first word and at most two arguments, views into the
// command's text. For say and say_team everything after the first word is one argument. Blanks
// (spaces, tabs) around the words are dropped; where more words follow than fit, the second
// argument holds all of them and `tooManyWords` is set.
struct CommandWords {
    QStringView word;
    QStringView arguments[2];
    qsizetype argumentCount = 0;
    bool tooManyWords = false;
};
CommandWords SplitCommandWords(QStringView command);

// say and say_team, whose text after the word is one argument, whatever it holds.
inline bool CommandTakesOneText(QStringView word)
{
    return word.compare(u"say", Qt::CaseInsensitive) == 0 ||
           word.compare(u"say_team", Qt::CaseInsensitive) == 0;
}

// The blanks that separate a command's words: spaces and tabs.
inline bool IsCommandBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

struct PluginMenuInput {
    QString pluginName;
    QString version;
    QString author;
    QString menuTitle;
    QString openCommand;
    // Parallel columns: row k of the menu is entry k-1 of each. The row count decides how many rows
    // are written; the caller guarantees every column holds at least that many entries.
    QStringList itemNames;
    QStringList itemAccess;
    QStringList itemCommands;
    qint32 rowCount = 0;
    // The labels of the menu's keys 9, 8 and 0, as the boxes under the lists hold them.
    QString nextName = QStringLiteral("Вперед");
    QString backName = QStringLiteral("Назад");
    QString exitName = QStringLiteral("Выход");
    // Row k's place is entry k; rows past the end run at the player's.
    QList<CommandPlace> itemPlaces;
    // Row k opens submenu itemOpens[k] (an index into the top menu's `submenus`) instead of
    // running its command; -1, and rows past the end, open none.
    QList<qint32> itemOpens;
    // The plugin's other menus, in the order they are written: each is opened by a row of the
    // top menu or of a submenu before it, and its exit key goes back there. Only a submenu's
    // title, rows and labels are its own; its `submenus` stay empty, its rows index these.
    QList<PluginMenuInput> submenus;

    CommandPlace placeOf(qint32 row) const { return itemPlaces.value(row, CommandPlace::Player); }
    qint32 opensOf(qint32 row) const { return itemOpens.value(row, -1); }
};

// The deepest a submenu may lie: the top menu's own submenus are at depth 1.
inline constexpr qint32 MaxSubmenuDepth = 8;

// The menu that each submenu's exit key goes back to: -1 for the top menu, else an index into
// `submenus`; the first row that opens a submenu is its parent's. A submenu no row opens goes
// back to the top menu.
QList<qint32> SubmenuParents(const PluginMenuInput &input);

// 50 + 5 * max(rowCount, 0) lines without submenus or items that act on a player. Pure and
// total: any input gives a result.
QStringList BuildPluginSource(const PluginMenuInput &input);

// The lines with CR LF after each one.
QString PluginSourceText(const QStringList &lines);
QString PluginSourceText(const PluginMenuInput &input);

// What the output box shows and the file holds: the text form in UTF-8.
QByteArray PluginOutputText(const QString &sourceText);
QByteArray PluginOutputText(const PluginMenuInput &input);
// Whether `bytes` is what PluginOutputText(input) writes, with `lineEnd` after every line: CR LF
// as written, or LF for each CR LF. With CR LF, no copy of the file is made.
bool PluginOutputMatches(const PluginMenuInput &input, QByteArrayView bytes,
                         QByteArrayView lineEnd);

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
};

// 50 + 5 * max(rowCount, 0) lines. Pure and total: any input gives a result.
QStringList BuildPluginSource(const PluginMenuInput &input);

// The lines with CR LF after each one.
QString PluginSourceText(const QStringList &lines);
QString PluginSourceText(const PluginMenuInput &input);

// What the output box shows and the file holds: the text form in UTF-8.
QByteArray PluginOutputText(const QString &sourceText);
QByteArray PluginOutputText(const PluginMenuInput &input);

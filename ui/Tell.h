// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the program tells the user and asks them, in one form: a modal box over `parent` with the
// program's name as its title and the text as plain text, since it so often holds outside text
// (a server's reply, the compiler's words, names of files and folders) that must never be read as
// markup.

#include <QMessageBox>

void Tell(QWidget *parent, QMessageBox::Icon icon, const QString &text);
// A yes-or-no question, «Нет» by default; true for «Да».
bool Ask(QWidget *parent, const QString &question, QMessageBox::Icon icon = QMessageBox::Question);
// A password asked in a box titled `title`, with `question` above it; empty when the admin
// cancels or types none.
QString AskPassword(QWidget *parent, const QString &title, const QString &question);
// A choice between buttons of its own and `refusal` (Escape): the index in `choices` of the one
// pressed, or -1. `defaultChoice` is an index in `choices`, or -1 for the refusal.
int Choose(QWidget *parent, QMessageBox::Icon icon, const QString &text, const QStringList &choices,
           const QString &refusal, int defaultChoice = 0);

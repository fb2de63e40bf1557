// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tell.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>

// Each function builds its dialog on the stack and runs it with exec(), so the caller waits until
// the user answers. The answer is read before the dialog is destroyed. Text is set to plain before
// anything is shown.
void Tell(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool Ask(QWidget *parent, const QString &question, QMessageBox::Icon icon)
{
    QMessageBox box(icon, QApplication::applicationDisplayName(), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    // Escape or closing the box counts as No, so only an explicit Yes gives true.
    return box.exec() == QMessageBox::Yes;
}

int Choose(QWidget *parent, QMessageBox::Icon icon, const QString &text, const QStringList &choices,
           const QString &refusal, int defaultChoice)
{
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
                    parent);
    box.setTextFormat(Qt::PlainText);
    QList<QPushButton *> buttons;
    for (const QString &choice : choices)
        buttons << box.addButton(choice, QMessageBox::AcceptRole);
    // The only button with RejectRole, so Escape presses it.
    QPushButton *refused = box.addButton(refusal, QMessageBox::RejectRole);
    box.setDefaultButton(defaultChoice >= 0 ? buttons.value(defaultChoice) : refused);
    box.exec();
    // The refusal is not in the list, so indexOf() gives -1 for it; with two choices, the second
    // gives 1.
    return int(buttons.indexOf(box.clickedButton()));
}

QString AskPassword(QWidget *parent, const QString &title, const QString &question)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(question);
    dialog.setTextEchoMode(QLineEdit::Password);
    // The question names accounts and holds the keyring's words: outside text, never markup.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    // After a cancel, textValue() could still hold what was typed, so it is dropped here.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

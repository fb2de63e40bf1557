// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tell.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>

namespace
{

// The program's own boxes speak Russian as their texts do, whatever language Qt's own dialogs
// were given: a box in C.UTF-8 would otherwise get «Yes» and «No».
void russianButtons(QMessageBox &box)
{
    const std::pair<QMessageBox::StandardButton, const char16_t *> texts[] = {
        {QMessageBox::Ok, u"OK"}, {QMessageBox::Yes, u"&Да"}, {QMessageBox::No, u"&Нет"}};
    // button() returns null for a button the box does not have, so one table serves both Tell()
    // and Ask().
    for (const auto &[button, text] : texts)
        if (QAbstractButton *shown = box.button(button))
            shown->setText(QString::fromUtf16(text));
}

} // namespace

void Tell(QWidget *parent, QMessageBox::Icon icon, const QString &text)
{
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    russianButtons(box);
    box.exec();
}

bool Ask(QWidget *parent, const QString &question, QMessageBox::Icon icon)
{
    QMessageBox box(icon, QApplication::applicationDisplayName(), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    russianButtons(box);
    // Enter pressed without thought declines. Escape does too, as Qt takes the only button with
    // the No role for it, and anything but Yes returns false.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

int Choose(QWidget *parent, QMessageBox::Icon icon, const QString &text, const QStringList &choices,
           const QString &refusal, int defaultChoice)
{
    QMessageBox box(icon, QApplication::applicationDisplayName(), text, QMessageBox::NoButton,
                    parent);
    box.setTextFormat(Qt::PlainText);
    QList<QPushButton *> buttons;
    // The buttons are collected in the order of `choices`, so a button's position here is the
    // index to return.
    for (const QString &choice : choices)
        buttons << box.addButton(choice, QMessageBox::AcceptRole);
    QPushButton *refused = box.addButton(refusal, QMessageBox::RejectRole);
    box.setDefaultButton(defaultChoice >= 0 ? buttons.value(defaultChoice) : refused);
    box.exec();
    // The refusal button is not in the list, so indexOf() gives -1 for it. Escape ends there as
    // well, because Qt maps it to the only button with the reject role.
    return int(buttons.indexOf(box.clickedButton()));
}

// QInputDialog has no setting for the text format of its label, so the label is found among the
// dialog's children. Cancelling and accepting an empty field give the same result, and a caller
// cannot tell them apart.
QString AskPassword(QWidget *parent, const QString &title, const QString &question)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(question);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Отмена"));
    // The question names accounts and holds the keyring's words: outside text, never markup.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

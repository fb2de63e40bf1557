// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drives TForm1 the way a user does: clicks, keys, menu commands, and the modal boxes and dialogs
// that answer them.

#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

class FormDriver
{
public:
    FormDriver() : form(std::make_unique<TForm1>())
    {
        form->show();
        form->activateWindow();
        if (!QTest::qWaitForWindowActive(form.get()))
            qWarning("the window did not become active");
    }

    template <typename T = QWidget> T *get(const char *name) const
    {
        T *child = form->findChild<T *>(QLatin1StringView(name));
        if (!child)
            qFatal("no control named %s", name);
        return child;
    }
    QListWidget *list(int column) const
    {
        const char *names[] = {"ListBox1", "ListBox2", "ListBox3"};
        return get<QListWidget>(names[column]);
    }

    void click(const char *button) const { QTest::mouseClick(get(button), Qt::LeftButton); }
    void trigger(const char *action) const { get<QAction>(action)->trigger(); }
    // Replaces the box's text by typing, so that any character can be typed: QTest::keyClicks
    // knows ASCII only.
    void type(const char *edit, const QString &text) const
    {
        auto *box = get<QLineEdit>(edit);
        box->selectAll();
        typeInto(box, text);
    }
    static void typeInto(QWidget *widget, const QString &text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString character = text.mid(i, length);
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, character, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, character, Qt::NoModifier);
            i += length - 1;
        }
    }

    // The add strip's boxes filled in and "Добавить!" pressed, as a user adds a row.
    void addRow(const QString &name, const QString &access, const QString &command) const
    {
        trigger("N1");
        type("Edit4", name);
        type("Edit5", access);
        type("Edit6", command);
        click("Button3");
    }

    void clickRow(int column, int row) const
    {
        QListWidget *view = list(column);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualItemRect(view->item(row)).center());
    }

    QStringList rows(int column) const
    {
        const QListWidget *view = list(column);
        QStringList texts;
        for (int row = 0; row < view->count(); ++row)
            texts << view->item(row)->text();
        return texts;
    }
    // The selected row of each list, -1 where none is.
    QList<int> selectedRows() const
    {
        QList<int> selected;
        for (int column = 0; column < 3; ++column) {
            const auto indexes = list(column)->selectionModel()->selectedIndexes();
            selected << (indexes.isEmpty() ? -1 : indexes.first().row());
        }
        return selected;
    }

    // "Сохранить как?" answered with a name typed into the dialog's name box in `folder`, or
    // cancelled when the name is empty. Returns the name the dialog offered.
    QString saveAs(const QString &folder, const QString &typed) const;

    std::unique_ptr<TForm1> form;
};

// Acts on the next modal window of type T as soon as it shows, from inside its event loop. The
// returned watch can be deleted when no such window is expected after all.
template <typename T> QPointer<QTimer> onNextModal(std::function<void(T *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        T *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
    return timer;
}

inline QString FormDriver::saveAs(const QString &folder, const QString &typed) const
{
    QString proposed;
    onNextModal<QFileDialog>([&](QFileDialog *dialog) {
        proposed = dialog->selectedFiles().value(0);
        if (typed.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->setDirectory(folder);
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(typed);
        static_cast<QDialog *>(dialog)->accept();
    });
    trigger("N5");
    return proposed;
}

struct Shown {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Records the next message box and presses its first button.
inline QPointer<QTimer> answerNextMessage(Shown &shown)
{
    return onNextModal<QMessageBox>([&shown](QMessageBox *box) {
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            shown.buttons << button->text();
        box->buttons().first()->click();
    });
}

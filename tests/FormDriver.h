#pragma once

// Drives TForm1 the way a user does: clicks, keys, menu commands, and the modal boxes and dialogs
// that answer them.

#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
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
    void type(const char *edit, const QString &text) const
    {
        auto *box = get<QLineEdit>(edit);
        box->selectAll();
        QTest::keyClicks(box, text);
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
        QStringList texts;
        for (int row = 0; row < list(column)->count(); ++row)
            texts << list(column)->item(row)->text();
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

    std::unique_ptr<TForm1> form;
};

// Acts on the next modal window as soon as it shows, from inside its event loop.
inline void onNextModal(std::function<void(QWidget *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

struct Shown {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Records the next message box and presses its first button.
inline void answerNextMessage(Shown &shown)
{
    onNextModal([&shown](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box) {
            shown.text =
                QStringLiteral("<not a message box: %1>").arg(modal->metaObject()->className());
            modal->close();
            return;
        }
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            shown.buttons << button->text();
        box->buttons().first()->click();
    });
}

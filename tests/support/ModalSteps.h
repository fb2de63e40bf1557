// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Answers the modal windows a command brings up, one step each, in the order they come, as a
// user would: a message box's button pressed, a file dialog given a name. Every message box met
// is recorded, so that a test can read what the user was told.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>

struct ToldMessage {
    QString text;
    QMessageBox::Icon icon;
};

class ModalSteps : public QObject
{
public:
    using Step = std::function<void(QWidget *)>;

    explicit ModalSteps(QList<Step> steps) : steps(std::move(steps))
    {
        connect(&poll, &QTimer::timeout, this, &ModalSteps::answer);
        poll.start(5);
    }

    // A message box's button, by its text.
    static Step press(const QString &button)
    {
        return [button](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                qFatal("a message box was expected, not %s", modal->metaObject()->className());
            for (QAbstractButton *candidate : box->buttons())
                if (candidate->text().remove(u'&') == button)
                    return candidate->click();
            qFatal("the box has no button %s: %s", qPrintable(button), qPrintable(box->text()));
        };
    }
    // A message box's default button (OK, or the choice it offers first).
    static Step ok()
    {
        return [](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                qFatal("a message box was expected, not %s", modal->metaObject()->className());
            (box->defaultButton() ? box->defaultButton() : box->buttons().first())->click();
        };
    }
    // A file dialog given a file or folder by its full path; an empty path cancels it.
    static Step choose(const QString &path, const char *dialogName = nullptr)
    {
        return [path, dialogName](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog || (dialogName && dialog->objectName() != QLatin1StringView(dialogName)))
                qFatal("the file dialog %s was expected, not %s", dialogName ? dialogName : "",
                       qPrintable(modal->objectName()));
            if (path.isEmpty())
                return dialog->reject();
            const QFileInfo chosen(path);
            dialog->setDirectory(chosen.absolutePath());
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))
                ->setText(chosen.fileName());
            static_cast<QDialog *>(dialog)->accept();
        };
    }

    bool done() const { return steps.isEmpty(); }
    QList<ToldMessage> told;

private:
    void answer()
    {
        // A dialog that is kept may come again once it has closed.
        if (answered && !answered->isVisible())
            answered = nullptr;
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == answered)
            return;
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (steps.isEmpty())
            qFatal("no step left for %s %s", modal->metaObject()->className(),
                   box ? qPrintable(box->text()) : "");
        if (box)
            told << ToldMessage{box->text(), box->icon()};
        answered = modal;
        steps.takeFirst()(modal);
    }

    QList<Step> steps;
    QTimer poll;
    QPointer<QWidget> answered;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Undo and redo of every change to the form, on Qt's undo stack: «Правка» → «Отменить …» and
// «Повторить …» name the step (Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y). A step is found where the
// form's checks find the form changed, which every change comes to, and is named by what the
// user did last; typing into one box is one step until the box is left. The output box keeps its
// own undo, and is only carried along: undoing an opened plugin brings back the text it replaced.

#include "PluginSource.h"

#include <QObject>

#include <functional>

class QMenu;
class QUndoStack;

// The form as a step leaves it.
struct FormSnapshot {
    PluginMenuInput plugin;
    // What it writes, to tell two apart.
    QByteArray bytes;
    // The menu shown: -1 the top menu, else a submenu's index.
    qint32 shownMenu = -1;
    // The output box: its text, whether it was edited by hand, the bytes «Создать» wrote.
    QString memo;
    bool memoEdited = false;
    QByteArray createdBytes;
};

class FormHistory : public QObject
{
    Q_OBJECT

public:
    // `editMenu` gets the two entries; `restore` puts a snapshot back into the form.
    FormHistory(QMenu *editMenu, std::function<void(const FormSnapshot &)> restore);

    // The form as it starts, or as a plugin opened with nothing to undo left it.
    void start(const FormSnapshot &now);
    // The form as the checks found it: a step if it differs from the last one.
    void follow(const FormSnapshot &now);
    // The name of the step the next change makes: «удаление «Кик»».
    void name(const QString &what);
    // A change typed into `box`, named `what`: one step with the changes after it, until
    // another box or command comes.
    void typing(const QObject *box, const QString &what);
    // The box typed into was left: what is typed next is another step.
    void leftBox() { typedBox = nullptr; }

    QUndoStack *stack() const { return steps; }

private:
    class Step;
    void put(const FormSnapshot &snapshot);

    QUndoStack *steps;
    std::function<void(const FormSnapshot &)> restore;
    FormSnapshot last;
    QString nextName;
    const QObject *typedBox = nullptr;
    // Steps typed into the same box one after the other share a number, and merge.
    int typingNumber = 0;
    bool restoring = false;
};

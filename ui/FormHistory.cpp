// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormHistory.h"

#include <QAction>
#include <QMenu>
#include <QUndoStack>

// Turns changes of the form into steps on Qt's undo stack, each holding the whole form before and
// after, so undo and redo put a snapshot back. name and typing say what the next change is; follow
// then compares the form's bytes with the last snapshot and pushes a step if they differ. While
// put refills the form, the restoring flag keeps follow from recording that as a new change.
class FormHistory::Step : public QUndoCommand
{
public:
    Step(FormHistory *history, FormSnapshot before, FormSnapshot after, const QString &name,
         int typing)
        : QUndoCommand(name), history(history), before(std::move(before)), after(std::move(after)),
          typing(typing)
    {
    }
    // The change is made already when the step is pushed.
    void redo() override
    {
        if (std::exchange(made, true))
            history->put(after);
    }
    void undo() override { history->put(before); }
    // Qt tries to merge only steps with equal ids other than -1, so untyped changes stay separate.
    int id() const override { return typing > 0 ? 1 : -1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const Step *>(other);
        if (next->typing != typing)
            return false;
        // `before` stays: typing "a", then "b" undoes to the text before "a".
        after = next->after;
        return true;
    }

private:
    FormHistory *history;
    FormSnapshot before;
    FormSnapshot after;
    int typing;
    bool made = false;
};

FormHistory::FormHistory(QMenu *editMenu, std::function<void(const FormSnapshot &)> restore)
    : QObject(editMenu), steps(new QUndoStack(this)), restore(std::move(restore))
{
    QAction *undo = steps->createUndoAction(editMenu, QStringLiteral("Отменить"));
    undo->setObjectName(QStringLiteral("N20"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = steps->createRedoAction(editMenu, QStringLiteral("Повторить"));
    redo->setObjectName(QStringLiteral("N21"));
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    editMenu->addAction(undo);
    editMenu->addAction(redo);
}

void FormHistory::start(const FormSnapshot &now)
{
    steps->clear();
    last = now;
    nextName.clear();
    typedBox = nullptr;
}

void FormHistory::follow(const FormSnapshot &now)
{
    if (restoring || now.bytes == last.bytes) {
        // Which menu is shown is no change, but a step undone shows the menu it was made in.
        if (!restoring)
            last.shownMenu = now.shownMenu;
        return;
    }
    const QString name =
        nextName.isEmpty() ? QStringLiteral("изменение меню") : std::exchange(nextName, {});
    steps->push(new Step(this, last, now, name, typedBox ? typingNumber : 0));
    last = now;
}

void FormHistory::name(const QString &what)
{
    nextName = what;
    typedBox = nullptr;
}

void FormHistory::typing(const QObject *box, const QString &what)
{
    // Going from box A to B and back gives numbers 1, 2, 3, so the two visits to A stay separate
    // steps.
    if (box != typedBox)
        ++typingNumber;
    typedBox = box;
    nextName = what;
}

void FormHistory::put(const FormSnapshot &snapshot)
{
    restoring = true;
    restore(snapshot);
    restoring = false;
    last = snapshot;
    // Typing after an undo or redo starts a new step, even in the same box.
    typedBox = nullptr;
}

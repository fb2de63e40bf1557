// SPDX-License-Identifier: GPL-3.0-or-later
#include "UnsavedWork.h"

#include "Tell.h"

#include <QFileInfo>
#include <QWidget>

// Compares the form's work with a copy taken by saved(), and mirrors the result in the window's
// modified mark. follow() never changes that copy, so undoing back to it clears the mark.
UnsavedWork::UnsavedWork(QWidget *window) : QObject(window), window(window) {}

void UnsavedWork::saved(const FormWork &now)
{
    savedWork = now;
    changed = false;
    window->setWindowModified(false);
}

void UnsavedWork::follow(const FormWork &now)
{
    // An empty editedBox means no hand edit: then the plugin bytes alone decide.
    changed = now.plugin != savedWork.plugin ||
              (!now.editedBox.isEmpty() && now.editedBox != savedWork.editedBox);
    window->setWindowModified(changed);
}

UnsavedWork::Answer UnsavedWork::ask(const QString &fileName) const
{
    const QString question =
        fileName.isEmpty()
            ? QStringLiteral("Сохранить изменения в новом плагине?")
            : QStringLiteral("Сохранить изменения в %1?").arg(QFileInfo(fileName).fileName());
    switch (Choose(window, QMessageBox::Warning, question,
                   {QStringLiteral("Сохранить"), QStringLiteral("Не сохранять")},
                   QStringLiteral("Отмена"), 0)) {
    case 0:
        return Answer::Save;
    case 1:
        return Answer::DontSave;
    // Any result but 0 or 1 counts as Cancel.
    default:
        return Answer::Cancel;
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether the form holds work that was never saved: the plugin its texts and rows write differs
// from the one they wrote when the plugin was last saved or opened (or the window opened), or the
// output box was edited by hand and holds other bytes than the file saved. The window's title
// shows it the platform's way; closing the window or opening another plugin over such work asks
// first.

#include <QByteArray>
#include <QObject>

class QWidget;

// The form's work as it stands: the plugin its texts write, and the output box's bytes where it
// was edited by hand (else empty).
struct FormWork {
    QByteArray plugin;
    QByteArray editedBox;
};

class UnsavedWork : public QObject
{
    Q_OBJECT

public:
    explicit UnsavedWork(QWidget *window);

    // The work is saved, or was just opened.
    void saved(const FormWork &now);
    // The form changed: whether its work is still the saved one, shown in the title.
    void follow(const FormWork &now);
    bool unsaved() const { return changed; }

    enum class Answer { Save, DontSave, Cancel };
    // «Сохранить изменения в NAME?»: `fileName` the plugin's file, empty where it has none.
    Answer ask(const QString &fileName) const;

private:
    QWidget *window;
    FormWork savedWork;
    bool changed = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A copy of work never saved, kept beside the program's settings, so that a crash, a killed
// process or the end of the session loses at most the last seconds of it; the next start offers
// it back («Восстановить несохранённое меню от …?»). It goes once the work is saved, or the user
// declines it.

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <optional>

class RecoveryCopy : public QObject
{
    Q_OBJECT

public:
    explicit RecoveryCopy(QObject *parent);

    // The work is unsaved and writes `plugin`: kept within seconds, not at every keystroke.
    void keep(const QByteArray &plugin);
    // Kept now, where it waits: the program is ending.
    void keepNow();
    // Nothing unsaved to keep any more.
    void drop();
    // What was kept stays for the next start.
    void disown() { ours = false; }
    // The copy a run left is this run's work now: it goes as this run's would.
    void adopt() { ours = true; }

    // The copy a run left, and when it was kept.
    static QString fileName();
    static std::optional<QDateTime> left();
    // The copy a run left is declined.
    static void discardLeft();

private:
    void write();

    QTimer delay;
    QByteArray waiting;
    QByteArray written;
    // The copy on disk is this run's.
    bool ours = false;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One window for the user: a second start of the program hands the file it was given to the
// window already running (which comes to the front and opens it, asking first where its work
// would be replaced) and ends, instead of opening a second window beside the first. The two
// talk through a socket of the user's own, which no other user can reach.

#include <QObject>

#include <memory>

class RunningWindow : public QObject
{
    Q_OBJECT

public:
    // Hands `fileName` (empty: none, the window only comes to the front) to a window already
    // running; false where none answers, and this start is to open a window of its own.
    static bool handOver(const QString &fileName);

    // This start's window listens for later starts.
    explicit RunningWindow(QObject *parent);
    ~RunningWindow() override;

    // The socket's name: ZOLVYR's and the user's.
    static QString socketName();

signals:
    // A later start asked for the window, with its file where it was given one.
    void asked(const QString &fileName);

private:
    void answer();

    // What later starts reach (the platform's own), or none.
    struct Listening;
    std::unique_ptr<Listening> listening;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What both start-up programs do once their window exists: show it, let the event loop paint it
// once, and quit.

#include <QApplication>
#include <QEvent>
#include <QWidget>

class QuitAfterFirstPaint : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }
};

inline int showUntilPainted(QApplication &app, QWidget &window)
{
    QuitAfterFirstPaint quitter;
    window.installEventFilter(&quitter);
    window.show();
    return app.exec();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The windows that follow the form (the menu as players see it, the compiler's result): each
// opens beside the form, and when another one opens they share that side (SidePlan). A window
// the user moved or resized is left where they put it for as long as the program runs.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

class SideWindows : public QObject
{
    Q_OBJECT

public:
    // `output`: the form's generated source, the one part of it a side window may cover.
    SideWindows(QWidget *form, const QWidget *output);

    // Shows `window` and places the side windows the user has not placed. `smallest`: its size
    // (without the frame) below which it is of no use.
    void show(QWidget *window, const QSize &smallest);

private:
    struct Side {
        QPointer<QWidget> window;
        QSize wanted, smallest; // without the frame
        QRect placed;           // where it was put last; another place is the user's
        bool userPlaced = false;
    };
    Side &sideOf(QWidget *window, const QSize &smallest);
    void place();

    QWidget *form;
    const QWidget *output;
    std::vector<Side> sides;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the windows that talk about the form go: beside it, never over its fields, never over
// each other, inside the screen's work area. Pure geometry in window frames, so that every
// screen size and scale can be tried without a window.

#include <QList>
#include <QRect>
#include <QSize>

struct SideWindowSize {
    QSize wanted;   // the size it opens with where there is room
    QSize smallest; // below this it is of little use
    QSize minimum;  // it cannot be smaller
};

enum class SidePlace { Right, Left, Below, OverOutput, Anywhere };

struct SidePlan {
    SidePlace place = SidePlace::Anywhere;
    QList<QRect> frames; // one for each window, in the order given
};

// `form` is the form's frame and `fieldsBottom` the last row of its fields: below it lies only
// the generated source, which a side window may cover when nothing else is left. The windows
// share one side: one above the other beside the form, side by side below it. Right is tried
// first, then left, then below, each with the windows shrunk as far as their smallest size;
// then over the source; on a screen too small even for that they keep inside it as they can.
SidePlan PlanSideWindows(const QRect &available, const QRect &form, int fieldsBottom,
                         const QList<SideWindowSize> &windows);

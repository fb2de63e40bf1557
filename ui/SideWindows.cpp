// SPDX-License-Identifier: GPL-3.0-or-later
#include "SideWindows.h"

#include "SidePlan.h"

#include <QScreen>
#include <QWidget>

// Keeps a list of the windows that accompany the form and lays them out together whenever one is
// shown. show() finds or adds the entry, shows the window, then place() has PlanSideWindows share
// out the room. Each placing records the resulting geometry, and the next one takes any difference
// from it as the user's doing and leaves that window out for good.
SideWindows::SideWindows(QWidget *form, const QWidget *output)
    : QObject(form), form(form), output(output)
{
}

void SideWindows::show(QWidget *window, const QSize &smallest)
{
    sideOf(window, smallest);
    window->show();
    // Placed once its frame is known.
    place();
}

SideWindows::Side &SideWindows::sideOf(QWidget *window, const QSize &smallest)
{
    for (Side &side : sides)
        if (side.window == window)
            return side;
    // A window nobody has sized opens at its layout's wish.
    const QSize wanted =
        window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    // For a known window the sizes from its first call stay in force. The returned reference lasts
    // only until the next push_back.
    sides.push_back({window, wanted, smallest.expandedTo(window->minimumSizeHint()), {}, false});
    return sides.back();
}

void SideWindows::place()
{
    std::vector<Side *> placing;
    QList<SideWindowSize> sizes;
    for (Side &side : sides) {
        if (!side.window || !side.window->isVisible())
            continue;
        if (side.placed.isValid() && side.window->geometry() != side.placed)
            side.userPlaced = true;
        if (side.userPlaced)
            continue;
        // The plan works in outer frames: a 400x300 window framed at 416x339 adds 16x39 to each
        // size.
        const QSize frame = side.window->frameGeometry().size() - side.window->size();
        placing.push_back(&side);
        sizes.append(
            {side.wanted + frame, side.smallest + frame, side.window->minimumSizeHint() + frame});
    }
    if (placing.empty())
        return;
    const QScreen *screen = form->screen();
    const QRect frame = form->frameGeometry();
    const QRect available = screen ? screen->availableGeometry() : frame;
    const int fieldsBottom = output->mapToGlobal(QPoint(0, 0)).y() - 1;
    const SidePlan plan = PlanSideWindows(available, frame, fieldsBottom, sizes);
    for (size_t i = 0; i < placing.size(); ++i) {
        QWidget *window = placing[i]->window;
        const QRect outer = window->frameGeometry(), inner = window->geometry();
        const QMargins margins(inner.left() - outer.left(), inner.top() - outer.top(),
                               outer.right() - inner.right(), outer.bottom() - inner.bottom());
        window->setGeometry(plan.frames[qsizetype(i)].marginsRemoved(margins));
        // Read back rather than taken from the plan: a window that adjusted the size it was given
        // would otherwise look moved by the user.
        placing[i]->placed = window->geometry();
    }
}

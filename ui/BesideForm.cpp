// SPDX-License-Identifier: GPL-3.0-or-later
#include "BesideForm.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

// Tries the right of the form, then the left, working with outer frame sizes, and finally pulls
// the place into the usable area of the form's screen.
void PlaceBesideForm(QWidget *window, const QWidget *form)
{
    const QRect frame = form->frameGeometry();
    const QScreen *screen = form->screen();
    const QRect available = screen ? screen->availableGeometry() : frame;
    const QSize size = window->frameGeometry().size();
    constexpr int Gap = 8;
    QPoint place(frame.right() + 1 + Gap, frame.top());
    if (place.x() + size.width() > available.right() + 1 &&
        frame.left() - Gap - size.width() >= available.left())
        place.setX(frame.left() - Gap - size.width());
    // std::clamp needs its low bound no greater than its high one; the max ensures that for a
    // window wider than the screen, which then starts at the left edge.
    place.setX(std::clamp(place.x(), available.left(),
                          std::max(available.left(), available.right() + 1 - size.width())));
    place.setY(std::clamp(place.y(), available.top(),
                          std::max(available.top(), available.bottom() + 1 - size.height())));
    window->move(place);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "TPanel.h"

#include <QMouseEvent>

TPanel::TPanel(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
}

// Labels let clicks through to their parent, so a click that reaches the panel may still have
// landed on one of its controls.
bool TPanel::onBackground(QMouseEvent *event) const
{
    const QPoint position = event->position().toPoint();
    return rect().contains(position) && childAt(position) == nullptr;
}

void TPanel::mousePressEvent(QMouseEvent *event)
{
    pressed = event->button() == Qt::LeftButton && onBackground(event);
    QFrame::mousePressEvent(event);
}

void TPanel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = pressed && event->button() == Qt::LeftButton && onBackground(event);
    pressed = false;
    QFrame::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Places `window` beside `form`'s frame, to its right where the screen has room, else to its
// left, and inside the screen. The windows that follow the form (the menu as players see it, the
// compiler's result) open there once; later the user's place is kept.
void PlaceBesideForm(QWidget *window, const QWidget *form);

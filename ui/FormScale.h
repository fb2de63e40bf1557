// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The form was designed at 96 dots per inch; on another screen every size grows with it.

#include <QFont>

// Window pixels per design pixel: 1 at 96 dots per inch.
qreal ScreenScale();
// The font of every control: the system's family at 11 design pixels, scaled to the screen.
QFont FormFont();

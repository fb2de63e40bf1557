// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormScale.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

namespace
{

// Turns sizes designed at 96 dots per inch into sizes for the primary screen: at 144 the scale is
// 1.5 and the font 17 pixels (16.5 rounded).
constexpr int FontPixels = 11;

} // namespace

qreal ScreenScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen, design pixels are used unscaled.
    return screen ? screen->logicalDotsPerInchY() / 96.0 : 1.0;
}

QFont FormFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(qRound(FontPixels * ScreenScale()));
    return font;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The offscreen platform's screens, changed from a test through the platform's own interface.

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QRect>
#include <qpa/qplatformnativeinterface.h>

namespace offscreen
{

using Configure = void (*)(const QJsonObject &, QPlatformNativeInterface *);
using Configuration = QJsonObject (*)(QPlatformNativeInterface *);

inline QPlatformNativeInterface *platform()
{
    return QGuiApplication::platformNativeInterface();
}

// The platform hands out its functions as plain pointers.
template <typename Function> inline Function platformFunction(const char *name)
{
    return reinterpret_cast<Function>(platform()->nativeResourceForIntegration(name));
}

inline QJsonObject configuration()
{
    const auto get = platformFunction<Configuration>("configuration");
    return get ? get(platform()) : QJsonObject();
}

inline void configure(const QJsonObject &configuration)
{
    platformFunction<Configure>("setConfiguration")(configuration, platform());
}

// The one screen, given in device pixels: a new screen in place of the old one, as when a laptop
// is docked, since Qt takes a screen's pixel ratio once.
inline void setScreen(const QString &name, const QRect &device, qreal ratio)
{
    QJsonObject settings = configuration();
    QJsonObject screen = settings[QStringLiteral("screens")].toArray().first().toObject();
    screen[QStringLiteral("name")] = name;
    screen[QStringLiteral("x")] = device.x();
    screen[QStringLiteral("y")] = device.y();
    screen[QStringLiteral("width")] = device.width();
    screen[QStringLiteral("height")] = device.height();
    screen[QStringLiteral("logicalDpi")] = qRound(96 * ratio);
    settings[QStringLiteral("screens")] = QJsonArray{screen};
    configure(settings);
    QCoreApplication::processEvents(); // the platform reports screens as events
}

inline bool active()
{
    return QGuiApplication::platformName() == QStringLiteral("offscreen");
}

} // namespace offscreen

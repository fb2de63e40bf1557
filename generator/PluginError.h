// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

// Every failure the user is told about travels as this exception; the window shows its message
// once, in one place. The text is kept as UTF-8 so what() stays usable by any catcher.
class PluginError : public std::runtime_error
{
public:
    explicit PluginError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

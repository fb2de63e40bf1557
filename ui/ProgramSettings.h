// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSettings>

#include <memory>

// The program's settings: an INI file on every system, so that the choices live in one plain
// file there too. Never a password.
inline std::unique_ptr<QSettings> ProgramSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("ZOLVYR"), QStringLiteral("zolvyr"));
}

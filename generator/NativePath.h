// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A file's or folder's path as the system writes it, whole, for what the user is told.

#include <QDir>
#include <QFileInfo>

inline QString NativePath(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

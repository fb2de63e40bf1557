// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Saves the output box's bytes as a ".sma" plugin file.
//
// ".sma" is appended unless the chosen name already ends in it (any case). The bytes are written
// unchanged into a temporary file beside the target, which replaces the target only once every byte
// is on disk: a failed save leaves an earlier file exactly as it was. Throws PluginError with
// "Cannot create file "<full name>". <reason>" or "Stream write error".
void SavePluginFile(const QString &saveName, const QByteArray &content);

// The name SavePluginFile writes for a chosen name.
QString PluginFileName(const QString &saveName);

// A file's bytes, as an install reads a compiled plugin and plugins.ini. Throws PluginError with
// «Не удалось прочитать файл «<name>»: <reason>».
QByteArray ReadFileBytes(const QString &fileName);

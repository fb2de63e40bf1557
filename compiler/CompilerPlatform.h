// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What finding, running and installing the compiler's plugin differ in by system; each system has
// its own CompilerPlatform_<system>.cpp.

#include <QString>
#include <QStringList>

// The compiler's file name as the platform's base package ships it.
QString CompilerFileName();

// The Half-Life folders of the usual game and dedicated-server installs (Steam, SteamCMD), whose
// mod folders may hold addons/amxmodx/scripting/. Only folders that exist.
QStringList UsualHalfLifeFolders();

// Whether the compiler can open a file by this path. The Windows compiler takes its arguments in
// the system's ANSI code page, so a name outside it cannot reach it.
bool CompilerCanOpen(const QString &path);

// Why the compiler at `path` could not be started, in Russian, where the system's own words would
// not tell the user what to do; else an empty text.
QString CompilerStartProblem(const QString &path);

// How the system compares file names, plugin names in plugins.ini among them.
Qt::CaseSensitivity FileNameCase();

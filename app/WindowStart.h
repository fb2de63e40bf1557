// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs the program's window (ZolvyrWindowMain) and returns its exit code. Each system has its
// own WindowStart_<system>.cpp: on Linux the window is a module loaded now, so that the command
// words never load Qt's GUI libraries; on Windows it is linked in.
int StartWindow(int argc, char *argv[]);

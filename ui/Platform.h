// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// What the window does differently on each system; each has its own Platform_<system>.cpp.

// Closes `window` when the system asks the program to end, as a desktop session does at log-out,
// so that the program ends through its event loop like any other close.
void CloseOnTerminate(QWidget &window);

// Whether the save dialog is the system's own. On Windows it is, as users expect there; on Linux
// it is Qt's, the same on every desktop.
bool UsesSystemFileDialog();

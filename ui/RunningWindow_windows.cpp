// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunningWindow.h"

// Not yet on Windows: until the two starts talk there (a named pipe), each start opens a window
// of its own, as before.

QString RunningWindow::socketName()
{
    return QString();
}

bool RunningWindow::handOver(const QString &)
{
    return false;
}

RunningWindow::RunningWindow(QObject *parent) : QObject(parent) {}

RunningWindow::~RunningWindow() = default;

void RunningWindow::answer() {}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunningWindow.h"

// The static Qt the Windows program is built with has no local sockets; until the two starts
// talk another way there, each start opens a window of its own, as before.

QString RunningWindow::socketName()
{
    return QString();
}

bool RunningWindow::handOver(const QString &)
{
    return false;
}

RunningWindow::RunningWindow(QObject *parent) : QObject(parent), server(nullptr) {}

void RunningWindow::answer() {}

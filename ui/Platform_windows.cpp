// SPDX-License-Identifier: GPL-3.0-or-later
#include "Platform.h"

// Windows sends no SIGTERM: Qt itself answers the end of a session there, and the window keeps
// nothing that would need saving then.
void CloseOnTerminate(QWidget &) {}

bool UsesSystemFileDialog()
{
    return true;
}

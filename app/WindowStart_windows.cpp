// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowMain.h"
#include "WindowStart.h"

// One static program: the window is linked in.
int StartWindow(int argc, char *argv[])
{
    return ZolvyrWindowMain(argc, argv);
}

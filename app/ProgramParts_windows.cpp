// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramParts.h"

#include "CommandLine.h"
#include "WindowMain.h"

// One static program: both parts are linked in.
int RunCommandWord(int argc, char *argv[])
{
    return RunCommandLine(argc, argv);
}

int RunWindow(int argc, char *argv[])
{
    return ZolvyrWindowMain(argc, argv);
}

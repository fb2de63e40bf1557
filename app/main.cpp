// SPDX-License-Identifier: GPL-3.0-or-later
// `zolvyr WORD …` does the work of a script without a window; `zolvyr [FILE.sma]` opens the
// window.
#include "CommandLine.h"
#include "WindowStart.h"

int main(int argc, char *argv[])
{
    if (IsCommandLineUse(argc, argv))
        return RunCommandLine(argc, argv);
    return StartWindow(argc, argv);
}

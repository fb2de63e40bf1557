// SPDX-License-Identifier: GPL-3.0-or-later
// The command words' module on Linux: what the program's start calls for a command word.
#include "CommandLine.h"

extern "C" int ZolvyrCommandLineMain(int argc, char *argv[])
{
    return RunCommandLine(argc, argv);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// `zolvyr WORD …` does the work of a script without a window; `zolvyr [FILE.sma]` opens the
// window.
#include "CommandWords.h"
#include "ProgramParts.h"

int main(int argc, char *argv[])
{
    if (argc > 1 && IsCommandWord(argv[1]))
        return RunCommandWord(argc, argv);
    return RunWindow(argc, argv);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// `zolvyr WORD …`: the program's work without its window, for scripts (check, compile, install,
// new). Qt Core only: it loads no library of the window and needs no display.

// Runs the command argv[1] names (IsCommandWord); returns the exit code.
int RunCommandLine(int argc, char *argv[]);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// `zolvyr WORD …`: the program's work without its window, for scripts (check, compile, install,
// new). Qt Core only: it loads no library of the window and needs no display.

// Whether the arguments name a command word (or ask for the commands' help) rather than a file
// for the window.
bool IsCommandLineUse(int argc, char *argv[]);
// Runs the command; returns the exit code.
int RunCommandLine(int argc, char *argv[]);

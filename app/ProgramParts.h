// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two parts of the program, each run from the start of the process to its end: the command
// words and the window. Each system has its own ProgramParts_<system>.cpp: on Linux each part is
// a module the program's start loads (the start itself links no library but the C library, so
// that a command word loads none of the window's libraries, and the window none more than it
// needs); on Windows both are linked in.
int RunCommandWord(int argc, char *argv[]);
int RunWindow(int argc, char *argv[]);

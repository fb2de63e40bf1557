// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program's window, from the start of the process to its end: what `zolvyr [FILE.sma]`
// runs. On Linux it is a module the program loads only when a window is wanted, so that the
// command words never load the window's libraries; on Windows it is linked in.
extern "C" int ZolvyrWindowMain(int argc, char *argv[]);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The first arguments that make `zolvyr` a command rather than the window: its command words, and
// the requests for their help and version. Plain C++: the program's own start reads it before
// any library is loaded.

#include <cstring>

inline constexpr const char *CommandWords[] = {"check", "compile", "install", "new",
                                               "help",  "--help",  "-h",      "--version"};

inline bool IsCommandWord(const char *argument)
{
    if (!argument)
        return false;
    for (const char *word : CommandWords)
        if (std::strcmp(word, argument) == 0)
            return true;
    return false;
}

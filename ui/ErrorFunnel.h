// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// Runs a step of a command and shows what it throws, in the program's one place for errors (the
// window's), so that a feature's own windows report failures as the window's commands do.
using ErrorFunnel = std::function<void(const std::function<void()> &step)>;

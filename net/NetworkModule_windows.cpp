// SPDX-License-Identifier: GPL-3.0-or-later
// Windows: the stack is linked into the one executable.
#include "NetworkModule.h"

NetworkModule &LoadedNetworkModule()
{
    return *ZolvyrRemoteBackend();
}

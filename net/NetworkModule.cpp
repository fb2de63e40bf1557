// SPDX-License-Identifier: GPL-3.0-or-later
#include "NetworkModule.h"

// Returns an opener that loads the module only when called, so RemoteError surfaces there.
TransportOpener NetworkTransports()
{
    return [](const FileHost &server, const QString &password, const TransportControl &control) {
        return LoadedNetworkModule().open(server, password, control);
    };
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PluginError.h"

// A failed step on a remote server. The message says which step failed and what the server
// answered; `kind` tells the window what it may offer next.
class RemoteError : public PluginError
{
public:
    enum Kind {
        Failed,
        Cancelled,
        // The server's key or certificate is not known yet: the admin may trust `seenKey`.
        UnknownKey,
        // It differs from the one trusted before: never gone on with.
        ChangedKey,
    };

    RemoteError(Kind kind, const QString &message, const QString &seenKey = QString())
        : PluginError(message), kind(kind), seenKey(seenKey)
    {
    }

    Kind kind;
    QString seenKey;
    // The connection or the login failed: nothing on the server was read or touched.
    bool connecting = false;
    // The connection was lost (or closed by the server) while the step ran.
    bool connectionLost = false;
    // The server, reached and logged in, answered that the path is not there or not readable.
    bool pathRefused = false;
    // What an install that failed left on the server, where it got as far as changing files.
    enum FilesLeft {
        FilesNotSaid,
        Untouched,
        // A replace the next connection finishes (CheckRemoteFolder): the window says how to
        // make it.
        PluginHalfReplaced,
        PluginsIniHalfReplaced,
        // The new plugin is in plugins/, plugins.ini is as it was.
        PluginOnly,
    };
    FilesLeft filesLeft = FilesNotSaid;
    bool replaceLeftHalfDone() const
    {
        return filesLeft == PluginHalfReplaced || filesLeft == PluginsIniHalfReplaced;
    }
    // Why the step failed, in Russian, with the library's and the server's words as details:
    // what a caller that names the step in its own words puts after it.
    QString reason;
};

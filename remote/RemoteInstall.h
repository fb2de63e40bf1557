// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Installing a compiled plugin on a remote server: what the local install does
// (ServerInstall.h), over a RemoteSession, with the same rules for plugins.ini.
//
// Nothing the server has is replaced until all of it is there: the plugin and the new
// plugins.ini are uploaded beside the old ones as NAME.amxx.part and plugins.ini.part and read
// back whole, plugins.ini is read again to see that nobody changed it meanwhile, and only then
// are both renamed over the old files. A failure before that leaves the server's files as they
// were; a .part left behind is removed at the next connection.

#include "ServerInstall.h"

class RemoteSession;

// Checks that the session's folder is a server's addons/amxmodx folder (plugins/ and
// configs/plugins.ini in it), and removes the .part files an interrupted install left. Returns
// the names in plugins/. Throws RemoteError.
QStringList CheckRemoteFolder(RemoteSession &session);

struct RemoteInstallPlan {
    QString pluginName; // NAME.amxx
    QByteArray amxx;
    bool replacesOtherPlugin = false;
    QByteArray iniAsRead;
    PluginsIniEdit ini;
};

// Reads what the install would change, and changes nothing but leftover .part files.
RemoteInstallPlan PlanRemoteInstall(RemoteSession &session, const QString &amxxFile);

// Uploads and renames; a commented line is enabled only with `enableCommented`. Returns whether
// plugins.ini was changed.
bool CarryOutRemoteInstall(RemoteSession &session, const RemoteInstallPlan &plan,
                           bool enableCommented);

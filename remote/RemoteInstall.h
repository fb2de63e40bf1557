// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Installing a compiled plugin on a remote server: what the local install does
// (FolderInstall.h), over a RemoteSession, with the same rules for plugins.ini.
//
// Nothing the server has is replaced until all of it is there: the plugin and the new
// plugins.ini are uploaded beside the old ones as NAME.amxx.part and plugins.ini.part and read
// back whole, plugins.ini is read again to see that nobody changed it meanwhile, and only then
// is each put in place, the plugin first: renamed over the old file where the server allows it,
// else the old file is put aside as NAME.zolvyr-old first. A failure before that leaves the
// server's files as they were; whatever a lost connection left, the next connection finishes or
// removes, so that the server keeps a plugins.ini that loads what it loaded before, or that and
// the new plugin. Every failure says what the server's files are like now.

#include "FileHost.h"
#include "FolderInstall.h"
#include "InstallConsent.h"

#include <QStringList>

class RemoteSession;

// What an old file is kept as while its replacement is put in place.
extern const QString RemoteInstallOldEnd;

struct RemoteFolder {
    QStringList plugins; // the names in plugins/
    // What an interrupted install left half done and was put right, for the admin.
    QStringList repaired;
};

// Checks that the session's folder is a server's addons/amxmodx folder (plugins/ and
// configs/plugins.ini in it), finishes a replace a lost connection left half done, and removes
// the other files an interrupted install left. Throws RemoteError.
RemoteFolder CheckRemoteFolder(RemoteSession &session);

struct RemoteInstallPlan {
    QString pluginName; // NAME.amxx
    QByteArray amxx;
    bool replacesOtherPlugin = false;
    qint64 installedSize = 0; // of the plugin replaced
    QByteArray iniAsRead;
    PluginsIniEdit ini;
    // The permission bits of the files replaced, kept for their replacements; -1: not known.
    int pluginPermissions = -1;
    int iniPermissions = -1;
    QStringList repaired;
};

// Reads what the install would change, and changes nothing but leftover .part files.
RemoteInstallPlan PlanRemoteInstall(RemoteSession &session, const QString &amxxFile);

// What the plan found, for the admin: `pluginsPath` is where plugins/ lies on the server as the
// admin's file client shows it (RemoteSession::serverPath).
InstallFacts FactsOfRemoteInstall(const RemoteInstallPlan &plan, const QString &pluginsPath,
                                  const FileHost &server);

// Uploads and renames; a commented line is enabled only with `enableCommented`. Returns whether
// plugins.ini was changed.
bool CarryOutRemoteInstall(RemoteSession &session, const RemoteInstallPlan &plan,
                           bool enableCommented);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Installs a compiled plugin into a server's addons/amxmodx folder: NAME.amxx into plugins/, and
// its name as a line of configs/plugins.ini, which the server reads at the next map change.
//
// plugins.ini is the admin's file: every other byte of it stays as it was (comments, order,
// encoding, line ends). A line that already names the plugin adds nothing; one that names it
// commented out is enabled in place, and only when the admin agrees. Both files are replaced
// whole through a temporary file, the plugin first, so that a failure leaves plugins.ini as it was.

#include <QByteArray>
#include <QString>

// Why `folder` is no addons/amxmodx folder to install into, in Russian; an empty text when it
// holds plugins/ and configs/plugins.ini.
QString ServerFolderProblem(const QString &folder);

struct PluginsIniEdit {
    enum Change { Added, AlreadyListed, Commented };
    Change change = Added;
    // The file with the plugin's line: added, or enabled where it was commented out. For a
    // plugin already listed, the file as it was.
    QByteArray bytes;
};

// plugins.ini with `pluginName` (NAME.amxx) in it. A line names a plugin by its first word; a
// commented one starts with ";". `names` is how the server's system compares file names.
PluginsIniEdit PluginsIniWithPlugin(const QByteArray &ini, const QString &pluginName,
                                    Qt::CaseSensitivity names);

struct InstallPlan {
    QString amxxFile;
    QString installedPlugin; // <folder>/plugins/NAME.amxx
    QString pluginsIni;      // <folder>/configs/plugins.ini
    QByteArray amxx;
    // An installed plugin of that name with other bytes, which the install replaces.
    bool replacesOtherPlugin = false;
    PluginsIniEdit ini;
};

// Reads what the install would change, and changes nothing. Throws PluginError where the folder
// is no server folder or a file cannot be read.
InstallPlan PlanInstall(const QString &amxxFile, const QString &amxmodxFolder);

// Writes the plugin and then plugins.ini; a commented line is enabled only with `enableCommented`.
// Throws PluginError naming the file that could not be written.
void CarryOutInstall(const InstallPlan &plan, bool enableCommented);

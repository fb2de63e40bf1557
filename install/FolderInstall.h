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
#include <QDateTime>
#include <QString>

// Why `folder` is no addons/amxmodx folder to install into, in Russian; an empty text when it
// holds plugins/ and configs/plugins.ini.
QString ServerFolderProblem(const QString &folder);

struct PluginsIniEdit {
    // Commented: ";NAME.amxx"; Disabled: "NAME.amxx disabled". Either is enabled in place, and
    // only when the admin agrees.
    enum Change { Added, AlreadyListed, Commented, Disabled };
    Change change = Added;
    // The file with the plugin's line: added, or enabled where it was commented out. For a
    // plugin already listed, the file as it was.
    QByteArray bytes;

    bool isDisabled() const { return change == Commented || change == Disabled; }
    // Whether the install writes plugins.ini, with the admin's answer to enabling its line.
    bool changesFile(bool enable) const { return change == Added || (isDisabled() && enable); }
};

// plugins.ini with `pluginName` (NAME.amxx) in it, as the server reads it (PluginsIni.h): every
// edit is one the server reads as loading the plugin. `names` is how the server's system compares
// file names.
PluginsIniEdit PluginsIniWithPlugin(const QByteArray &ini, const QString &pluginName,
                                    Qt::CaseSensitivity names);

struct InstallPlan {
    QString amxxFile;
    QString installedPlugin; // <folder>/plugins/NAME.amxx
    QString pluginsIni;      // <folder>/configs/plugins.ini
    QByteArray amxx;
    // An installed plugin of that name with other bytes, which the install replaces: its size
    // and, where known, when it was written.
    bool replacesOtherPlugin = false;
    qint64 installedSize = 0;
    QDateTime installedTime;
    PluginsIniEdit ini;
};

// Reads what the install would change, and changes nothing. Throws PluginError where the folder
// is no server folder or a file cannot be read.
InstallPlan PlanInstall(const QString &amxxFile, const QString &amxmodxFolder);

// Writes the plugin and then plugins.ini; a commented line is enabled only with `enableCommented`.
// Throws PluginError naming the file that could not be written.
void CarryOutInstall(const InstallPlan &plan, bool enableCommented);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What an install asks the admin and tells them, the same for a server folder on this computer
// and a hosted one, in one order: first whether to replace another plugin of the name, then
// whether to enable the plugin's line that plugins.ini keeps switched off, and once it is done,
// where it went and what became of its line.

#include "FolderInstall.h"

#include <QStringList>

#include <functional>

// What an install found before it changed anything.
struct InstallFacts {
    QString name;  // NAME.amxx
    QString where; // the plugins folder, as the admin knows it
    bool replacesOtherPlugin = false;
    // The plugin it replaces: its size, and when it was written where that is known.
    qint64 installedSize = 0;
    QDateTime installedTime;
    PluginsIniEdit::Change change = PluginsIniEdit::Added;
    bool isDisabled() const
    {
        return change == PluginsIniEdit::Commented || change == PluginsIniEdit::Disabled;
    }
    // What an interrupted install had left and was put right.
    QStringList repaired;
};

// What a plan for a server folder on this computer found.
InstallFacts FactsOfInstall(const InstallPlan &plan);

struct InstallConsent {
    bool install = false;
    // Whether the plugin's switched-off line is to be enabled.
    bool enable = false;
};

// Asks what `facts` call for through `ask`, which puts a yes-or-no question to the admin; nothing
// more is asked after a no to replacing.
InstallConsent AskToInstall(const InstallFacts &facts,
                            const std::function<bool(const QString &question)> &ask);

// What the admin is told once the plugin is installed, `enabled` as they answered.
QString InstalledMessage(const InstallFacts &facts, bool enabled);

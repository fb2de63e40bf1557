// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What an install asks and says, the same for a server folder on this computer and a hosted one.

#include "ServerInstall.h"

class QWidget;

// Whether to replace another plugin of that name in `where`.
bool AskReplacePlugin(QWidget *parent, const QString &where, const QString &name);
// Whether to enable the plugin's commented line in plugins.ini.
bool AskEnableCommented(QWidget *parent, const QString &name);
// Says the plugin is installed in `where`, and what became of its line in plugins.ini.
void TellInstalled(QWidget *parent, const QString &name, const QString &where,
                   PluginsIniEdit::Change change, bool enabled);

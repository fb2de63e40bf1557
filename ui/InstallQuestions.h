// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What an install asks and says, the same for a server folder on this computer and a hosted one.

#include "ServerInstall.h"

#include <QStringList>

class QWidget;

// Whether to replace another plugin of that name in `where`.
bool AskReplacePlugin(QWidget *parent, const QString &where, const QString &name);
// Whether to enable the plugin's line in plugins.ini, commented out or disabled as `change` says.
bool AskEnableCommented(QWidget *parent, const QString &name, PluginsIniEdit::Change change);
// Says the plugin is installed in `where`, what became of its line in plugins.ini, and what an
// interrupted install had left and was put right.
void TellInstalled(QWidget *parent, const QString &name, const QString &where,
                   PluginsIniEdit::Change change, bool enabled, const QStringList &repaired = {});

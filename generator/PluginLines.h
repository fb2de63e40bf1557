// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which of the form's texts stand in a given line of the plugin, so that a compiler message about
// a line can point back at the box or row it came from. The lines are those the template writes
// for the input; a text with line breaks in it spreads over as many lines as it has.

#include "PluginCheck.h"
#include "PluginSource.h"

#include <QList>

struct PluginLinePlace {
    // Empty for a line of the template alone. The item line holds a row's name and access; the
    // line that registers the plugin names the plugin's name, version and author.
    QList<PluginField> fields;
    // The table's row, 0-based, for a row's texts; -1 otherwise.
    qint32 row = -1;
    // The menu the texts belong to: -1 for the top menu and the header fields, else a submenu's
    // index.
    qint32 menu = -1;

    friend bool operator==(const PluginLinePlace &, const PluginLinePlace &) = default;
};

// The texts in line `line` (1-based) of the plugin written from `input`.
PluginLinePlace PluginLineFields(const PluginMenuInput &input, qint32 line);

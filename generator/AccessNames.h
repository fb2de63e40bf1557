// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The names the plugin compiler knows as an access value with only amxmodx included
// (access-names.txt, taken from compiling the plugin once per name), and what is known of each.

#include <QString>
#include <QStringView>

#include <optional>

struct AccessName {
    // Compiles with a tag-mismatch warning.
    bool tagged = false;
    // One of the ADMIN_ flags.
    bool accessFlag = false;
    // Known for every constant the include files give a whole number (include-names.txt).
    std::optional<qint32> value;
};

// The name's entry, or nullptr for a name the compiler does not know.
const AccessName *FindAccessName(QStringView name);

// The ADMIN_ flag that a mistyped name most likely meant: the same name in other letter case, or
// one slip away (two in a long name); empty when none is close.
QString LikelyAccessFlag(QStringView name);

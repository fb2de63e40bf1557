// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The one question about files that each system answers in its own terms, with its own words.
//
// Why the system would refuse to write the existing file `fileName`, in the system's own text
// (not yet trimmed), or an empty text when nothing stands in the way. A save through a temporary
// file replaces the target without ever opening it, so it would slip past these refusals; and on
// Windows it also cannot write a name that the system reads as something other than a plain file.
QString WriteRefusal(const QString &fileName);

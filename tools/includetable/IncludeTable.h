// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the plugin can name from `#include amxmodx`, read from the platform's include files: the
// functions with their parameters, the macros (the preprocessor replaces them before the compiler
// reads a tag or a symbol) and the global arrays. The table is written once as text beside the
// generator (generator/include-names.txt), where the build turns it into code; this reader runs
// only to make it again and in the test that compares the two.

#include <QString>
#include <QStringList>

// `folder` holds amxmodx.inc and the files it includes. Throws std::runtime_error naming the file
// that cannot be read or understood.
QString IncludeTableText(const QString &folder);

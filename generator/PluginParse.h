// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads a plugin written by the template back into the form's input, so that it can be opened
// and edited further.
//
// A file is taken only when writing the recovered input again gives back the very same text: byte
// for byte, or with LF instead of CR LF after every line, as some editors and version control
// systems leave it. Anything else (another program's plugin, a line edited by hand) is refused
// rather than half understood. Values come back as they were typed, quotes, ", " and line breaks
// included; where a line can be split more than one way, each split writes the same text.

#include "PluginSource.h"

#include <QByteArray>

// The largest file taken: far beyond any menu a server shows.
inline constexpr qsizetype MaxPluginFileSize = qsizetype(64) << 20;

// The input that writes `bytes`, or PluginError with a Russian message that says why the file is
// not one: empty, too large, a byte-order mark, not UTF-8, or the first line that the template
// would not write.
PluginMenuInput ParsePluginSource(const QByteArray &bytes);

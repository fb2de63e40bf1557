// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the plugin compiler is. Admins have one in addons/amxmodx/scripting/ of every AMX Mod X
// install, beside its include/ folder; ZOLVYR uses theirs and never searches the whole disk.

#include <QString>

#include <optional>

struct FoundCompiler {
    enum Source { Chosen, PluginFolder, SearchPath, GameFolder };
    QString path;
    Source source;
};

// In this order, the first that exists: the compiler the user chose, the one in the plugin file's
// folder, one on PATH, one in a mod folder of the usual game and server installs
// (*/addons/amxmodx/scripting/).
std::optional<FoundCompiler> FindCompiler(const QString &chosen, const QString &pluginFile);

// Where the compiler came from, as the compiler's dialog says it: "выбран вами", ...
QString CompilerSourceText(FoundCompiler::Source source);

// Whether the text a program printed when started without arguments is the AMX Mod X compiler's
// banner.
bool IsCompilerBanner(const QString &output);

// The addons/amxmodx folder that holds the compiler in its scripting/ folder, or an empty text.
QString AmxmodxFolderOfCompiler(const QString &compiler);

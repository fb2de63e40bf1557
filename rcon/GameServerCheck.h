// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What ZOLVYR asks a game server over RCON around an install: its AMX Mod X and map before, a
// map change after (AMX Mod X reads plugins.ini only when a map starts), and whether the plugin
// runs, in the admin's words. Each step blocks: it runs on RconWork's thread.

#include "RconAnswers.h"
#include "RconChannel.h"

#include <atomic>

struct ServerState {
    // Empty where the server has no AMX Mod X.
    QString amxxVersion;
    ServerStatus status;
};

// `amxx version` and `status`. Throws RconError.
ServerState AskServerState(RconChannel &rcon);

// How long a map change may take before the server answers with its map again.
inline constexpr int MapChangeLimitMs = 60000;

// `changelevel MAP`, then `status` until the server answers with a map again, within
// MapChangeLimitMs. Throws RconError.
void RestartMap(RconChannel &rcon, const QString &map, const std::atomic_bool *cancelled);

struct PluginVerdict {
    bool running = false;
    // «Работает на сервере: NAME VERSION» or «Сервер не запустил плагин: …».
    QString text;
};

// The plugin installed as `fileName` (NAME.amxx), named `title`, as `amxx plugins` lists it now.
PluginVerdict CheckPlugin(RconChannel &rcon, const QString &fileName, const QString &title);
// The same from a list already read.
PluginVerdict VerdictOf(const std::optional<AmxxPlugin> &plugin);

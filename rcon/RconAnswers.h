// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a GoldSrc server with AMX Mod X answers over RCON, read into values. Every answer is
// someone else's text: read by bytes within bounds, anything unexpected skipped, never trusted
// to be well formed.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One row of `amxx plugins`. The server cuts every column to a fixed width: the file to 11
// bytes ("hello_test.amxx" shows as "hello_test."), the name to 23.
struct AmxxPlugin {
    QString name;
    QString version;
    QString author;
    QString file;
    // "running", "debug", "paused", "stopped" or "bad load".
    QString status;
    // Why a bad load failed, as the server said it ("Module/Library "cstrike" required…").
    QString loadFailure;
};

QList<AmxxPlugin> ParseAmxxPlugins(const QByteArray &answer);

// The row of the plugin installed as `fileName` (NAME.amxx), its name `title` where several
// rows' files begin alike; nullopt where the server does not list it.
std::optional<AmxxPlugin> FindAmxxPlugin(const QList<AmxxPlugin> &plugins, const QString &fileName,
                                         const QString &title);

// "1.10.0-manual" from `amxx version`; nullopt where the answer is no AMX Mod X's.
std::optional<QString> ParseAmxxVersion(const QByteArray &answer);
// Whether a server of `serverVersion` loads what a compiler of `compilerVersion` makes: a plugin
// of a newer AMX Mod X fails to load on an older one ("Load error 17").
bool AmxxVersionLoads(const QString &serverVersion, const QString &compilerVersion);

struct ServerStatus {
    QString map;
    int players = 0;
    int maxPlayers = 0;
};

// `status`: the map and the players; nullopt where the answer has no map line.
std::optional<ServerStatus> ParseServerStatus(const QByteArray &answer);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a player's game does with a command the server sends it (client_cmd). Since the client
// updates of 2013 and 2019 the game refuses some commands from a server always, and others for a
// player who set cl_filterstuffcmd 1; a refused command is dropped without a word. Names are
// compared without regard to case.

#include <QStringView>

enum class ClientFilter {
    Runs,
    // Not run for a player who set cl_filterstuffcmd 1.
    Filtered,
    // Never run when a server sends it.
    NeverRuns,
};

ClientFilter ClientFilterOf(QStringView commandName);

// Whether the server itself handles the command when amxclient_cmd runs it as the player's: the
// game's own client commands and AMX Mod X's. A command only the game knows means nothing there.
bool ServerKnowsCommand(QStringView commandName);

// The most severe filter over the commands of a line, which `;` separates, and the name of the
// first command that gets it.
struct ClientLineFilter {
    ClientFilter filter = ClientFilter::Runs;
    QStringView commandName;
};
ClientLineFilter ClientFilterOfLine(QStringView line);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a player's game does with a command the server sends it (client_cmd). Since the client
// updates of 2013 and 2019 the game refuses some commands from a server always, and others for a
// player who set cl_filterstuffcmd 1; a refused command is dropped without a word. Names are
// compared without regard to case.

#include "PluginSource.h"

#include <QStringView>
#include <QtAlgorithms>

#include <array>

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
// first command that gets it. `mayHoldSeveral` false says the line holds no `;`, which the
// caller's own pass over the text found.
struct ClientLineFilter {
    ClientFilter filter = ClientFilter::Runs;
    QStringView commandName;
};
ClientLineFilter ClientFilterOfLine(QStringView line, bool mayHoldSeveral = true);

// For each first character of ASCII, the lengths of the listed names that start with it (bit L
// for length L, either case), and whether a filtered prefix or a blank may start it.
struct ClientFirstLetter {
    quint32 lengths = 0;
    bool prefixedOrBlank = false;
};
extern const std::array<ClientFirstLetter, 128> ClientFirstLetters;

// False where ClientFilterOfLine would surely say Runs for a line without `;`: most commands
// are ruled out by their first character and the one after a listed length. The checks ask this
// for every row after every keystroke.
inline bool ClientCommandMayBeRefused(QStringView line)
{
    if (line.isEmpty() || line.front().unicode() >= 128)
        return false;
    const ClientFirstLetter &letter = ClientFirstLetters[line.front().unicode()];
    if (letter.prefixedOrBlank)
        return true;
    for (quint32 lengths = letter.lengths; lengths; lengths &= lengths - 1) {
        const qsizetype length = qCountTrailingZeroBits(lengths);
        if (length == line.size() || (length < line.size() && IsCommandBlank(line[length])))
            return true;
    }
    return false;
}

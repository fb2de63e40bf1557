// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One game server's RCON, a command at a time. It blocks: it runs on a worker thread, never on
// the window's. On Linux its implementation (RconClient, on Qt Network) lives in the module the
// program loads when it first reaches a server (net/NetworkModule.h), so that a start that never
// does pays nothing for Qt Network.

#include "PluginError.h"

#include <QByteArray>
#include <QString>

#include <atomic>

class RconError : public PluginError
{
public:
    enum Kind {
        // Nothing came back in time: RCON blocked, a wrong address or port, a server down.
        NoAnswer,
        // The server refused the password: never sent again by itself.
        BadPassword,
        // The server has no rcon_password: RCON is off there.
        NoPassword,
        Cancelled,
        Failed,
    };

    RconError(Kind kind, const QString &message) : PluginError(message), kind(kind) {}

    Kind kind;
};

class RconChannel
{
public:
    // Bounds on every answer: the line quiet this long ends it, the whole of it within the
    // limit, and no more bytes than that kept.
    static constexpr int QuietMs = 400;
    static constexpr int AnswerLimitMs = 5000;
    static constexpr qsizetype MaxAnswerBytes = 256 * 1024;

    virtual ~RconChannel() = default;
    // Sends `command` and gathers the answer's text. Throws RconError.
    virtual QByteArray send(const QByteArray &command) = 0;
};

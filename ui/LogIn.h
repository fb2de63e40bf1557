// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The login to a server, the same for a file host and a game server: a warning that the password
// travels readable, once per server (the caller keeps that it was read); then the password from
// the keyring, or asked and kept there. Asked over `window`; the keyring answers on `context`'s
// thread.

#include "FileHost.h"
#include "ProgramSettings.h"

#include <QString>

#include <functional>

class QObject;
class QWidget;

struct LoginQuestions {
    // The warning, or empty where it was read before.
    QString clearTextWarning;
    QString account; // the keyring's entry
    // A password typed already (in the server's dialog): the keyring is not asked.
    QString typed;
    QString passwordTitle;
    // The password question where the keyring has none, and where it did not answer (%1: its
    // words).
    QString passwordMissing;
    QString keyringSilent;
};

// The questions of a file host's login (`typed`: a password typed in its dialog) and of a game
// server's RCON.
LoginQuestions FileHostQuestions(const FileHost &server, const QString &typed = QString());
LoginQuestions GameServerQuestions(const RconTarget &target);

// Whether the admin trusts the SFTP key or FTPS certificate `seenKey` of `server`, seen the first
// time it was reached.
bool AskToTrustKey(QWidget *window, const FileHost &server, const QString &seenKey);

enum class LoginRefusal { WarningDeclined, NoPasswordTyped };

void LogIn(QWidget *window, QObject *context, const LoginQuestions &questions,
           const std::function<void()> &warningRead,
           std::function<void(const QString &password)> then,
           std::function<void(LoginRefusal)> refused);

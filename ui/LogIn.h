// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The login to a server, the same for a file host and a game server: a warning that the password
// travels readable, once per server (the caller keeps that it was read); then the password from
// the keyring, or asked and kept there. Asked over `window`; the keyring answers on `context`'s
// thread.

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

enum class LoginRefusal { WarningDeclined, NoPasswordTyped };

void LogIn(QWidget *window, QObject *context, const LoginQuestions &questions,
           const std::function<void()> &warningRead,
           std::function<void(const QString &password)> then,
           std::function<void(LoginRefusal)> refused);

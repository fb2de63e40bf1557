// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Server passwords in the system's keyring: the Secret Service on Linux (GNOME's keyring,
// KWallet), the Credential Manager on Windows. Each system has its own PasswordStore_<system>.cpp.
// A password is never written anywhere else by the program: where no keyring answers, the admin
// is asked for it at each connection.
//
// The keyring may ask the user to unlock it, so every call answers later, on `context`'s thread,
// and not at all once `context` is gone.

#include <QString>

#include <functional>

class QObject;

struct KeyringAnswer {
    bool found = false;
    QString password;
    // Why the keyring did not answer, in the keyring's words; empty when it did.
    QString problem;
};

void ReadPassword(const QString &account, QObject *context,
                  std::function<void(const KeyringAnswer &)> done);
// `done` gets why the password could not be kept, or an empty text.
void KeepPassword(const QString &account, const QString &password, QObject *context,
                  std::function<void(const QString &problem)> done);
void ForgetPassword(const QString &account, QObject *context,
                    std::function<void(const QString &problem)> done);

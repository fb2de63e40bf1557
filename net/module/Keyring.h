// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The system's keyring itself, as PasswordStore.h describes it: the Secret Service on Linux,
// the Credential Manager on Windows, each in its own Keyring_<system>.cpp.

#include "PasswordStore.h"

void KeyringRead(const QString &account, QObject *context,
                 std::function<void(const KeyringAnswer &)> done);
void KeyringKeep(const QString &account, const QString &password, QObject *context,
                 std::function<void(const QString &problem)> done);
void KeyringForget(const QString &account, QObject *context,
                   std::function<void(const QString &problem)> done);

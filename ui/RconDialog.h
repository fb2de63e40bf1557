// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// «RCON игрового сервера»: the game server behind where plugins go now, for checking after an
// install that the plugin runs: whether to ask it at all, its address, its UDP port and the RCON
// password (for the keyring).

#include "ProgramSettings.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

class RconDialog : public QDialog
{
    Q_OBJECT

public:
    // `where` names where plugins go now; `defaultHost` is the file host, or 127.0.0.1.
    RconDialog(QWidget *parent, const QString &where, const std::optional<RconTarget> &target,
               const QString &defaultHost);

    // nullopt: the server is not asked over RCON.
    std::optional<RconTarget> target() const;
    // What was typed in the password field; empty: the kept one stays.
    QString typedPassword() const;

    void accept() override;

private:
    QCheckBox *enabled;
    QLineEdit *host;
    QLineEdit *port;
    QLineEdit *password;
    QLabel *status;
    bool clearTextAccepted = false;
};

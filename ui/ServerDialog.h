// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// «Серверы в сети»: the hosted servers the admin keeps, each with its protocol, address, port,
// user, password and the path of addons/amxmodx on it. «Проверить» connects and looks for
// plugins/ and configs/plugins.ini there; «Устанавливать сюда» keeps the list and makes the
// selected server the one «Установить на сервер» installs to. The passwords go to the keyring,
// the rest to the settings.

#include "ErrorFunnel.h"
#include "FileHost.h"

#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class RemoteConnection;

class ServerDialog : public QDialog
{
    Q_OBJECT

public:
    // `funnel` shows what a check throws, in the program's one place for errors.
    ServerDialog(QWidget *parent, ErrorFunnel funnel);

    // The kept servers, with `chosen` selected (none: a new one to fill in).
    void showServers(const QList<FileHost> &servers, int chosen);
    QList<FileHost> servers() const { return kept; }
    int chosenServer() const;
    // The targets marked to go onto all at once (ProgramSettings::markedTargets), the server
    // folder on this computer among them where there is one.
    void showMarks(const QStringList &marked, const QString &serverFolder);
    QStringList marks() const;
    // Passwords typed here, by server address: for the keyring once the dialog is accepted.
    QHash<QString, QString> typedPasswords() const;

    void accept() override;

private:
    void addRow(const FileHost &server);
    void selectServer(int row);
    void fieldsEdited();
    void protocolChosen();
    void showUsed(QLineEdit *edit, const QString &used);
    // What the line under the fields says: a port refused and a connection under way go when
    // what they are about does.
    enum class Shown { Other, PortRefused, Connecting };
    void showStatus(const QString &text, Shown what = Shown::Other);
    void addServer();
    void removeServer();
    void checkServer();
    FileHost fieldsServer() const;
    // The port typed, or 0 where the text is no port: nothing is ever connected to a port the
    // admin did not type.
    int typedPort() const;

    QListWidget *list;
    QCheckBox *markFolder;
    // The server folder's target, where one is known.
    QString folderMarked;
    QComboBox *protocol;
    QLineEdit *host;
    QLineEdit *port;
    QLineEdit *user;
    QLineEdit *password;
    QLineEdit *folder;
    QLabel *status;
    QPushButton *check;
    QPushButton *remove;
    RemoteConnection *connection;
    QList<FileHost> kept;
    // By row: what was typed in the password field.
    QList<QString> passwords;
    bool filling = false;
    Shown statusShows = Shown::Other;
};

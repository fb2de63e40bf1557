// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerDialog.h"

#include "NativePath.h"
#include "ProgramSettings.h"
#include "RemoteConnection.h"
#include "RemoteInstall.h"
#include "RemoteSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Edits a working copy of a list of servers: `kept`, `passwords` and the list's rows are held in
// step, so that one index means the same server in all three. Picking a row fills the fields
// through selectServer(); typing in them goes back at once through fieldsEdited(). showServers()
// comes first and showMarks() after it, as new rows start unmarked. The result is read from
// chosenServer(), marks() and typedPasswords(), while checkServer() tries the chosen server over
// the connection without closing the dialog.
QString rowText(const FileHost &server)
{
    return server.host.isEmpty() ? QStringLiteral("Новый сервер") : FileHostAddress(server);
}

} // namespace

ServerDialog::ServerDialog(QWidget *parent, ErrorFunnel funnel)
    : QDialog(parent), connection(new RemoteConnection(this, std::move(funnel), this))
{
    setObjectName(QStringLiteral("ServerDialog"));
    setWindowTitle(QStringLiteral("Серверы в сети"));

    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("servers"));
    list->setToolTip(QStringLiteral("Отмеченные серверы Ctrl+F9 ставит плагин все сразу, если "
                                    "отмечено больше одного"));
    markFolder = new QCheckBox(this);
    markFolder->setObjectName(QStringLiteral("markFolder"));
    markFolder->hide();
    auto *add = new QPushButton(QStringLiteral("Добавить"), this);
    add->setObjectName(QStringLiteral("addServer"));
    remove = new QPushButton(QStringLiteral("Удалить"), this);
    remove->setObjectName(QStringLiteral("removeServer"));

    protocol = new QComboBox(this);
    protocol->setObjectName(QStringLiteral("protocol"));
    // The protocol goes along as the item's data, so selectServer() and fieldsServer() find it by
    // value and the order of the entries is free to change.
    protocol->addItem(QStringLiteral("FTP"), FileHost::Ftp);
    protocol->addItem(QStringLiteral("FTPS (FTP с TLS)"), FileHost::Ftps);
    protocol->addItem(QStringLiteral("SFTP (по SSH)"), FileHost::Sftp);
    host = new QLineEdit(this);
    host->setObjectName(QStringLiteral("host"));
    host->setPlaceholderText(QStringLiteral("например, 203.0.113.5 или game.example.com"));
    port = new QLineEdit(this);
    port->setObjectName(QStringLiteral("port"));
    user = new QLineEdit(this);
    user->setObjectName(QStringLiteral("user"));
    password = new QLineEdit(this);
    password->setObjectName(QStringLiteral("password"));
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(QStringLiteral("пусто — сохранённый не меняется"));
    folder = new QLineEdit(this);
    folder->setObjectName(QStringLiteral("folder"));
    folder->setPlaceholderText(QStringLiteral("например, /cstrike/addons/amxmodx"));
    status = new QLabel(this);
    status->setObjectName(QStringLiteral("status"));
    // It shows the server's own words and the names typed here.
    status->setTextFormat(Qt::PlainText);
    status->setWordWrap(true);
    status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    check = new QPushButton(QStringLiteral("Проверить"), this);
    check->setObjectName(QStringLiteral("checkServer"));

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Протокол:"), protocol);
    fields->addRow(QStringLiteral("Адрес:"), host);
    fields->addRow(QStringLiteral("Порт:"), port);
    fields->addRow(QStringLiteral("Пользователь:"), user);
    fields->addRow(QStringLiteral("Пароль:"), password);
    fields->addRow(QStringLiteral("Папка addons/amxmodx:"), folder);
    auto *checkRow = new QHBoxLayout;
    checkRow->addWidget(status, 1);
    checkRow->addWidget(check, 0, Qt::AlignTop);

    auto *listColumn = new QVBoxLayout;
    listColumn->addWidget(list, 1);
    listColumn->addWidget(markFolder);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    listColumn->addLayout(listButtons);
    auto *fieldColumn = new QVBoxLayout;
    fieldColumn->addLayout(fields);
    fieldColumn->addLayout(checkRow);
    fieldColumn->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(listColumn, 2);
    columns->addLayout(fieldColumn, 3);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *use =
        buttons->addButton(QStringLiteral("Устанавливать сюда"), QDialogButtonBox::AcceptRole);
    use->setObjectName(QStringLiteral("useServer"));
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);
    resize(fontMetrics().averageCharWidth() * 110, fontMetrics().height() * 22);

    connect(list, &QListWidget::currentRowChanged, this, &ServerDialog::selectServer);
    connect(add, &QPushButton::clicked, this, &ServerDialog::addServer);
    connect(remove, &QPushButton::clicked, this, &ServerDialog::removeServer);
    connect(check, &QPushButton::clicked, this, &ServerDialog::checkServer);
    connect(protocol, &QComboBox::currentIndexChanged, this, &ServerDialog::protocolChosen);
    // textEdited comes from the user's typing and not from setText(), so filling these boxes in
    // code writes nothing back. The protocol box makes no such difference: its signal comes either
    // way, which is what `filling` is for.
    for (QLineEdit *edit : {host, port, user, password, folder})
        connect(edit, &QLineEdit::textEdited, this, &ServerDialog::fieldsEdited);
    // A box shows what will be used: the blanks the program drops go when the box is left.
    connect(port, &QLineEdit::editingFinished, this, [this] {
        if (const int used = typedPort(); used != 0)
            showUsed(port, QString::number(used));
    });
    // The user name and password are left out because their blanks count: fieldsServer() takes the
    // name as typed, and fieldsEdited() the password.
    for (QLineEdit *edit : {host, folder})
        connect(edit, &QLineEdit::editingFinished, this,
                [this, edit] { showUsed(edit, edit->text().trimmed()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &ServerDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ServerDialog::reject);
    connect(connection, &RemoteConnection::serverTrusted, this, [this](const FileHost &trusted) {
        for (FileHost &server : kept)
            CarryTrust(server, trusted);
    });
    connect(connection, &RemoteConnection::ended, this, [this] { check->setEnabled(true); });
}

void ServerDialog::showServers(const QList<FileHost> &servers, int chosen)
{
    // Both lists are filled before a row is selected, since selecting one calls selectServer(),
    // which reads them by that row. Passwords start out empty, one for each server.
    kept = servers;
    passwords = QList<QString>(servers.size());
    list->clear();
    for (const FileHost &server : servers)
        addRow(server);
    // With no valid choice a blank server is added and selected: for three servers, a choice of -1
    // or 3 gives a fourth row.
    if (chosen < 0 || chosen >= servers.size())
        addServer();
    else
        list->setCurrentRow(chosen);
}

int ServerDialog::chosenServer() const
{
    return list->currentRow();
}

void ServerDialog::addRow(const FileHost &server)
{
    auto *item = new QListWidgetItem(rowText(server), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

void ServerDialog::showMarks(const QStringList &marked, const QString &serverFolder)
{
    for (int row = 0; row < kept.size(); ++row)
        list->item(row)->setCheckState(marked.contains(ProgramSettings::InstallTarget(kept[row]))
                                           ? Qt::Checked
                                           : Qt::Unchecked);
    // The path is made absolute, so the same folder given in a relative form still matches its
    // mark. An empty `folderMarked` means there is no such folder, which hides the box and keeps
    // it out of marks().
    folderMarked = serverFolder.isEmpty()
                       ? QString()
                       : ProgramSettings::InstallTarget(QDir(serverFolder).absolutePath());
    markFolder->setText(
        QStringLiteral("И в папку сервера на этом компьютере: %1").arg(NativePath(serverFolder)));
    markFolder->setChecked(!folderMarked.isEmpty() && marked.contains(folderMarked));
    markFolder->setVisible(!folderMarked.isEmpty());
}

QStringList ServerDialog::marks() const
{
    QStringList marked;
    // The target is made from the row as it is now, so a mark stays with its server when the
    // address is edited.
    for (int row = 0; row < kept.size(); ++row)
        if (list->item(row)->checkState() == Qt::Checked)
            marked << ProgramSettings::InstallTarget(kept[row]);
    if (!folderMarked.isEmpty() && markFolder->isChecked())
        marked << folderMarked;
    return marked;
}

QHash<QString, QString> ServerDialog::typedPasswords() const
{
    QHash<QString, QString> typed;
    // Empty passwords are left out, which is how a saved one stays as it is. The key is the
    // address, so of two rows with the same address the later password replaces the earlier.
    for (qsizetype row = 0; row < kept.size(); ++row)
        if (!passwords[row].isEmpty())
            typed.insert(FileHostAddress(kept[row]), passwords[row]);
    return typed;
}

void ServerDialog::selectServer(int row)
{
    const bool any = row >= 0 && row < kept.size();
    for (QWidget *field : std::initializer_list<QWidget *>{protocol, host, port, user, password,
                                                           folder, check, remove})
        field->setEnabled(any);
    if (!any) {
        // No fields of a server that is no longer in the list.
        for (QLineEdit *field : {host, port, user, password, folder})
            field->clear();
        showStatus(QString());
        return;
    }
    const FileHost &server = kept[row];
    // Without this, setting the protocol would run protocolChosen() and then fieldsEdited(), which
    // would write the fields of the server shown before, still in the boxes, over kept[row].
    filling = true;
    protocol->setCurrentIndex(protocol->findData(server.protocol));
    host->setText(server.host);
    port->setText(QString::number(server.port));
    user->setText(server.user);
    password->setText(passwords[row]);
    folder->setText(server.folder);
    filling = false;
    showStatus(
        server.trustedKey.isEmpty()
            ? QString()
            : QStringLiteral("Отпечаток, которому вы доверились: %1").arg(server.trustedKey));
}

FileHost ServerDialog::fieldsServer() const
{
    // The trusted key has no field, so it is missing from the result; fieldsEdited() brings it
    // over from the old row. A port that cannot be read is 0.
    FileHost server;
    server.protocol = FileHost::Protocol(protocol->currentData().toInt());
    server.host = host->text().trimmed();
    server.port = typedPort();
    server.user = user->text();
    server.folder = folder->text().trimmed();
    return server;
}

int ServerDialog::typedPort() const
{
    return PortOfText(port->text());
}

void ServerDialog::fieldsEdited()
{
    const int row = list->currentRow();
    if (filling || row < 0 || row >= kept.size())
        return;
    FileHost edited = fieldsServer();
    CarryTrust(edited, kept[row]);
    kept[row] = edited;
    passwords[row] = password->text();
    list->item(row)->setText(rowText(edited));
    // A refused port is told at every edit until it is mended. Only that message is cleared
    // afterwards, so typing a user name does not wipe out a check's result.
    if (edited.port == 0)
        showStatus(NotAPortText(port->text()), Shown::PortRefused);
    else if (statusShows == Shown::PortRefused)
        showStatus(QString());
}

void ServerDialog::showStatus(const QString &text, Shown what)
{
    status->setText(text);
    statusShows = what;
}

void ServerDialog::showUsed(QLineEdit *edit, const QString &used)
{
    // setText() puts the cursor at the end and drops the undo history, so text that is already
    // right is left alone.
    if (edit->text() != used)
        edit->setText(used);
}

void ServerDialog::protocolChosen()
{
    if (filling)
        return;
    const int row = list->currentRow();
    // kept[row] still has the former protocol here, as fieldsEdited() has not run yet. A box with
    // that protocol's usual port gets the new one's; a port such as 2121 stays.
    const auto chosen = FileHost::Protocol(protocol->currentData().toInt());
    // The usual port follows the protocol, unless the host gave another.
    if (row >= 0 && row < kept.size() && typedPort() == DefaultPort(kept[row].protocol))
        port->setText(QString::number(DefaultPort(chosen)));
    fieldsEdited();
}

void ServerDialog::addServer()
{
    FileHost server;
    // Both lists and the rows grow before the new row is selected: with two servers there,
    // selecting row 2 makes selectServer() read kept[2] and passwords[2].
    kept << server;
    passwords << QString();
    addRow(server);
    list->setCurrentRow(int(kept.size() - 1));
    host->setFocus();
}

void ServerDialog::removeServer()
{
    const int row = list->currentRow();
    if (row < 0 || row >= kept.size())
        return;
    // takeItem() may change the current row and so call selectServer() midway; with the server
    // already gone from both lists, its range check goes by the new size.
    kept.removeAt(row);
    passwords.removeAt(row);
    delete list->takeItem(row);
    // The row number may stay the same and then no signal says that another server is shown.
    selectServer(list->currentRow());
}

void ServerDialog::checkServer()
{
    const int row = list->currentRow();
    // The button being disabled is not enough: selectServer() enables it again when another row is
    // picked, even with a check under way.
    if (row < 0 || row >= kept.size() || connection->isBusy())
        return;
    if (const QString problem = FileHostProblem(kept[row]); !problem.isEmpty()) {
        showStatus(problem + u'.');
        return;
    }
    check->setEnabled(false);
    showStatus(QStringLiteral("Подключаюсь к %1…").arg(FileHostAddress(kept[row])),
               Shown::Connecting);
    // The first callback writes these and the second reads them. Shared ownership keeps them alive
    // after this function has returned.
    auto where = std::make_shared<QString>();
    auto repaired = std::make_shared<QStringList>();
    connection->start(
        kept[row], passwords[row],
        [where, repaired](RemoteSession &session) {
            *repaired = CheckRemoteFolder(session).repaired;
            *where = session.serverPath(QString());
        },
        [this, where, repaired] {
            QString said = QStringLiteral("Всё на месте: в «%1» есть папка plugins и файл "
                                          "configs/plugins.ini.")
                               .arg(*where);
            for (const QString &repair : std::as_const(*repaired))
                said += QStringLiteral(" Исправлено: %1.").arg(repair);
            showStatus(said);
        });
    // A failure is told in its box; the line keeps no stale "connecting".
    connect(
        connection, &RemoteConnection::ended, status,
        [this] {
            // The text may be another by now, such as a refused port's or that of a row picked
            // meanwhile; only the connecting line is cleared.
            if (statusShows == Shown::Connecting)
                showStatus(QString());
        },
        Qt::SingleShotConnection);
}

void ServerDialog::accept()
{
    const int row = list->currentRow();
    if (row < 0 || row >= kept.size())
        return;
    // Only the chosen server has to be complete; other rows may be unfinished. On a problem the
    // dialog stays open with the reason in its status line.
    if (const QString problem = FileHostProblem(kept[row]); !problem.isEmpty()) {
        showStatus(problem + u'.');
        return;
    }
    QDialog::accept();
}

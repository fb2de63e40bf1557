// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One login on a remote server, over which the install's transfers and commands run one after
// another on a single connection (RemoteTransport). Everything here blocks: it runs on a worker
// thread (RemoteWork), never on the window's.
//
// Paths are relative to the server's addons/amxmodx folder ("plugins/NAME.amxx"). A failed step
// throws RemoteError saying which step failed, why, and what the server answered.
//
// Trust: before the password is sent, an SFTP host key or an FTPS certificate the system's
// authorities do not vouch for must be the one the admin trusted (FileHost::trustedKey);
// otherwise the step throws RemoteError::UnknownKey or ChangedKey with the key seen.

#include "RemoteTransport.h"

#include <QHash>

class RemoteSession
{
public:
    // Limits that keep a silent server from holding the admin: to connect, and for a transfer or
    // reply that stops moving.
    static constexpr int ConnectSeconds = RemoteConnectSeconds;
    static constexpr int IdleSeconds = RemoteIdleSeconds;

    // Throws RemoteError where the transfer stack cannot be loaded.
    // `open` makes the transport (NetworkTransports(), in net/).
    RemoteSession(const FileHost &server, const QString &password, const TransportOpener &open);
    ~RemoteSession();
    RemoteSession(const RemoteSession &) = delete;
    RemoteSession &operator=(const RemoteSession &) = delete;

    // Called on the worker thread as bytes of a transfer go: done and total of this transfer.
    void setProgress(std::function<void(qint64 done, qint64 total)> progress);
    // Safe from any thread: the step running ends with RemoteError::Cancelled, unless cancelling
    // was switched off because what follows must not stop halfway.
    void cancel() { cancelled = true; }
    void setCancellable(bool cancellable) { this->cancellable = cancellable; }

    // The names in a folder, without "." and "..".
    QStringList list(const QString &folder);
    QByteArray download(const QString &file);
    void upload(const QString &file, const QByteArray &bytes);
    // Whether `to` may exist is the server's: FTP servers on Unix replace it in one step, SFTP
    // servers refuse (RemoteInstall handles both).
    void rename(const QString &from, const QString &to);
    void remove(const QString &file);
    // The permission bits of the files in a folder, as its long listing shows them ("rwxr-xr-x");
    // a file the listing gives none for is left out.
    QHash<QString, int> permissions(const QString &folder);
    // Sets them where the server lets the login; a server that does not is no failure.
    void setPermissions(const QString &file, int permissions);

    // What the install is doing now, in the admin's words, for the window.
    void setStageListener(std::function<void(const QString &stage)> listener);
    void announce(const QString &stage);

    // Where a path lies on the server, as the admin's file client shows it.
    QString serverPath(const QString &path) const;

private:
    void runCommands(const QStringList &commands, const QString &step);

    FileHost target;
    std::function<void(qint64, qint64)> progress;
    std::function<void(const QString &)> stageListener;
    std::atomic_bool cancelled = false;
    std::atomic_bool cancellable = true;
    // Last: it sees the members above while it lives.
    std::unique_ptr<RemoteTransport> transport;
};

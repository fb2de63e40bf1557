// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteSession.h"

#include "RemoteError.h"

namespace
{

// "-rwxr-xr-x" and the like, as ls -l, FTP servers' LIST and SFTP servers' long names show it.
int permissionBits(QByteArrayView mode)
{
    // The type letter and nine mode letters. A listing that adds a "+" for access lists has eleven
    // characters and gives -1, not known.
    if (mode.size() != 10)
        return -1;
    int bits = 0;
    for (int i = 0; i < 9; ++i) {
        const char c = mode[i + 1];
        const char set = "rwxrwxrwx"[i];
        // s, S, t and T stand for execution with the set-id or sticky bits, which are kept apart.
        const bool executable = (i % 3 == 2) && (c == 's' || c == 't');
        if (c != set && c != '-' && !executable && c != 'S' && c != 'T')
            return -1;
        // The leftmost letter is bit 8: "-rwxr-xr-x" gives octal 755, "-rw-r--r--" gives 644. S
        // and T set nothing, since they mark a special bit without execution.
        if (c == set || executable)
            bits |= 1 << (8 - i);
    }
    return bits;
}

QString quoted(const QString &path)
{
    QString escaped = path;
    // Backslashes first: the other way round, the one put before a quote would be doubled in its
    // turn and the quote would end the path.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}

} // namespace

// The transport is given pointers to the flags and the progress function, not their values, so a
// later cancel(), setCancellable() or setProgress() takes effect without telling it.
RemoteSession::RemoteSession(const FileHost &server, const QString &password,
                             const TransportOpener &open)
    : target(server), transport(open(server, password, {&cancelled, &cancellable, &progress}))
{
}

RemoteSession::~RemoteSession() = default;

void RemoteSession::setProgress(std::function<void(qint64, qint64)> progress)
{
    // A plain assignment, unlike the atomic flags: it must not overlap a running step, which calls
    // this function through the transport's pointer.
    this->progress = std::move(progress);
}

QString RemoteSession::serverPath(const QString &path) const
{
    // Trailing slashes go, but a lone "/" stays: "/srv/amxmodx//" with "plugins" gives
    // "/srv/amxmodx/plugins", and "/" gives "/plugins". An empty path means the folder itself.
    QString folder = target.folder;
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (path.isEmpty())
        return folder;
    return folder.endsWith(u'/') ? folder + path : folder + u'/' + path;
}

QStringList RemoteSession::list(const QString &folder)
{
    TransportStep step;
    step.step = QStringLiteral("прочитать папку «%1» на сервере").arg(serverPath(folder));
    step.path = serverPath(folder);
    step.folder = true;
    step.listOnly = true;
    QStringList names;
    for (const QByteArray &line : transport->perform(step).split('\n')) {
        // Trimming also takes the CR that a "\r\n" line end leaves after the split.
        QString name = QString::fromUtf8(line.trimmed());
        // Some FTP servers answer NLST with paths.
        name = name.mid(name.lastIndexOf(u'/') + 1);
        if (!name.isEmpty() && name != u"." && name != u"..")
            names << name;
    }
    return names;
}

QByteArray RemoteSession::download(const QString &file)
{
    TransportStep step;
    step.step = QStringLiteral("скачать «%1» с сервера").arg(serverPath(file));
    step.path = serverPath(file);
    return transport->perform(step);
}

void RemoteSession::upload(const QString &file, const QByteArray &bytes)
{
    TransportStep step;
    step.step = QStringLiteral("передать «%1» на сервер").arg(serverPath(file));
    step.path = serverPath(file);
    step.upload = true;
    step.sent = bytes;
    transport->perform(step);
}

void RemoteSession::runCommands(const QStringList &commands, const QString &step)
{
    TransportStep run;
    run.step = step;
    // The commands name their files by full path, so the folder only gives the request a place to
    // go; `noBody` keeps its listing from being fetched.
    run.path = serverPath(QString());
    run.folder = true;
    run.noBody = true;
    run.commands = commands;
    transport->perform(run);
}

void RemoteSession::rename(const QString &from, const QString &to)
{
    const QString step = QStringLiteral("переименовать «%1» в «%2» на сервере")
                             .arg(serverPath(from), serverPath(to));
    // libcurl parses SFTP commands itself, so blanks and quotes in a path need quoting. FTP lines
    // go to the server as written, where added quotes would count as part of the name.
    if (target.protocol == FileHost::Sftp) {
        runCommands(
            {QStringLiteral("rename %1 %2").arg(quoted(serverPath(from)), quoted(serverPath(to)))},
            step);
    } else {
        // RNTO must come straight after RNFR, so both go in one step.
        runCommands(
            {QStringLiteral("RNFR ") + serverPath(from), QStringLiteral("RNTO ") + serverPath(to)},
            step);
    }
}

void RemoteSession::remove(const QString &file)
{
    const QString step = QStringLiteral("удалить «%1» на сервере").arg(serverPath(file));
    // No "*" in front, unlike in setPermissions: a refused removal fails the step.
    runCommands({target.protocol == FileHost::Sftp
                     ? QStringLiteral("rm ") + quoted(serverPath(file))
                     : QStringLiteral("DELE ") + serverPath(file)},
                step);
}

QHash<QString, int> RemoteSession::permissions(const QString &folder)
{
    TransportStep step;
    step.step = QStringLiteral("прочитать папку «%1» на сервере").arg(serverPath(folder));
    step.path = serverPath(folder);
    // Without `listOnly` the server sends its long listing, the one that carries the modes.
    step.folder = true;
    QHash<QString, int> found;
    for (const QByteArray &line : transport->perform(step).split('\n')) {
        // mode, links, owner, group, size, month, day, time or year, then the name (which may
        // hold blanks).
        const QByteArray fields = line.trimmed();
        // The squeezed copy serves only to tell the words apart; the name is cut from `fields`,
        // where a double blank inside it survives.
        const QList<QByteArray> words = fields.simplified().split(' ');
        // Eight fields and at least one word of name; this drops a "total 12" line and empty ones.
        if (words.size() < 9)
            continue;
        const int bits = permissionBits(words[0]);
        if (bits < 0)
            continue;
        qsizetype at = 0;
        // Steps over the eight fields, searching for each from where the one before ended, so that
        // a size equal to an earlier number is not taken for it. In "-rw-r--r-- 1 ftp ftp 512 Jan
        // 5 10:00 my map.amxx" `at` ends on the "m" of "my".
        for (int word = 0; word < 8; ++word) {
            at = fields.indexOf(words[word], at) + words[word].size();
            while (at < fields.size() && (fields[at] == ' ' || fields[at] == '\t'))
                ++at;
        }
        found.insert(QString::fromUtf8(fields.mid(at)), bits);
    }
    return found;
}

void RemoteSession::setPermissions(const QString &file, int permissions)
{
    // Both commands take the mode in octal: 420 is sent as "644".
    const QString mode = QString::number(permissions, 8);
    const QString step = QStringLiteral("задать права «%1» на сервере").arg(serverPath(file));
    // "*": a server that has no such command, or does not let the login, goes on.
    runCommands({target.protocol == FileHost::Sftp
                     ? QStringLiteral("*chmod %1 %2").arg(mode, quoted(serverPath(file)))
                     : QStringLiteral("*SITE CHMOD %1 %2").arg(mode, serverPath(file))},
                step);
}

void RemoteSession::setStageListener(std::function<void(const QString &)> listener)
{
    stageListener = std::move(listener);
}

void RemoteSession::announce(const QString &stage)
{
    // Runs on the thread that announces, and does nothing while no listener is set.
    if (stageListener)
        stageListener(stage);
}

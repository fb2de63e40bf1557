// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramSettings.h"

#include <QUrl>

#include <algorithm>

namespace
{

// Reads and writes the program's choices as keys of one INI store; nothing is cached, so each
// getter parses what the store holds at that moment. Where plugins go is one choice spread over
// several keys: picking a local folder removes the hosted server's keys, while picking a hosted
// server leaves the folder stored. The chosen server is kept as an address and folder and matched
// against the server list on every call, so the choice and the list depend on each other. RCON
// targets sit apart, in a group named after the install target.
const QString compilerKey = QStringLiteral("build/compiler");
const QString serverFolderKey = QStringLiteral("build/serverFolder");
// The chosen hosted server, by its address and folder; none: the server folder on this computer.
const QString chosenAddressKey = QStringLiteral("build/serverAddress");
const QString chosenFolderKey = QStringLiteral("build/serverAddressFolder");
// Where earlier versions kept the chosen server: its row in the list.
const QString chosenRowKey = QStringLiteral("build/server");
const QString serversKey = QStringLiteral("servers");
// One group per install target, its name percent-encoded (a "/" would open a group).
const QString rconGroup = QStringLiteral("rcon");
const QString recentFilesKey = QStringLiteral("files/recent");
const QString markedTargetsKey = QStringLiteral("build/marked");

// "folder /srv/a" becomes "rcon/folder%20%2Fsrv%2Fa". Percent-encoding leaves only ASCII, so
// fromLatin1() loses nothing.
QString rconKey(const QString &installTarget)
{
    return rconGroup + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(installTarget));
}

// "ftp", "ftps", "sftp" in the file.
QString protocolKey(FileHost::Protocol protocol)
{
    return ProtocolName(protocol).toLower();
}

} // namespace

ProgramSettings::ProgramSettings()
    : settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZOLVYR"),
               QStringLiteral("zolvyr"))
{
}

ProgramSettings::ProgramSettings(const QString &fileName) : settings(fileName, QSettings::IniFormat)
{
}

QString ProgramSettings::compiler() const
{
    return settings.value(compilerKey).toString();
}

void ProgramSettings::setCompiler(const QString &program)
{
    settings.setValue(compilerKey, program);
}

QString ProgramSettings::serverFolder() const
{
    return settings.value(serverFolderKey).toString();
}

void ProgramSettings::setServerFolder(const QString &folder)
{
    settings.setValue(serverFolderKey, folder);
    // Both forms of the hosted choice go, the address with its folder and the earlier row: either
    // one left behind could still make chosenServerRow() name a server.
    settings.remove(chosenAddressKey);
    settings.remove(chosenFolderKey);
    settings.remove(chosenRowKey);
}

QList<FileHost> ProgramSettings::servers() const
{
    QList<FileHost> servers;
    // This moves the shared settings object into the array's group, which is why a const method
    // needs it mutable. Until endArray() runs, other keys would be looked up under "servers".
    const int count = settings.beginReadArray(serversKey);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        FileHost server;
        // A word that matches none of the three leaves the protocol a new FileHost starts with.
        const QString protocol = settings.value(QStringLiteral("protocol")).toString();
        for (const auto known : {FileHost::Ftp, FileHost::Ftps, FileHost::Sftp})
            if (protocol == protocolKey(known))
                server.protocol = known;
        server.host = settings.value(QStringLiteral("host")).toString();
        // Read after the protocol, as the default port depends on it. A stored port that is not a
        // number reads as 0.
        server.port = settings.value(QStringLiteral("port"), DefaultPort(server.protocol)).toInt();
        server.user = settings.value(QStringLiteral("user")).toString();
        server.folder = settings.value(QStringLiteral("folder")).toString();
        server.trustedKey = settings.value(QStringLiteral("trustedKey")).toString();
        server.clearTextAccepted = settings.value(QStringLiteral("clearTextAccepted")).toBool();
        servers << server;
    }
    settings.endArray();
    return servers;
}

void ProgramSettings::setServers(const QList<FileHost> &servers)
{
    // The row an earlier version chose by becomes the server's address, while the rows are
    // still the ones it meant.
    if (settings.contains(chosenRowKey) && !settings.contains(chosenAddressKey))
        if (const std::optional<FileHost> chosen = chosenServer())
            setChosenServer(*chosen);
    // Writing alone would not shrink the array: going from three servers to one would leave the
    // keys of the other two in the file.
    settings.remove(serversKey);
    settings.beginWriteArray(serversKey, int(servers.size()));
    for (int i = 0; i < servers.size(); ++i) {
        const FileHost &server = servers[i];
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("protocol"), protocolKey(server.protocol));
        settings.setValue(QStringLiteral("host"), server.host);
        settings.setValue(QStringLiteral("port"), server.port);
        settings.setValue(QStringLiteral("user"), server.user);
        settings.setValue(QStringLiteral("folder"), server.folder);
        settings.setValue(QStringLiteral("trustedKey"), server.trustedKey);
        settings.setValue(QStringLiteral("clearTextAccepted"), server.clearTextAccepted);
    }
    settings.endArray();
}

int ProgramSettings::chosenServerRow() const
{
    const QList<FileHost> kept = servers();
    // Once an address is stored it alone decides: if no kept server matches both address and
    // folder the answer is -1, and the row is not tried. Of two equal entries the first wins.
    if (settings.contains(chosenAddressKey)) {
        const QString address = settings.value(chosenAddressKey).toString();
        const QString folder = settings.value(chosenFolderKey).toString();
        for (qsizetype row = 0; row < kept.size(); ++row)
            if (FileHostAddress(kept[row]) == address && kept[row].folder == folder)
                return int(row);
        return -1;
    }
    // A missing or non-numeric row leaves `chosen` false. With two servers kept, a stored 1 is
    // returned and a stored 2 gives -1.
    bool chosen = false;
    const int row = settings.value(chosenRowKey).toInt(&chosen);
    return chosen && row >= 0 && row < kept.size() ? row : -1;
}

std::optional<FileHost> ProgramSettings::chosenServer() const
{
    const int row = chosenServerRow();
    if (row < 0)
        return std::nullopt;
    return servers()[row];
}

// The server is not looked up in the list here; one that is not kept makes chosenServerRow()
// return -1.
void ProgramSettings::setChosenServer(const FileHost &server)
{
    settings.setValue(chosenAddressKey, FileHostAddress(server));
    settings.setValue(chosenFolderKey, server.folder);
    settings.remove(chosenRowKey);
}

void ProgramSettings::keepTrust(const FileHost &server)
{
    QList<FileHost> kept = servers();
    for (FileHost &same : kept)
        CarryTrust(same, server);
    setServers(kept);
}

void CarryTrust(RconTarget &to, const RconTarget &from)
{
    // Consent is copied both ways: a `from` without it takes it away from `to`. Hosts are compared
    // as text, so a difference in case counts as another host.
    if (to.host == from.host && to.port == from.port)
        to.clearTextAccepted = from.clearTextAccepted;
}

QString GameServerAddress(const RconTarget &target)
{
    // Both values go through one arg() call, so a "%2" inside the host is not taken for a place
    // marker.
    return QStringLiteral("%1:%2").arg(HostInAddress(target.host), QString::number(target.port));
}

QString RconAccount(const RconTarget &target)
{
    return QStringLiteral("RCON ") + GameServerAddress(target);
}

QString ProgramSettings::InstallTarget(const FileHost &server)
{
    // rconTarget() finds its settings by this text, so changing its form would leave entries
    // already stored unfound.
    return FileHostAddress(server) + QStringLiteral(", ") + server.folder;
}

QString ProgramSettings::InstallTarget(const QString &localFolder)
{
    return QStringLiteral("folder ") + localFolder;
}

std::optional<RconTarget> ProgramSettings::rconTarget(const QString &installTarget) const
{
    const QString key = rconKey(installTarget);
    // The host key decides whether a target is set, even if its value is empty; a missing port
    // falls back to RconTarget's own default.
    if (!settings.contains(key + QStringLiteral("/host")))
        return std::nullopt;
    RconTarget target;
    target.host = settings.value(key + QStringLiteral("/host")).toString();
    target.port = settings.value(key + QStringLiteral("/port"), target.port).toInt();
    target.clearTextAccepted = settings.value(key + QStringLiteral("/clearTextAccepted")).toBool();
    return target;
}

void ProgramSettings::setRconTarget(const QString &installTarget,
                                    const std::optional<RconTarget> &target)
{
    const QString key = rconKey(installTarget);
    // Removing the group takes every key below it, so nullopt clears the target and a new one
    // inherits nothing from the old.
    settings.remove(key);
    if (!target)
        return;
    settings.setValue(key + QStringLiteral("/host"), target->host);
    settings.setValue(key + QStringLiteral("/port"), target->port);
    settings.setValue(key + QStringLiteral("/clearTextAccepted"), target->clearTextAccepted);
}

QStringList ProgramSettings::markedTargets() const
{
    return settings.value(markedTargetsKey).toStringList();
}

void ProgramSettings::setMarkedTargets(const QStringList &targets)
{
    if (targets.isEmpty())
        settings.remove(markedTargetsKey);
    else
        settings.setValue(markedTargetsKey, targets);
}

QStringList ProgramSettings::recentFiles() const
{
    const QStringList files = settings.value(recentFilesKey).toStringList();
    // The stored list may be longer than the limit, and first() must not be asked for more entries
    // than there are.
    return files.first(std::min<qsizetype>(files.size(), MaxRecentFiles));
}

void ProgramSettings::addRecentFile(const QString &file)
{
    QStringList files = recentFiles();
    // With eight files kept, adding one already listed moves it to the front and leaves eight;
    // adding a new one makes nine, and the last is cut below. Paths are compared as text.
    files.removeAll(file);
    files.prepend(file);
    settings.setValue(recentFilesKey,
                      files.first(std::min<qsizetype>(files.size(), MaxRecentFiles)));
}

void ProgramSettings::removeRecentFile(const QString &file)
{
    QStringList files = recentFiles();
    files.removeAll(file);
    settings.setValue(recentFilesKey, files);
}

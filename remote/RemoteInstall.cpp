// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteInstall.h"

#include "PluginError.h"
#include "PluginFile.h"
#include "RemoteError.h"
#include "RemoteSession.h"

#include <QDir>
#include <QFileInfo>

namespace
{

const QString pluginsFolder = QStringLiteral("plugins");
const QString configsFolder = QStringLiteral("configs");
const QString iniName = QStringLiteral("plugins.ini");
const QString pluginsIni = QStringLiteral("configs/plugins.ini");
const QString partEnd = QStringLiteral(".part");

QStringList listFolder(RemoteSession &session, const QString &folder, const QString &missing)
{
    try {
        return session.list(folder);
    } catch (const RemoteError &error) {
        // Only a server that was reached, took the login and answered that the folder is not
        // there or not readable has the folder's words; every other failure is said as what it
        // is (a refused login, a silent server, one that hung up).
        if (error.kind != RemoteError::Failed || !error.pathRefused)
            throw;
        throw RemoteError(RemoteError::Failed,
                          QStringLiteral("На сервере нет %1 в «%2», или её не прочитать: это не "
                                         "папка addons/amxmodx сервера? %3")
                              .arg(missing, session.serverPath(QString()), error.reason));
    }
}

// Puts right what a replace of `name` in `folder` (listed in `names`) left when the connection
// was lost. The old file is put aside only once the new one was read back whole, so with the old
// one aside the new one goes in place; with only the old one, it goes back. Leftovers beside a
// file in its place are removed. Returns what the admin is told, or nothing where nothing they
// would miss was touched.
QString finishReplace(RemoteSession &session, const QString &folder, const QString &name,
                      QStringList &names)
{
    const QString path = folder + u'/' + name;
    const bool hasFile = names.contains(name);
    const bool hasPart = names.contains(name + partEnd);
    const bool hasOld = names.contains(name + RemoteInstallOldEnd);
    names.removeAll(name + partEnd);
    names.removeAll(name + RemoteInstallOldEnd);
    if (hasFile) {
        if (hasPart)
            session.remove(path + partEnd);
        if (hasOld)
            session.remove(path + RemoteInstallOldEnd);
        return QString();
    }
    // An earlier version removed plugins.ini before renaming the new one, read back by then.
    const bool newOneWhole = hasOld || name == iniName;
    if (hasPart && !newOneWhole) {
        session.remove(path + partEnd); // a first install that got no further than sending
        return QString();
    }
    if (!hasPart && !hasOld)
        return QString();
    if (hasPart) {
        session.rename(path + partEnd, path);
        if (hasOld)
            session.remove(path + RemoteInstallOldEnd);
    } else {
        session.rename(path + RemoteInstallOldEnd, path);
    }
    names << name;
    return QStringLiteral("прошлая установка прервалась, когда на сервере заменялся %1; %2 %1 "
                          "поставлен на место")
        .arg(path, hasPart ? QStringLiteral("новый") : QStringLiteral("прежний"));
}

} // namespace

const QString RemoteInstallOldEnd = QStringLiteral(".zolvyr-old");

RemoteFolder CheckRemoteFolder(RemoteSession &session)
{
    RemoteFolder checked;
    checked.plugins = listFolder(session, pluginsFolder, QStringLiteral("папки plugins"));
    QStringList configs = listFolder(session, configsFolder, QStringLiteral("папки configs"));
    if (const QString repaired = finishReplace(session, configsFolder, iniName, configs);
        !repaired.isEmpty())
        checked.repaired << repaired;
    if (!configs.contains(iniName))
        throw RemoteError(RemoteError::Failed,
                          QStringLiteral("На сервере нет файла configs/plugins.ini в «%1»: это не "
                                         "папка addons/amxmodx сервера")
                              .arg(session.serverPath(QString())));
    QStringList plugins;
    for (const QString &name : std::as_const(checked.plugins)) {
        for (const QString &end : {partEnd, RemoteInstallOldEnd})
            if (name.endsWith(QStringLiteral(".amxx") + end))
                plugins << name.chopped(end.size());
    }
    plugins.removeDuplicates();
    for (const QString &plugin : std::as_const(plugins))
        if (const QString repaired = finishReplace(session, pluginsFolder, plugin, checked.plugins);
            !repaired.isEmpty())
            checked.repaired << repaired;
    return checked;
}

namespace
{

// `error` with what the server's files are like now said after it.
RemoteError withState(const RemoteError &error, const QString &doing, const QString &state)
{
    const QString said = error.kind == RemoteError::Cancelled ? QStringLiteral("Отменено")
                         : error.connecting || doing.isEmpty()
                             ? error.message()
                             : QStringLiteral("Не удалось %1: %2").arg(doing, error.reason);
    RemoteError told(error.kind, said + QStringLiteral(". ") + state, error.seenKey);
    told.connecting = error.connecting;
    told.connectionLost = error.connectionLost;
    told.pathRefused = error.pathRefused;
    told.filesLeft = error.filesLeft;
    told.reason = error.reason;
    return told;
}

const QString untouched = QStringLiteral("Файлы на сервере не изменены");

} // namespace

RemoteInstallPlan PlanRemoteInstall(RemoteSession &session, const QString &amxxFile)
{
    RemoteInstallPlan plan;
    plan.amxx = ReadFileBytes(amxxFile);
    plan.pluginName = QFileInfo(amxxFile).fileName();

    session.announce(QStringLiteral("Проверяю папку %1 на сервере…").arg(session.serverPath({})));
    RemoteFolder folder;
    try {
        folder = CheckRemoteFolder(session);
    } catch (const RemoteError &error) {
        throw withState(error, QString(), untouched);
    }
    plan.repaired = folder.repaired;
    try {
        session.announce(QStringLiteral("Читаю configs/plugins.ini…"));
        // Game hosts run their servers on Linux, where file names differ by case.
        const QString plugin = pluginsFolder + u'/' + plan.pluginName;
        if (folder.plugins.contains(plan.pluginName)) {
            const QByteArray installed = session.download(plugin);
            plan.replacesOtherPlugin = installed != plan.amxx;
            plan.installedSize = installed.size();
            plan.pluginPermissions = session.permissions(pluginsFolder).value(plan.pluginName, -1);
        }
        plan.iniAsRead = session.download(pluginsIni);
        plan.ini = PluginsIniWithPlugin(plan.iniAsRead, plan.pluginName, Qt::CaseSensitive);
        if (plan.ini.changesFile(true))
            plan.iniPermissions = session.permissions(configsFolder).value(iniName, -1);
    } catch (const RemoteError &error) {
        throw withState(error, QString(),
                        plan.repaired.isEmpty()
                            ? untouched
                            : QStringLiteral("До этого %1").arg(plan.repaired.join(u"; ")));
    }
    return plan;
}

namespace
{

// Uploads `bytes` as `file` and reads them back: a server with a full disk or over its quota
// may keep part of a file and still report success.
void uploadWhole(RemoteSession &session, const QString &file, const QString &shownName,
                 const QByteArray &bytes, int permissions, const QStringList &partsSoFar)
{
    session.announce(QStringLiteral("Передаю %1 на сервер…").arg(shownName));
    session.upload(file, bytes);
    session.announce(QStringLiteral("Проверяю, что сервер сохранил %1 целиком…").arg(shownName));
    const QByteArray stored = session.download(file);
    if (stored != bytes) {
        for (const QString &part : partsSoFar)
            session.remove(part);
        session.remove(file);
        throw RemoteError(
            RemoteError::Failed,
            QStringLiteral("Сервер сохранил %1 не так, как он был передан (%2 байт "
                           "из %3): возможно, на нём кончилось место или квота")
                .arg(shownName, QString::number(stored.size()), QString::number(bytes.size())));
    }
    // A replaced file keeps the permissions the admin gave it.
    if (permissions >= 0)
        session.setPermissions(file, permissions);
}

// Puts `path`.part in place of `path`. A server that renames over an existing file (FTP servers
// on Unix) does it in one step, and `path` is never missing. One that refuses (SFTP) has the old
// file put aside as `path`.zolvyr-old first; should the connection be lost before the new one is
// in place, the next connection finishes the replace (CheckRemoteFolder). `halfDone` tells that
// it is left so.
void replaceWithPart(RemoteSession &session, const QString &path, bool &halfDone)
{
    try {
        session.rename(path + partEnd, path);
        return;
    } catch (const RemoteError &error) {
        if (error.kind != RemoteError::Failed || error.connecting || error.connectionLost)
            throw;
    }
    session.rename(path, path + RemoteInstallOldEnd);
    try {
        session.rename(path + partEnd, path);
    } catch (const RemoteError &failed) {
        halfDone = true;
        try {
            session.rename(path + RemoteInstallOldEnd, path);
        } catch (const RemoteError &) {
            // What the admin needs is why the replace stopped (the connection was lost), not
            // that the way back found no server either.
            throw failed;
        }
        halfDone = false;
        throw;
    }
    try {
        session.remove(path + RemoteInstallOldEnd);
    } catch (const RemoteError &) {
        // The new file is in place; the next connection removes the old one.
    }
}

} // namespace

bool CarryOutRemoteInstall(RemoteSession &session, const RemoteInstallPlan &plan,
                           bool enableCommented)
{
    const QString plugin = pluginsFolder + u'/' + plan.pluginName;
    const bool iniChanges = plan.ini.changesFile(enableCommented);
    QString doing;
    bool pluginInPlace = false;
    bool pluginHalfDone = false;
    bool iniHalfDone = false;
    try {
        doing = QStringLiteral("передать %1 на сервер").arg(plan.pluginName);
        uploadWhole(session, plugin + partEnd, plan.pluginName, plan.amxx, plan.pluginPermissions,
                    {});
        if (iniChanges) {
            doing = QStringLiteral("передать новый configs/plugins.ini на сервер");
            uploadWhole(session, pluginsIni + partEnd, pluginsIni, plan.ini.bytes,
                        plan.iniPermissions, {plugin + partEnd});
            // Read again rather than compared by size and time: an edit of the same size within
            // the same second is caught too, and plugins.ini is a small file.
            doing = QStringLiteral("прочитать configs/plugins.ini ещё раз");
            session.announce(QStringLiteral("Проверяю, что configs/plugins.ini никто не "
                                            "изменил…"));
            if (session.download(pluginsIni) != plan.iniAsRead) {
                session.remove(plugin + partEnd);
                session.remove(pluginsIni + partEnd);
                throw RemoteError(RemoteError::Failed,
                                  QStringLiteral("Файл configs/plugins.ini на сервере изменился, "
                                                 "пока шла установка: кто-то правит его "
                                                 "одновременно с вами. Установите плагин ещё "
                                                 "раз"));
            }
        }
        // From here on each step is a moment, and stopping between them would leave the plugin
        // without its line.
        session.announce(QStringLiteral("Ставлю файлы на место…"));
        session.setCancellable(false);
        doing = QStringLiteral("поставить %1 на место").arg(plan.pluginName);
        replaceWithPart(session, plugin, pluginHalfDone);
        pluginInPlace = true;
        if (iniChanges) {
            doing = QStringLiteral("поставить новый configs/plugins.ini на место");
            replaceWithPart(session, pluginsIni, iniHalfDone);
        }
        session.setCancellable(true);
    } catch (const RemoteError &error) {
        session.setCancellable(true);
        QString state = untouched;
        RemoteError::FilesLeft left = iniHalfDone      ? RemoteError::PluginsIniHalfReplaced
                                      : pluginHalfDone ? RemoteError::PluginHalfReplaced
                                      : pluginInPlace  ? RemoteError::PluginOnly
                                                       : RemoteError::Untouched;
        if (iniHalfDone)
            state = QStringLiteral("Замена configs/plugins.ini не закончена: прежний отложен как "
                                   "plugins.ini%1, новый лежит как plugins.ini.part. Пока это "
                                   "так, сервер при смене карты не найдёт plugins.ini и не "
                                   "загрузит плагинов")
                        .arg(RemoteInstallOldEnd);
        else if (pluginHalfDone)
            state = QStringLiteral("Замена %1 не закончена: прежний отложен как %1%2, новый "
                                   "лежит как %1.part, configs/plugins.ini прежний. Пока это так, "
                                   "сервер при смене карты не загрузит этот плагин")
                        .arg(plan.pluginName, RemoteInstallOldEnd);
        else if (pluginInPlace)
            state = QStringLiteral("%1 уже лежит в plugins/, но configs/plugins.ini прежний: "
                                   "сервер загружает то же, что и раньше. Установите плагин ещё "
                                   "раз")
                        .arg(plan.pluginName);
        // A refusal of ours already says what happened in its own words.
        RemoteError told = withState(error, error.reason.isEmpty() ? QString() : doing, state);
        told.filesLeft = left;
        throw told;
    }
    return iniChanges;
}

InstallFacts FactsOfRemoteInstall(const RemoteInstallPlan &plan, const QString &pluginsPath,
                                  const FileHost &server)
{
    InstallFacts facts;
    facts.name = plan.pluginName;
    facts.where = QStringLiteral("%1 на %2").arg(pluginsPath, FileHostAddress(server));
    facts.replacesOtherPlugin = plan.replacesOtherPlugin;
    // The file host's listing gives no time here: the size says what is there.
    facts.installedSize = plan.installedSize;
    facts.change = plan.ini.change;
    facts.repaired = plan.repaired;
    return facts;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoteInstall.h"

#include "PluginError.h"
#include "RemoteError.h"
#include "RemoteSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

const QString pluginsFolder = QStringLiteral("plugins");
const QString configsFolder = QStringLiteral("configs");
const QString pluginsIni = QStringLiteral("configs/plugins.ini");
const QString partEnd = QStringLiteral(".part");

QStringList listFolder(RemoteSession &session, const QString &folder, const QString &missing)
{
    try {
        return session.list(folder);
    } catch (const RemoteError &error) {
        if (error.kind != RemoteError::Failed)
            throw;
        throw RemoteError(RemoteError::Failed,
                          QStringLiteral("На сервере нет %1 в «%2», или её не прочитать: это не "
                                         "папка addons/amxmodx сервера? %3")
                              .arg(missing, session.serverPath(QString()), error.message()));
    }
}

} // namespace

QStringList CheckRemoteFolder(RemoteSession &session)
{
    QStringList plugins = listFolder(session, pluginsFolder, QStringLiteral("папки plugins"));
    const QStringList configs = listFolder(session, configsFolder, QStringLiteral("папки configs"));
    if (!configs.contains(QStringLiteral("plugins.ini")))
        throw RemoteError(RemoteError::Failed,
                          QStringLiteral("На сервере нет файла configs/plugins.ini в «%1»: это не "
                                         "папка addons/amxmodx сервера")
                              .arg(session.serverPath(QString())));
    for (const QString &name : std::as_const(plugins))
        if (name.endsWith(QStringLiteral(".amxx") + partEnd))
            session.remove(pluginsFolder + u'/' + name);
    if (configs.contains(QStringLiteral("plugins.ini") + partEnd))
        session.remove(pluginsIni + partEnd);
    plugins.removeIf([&](const QString &name) { return name.endsWith(partEnd); });
    return plugins;
}

RemoteInstallPlan PlanRemoteInstall(RemoteSession &session, const QString &amxxFile)
{
    RemoteInstallPlan plan;
    QFile file(amxxFile);
    if (!file.open(QIODevice::ReadOnly))
        throw PluginError(QStringLiteral("Не удалось прочитать файл «%1»: %2")
                              .arg(QDir::toNativeSeparators(amxxFile), file.errorString()));
    plan.amxx = file.readAll();
    plan.pluginName = QFileInfo(amxxFile).fileName();

    const QStringList installed = CheckRemoteFolder(session);
    // Game hosts run their servers on Linux, where file names differ by case.
    if (installed.contains(plan.pluginName))
        plan.replacesOtherPlugin =
            session.download(pluginsFolder + u'/' + plan.pluginName) != plan.amxx;
    plan.iniAsRead = session.download(pluginsIni);
    plan.ini = PluginsIniWithPlugin(plan.iniAsRead, plan.pluginName, Qt::CaseSensitive);
    return plan;
}

namespace
{

// Uploads `bytes` as `file` and reads them back: a server with a full disk or over its quota
// may keep part of a file and still report success.
void uploadWhole(RemoteSession &session, const QString &file, const QByteArray &bytes,
                 const QStringList &partsSoFar)
{
    session.upload(file, bytes);
    const QByteArray stored = session.download(file);
    if (stored == bytes)
        return;
    for (const QString &part : partsSoFar)
        session.remove(part);
    session.remove(file);
    throw RemoteError(RemoteError::Failed,
                      QStringLiteral("Сервер сохранил «%1» не так, как он был передан (%2 байт "
                                     "из %3): возможно, на нём кончилось место или квота. Ничего "
                                     "не заменено")
                          .arg(session.serverPath(file))
                          .arg(stored.size())
                          .arg(bytes.size()));
}

} // namespace

bool CarryOutRemoteInstall(RemoteSession &session, const RemoteInstallPlan &plan,
                           bool enableCommented)
{
    const QString plugin = pluginsFolder + u'/' + plan.pluginName;
    const bool iniChanges = plan.ini.changesFile(enableCommented);
    uploadWhole(session, plugin + partEnd, plan.amxx, {});
    if (iniChanges) {
        uploadWhole(session, pluginsIni + partEnd, plan.ini.bytes, {plugin + partEnd});
        // Read again rather than compared by size and time: an edit of the same size within the
        // same second is caught too, and plugins.ini is a small file.
        if (session.download(pluginsIni) != plan.iniAsRead) {
            session.remove(plugin + partEnd);
            session.remove(pluginsIni + partEnd);
            throw RemoteError(RemoteError::Failed,
                              QStringLiteral("Файл configs/plugins.ini на сервере изменился, пока "
                                             "шла установка: кто-то правит его одновременно с "
                                             "вами. Ничего не заменено; установите плагин ещё "
                                             "раз"));
        }
    }
    // Two renames, each a moment: stopping between them would leave the plugin without its line.
    session.setCancellable(false);
    session.rename(plugin + partEnd, plugin);
    if (iniChanges)
        session.rename(pluginsIni + partEnd, pluginsIni);
    session.setCancellable(true);
    return iniChanges;
}

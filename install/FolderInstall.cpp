// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderInstall.h"

#include "NativePath.h"

#include "CompilerPlatform.h"
#include "PluginError.h"
#include "PluginFile.h"
#include "PluginsIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{

// C's blanks, as the server's reader of plugins.ini has them.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The first word of a line, blanks before it skipped.
QByteArrayView firstWord(QByteArrayView line)
{
    qsizetype start = 0;
    while (start < line.size() && isBlank(line[start]))
        ++start;
    qsizetype end = start;
    while (end < line.size() && !isBlank(line[end]) && line[end] != '\n' && line[end] != ';')
        ++end;
    return line.sliced(start, end - start);
}

void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw PluginError(QStringLiteral("Не удалось записать файл «%1»: %2")
                              .arg(NativePath(fileName), file.errorString()));
}

} // namespace

QString ServerFolderProblem(const QString &folder)
{
    const QDir amxmodx(folder);
    QStringList missing;
    if (!QFileInfo(amxmodx.filePath(QStringLiteral("plugins"))).isDir())
        missing << QStringLiteral("папки plugins");
    if (!QFileInfo(amxmodx.filePath(QStringLiteral("configs/plugins.ini"))).isFile())
        missing << QStringLiteral("файла configs/plugins.ini");
    if (missing.isEmpty())
        return QString();
    return QStringLiteral("В папке «%1» нет %2: это не папка addons/amxmodx сервера")
        .arg(NativePath(folder), missing.join(QStringLiteral(" и ")));
}

PluginsIniEdit PluginsIniWithPlugin(const QByteArray &ini, const QString &pluginName,
                                    Qt::CaseSensitivity names)
{
    const QByteArray name = pluginName.toUtf8();
    const auto isName = [&](QByteArrayView word) {
        return names == Qt::CaseSensitive ? word == name : word.compare(name, names) == 0;
    };
    // Whether the server loads the plugin from `bytes`, and every other plugin it loads, in its
    // order: every edit is checked to load the plugin and to change nothing else the server reads
    // (an edit in a line longer than one read moves where its later reads start).
    const auto loads = [&](QByteArrayView bytes) {
        const QList<QByteArrayView> loaded = PluginsIniLoaded(bytes, names);
        return std::any_of(loaded.cbegin(), loaded.cend(), isName);
    };
    const auto others = [&](QByteArrayView bytes) {
        QList<QByteArrayView> loaded = PluginsIniLoaded(bytes, names);
        loaded.removeIf(isName);
        return loaded;
    };
    if (loads(ini))
        return {PluginsIniEdit::AlreadyListed, ini};
    const QList<QByteArrayView> loadedBefore = others(ini);
    const auto enables = [&](QByteArrayView edited) {
        return loads(edited) && others(edited) == loadedBefore;
    };

    // "NAME.amxx disabled" keeps the plugin from loading by any line: the word gives way to
    // blanks in every such line, so that no byte after it moves.
    // "NAME.amxx disabled disabled" has another after it: until no line says it.
    QByteArray unblocked = ini;
    for (bool blanked = true; blanked;) {
        blanked = false;
        const QByteArray before = unblocked;
        for (const PluginsIniEntry &entry : PluginsIniEntries(before))
            if (isName(entry.name) && entry.disabled()) {
                unblocked.replace(entry.secondWord.data() - before.constData(),
                                  entry.secondWord.size(),
                                  QByteArray(entry.secondWord.size(), ' '));
                blanked = true;
            }
    }
    if (unblocked != ini && enables(unblocked))
        return {PluginsIniEdit::Disabled, unblocked};

    // ";NAME.amxx" or "; NAME.amxx": the name is the first word after the semicolon, which goes
    // with the blanks after it. The new line ends the way the file's lines do.
    QByteArray lineEnd;
    for (qsizetype start = 0; start < ini.size();) {
        qsizetype end = ini.indexOf('\n', start);
        end = end < 0 ? ini.size() : end + 1;
        const QByteArrayView line = QByteArrayView(ini).sliced(start, end - start);
        if (lineEnd.isEmpty() && line.endsWith('\n'))
            lineEnd = line.endsWith("\r\n") ? "\r\n" : "\n";
        const qsizetype semicolon = line.indexOf(';');
        if (semicolon >= 0 && firstWord(line).isEmpty() &&
            isName(firstWord(line.sliced(semicolon + 1)))) {
            qsizetype nameStart = start + semicolon + 1;
            while (nameStart < ini.size() && isBlank(ini[nameStart]))
                ++nameStart;
            QByteArray enabled = ini;
            enabled.remove(start + semicolon, nameStart - start - semicolon);
            if (enables(enabled))
                return {PluginsIniEdit::Commented, enabled};
            // In a line longer than one read, the ';' gives way to a blank: nothing moves.
            enabled = ini;
            enabled[start + semicolon] = ' ';
            if (enables(enabled))
                return {PluginsIniEdit::Commented, enabled};
        }
        start = end;
    }
    if (lineEnd.isEmpty())
        lineEnd = "\n"; // read alike by the servers of both systems
    QByteArray added = ini;
    if (!added.isEmpty() && !added.endsWith('\n'))
        added += lineEnd;
    added += name + lineEnd;
    return {PluginsIniEdit::Added, added};
}

InstallPlan PlanInstall(const QString &amxxFile, const QString &amxmodxFolder)
{
    if (const QString problem = ServerFolderProblem(amxmodxFolder); !problem.isEmpty())
        throw PluginError(problem);
    InstallPlan plan;
    const QDir folder(amxmodxFolder);
    const QString pluginName = QFileInfo(amxxFile).fileName();
    plan.amxxFile = amxxFile;
    plan.installedPlugin = folder.filePath(QStringLiteral("plugins/") + pluginName);
    plan.pluginsIni = folder.filePath(QStringLiteral("configs/plugins.ini"));
    plan.amxx = ReadFileBytes(amxxFile);
    if (const QFileInfo installed(plan.installedPlugin); installed.exists()) {
        plan.replacesOtherPlugin = ReadFileBytes(plan.installedPlugin) != plan.amxx;
        plan.installedSize = installed.size();
        plan.installedTime = installed.lastModified();
    }
    plan.ini = PluginsIniWithPlugin(ReadFileBytes(plan.pluginsIni), pluginName, FileNameCase());
    return plan;
}

void CarryOutInstall(const InstallPlan &plan, bool enableCommented)
{
    writeFile(plan.installedPlugin, plan.amxx);
    if (plan.ini.changesFile(enableCommented))
        writeFile(plan.pluginsIni, plan.ini.bytes);
}

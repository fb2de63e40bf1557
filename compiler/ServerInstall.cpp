// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerInstall.h"

#include "CompilerPlatform.h"
#include "PluginError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{

QString native(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The first word of a line, blanks before it skipped: what the server takes as a plugin's name.
QByteArrayView firstWord(QByteArrayView line)
{
    qsizetype start = 0;
    while (start < line.size() && isBlank(line[start]))
        ++start;
    qsizetype end = start;
    while (end < line.size() && !isBlank(line[end]) && line[end] != '\r' && line[end] != '\n' &&
           line[end] != ';')
        ++end;
    return line.sliced(start, end - start);
}

QByteArray readFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw PluginError(QStringLiteral("Не удалось прочитать файл «%1»: %2")
                              .arg(native(fileName), file.errorString()));
    return file.readAll();
}

void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw PluginError(QStringLiteral("Не удалось записать файл «%1»: %2")
                              .arg(native(fileName), file.errorString()));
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
    return QStringLiteral("В папке «%1» нет %2: это не папка addons/amxmodx сервера. Выберите её "
                          "в «Сборка» → «Папка сервера…»")
        .arg(native(folder), missing.join(QStringLiteral(" и ")));
}

PluginsIniEdit PluginsIniWithPlugin(const QByteArray &ini, const QString &pluginName,
                                    Qt::CaseSensitivity names)
{
    const QByteArray name = pluginName.toUtf8();
    const auto isName = [&](QByteArrayView word) {
        return names == Qt::CaseSensitive ? word == name : word.compare(name, names) == 0;
    };
    // Each line with its line end; the new line ends the way the file's lines do.
    QByteArray lineEnd;
    qsizetype commented = -1;
    for (qsizetype start = 0; start < ini.size();) {
        qsizetype end = ini.indexOf('\n', start);
        end = end < 0 ? ini.size() : end + 1;
        const QByteArrayView line = QByteArrayView(ini).sliced(start, end - start);
        if (lineEnd.isEmpty() && line.endsWith('\n'))
            lineEnd = line.endsWith("\r\n") ? "\r\n" : "\n";
        if (isName(firstWord(line)))
            return {PluginsIniEdit::AlreadyListed, ini};
        const QByteArrayView word = firstWord(line);
        if (commented < 0 && word.isEmpty()) {
            // ";NAME.amxx" or "; NAME.amxx": the name is the first word after the semicolon.
            const qsizetype semicolon = line.indexOf(';');
            if (semicolon >= 0 && isName(firstWord(line.sliced(semicolon + 1))))
                commented = start + semicolon;
        }
        start = end;
    }
    if (commented >= 0) {
        QByteArray enabled = ini;
        qsizetype nameStart = commented + 1;
        while (nameStart < enabled.size() && isBlank(enabled[nameStart]))
            ++nameStart;
        enabled.remove(commented, nameStart - commented);
        return {PluginsIniEdit::Commented, enabled};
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
    plan.amxx = readFile(amxxFile);
    plan.replacesOtherPlugin =
        QFileInfo::exists(plan.installedPlugin) && readFile(plan.installedPlugin) != plan.amxx;
    plan.ini = PluginsIniWithPlugin(readFile(plan.pluginsIni), pluginName, fileNameCase());
    return plan;
}

void CarryOutInstall(const InstallPlan &plan, bool enableCommented)
{
    writeFile(plan.installedPlugin, plan.amxx);
    if (plan.ini.change == PluginsIniEdit::Added ||
        (plan.ini.change == PluginsIniEdit::Commented && enableCommented))
        writeFile(plan.pluginsIni, plan.ini.bytes);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerInstall.h"

#include "NativePath.h"

#include "CompilerPlatform.h"
#include "PluginError.h"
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
    // The newline is left out on purpose: a skip over blanks can then never run on into the next
    // line.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The first word of a line, blanks before it skipped.
QByteArrayView firstWord(QByteArrayView line)
{
    // A word ends at a blank, a newline or a semicolon. So "  a.amxx ;x" gives a.amxx, while
    // ";a.amxx" gives an empty word, by which the search for commented lines knows them. The
    // result is a view into the line, valid only as long as its bytes are.
    qsizetype start = 0;
    while (start < line.size() && isBlank(line[start]))
        ++start;
    qsizetype end = start;
    while (end < line.size() && !isBlank(line[end]) && line[end] != '\n' && line[end] != ';')
        ++end;
    return line.sliced(start, end - start);
}

QByteArray readFile(const QString &fileName)
{
    // An unreadable file throws rather than passing for an empty one, which would make plugins.ini
    // look as if it listed nothing.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw PluginError(QStringLiteral("Не удалось прочитать файл «%1»: %2")
                              .arg(NativePath(fileName), file.errorString()));
    return file.readAll();
}

void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    // A short write counts as a failure too. Without a successful commit() the old file keeps its
    // contents.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw PluginError(QStringLiteral("Не удалось записать файл «%1»: %2")
                              .arg(NativePath(fileName), file.errorString()));
}

} // namespace

QString ServerFolderProblem(const QString &folder)
{
    const QDir amxmodx(folder);
    // Both parts are tested before answering, so one message can name everything that is lacking.
    QStringList missing;
    if (!QFileInfo(amxmodx.filePath(QStringLiteral("plugins"))).isDir())
        missing << QStringLiteral("папки plugins");
    if (!QFileInfo(amxmodx.filePath(QStringLiteral("configs/plugins.ini"))).isFile())
        missing << QStringLiteral("файла configs/plugins.ini");
    if (missing.isEmpty())
        return QString();
    return QStringLiteral("В папке «%1» нет %2: это не папка addons/amxmodx сервера. Выберите её "
                          "в «Сборка» → «Папка сервера…»")
        .arg(NativePath(folder), missing.join(QStringLiteral(" и ")));
}

PluginsIniEdit PluginsIniWithPlugin(const QByteArray &ini, const QString &pluginName,
                                    Qt::CaseSensitivity names)
{
    // The name is compared with the file's raw bytes as UTF-8. The comparison that ignores case
    // folds only the Latin letters of ASCII; others must match exactly.
    const QByteArray name = pluginName.toUtf8();
    const auto isName = [&](QByteArrayView word) {
        return names == Qt::CaseSensitive ? word == name : word.compare(name, names) == 0;
    };
    // Whether the server loads the plugin through a line of `bytes`: every edit is checked so.
    const auto loads = [&](QByteArrayView bytes) {
        // The bytes are parsed anew on each call, so an edit is accepted only if the parser itself
        // then finds an active line for the plugin.
        const QList<PluginsIniEntry> entries = PluginsIniEntries(bytes);
        return std::any_of(entries.cbegin(), entries.cend(), [&](const PluginsIniEntry &entry) {
            return isName(entry.name) && !entry.disabled();
        });
    };
    // Tested before any edit: where an active line exists, a commented or disabled one elsewhere
    // in the file is left alone.
    if (loads(ini))
        return {PluginsIniEdit::AlreadyListed, ini};

    // "NAME.amxx disabled": the word goes, with the blanks before it.
    for (const PluginsIniEntry &entry : PluginsIniEntries(ini)) {
        if (!isName(entry.name) || !entry.disabled())
            continue;
        // The cut runs from the end of the name to the end of the second word. For "a.amxx
        // disabled" at the file's start, from is 6 and to is 7 + 8 = 15, so nine bytes go. The
        // subtraction needs secondWord to point into ini's own buffer, which is why the edit is
        // made on a copy.
        const qsizetype from = entry.nameStart + entry.name.size();
        const qsizetype to = entry.secondWord.data() - ini.constData() + entry.secondWord.size();
        QByteArray enabled = ini;
        enabled.remove(from, to - from);
        if (loads(enabled))
            return {PluginsIniEdit::Disabled, enabled};
    }

    // ";NAME.amxx" or "; NAME.amxx": the name is the first word after the semicolon, which goes
    // with the blanks after it. The new line ends the way the file's lines do.
    QByteArray lineEnd;
    for (qsizetype start = 0; start < ini.size();) {
        // A line includes its newline; the last one may have none and then ends with the file.
        qsizetype end = ini.indexOf('\n', start);
        end = end < 0 ? ini.size() : end + 1;
        const QByteArrayView line = QByteArrayView(ini).sliced(start, end - start);
        if (lineEnd.isEmpty() && line.endsWith('\n'))
            lineEnd = line.endsWith("\r\n") ? "\r\n" : "\n";
        const qsizetype semicolon = line.indexOf(';');
        // An empty first word means that only blanks stand before the semicolon. A line such as
        // "b.amxx ; a.amxx" is therefore not taken for a commented a.amxx.
        if (semicolon >= 0 && firstWord(line).isEmpty() &&
            isName(firstWord(line.sliced(semicolon + 1)))) {
            // Offsets are turned from the line's to the file's. For " ; a.amxx" starting at byte
            // 20, the semicolon is at 21 and the name at 23, so two bytes go from 21 and the
            // leading blank stays.
            qsizetype nameStart = start + semicolon + 1;
            while (nameStart < ini.size() && isBlank(ini[nameStart]))
                ++nameStart;
            QByteArray enabled = ini;
            enabled.remove(start + semicolon, nameStart - start - semicolon);
            if (loads(enabled))
                return {PluginsIniEdit::Commented, enabled};
        }
        start = end;
    }
    if (lineEnd.isEmpty())
        lineEnd = "\n"; // read alike by the servers of both systems
    QByteArray added = ini;
    // A last line without a newline is closed first, or the new name would be glued to it.
    if (!added.isEmpty() && !added.endsWith('\n'))
        added += lineEnd;
    added += name + lineEnd;
    return {PluginsIniEdit::Added, added};
}

InstallPlan PlanInstall(const QString &amxxFile, const QString &amxmodxFolder)
{
    // Checked before any reading, so a wrong folder gives advice on choosing another and not a
    // bare read error.
    if (const QString problem = ServerFolderProblem(amxmodxFolder); !problem.isEmpty())
        throw PluginError(problem);
    InstallPlan plan;
    const QDir folder(amxmodxFolder);
    const QString pluginName = QFileInfo(amxxFile).fileName();
    plan.amxxFile = amxxFile;
    plan.installedPlugin = folder.filePath(QStringLiteral("plugins/") + pluginName);
    plan.pluginsIni = folder.filePath(QStringLiteral("configs/plugins.ini"));
    plan.amxx = readFile(amxxFile);
    // Installing the same bytes again does not count as replacing. The installed file is read only
    // if it exists, since readFile throws for a missing one.
    plan.replacesOtherPlugin =
        QFileInfo::exists(plan.installedPlugin) && readFile(plan.installedPlugin) != plan.amxx;
    plan.ini = PluginsIniWithPlugin(readFile(plan.pluginsIni), pluginName, fileNameCase());
    return plan;
}

void CarryOutInstall(const InstallPlan &plan, bool enableCommented)
{
    // Writes the bytes PlanInstall read, without opening the source again. A throw here ends the
    // install before plugins.ini is touched.
    writeFile(plan.installedPlugin, plan.amxx);
    if (plan.ini.changesFile(enableCommented))
        writeFile(plan.pluginsIni, plan.ini.bytes);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompilerSearch.h"

#include "CompilerPlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{

// The isFile() test matters because folders usually count as executable on Unix-like systems.
bool isProgram(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

} // namespace

// Tries the places from the most specific to the most general and returns the first program found.
// A chosen path that is no longer a program is passed over, so the result may come from another
// source; the source field tells which.
std::optional<FoundCompiler> FindCompiler(const QString &chosen, const QString &pluginFile)
{
    if (!chosen.isEmpty() && isProgram(chosen))
        return FoundCompiler{chosen, FoundCompiler::Chosen};
    const QString name = CompilerFileName();
    if (!pluginFile.isEmpty())
        if (const QString beside = QFileInfo(pluginFile).absoluteDir().filePath(name);
            isProgram(beside))
            return FoundCompiler{beside, FoundCompiler::PluginFolder};
    if (const QString onPath = QStandardPaths::findExecutable(name); !onPath.isEmpty())
        return FoundCompiler{onPath, FoundCompiler::SearchPath};
    for (const QString &halfLife : UsualHalfLifeFolders()) {
        const QDir folder(halfLife);
        // Sorted by name, so the same folders give the same compiler each time: with one in both
        // cstrike and valve, cstrike wins.
        for (const QString &mod : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            if (const QString path =
                    folder.filePath(mod + QStringLiteral("/addons/amxmodx/scripting/") + name);
                isProgram(path))
                return FoundCompiler{path, FoundCompiler::GameFolder};
    }
    return std::nullopt;
}

QString CompilerSourceText(FoundCompiler::Source source)
{
    switch (source) {
    case FoundCompiler::Chosen:
        return QStringLiteral("выбран вами");
    case FoundCompiler::PluginFolder:
        return QStringLiteral("лежит в папке плагина");
    case FoundCompiler::SearchPath:
        return QStringLiteral("найден в PATH");
    case FoundCompiler::GameFolder:
        return QStringLiteral("найден в папке игры или сервера");
    }
    return QString();
}

bool IsCompilerBanner(const QString &output)
{
    return output.contains(QLatin1StringView("AMX Mod X Compiler"));
}

// Gives the parent of the scripting folder the compiler is in:
// /hlds/cstrike/addons/amxmodx/scripting/amxxpc leads to /hlds/cstrike/addons/amxmodx. A compiler
// kept in a folder of another name gives an empty text. FileNameCase() decides whether "Scripting"
// matches too, which it does on Windows.
QString AmxmodxFolderOfCompiler(const QString &compiler)
{
    const QDir scripting = QFileInfo(compiler).absoluteDir();
    QDir amxmodx = scripting;
    if (scripting.dirName().compare(QLatin1StringView("scripting"), FileNameCase()) != 0 ||
        !amxmodx.cdUp())
        return QString();
    return amxmodx.absolutePath();
}

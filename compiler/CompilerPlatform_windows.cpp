// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompilerPlatform.h"

#include <QDir>

#include <windows.h>

// Gives the Windows answers to the platform questions: the compiler's name, the folders worth
// searching, which paths can reach the compiler and how file names compare.
QString CompilerFileName()
{
    return QStringLiteral("amxxpc.exe");
}

QStringList UsualHalfLifeFolders()
{
    QStringList roots;
    for (const char *variable : {"ProgramFiles(x86)", "ProgramFiles"})
        if (const QString root = qEnvironmentVariable(variable); !root.isEmpty())
            roots << QDir(root).filePath(QStringLiteral("Steam/steamapps/common/Half-Life"));
    roots << QStringLiteral("C:/steamcmd/steamapps/common/Half-Life") << QStringLiteral("C:/hlds")
          << QStringLiteral("C:/HLServer");
    QStringList folders;
    for (const QString &root : roots)
        if (QDir(root).exists() && !folders.contains(root, Qt::CaseInsensitive))
            folders << root;
    return folders;
}

// A character the code page lacks would reach the compiler as "?" or as a look-alike letter
// (best fit), which names another file or none.
bool CompilerCanOpen(const QString &path)
{
    const QString native = QDir::toNativeSeparators(path);
    const auto wide = reinterpret_cast<const wchar_t *>(native.utf16());
    BOOL lost = FALSE;
    // Without an output buffer the call only measures the result, yet still sets lost when a
    // character has no exact counterpart. An empty path gives size 0 and is refused.
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, int(native.size()),
                                         nullptr, 0, nullptr, &lost);
    return size > 0 && !lost;
}

QString CompilerStartProblem(const QString &)
{
    return QString();
}

Qt::CaseSensitivity FileNameCase()
{
    return Qt::CaseInsensitive;
}

#pragma once

// What the suites of the plugin file share: a folder's entries, and a save's message.

#include "PluginError.h"
#include "PluginFile.h"

#include <QDir>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The message SavePluginFile throws, or an empty text when it succeeds.
inline QString saveMessage(const QString &saveName, const QByteArray &content)
{
    try {
        SavePluginFile(saveName, content);
    } catch (const PluginError &error) {
        return error.message();
    }
    return QString();
}

// The message for a file that cannot be created, which names it as the system writes paths.
inline QString cannotCreate(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

#ifdef Q_OS_WIN
// Windows' words for an error in the user's language, as a message quotes them: without the
// closing full stop and line break. Wine has words of its own, so they are asked for, not typed.
inline QString systemText(DWORD error)
{
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                   reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString reason = QString::fromWCharArray(text);
    LocalFree(text);
    while (!reason.isEmpty() && (reason.back().isSpace() || reason.back() == u'.'))
        reason.chop(1);
    return reason;
}

// Wine answers a few faults with other errors than Windows does.
inline bool isWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
#endif

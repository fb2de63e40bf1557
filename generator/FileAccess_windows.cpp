// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileAccess.h"

#include <QDir>

#include <windows.h>

namespace
{

QString systemText(DWORD error)
{
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                   reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    const QString result = text ? QString::fromWCharArray(text) : QString();
    LocalFree(text);
    return result.isEmpty() ? QStringLiteral("Error %1").arg(error) : result;
}

// "CON", "NUL", "COM1" and the like name a device, whatever folder and extension they carry,
// and a colon after the drive names a stream inside another file: neither is a plain file that a
// replace could put in place.
bool namesSomethingElse(const std::wstring &path)
{
    if (path.find(L':', 2) != std::wstring::npos)
        return true;
    wchar_t full[MAX_PATH * 4];
    const DWORD length = GetFullPathNameW(path.c_str(), DWORD(std::size(full)), full, nullptr);
    return length > 0 && length < std::size(full) &&
           std::wstring_view(full, length).starts_with(L"\\\\.\\");
}

} // namespace

QString WriteRefusal(const QString &fileName)
{
    const std::wstring path = QDir::toNativeSeparators(fileName).toStdWString();
    if (namesSomethingElse(path))
        return systemText(ERROR_INVALID_NAME);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return QString();
    // What Windows answers when such a file is opened for writing; said here too because Wine,
    // which keeps the read-only mark as a permission bit, lets its root user write it anyway.
    if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))
        return systemText(ERROR_ACCESS_DENIED);
    // Opening it for writing, shared with nobody, asks the remaining questions at once: whether
    // the user may write it, and whether another program holds it open.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return systemText(GetLastError());
    CloseHandle(file);
    return QString();
}

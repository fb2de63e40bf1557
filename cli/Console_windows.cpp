// SPDX-License-Identifier: GPL-3.0-or-later
#include "Console.h"

#include <optional>

#include <windows.h>

#include <shellapi.h>

// The program is a window program: started from a console, it has no standard handles of its
// own unless they were redirected, and takes the console it was started from.

namespace
{

HANDLE handleOf(Stream stream)
{
    return GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool usable(HANDLE handle)
{
    return handle && handle != INVALID_HANDLE_VALUE;
}

} // namespace

QStringList ProgramArguments(int, char *[])
{
    // The wide command line: the narrow arguments hold only what the ANSI code page can.
    int count = 0;
    LPWSTR *words = CommandLineToArgvW(GetCommandLineW(), &count);
    QStringList arguments;
    for (int k = 0; words && k < count; ++k)
        arguments << QString::fromWCharArray(words[k]);
    LocalFree(words);
    return arguments;
}

// Windows gives its messages in the user's language as they are asked for.
void UseUserLanguage() {}

void OpenConsole()
{
    if (usable(GetStdHandle(STD_OUTPUT_HANDLE)) && usable(GetStdHandle(STD_ERROR_HANDLE)))
        return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    const auto take = [](DWORD which) {
        if (usable(GetStdHandle(which)))
            return;
        HANDLE console =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (usable(console))
            SetStdHandle(which, console);
    };
    take(STD_OUTPUT_HANDLE);
    take(STD_ERROR_HANDLE);
    if (!usable(GetStdHandle(STD_INPUT_HANDLE))) {
        HANDLE input =
            CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr);
        if (usable(input))
            SetStdHandle(STD_INPUT_HANDLE, input);
    }
}

void Write(Stream stream, const QString &text)
{
    HANDLE to = handleOf(stream);
    if (!usable(to))
        return;
    DWORD mode = 0;
    DWORD written = 0;
    // A console shows text in its own code page; written as UTF-16 it shows every letter.
    if (GetConsoleMode(to, &mode)) {
        const std::wstring wide = text.toStdWString();
        WriteConsoleW(to, wide.data(), DWORD(wide.size()), &written, nullptr);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    WriteFile(to, bytes.constData(), DWORD(bytes.size()), &written, nullptr);
}

std::optional<QByteArray> ReadStandardInput(qsizetype most)
{
    HANDLE from = GetStdHandle(STD_INPUT_HANDLE);
    QByteArray bytes;
    if (!usable(from))
        return bytes;
    char block[65536];
    DWORD got = 0;
    while (ReadFile(from, block, sizeof block, &got, nullptr) && got > 0) {
        if (bytes.size() + qsizetype(got) > most)
            return std::nullopt;
        bytes.append(block, qsizetype(got));
    }
    return bytes;
}

std::optional<QString> ReadStandardInputLine()
{
    HANDLE from = GetStdHandle(STD_INPUT_HANDLE);
    if (!usable(from))
        return std::nullopt;
    QByteArray line;
    char c = 0;
    DWORD got = 0;
    bool any = false;
    while (ReadFile(from, &c, 1, &got, nullptr) && got == 1) {
        any = true;
        if (c == '\n')
            break;
        if (line.size() < 65536)
            line.append(c);
    }
    if (!any)
        return std::nullopt;
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

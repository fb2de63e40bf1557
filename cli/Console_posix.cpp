// SPDX-License-Identifier: GPL-3.0-or-later
#include "Console.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

void OpenConsole() {}

QStringList ProgramArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments << QString::fromLocal8Bit(argv[k]);
    return arguments;
}

void UseUserLanguage()
{
    // Only the categories that the system's messages are read in. Loading them is most of
    // what Qt's application object costs at its start; in the C locale, which has no
    // translations and is ASCII for what the program prints, nothing would change.
    for (const auto &[category, name] :
         {std::pair{LC_CTYPE, "LC_CTYPE"}, std::pair{LC_MESSAGES, "LC_MESSAGES"}}) {
        const char *chosen = nullptr;
        for (const char *variable : {"LC_ALL", name, "LANG"})
            if (const char *value = std::getenv(variable); value && *value) {
                chosen = value;
                break;
            }
        const bool plain = !chosen || std::strcmp(chosen, "C") == 0 ||
                           std::strcmp(chosen, "POSIX") == 0 || std::strncmp(chosen, "C.", 2) == 0;
        if (!plain)
            std::setlocale(category, "");
    }
}

void Write(Stream stream, const QString &text)
{
    FILE *to = stream == Stream::Output ? stdout : stderr;
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fflush(to);
}

std::optional<QByteArray> ReadStandardInput(qsizetype most)
{
    QByteArray bytes;
    char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, stdin)) > 0) {
        if (bytes.size() + qsizetype(got) > most)
            return std::nullopt;
        bytes.append(block, qsizetype(got));
    }
    return bytes;
}

std::optional<QString> ReadStandardInputLine()
{
    QByteArray line;
    int c;
    while ((c = std::fgetc(stdin)) != EOF && c != '\n')
        if (line.size() < 65536)
            line.append(char(c));
    if (c == EOF && line.isEmpty())
        return std::nullopt;
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "Console.h"

#include <cstdio>
#include <optional>

void OpenConsole() {}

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

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the fuzz targets of the form's input share: texts of any UTF-16 units, and a property that
// must hold.

#include <fuzzer/FuzzedDataProvider.h>

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Any UTF-16 units, lone surrogates, NUL, CR and LF included.
inline QString anyText(FuzzedDataProvider &data)
{
    const std::string bytes = data.ConsumeRandomLengthString(64);
    QString text(qsizetype(bytes.size() / 2), Qt::Uninitialized);
    std::memcpy(text.data(), bytes.data(), size_t(text.size()) * 2);
    return text;
}

inline void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "violated: %s\n", what);
        std::abort();
    }
}

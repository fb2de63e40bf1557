// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds the plugin reader any bytes and checks what must hold for every file: it never crashes,
// hangs or reads past the end, and whatever it takes, the template writes again to the very same
// bytes (with LF instead of CR LF where the file had them).
#include "PluginError.h"
#include "PluginParse.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    PluginMenuInput input;
    try {
        input = ParsePluginSource(bytes);
    } catch (const PluginError &) {
        return 0;
    }
    const QByteArray written = PluginOutputText(input);
    if (written != bytes && QByteArray(written).replace("\r\n", "\n") != bytes)
        std::abort();
    return 0;
}

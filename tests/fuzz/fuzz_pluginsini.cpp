// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds plugins.ini any bytes and a plugin any name, and checks the reader and the edit against a
// model of how AMX Mod X reads the file: its own C code, fgets() into 512 bytes, the cut at ';'
// and sscanf(), run by this system's C library on the same bytes.
#include "FolderInstall.h"
#include "PluginsIni.h"

#include "FuzzText.h"

#include <QByteArrayList>
#include <QSet>

#include <cctype>
#include <cstdio>

namespace
{

struct Read {
    QByteArray name;
    QByteArray second;
};

// What the server takes from `ini`, line by line, as its loader does.
QList<Read> serverReads(const QByteArray &ini)
{
    QList<Read> reads;
    if (ini.isEmpty())
        return reads;
    FILE *file = fmemopen(const_cast<char *>(ini.constData()), size_t(ini.size()), "r");
    require(file, "fmemopen");
    char line[512];
    while (!feof(file)) {
        line[0] = '\0';
        if (!fgets(line, sizeof line, file))
            break;
        for (char *at = line; *at; ++at)
            if (*at == ';') {
                *at = '\0';
                break;
            }
        // Buffers as long as the line: what the server's would hold for the lines it reads well.
        char name[512] = {}, second[512] = {};
        std::sscanf(line, "%511s %511s", name, second);
        if (!std::isalnum(static_cast<unsigned char>(name[0])))
            continue;
        reads.append({QByteArray(name), QByteArray(second)});
    }
    std::fclose(file);
    return reads;
}

// The names the server loads, each once: none with a "disabled" line anywhere.
QList<QByteArray> serverLoads(const QByteArray &ini)
{
    const QList<Read> reads = serverReads(ini);
    QSet<QByteArray> blocked;
    for (const Read &read : reads)
        if (read.second == "disabled")
            blocked.insert(read.name);
    QList<QByteArray> loaded;
    for (const Read &read : reads)
        if (!blocked.contains(read.name) && !loaded.contains(read.name))
            loaded << read.name;
    return loaded;
}

bool loads(const QByteArray &ini, const QByteArray &name)
{
    return serverLoads(ini).contains(name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const std::string nameBytes = data.ConsumeRandomLengthString(24);
    const std::string iniBytes = data.ConsumeRemainingBytesAsString();
    const QByteArray ini(iniBytes.data(), qsizetype(iniBytes.size()));
    // Names the edit is asked for are ones the install lets through; often one the file holds.
    QByteArray name = QByteArray::fromStdString(nameBytes);
    if (name.size() < 3) {
        const QList<PluginsIniEntry> entries = PluginsIniEntries(ini);
        name = entries.isEmpty() ? "menu.amxx" : entries.first().name.toByteArray();
    }
    const QString pluginName = QString::fromUtf8(name);
    if (!PluginFileNameProblem(pluginName).isEmpty() || pluginName.toUtf8() != name)
        return 0;

    const QList<Read> reads = serverReads(ini);
    const QList<PluginsIniEntry> entries = PluginsIniEntries(ini);
    require(entries.size() == reads.size(), "as many lines read as the server reads");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        require(entries[i].name == reads[i].name, "the name the server reads");
        require(entries[i].secondWord == reads[i].second, "the word after it");
        require(ini.mid(entries[i].nameStart, entries[i].name.size()) == entries[i].name,
                "where the name stands");
    }

    QList<QByteArrayView> modelLoads = PluginsIniLoaded(ini, Qt::CaseSensitive);
    QList<QByteArray> serverLoaded = serverLoads(ini);
    require(modelLoads.size() == serverLoaded.size(), "as many plugins loaded as the server loads");
    for (qsizetype i = 0; i < modelLoads.size(); ++i)
        require(modelLoads[i] == serverLoaded[i], "the plugins the server loads, in its order");

    const PluginsIniEdit edit = PluginsIniWithPlugin(ini, pluginName, Qt::CaseSensitive);
    require(loads(edit.bytes, name), "the edited file loads the plugin");
    switch (edit.change) {
    case PluginsIniEdit::AlreadyListed:
        require(edit.bytes == ini && loads(ini, name), "listed: nothing changed");
        break;
    case PluginsIniEdit::Added:
        require(edit.bytes.startsWith(ini) && !loads(ini, name), "added: only at the end");
        break;
    case PluginsIniEdit::Commented:
        require(edit.bytes.size() <= ini.size() && !loads(ini, name), "enabled: bytes removed");
        break;
    case PluginsIniEdit::Disabled:
        require(edit.bytes.size() == ini.size() && !loads(ini, name), "enabled: blanks for a word");
        break;
    }
    // Every other plugin the server loaded it still loads, in the same order.
    QList<QByteArray> after = serverLoads(edit.bytes);
    after.removeAll(name);
    serverLoaded.removeAll(name);
    require(after == serverLoaded, "the other plugins still load");
    return 0;
}

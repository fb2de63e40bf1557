// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// configs/plugins.ini as AMX Mod X 1.10 reads it at a map start, and the plugin file names it can
// load. Its reader is C's: fgets() into 512 bytes, so a line ends only at LF and a longer one goes
// on as a line of its own; everything from the first ';' of what was read is a comment; then
// sscanf("%s %s"), so blanks are C's (space, TAB, CR, VT, FF, LF) and the name is the first word
// only; a name that does not start with a Latin letter or a digit is skipped without a word, and
// one whose second word is "disabled" is skipped too. Seen so on the real server.

#include <QByteArrayList>
#include <QByteArrayView>
#include <QList>
#include <QString>

struct PluginsIniEntry {
    // Where the name stands in the file, and the word after it ("debug", "disabled", …).
    qsizetype nameStart = 0;
    QByteArrayView name;
    QByteArrayView secondWord;
    // Where the piece of the file the server read as this line starts and ends.
    qsizetype lineStart = 0;
    qsizetype lineEnd = 0;

    bool disabled() const { return secondWord == "disabled"; }
};

// Every line the server takes as a plugin's, disabled ones included, in the file's order.
QList<PluginsIniEntry> PluginsIniEntries(QByteArrayView ini);

// The names the server loads from `ini`, each once, in the order it loads them. `names` is how
// the server's system compares file names.
QList<QByteArrayView> PluginsIniLoaded(QByteArrayView ini, Qt::CaseSensitivity names);

// Why AMX Mod X would not load a plugin file of that name (NAME.amxx) through its line in
// plugins.ini, in Russian; empty where it would.
QString PluginFileNameProblem(const QString &pluginFile);

// A name the server loads, made from `name` (a plugin's name without its extension): Cyrillic
// letters transliterated, blanks and other characters to '_', a start that is no Latin letter or
// digit left out.
QString LatinPluginName(const QString &name);

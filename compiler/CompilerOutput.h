// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the plugin compiler said, message by message, and where in the form each message points.
//
// The compiler prints one line per message, `FILE(LINE) : error NNN: text` (also `warning`,
// `fatal error`, and `FILE(FIRST -- LAST)` for a statement it read over several lines), in
// English. Each message gets the place in the form whose text stands in its line and, for the
// messages that plugins of this template meet, a Russian sentence saying what it means here.

#include "PluginCheck.h"
#include "PluginSource.h"

#include <QList>
#include <QString>

struct CompilerMessage {
    enum Kind { Error, FatalError, Warning };
    Kind kind = Error;
    int number = 0;
    // As printed: both the same for a message about one line.
    qint32 firstLine = 0;
    qint32 lastLine = 0;
    // The compiler's own words after the number.
    QString text;

    friend bool operator==(const CompilerMessage &, const CompilerMessage &) = default;
};

// Every message line of the output, in order; the banner, the sizes and the counts are not
// messages. A line that starts with `fileGiven` (the plugin's file as the compiler was given it)
// is read after it, whatever its folders hold.
QList<CompilerMessage> ParseCompilerOutput(const QString &output,
                                           const QString &fileGiven = QString());

// How many of the messages keep the plugin from compiling.
qsizetype CompilerErrorCount(const QList<CompilerMessage> &messages);
// "1.10.0-manual" from the banner "AMX Mod X Compiler 1.10.0-manual"; empty where there is none.
QString CompilerVersion(const QString &output);

// The message as the compiler words it, without the file and line: "error 017: undefined …".
QString CompilerMessageText(const CompilerMessage &message);

// A Russian sentence for the messages the template's texts lead to, or an empty text for others.
QString CompilerMessageExplanation(const CompilerMessage &message);

// Where a message points: the plugin's line it is about and the texts of the form in it. Of a
// range (the compiler reports a statement up to where it stopped reading), the last line that
// holds a text the checks find at fault, else the last that holds a text of the form; where the
// line holds two texts, the one the checks find at fault, else both. Without an input (a plugin
// edited by hand, which the form did not write), only the line, the first of a range.
// `meaning` says what the message means for that text: the checks' own words where they find
// the fault in it, the explanation of the message's number where it fits the text (what the
// compiler says of an access expression only for an access), else a word on the line's text.
struct CompilerMessagePlace {
    qint32 line = 0;
    QList<PluginField> fields;
    qint32 row = -1;
    QString meaning;
    // -1 for the top menu, else the submenu whose row or title it is.
    qint32 menu = -1;
};
CompilerMessagePlace PlaceOfCompilerMessage(const CompilerMessage &message,
                                            const PluginMenuInput *input,
                                            const QList<PluginProblem> &problems);

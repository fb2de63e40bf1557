// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the command words share: their exit codes, their failures, their options and how they
// say what happened (plain lines for people, one JSON document for programs).

#include "PluginError.h"

#include <QHash>
#include <QMultiHash>

#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <algorithm>

struct CompileResult;
struct PluginMenuInput;
struct PluginProblem;

// What a script may rely on; the manual page says the same.
enum ExitCode : int {
    ExitDone = 0,
    // The plugin was refused, or does not run on the server.
    ExitRefused = 1,
    // Bad use or bad input: a missing file, not a plugin, an unknown target.
    ExitBadUse = 2,
    ExitUnreachable = 3,
};

// A command that cannot go on: the message says why and what to do.
class CommandFailure : public PluginError
{
public:
    CommandFailure(ExitCode code, const QString &message) : PluginError(message), code(code) {}
    ExitCode code;
};

struct CommandOptions {
    QStringList files;
    QMultiHash<QString, QString> values;
    QSet<QString> flags;

    // A flag, or an option given a value.
    bool has(const QString &name) const { return flags.contains(name) || values.contains(name); }
    QString value(const QString &option) const { return values.value(option); }
    // Every value of an option that may be given more than once, in the order given.
    QStringList all(const QString &option) const
    {
        QStringList given = values.values(option);
        std::reverse(given.begin(), given.end());
        return given;
    }
};

class CommandReport
{
public:
    explicit CommandReport(bool json) : json(json) {}
    bool forPrograms() const { return json; }
    // A line for people (standard output); programs read the document instead.
    void say(const QString &line) const;
    // A warning on standard error, and in the document's "warnings".
    void warn(const QString &line);
    QJsonObject document;

    // The problems the checks found, as lines and into the document's "problems".
    void problems(const PluginMenuInput &input, const QList<PluginProblem> &found);
    // What the compiler said, each message with its place in the form where `input` is given.
    void compilerMessages(const CompileResult &result, const PluginMenuInput *input,
                          const QList<PluginProblem> &found);

private:
    bool json;
};

// Makes Qt's application object, and with it the event loop, where it is not made yet: the words
// call it before they look for or run the compiler or reach a server. Checking a file needs
// neither, and making them costs a script's check of a large menu a tenth of its time.
void NeedApplication();

// The plugin file's bytes; CommandFailure (ExitBadUse) where there is none to read.
QByteArray ReadPluginFile(const QString &file);
// The form that wrote `bytes`; CommandFailure (ExitBadUse) where ZOLVYR did not write it.
PluginMenuInput ReadForm(const QString &file, const QByteArray &bytes);
// The compiler to use: --compiler, else the one the window would use; empty where none is known.
QString CompilerFor(const CommandOptions &options, const QString &pluginFile);
// Runs the compiler and waits for it; the .amxx goes to `amxxFile` (empty: beside the plugin,
// or nowhere with `verdictOnly`).
CompileResult CompileNow(const QString &compiler, const QString &pluginFile,
                         const QString &amxxFile, bool verdictOnly);
// "Компилятор не найден…", with where to set one.
QString NoCompilerText();

int RunCheck(const CommandOptions &options, CommandReport &report);
int RunCompile(const CommandOptions &options, CommandReport &report);
int RunNew(const CommandOptions &options, CommandReport &report);
int RunInstall(const CommandOptions &options, CommandReport &report);

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs the admin's plugin compiler on a .sma file, as its own process, and never makes its caller
// wait: the result arrives as a signal.
//
// The compiler runs in its own folder, as admins run it there: the Linux compiler loads its
// library from the working folder first, so a plugin's folder must never be that folder. It
// writes NAME.amxx beside NAME.sma, first into a temporary folder beside the plugin; only a
// compile that succeeds replaces an earlier NAME.amxx, so a refused, stopped or timed-out one
// leaves it byte for byte as it was, and no temporary file stays. A plugin path the compiler
// cannot open (the Windows compiler reads its arguments in the ANSI code page) is compiled as a
// copy under a plain temporary name, and the messages still name the user's file. The compiler
// never ends on some inputs, so a compile is stopped after a time limit.

#include "CompilerOutput.h"

#include <QObject>
#include <QProcess>
#include <QString>

#include <chrono>
#include <memory>

class QTemporaryDir;
class QTimer;

struct CompileResult {
    // Crashed: the compiler died on the plugin's text without a word (it does on a constant
    // divided by zero); no plugin comes of that text either.
    enum Outcome { Compiled, Refused, Crashed, TimedOut, Failed };
    Outcome outcome = Failed;
    QString pluginFile;
    // NAME.amxx beside the plugin file; written only when compiled.
    QString amxxFile;
    qint64 amxxSize = 0;
    // Everything the compiler printed, as it printed it.
    QString output;
    QList<CompilerMessage> messages;
    // Why there is no verdict of the compiler's, in Russian: it did not start, did not finish, or
    // its .amxx could not be put in place.
    QString failure;
};

class PluginCompiler : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds DefaultTimeLimit{30};

    explicit PluginCompiler(QObject *parent = nullptr);
    // A compile still running is stopped.
    ~PluginCompiler() override;

    void setTimeLimit(std::chrono::milliseconds limit) { timeLimit = limit; }
    // A compile asked only for its verdict leaves no NAME.amxx: what the compiler wrote goes with
    // its temporary folder, and copying it in place is saved.
    void setVerdictOnly(bool only) { verdictOnly = only; }

    // Stops a compile still running, whose result then never comes, and starts this one. A
    // compile that succeeds writes `amxxFile` (empty: NAME.amxx beside the plugin).
    void start(const QString &compiler, const QString &pluginFile,
               const QString &amxxFile = QString());
    void stop();
    bool isRunning() const;

    // The .amxx file a compile of `pluginFile` writes.
    static QString AmxxFileName(const QString &pluginFile);

signals:
    void finished(const CompileResult &result);

private:
    void processFinished(int exitCode, QProcess::ExitStatus status);
    void processFailed(QProcess::ProcessError error);
    void timedOut();
    void finish(CompileResult::Outcome outcome, const QString &failure = QString());
    CompileResult::Outcome bringAmxxBack(QString &failure);
    void cleanUp();

    std::chrono::milliseconds timeLimit = DefaultTimeLimit;
    QProcess *process = nullptr;
    QTimer *limit = nullptr;
    CompileResult running;
    QString compilerPath;
    // The plugin as the compiler is given it, and where it writes the .amxx.
    QString pluginArgument;
    QString amxxWritten;
    std::unique_ptr<QTemporaryDir> workFolder;
    bool timeLimitReached = false;
    bool verdictOnly = false;
};

// Tries a program the user chose as the compiler once: started without arguments in its own
// folder, the AMX Mod X compiler prints its banner and ends.
class CompilerProbe : public QObject
{
    Q_OBJECT

public:
    explicit CompilerProbe(QObject *parent = nullptr) : QObject(parent) {}
    ~CompilerProbe() override;

    void start(const QString &program);

signals:
    // `failure` is empty when the program is the compiler, else why it is not, in Russian.
    void finished(const QString &program, const QString &failure);

private:
    void done(const QString &failure);

    QProcess *process = nullptr;
    QTimer *limit = nullptr;
    QString program;
};

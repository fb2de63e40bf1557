// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginCompiler.h"

#include "NativePath.h"

#include "CompilerPlatform.h"
#include "CompilerSearch.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>

namespace
{

// Compiles a plugin in a child process and reports the result by a signal; a smaller class tries a
// chosen program to see whether it is the compiler at all. start() drops an earlier compile,
// prepares a work folder and launches the process under a timer, after which processFinished() or
// processFailed() leads to finish(), which cleans up and emits. A timeout only kills the process,
// so its result still comes through processFinished(). `running` gathers the result on the way,
// and a non-null `process` marks a compile under way. stop() disconnects before it kills, so a
// stopped compile reports nothing.
QString quoted(const QString &path)
{
    return QStringLiteral("«%1»").arg(NativePath(path));
}

// A compiler that crashed can leave its files open a while after it ended: on Windows a crash
// debugger (Wine starts one by itself) inherits its handles and keeps them for a second or two,
// and an open file cannot be removed there. The folder goes once they close, bounded.
void removeWhenClosed(const QString &folder, int triesLeft)
{
    if (QDir(folder).removeRecursively() || triesLeft <= 0)
        return;
    // The timer has no context object, so the retries outlive the PluginCompiler as long as the
    // thread's event loop runs, and the lambda keeps its own copy of the path. With 120 tries
    // left, the retries end after about 30 seconds (120 × 250 ms).
    QTimer::singleShot(250, [folder, triesLeft] { removeWhenClosed(folder, triesLeft - 1); });
}

} // namespace

PluginCompiler::PluginCompiler(QObject *parent) : QObject(parent)
{
    limit = new QTimer(this);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, this, &PluginCompiler::timedOut);
}

PluginCompiler::~PluginCompiler()
{
    stop();
}

// Keeps the folder and swaps the extension in any letter case: "menu.SMA" gives "menu.amxx". A
// name without .sma only gains the ending: "menu.txt" gives "menu.txt.amxx".
QString PluginCompiler::AmxxFileName(const QString &pluginFile)
{
    QString base = pluginFile;
    if (base.endsWith(QLatin1StringView(".sma"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QLatin1StringView(".amxx");
}

bool PluginCompiler::isRunning() const
{
    return process != nullptr;
}

void PluginCompiler::start(const QString &compiler, const QString &pluginFile,
                           const QString &amxxFile)
{
    stop();
    running = CompileResult{};
    running.pluginFile = pluginFile;
    running.amxxFile = amxxFile.isEmpty() ? AmxxFileName(pluginFile) : amxxFile;
    // Must be cleared for each compile, or one timeout would make processFinished() judge every
    // later compile as timed out.
    timeLimitReached = false;

    // Everything the compiler writes (it also leaves a .amx behind when it is stopped) goes into
    // a folder of its own beside the plugin, on the same disk, which goes when the compile ends.
    const QFileInfo plugin(pluginFile);
    const bool asItIs = CompilerCanOpen(pluginFile) && CompilerCanOpen(running.amxxFile);
    // Given a default-constructed template, QTemporaryDir makes the folder in the system's
    // temporary location, whose path the compiler may be able to open where the plugin's own is
    // out of its reach.
    workFolder = std::make_unique<QTemporaryDir>(
        asItIs ? plugin.dir().filePath(QStringLiteral(".zolvyr-XXXXXX")) : QString());
    if (!workFolder->isValid())
        return finish(CompileResult::Failed,
                      QStringLiteral("Не удалось создать временную папку для компиляции: %1")
                          .arg(workFolder->errorString()));
    const QDir work(workFolder->path());
    if (asItIs) {
        pluginArgument = pluginFile;
        amxxWritten = work.filePath(QFileInfo(running.amxxFile).fileName());
    } else {
        pluginArgument = work.filePath(QStringLiteral("plugin.sma"));
        amxxWritten = work.filePath(QStringLiteral("plugin.amxx"));
        // The temporary location can itself have a name the compiler cannot open, for instance
        // under a user folder with letters outside the code page, so the copy's path is tested
        // too.
        if (!CompilerCanOpen(pluginArgument))
            return finish(CompileResult::Failed,
                          QStringLiteral("Путь к плагину %1 компилятор прочитать не может, а "
                                         "временной папки с простым именем для копии нет")
                              .arg(quoted(pluginFile)));
        if (!QFile::copy(pluginFile, pluginArgument))
            return finish(CompileResult::Failed,
                          QStringLiteral("Не удалось скопировать плагин %1 во временную папку %2")
                              .arg(quoted(pluginFile), quoted(work.path())));
    }

    compilerPath = compiler;
    process = new QProcess(this);
    process->setProgram(compiler);
    // The output path is joined to -o as a single argument. The arguments go as a list, without a
    // shell, so spaces in a path need no quoting here.
    process->setArguments(
        {NativePath(pluginArgument), QStringLiteral("-o") + NativePath(amxxWritten)});
    process->setWorkingDirectory(QFileInfo(compiler).absolutePath());
    // Both streams come back through one readAll(), so messages are found whichever stream they
    // were printed to.
    process->setProcessChannelMode(QProcess::MergedChannels);
    // Without its arguments, and on some failures, the compiler waits for a key before it ends.
    process->setStandardInputFile(QProcess::nullDevice());
    // Both signals are needed: a process that fails to start emits errorOccurred but no finished,
    // while one that crashes emits both.
    connect(process, &QProcess::finished, this, &PluginCompiler::processFinished);
    connect(process, &QProcess::errorOccurred, this, &PluginCompiler::processFailed);
    // Started before the process, because a failed start can be reported from inside
    // process->start(); processFailed() then stops a timer that is already running, instead of one
    // being started after the compile is over.
    limit->start(timeLimit);
    process->start();
}

void PluginCompiler::stop()
{
    limit->stop();
    if (process) {
        // Comes before kill(), whose finished signal would otherwise reach processFinished() and
        // emit a result for a stopped compile. The wait below blocks the caller for up to 5
        // seconds.
        process->disconnect(this);
        process->kill();
        process->waitForFinished(5000);
    }
    cleanUp();
}

void PluginCompiler::cleanUp()
{
    if (process) {
        // Not a plain delete: cleanUp() is also reached from slots that the process's own signals
        // are calling at that moment.
        process->deleteLater();
        process = nullptr;
    }
    if (workFolder) {
        workFolder->setAutoRemove(false);
        removeWhenClosed(workFolder->path(), 120);
        workFolder.reset();
    }
}

void PluginCompiler::timedOut()
{
    // Set before the kill, as a killed process ends like a crashed one and this flag is what tells
    // the two apart.
    timeLimitReached = true;
    if (process)
        process->kill();
}

void PluginCompiler::processFailed(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart)
        return; // the process's end follows and tells the rest
    limit->stop();
    QString failure = CompilerStartProblem(compilerPath);
    if (failure.isEmpty())
        failure = QStringLiteral("Компилятор %1 не запускается: %2")
                      .arg(quoted(compilerPath), process->errorString());
    finish(CompileResult::Failed, failure);
}

void PluginCompiler::processFinished(int exitCode, QProcess::ExitStatus status)
{
    limit->stop();
    running.output = QString::fromLocal8Bit(process->readAll());
    // Only a copied plugin differs here. The user's path is put in before parsing, so that the
    // lines start with the same file name that ParseCompilerOutput() is given.
    if (pluginArgument != running.pluginFile)
        running.output.replace(NativePath(pluginArgument), NativePath(running.pluginFile));
    running.messages = ParseCompilerOutput(running.output, NativePath(running.pluginFile));

    // Checked before the crash test, since a kill on timeout can also arrive as CrashExit. The
    // exit code comes last because it has no meaning after a crash.
    if (timeLimitReached)
        return finish(
            CompileResult::TimedOut,
            QStringLiteral("Компилятор не закончил работу за %1 с и остановлен: на "
                           "некоторых текстах он не заканчивает её никогда. Прежний "
                           "файл .amxx не тронут")
                .arg(std::chrono::duration_cast<std::chrono::seconds>(timeLimit).count()));
    if (status == QProcess::CrashExit)
        return finish(CompileResult::Crashed,
                      QStringLiteral("Компилятор аварийно завершился на этом плагине, не сказав, "
                                     "что в нём не так: так с ним бывает, когда в тексте "
                                     "постоянное делится на ноль (1 / 0) или cellmin на -1. "
                                     "Прежний файл .amxx не тронут"));
    // No failure text goes with a refusal: the reasons are in `messages` and `output`.
    if (exitCode != 0)
        return finish(CompileResult::Refused);
    QString failure;
    // Has to run before finish(), whose cleanUp() gives up the work folder where the new .amxx
    // still lies.
    const CompileResult::Outcome outcome = bringAmxxBack(failure);
    finish(outcome, failure);
}

// The compiler's file replaces the earlier one only once it is whole.
CompileResult::Outcome PluginCompiler::bringAmxxBack(QString &failure)
{
    if (verdictOnly) {
        // A missing file has size 0, so an absent or empty .amxx falls through to the read below
        // and gets the same failure text as in a full compile.
        running.amxxSize = QFileInfo(amxxWritten).size();
        if (running.amxxSize > 0)
            return CompileResult::Compiled;
    }
    QFile part(amxxWritten);
    const QByteArray bytes = part.open(QIODevice::ReadOnly) ? part.readAll() : QByteArray();
    if (bytes.isEmpty()) {
        failure = QStringLiteral("Компилятор сообщил об успехе, но файла .amxx не записал");
        return CompileResult::Failed;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed
    // open or write leaves the earlier .amxx alone. Copying the bytes, unlike a rename, also works
    // when the work folder is on another disk.
    QSaveFile amxx(running.amxxFile);
    if (!amxx.open(QIODevice::WriteOnly) || amxx.write(bytes) != bytes.size() || !amxx.commit()) {
        failure = QStringLiteral("Не удалось записать файл %1: %2")
                      .arg(quoted(running.amxxFile), amxx.errorString());
        return CompileResult::Failed;
    }
    running.amxxSize = bytes.size();
    return CompileResult::Compiled;
}

// Cleans up before emitting, so isRunning() is already false in the slots. When start() fails
// early the signal comes before start() returns, so receivers must be connected beforehand.
void PluginCompiler::finish(CompileResult::Outcome outcome, const QString &failure)
{
    cleanUp();
    running.outcome = outcome;
    running.failure = failure;
    emit finished(running);
}

CompilerProbe::~CompilerProbe()
{
    if (process) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished(5000);
    }
}

void CompilerProbe::start(const QString &chosen)
{
    program = chosen;
    process = new QProcess(this);
    process->setProgram(chosen);
    process->setWorkingDirectory(QFileInfo(chosen).absolutePath());
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    limit = new QTimer(this);
    limit->setSingleShot(true);
    // The kill leads to the finished signal, so a program that printed the banner but did not end
    // in time is still judged by what it printed.
    connect(limit, &QTimer::timeout, process, &QProcess::kill);
    connect(process, &QProcess::finished, this, [this] {
        const QString output = QString::fromLocal8Bit(process->readAll());
        done(IsCompilerBanner(output)
                 ? QString()
                 : QStringLiteral("%1 — не компилятор плагинов AMX Mod X: запущенный без "
                                  "аргументов, он не назвал себя «AMX Mod X Compiler»")
                       .arg(quoted(program)));
    });
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        QString failure = CompilerStartProblem(program);
        done(failure.isEmpty() ? QStringLiteral("%1 не запускается: %2")
                                     .arg(quoted(program), process->errorString())
                               : failure);
    });
    limit->start(std::chrono::seconds(10));
    process->start();
}

// Clearing `process` keeps the destructor from killing a program that has already ended.
// deleteLater() is needed because this runs inside the process's own signal.
void CompilerProbe::done(const QString &failure)
{
    limit->stop();
    process->deleteLater();
    process = nullptr;
    emit finished(program, failure);
}

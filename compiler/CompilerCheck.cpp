// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompilerCheck.h"

#include "CompilerOutput.h"
#include "CompilerSearch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

CompilerCheck::CompilerCheck(std::function<QString()> chosenCompiler, QObject *parent)
    : QObject(parent), chosenCompiler(std::move(chosenCompiler)), pause(new QTimer(this)),
      compiler(new PluginCompiler(this))
{
    pause->setSingleShot(true);
    pause->setInterval(Pause);
    compiler->setTimeLimit(TimeLimit);
    compiler->setVerdictOnly(true);
    connect(pause, &QTimer::timeout, this, &CompilerCheck::ask);
    connect(compiler, &PluginCompiler::finished, this, &CompilerCheck::answered);
}

// Defined here, where QTemporaryDir is a complete type: the header only declares it, and
// unique_ptr needs the whole type to delete it.
CompilerCheck::~CompilerCheck() = default;

void CompilerCheck::follow(const PluginMenuInput &input, const QString &file)
{
    pluginFile = file;
    const QByteArray text = PluginOutputText(input);
    if (text == wanted && current != State::Idle)
        return; // the same plugin: its answer stands, or is on its way
    wanted = text;
    compiler->stop();
    pause->start();
    // Without a compiler the checks' verdict stands as it is: no «asking» that comes to nothing
    // after every key. Whether one has come is seen after the pause.
    if (current == State::Idle && !FindCompiler(chosenCompiler(), pluginFile))
        return become(State::NoCompiler);
    if (current != State::NoCompiler)
        become(State::Asking);
}

void CompilerCheck::stop()
{
    pause->stop();
    compiler->stop();
    // With wanted empty, a late result for a non-empty text fails the comparison in answered() and
    // cannot replace Idle.
    wanted.clear();
    become(State::Idle);
}

void CompilerCheck::ask()
{
    const std::optional<FoundCompiler> found = FindCompiler(chosenCompiler(), pluginFile);
    if (!found)
        return become(State::NoCompiler);
    become(State::Asking);
    if (!folder || !folder->isValid())
        folder = std::make_unique<QTemporaryDir>(
            QDir::temp().filePath(QStringLiteral("zolvyr-check-XXXXXX")));
    // The folder is this check's own and nothing else reads the file: a plain write does, and
    // spares the main thread a save's flush to disk after every pause.
    QFile out(folder->filePath(QStringLiteral("plugin.sma")));
    if (!folder->isValid() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(wanted) != wanted.size() || !out.flush())
        return become(State::NoVerdict,
                      QStringLiteral("не удалось записать плагин во временную папку"));
    out.close();
    asked = wanted;
    compiler->start(found->path, out.fileName());
}

void CompilerCheck::answered(const CompileResult &result)
{
    if (asked != wanted)
        return; // the form has moved on; its own compile comes after the pause
    switch (result.outcome) {
    case CompileResult::Compiled:
        return become(State::Compiled);
    case CompileResult::Refused:
        for (const CompilerMessage &message : result.messages) {
            if (message.kind == CompilerMessage::Warning)
                continue;
            const QString meaning = CompilerMessageExplanation(message);
            return become(State::Refused,
                          CompilerMessageText(message) +
                              (meaning.isEmpty() ? QString() : QStringLiteral(" — ") + meaning));
        }
        return become(State::Refused);
    case CompileResult::Crashed:
        return become(State::Refused,
                      QStringLiteral("он аварийно завершился на этом тексте, не сказав, что в нём "
                                     "не так (так с ним бывает, когда постоянное делится на ноль "
                                     "или cellmin на -1)"));
    case CompileResult::TimedOut:
    case CompileResult::Failed:
        return become(State::NoVerdict, result.failure);
    }
}

void CompilerCheck::become(State state, const QString &detail)
{
    // Repeated edits while Asking therefore emit changed() only once.
    if (state == current && detail == why)
        return;
    current = state;
    why = detail;
    emit changed();
}

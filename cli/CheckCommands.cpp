// SPDX-License-Identifier: GPL-3.0-or-later
// check, compile and new: what the form's preview, «Сборка» and «Создать» do, for one file.
#include "Command.h"
#include "CompilerOutput.h"
#include "Console.h"
#include "FormJson.h"
#include "PluginCheck.h"
#include "PluginCompiler.h"
#include "PluginFile.h"
#include "PluginParse.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace
{

// What the compiler's outcome is called in the document.
QString outcomeKey(CompileResult::Outcome outcome)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when an outcome is added. A value outside the five gives an empty string.
    switch (outcome) {
    case CompileResult::Compiled:
        return QStringLiteral("compiled");
    case CompileResult::Refused:
        return QStringLiteral("refused");
    case CompileResult::Crashed:
        return QStringLiteral("crashed");
    case CompileResult::TimedOut:
        return QStringLiteral("timedOut");
    case CompileResult::Failed:
        return QStringLiteral("failed");
    }
    return QString();
}

// The compiler's own outcome, for people.
QString outcomeText(const CompileResult &result)
{
    // Refused shows only the number of errors, counted from the parsed messages; Failed passes on
    // the failure text as it came. RunCompile prints this after the file name, and judge puts it
    // in brackets when the compiler gave no verdict.
    switch (result.outcome) {
    case CompileResult::Compiled:
        return QStringLiteral("скомпилирован");
    case CompileResult::Refused:
        return QStringLiteral("компилятор не принял плагин: ошибок %1")
            .arg(CompilerErrorCount(result.messages));
    case CompileResult::Crashed:
        return QStringLiteral("компилятор упал на тексте плагина, не сказав ни слова");
    case CompileResult::TimedOut:
        return QStringLiteral("компилятор не закончил за %1 с и остановлен")
            .arg(PluginCompiler::DefaultTimeLimit.count());
    case CompileResult::Failed:
        return result.failure;
    }
    return QString();
}

// Shared by judge and RunCompile, so "compiler" has the same shape in the document for each word.
// "failure" is inserted whatever the outcome, so programs can read the key without testing for it.
void putCompiler(CommandReport &report, const QString &compiler, const CompileResult &result)
{
    report.document.insert(QStringLiteral("compiler"),
                           QJsonObject{{QStringLiteral("path"), QDir::toNativeSeparators(compiler)},
                                       {QStringLiteral("version"), CompilerVersion(result.output)},
                                       {QStringLiteral("outcome"), outcomeKey(result.outcome)},
                                       {QStringLiteral("failure"), result.failure}});
}

// Crashed is not listed: judge takes a crash on the plugin's text as the compiler's answer, and so
// as a refusal.
bool noVerdict(CompileResult::Outcome outcome)
{
    return outcome == CompileResult::TimedOut || outcome == CompileResult::Failed;
}

// The verdict on a plugin's `bytes`: the compiler's where one is known (it compiles a copy named
// `name` in a folder of its own, never beside the admin's files), else the checks'. Said in the
// document; the line for people is returned.
struct Judged {
    // Unsure plugins leave this false; they differ from accepted ones only in `line` and in the
    // document's "verdict".
    bool refused = false;
    QString line;
    // Empty when no compiler was run. It is also set when the compiler timed out or failed, so its
    // presence does not mean that the verdict is the compiler's.
    std::optional<CompileResult> compiled;
};

// A compiler that answers overrides `problems` both ways: a plugin the checks refuse but the
// compiler takes is not refused. If the compiler times out, `problems` decide: with none refused
// or unsure, "verdict" is "compiles", "verdictBy" is "checks" and the compiler's own "outcome"
// still says "timedOut".
Judged judge(const QString &name, const QByteArray &bytes, const QList<PluginProblem> &problems,
             const QString &compiler, CommandReport &report)
{
    Judged judged;
    if (!compiler.isEmpty()) {
        // The folder is deleted at the end of this block. The compiler has to be finished by then,
        // which CompileNow sees to by waiting, and nothing later may open the copy.
        QTemporaryDir folder;
        if (!folder.isValid())
            throw CommandFailure(
                ExitBadUse,
                QStringLiteral("Не удалось создать временную папку: %1").arg(folder.errorString()));
        // Only the last part of `name` is kept, so a path such as dir/menu.sma still lands inside
        // the temporary folder.
        const QString copy = PluginFileName(folder.filePath(QFileInfo(name).fileName()));
        SavePluginFile(copy, bytes);
        judged.compiled = CompileNow(compiler, copy, QString(), true);
        putCompiler(report, compiler, *judged.compiled);
    }
    const std::optional<CompileResult> &compiled = judged.compiled;
    const bool byCompiler = compiled && !noVerdict(compiled->outcome);
    judged.refused =
        byCompiler ? compiled->outcome != CompileResult::Compiled : PluginIsRefused(problems);
    // Refusal wins over doubt: a plugin with both refused and unsure problems is reported as
    // refused.
    const bool unsure = !byCompiler && !judged.refused && PluginIsUnsure(problems);
    judged.line = judged.refused ? QStringLiteral("Компилятор не примет плагин")
                  : unsure ? QStringLiteral("Проверит только компилятор")
                           : QStringLiteral("Плагин скомпилируется");
    if (byCompiler)
        judged.line += QStringLiteral(" — так ответил компилятор");
    else if (compiled)
        judged.line += QStringLiteral(" (компилятор не ответил: %1)").arg(outcomeText(*compiled));
    else if (unsure || compiler.isEmpty())
        judged.line += QStringLiteral(" (компилятор не найден)");
    report.document.insert(QStringLiteral("verdict"), judged.refused ? QStringLiteral("refused")
                                                      : unsure       ? QStringLiteral("unsure")
                                                                     : QStringLiteral("compiles"));
    report.document.insert(QStringLiteral("verdictBy"),
                           byCompiler ? QStringLiteral("compiler") : QStringLiteral("checks"));
    return judged;
}

// --no-compiler wins even when --compiler is given too. The empty path makes judge skip the
// compiler and go by the checks.
QString compilerOf(const CommandOptions &options, const QString &file)
{
    return options.has(QStringLiteral("--no-compiler")) ? QString() : CompilerFor(options, file);
}

} // namespace

int RunCheck(const CommandOptions &options, CommandReport &report)
{
    // The caller must have made sure that a file was named: first() may not be called on an empty
    // list.
    const QString file = options.files.first();
    const QByteArray bytes = ReadPluginFile(file);
    // Throws for a plugin edited out of ZOLVYR's form, so such a file ends here with ExitBadUse,
    // while RunCompile still takes it.
    const PluginMenuInput input = ReadForm(file, bytes);
    const QList<PluginProblem> problems = CheckPluginInput(input);
    report.document.insert(QStringLiteral("file"), QDir::toNativeSeparators(file));
    const Judged judged = judge(file, bytes, problems, compilerOf(options, file), report);
    report.say(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), judged.line));
    report.problems(input, problems);
    // The form as `new` takes it: what a panel reads to edit a plugin made earlier.
    if (report.forPrograms())
        report.document.insert(QStringLiteral("form"), FormToJson(input));
    // Tests for a run, not for a verdict, so whatever the compiler said before a timeout is passed
    // on as well.
    if (judged.compiled)
        report.compilerMessages(*judged.compiled, &input, problems);
    // An unsure verdict also exits with ExitDone; a script that cares has to read "verdict".
    return judged.refused ? ExitRefused : ExitDone;
}

int RunCompile(const CommandOptions &options, CommandReport &report)
{
    const QString file = options.files.first();
    const QByteArray bytes = ReadPluginFile(file);
    const QString compiler = CompilerFor(options, file);
    if (compiler.isEmpty())
        throw CommandFailure(ExitBadUse, NoCompilerText());
    // A plugin edited by hand compiles too; its messages then name only lines.
    std::optional<PluginMenuInput> input;
    // The parse error is dropped on purpose. `input` then stays empty, the list of problems is
    // empty too, and compilerMessages gets a null form.
    try {
        input = ParsePluginSource(bytes);
    } catch (const PluginError &) {
    }
    const QList<PluginProblem> problems = input ? CheckPluginInput(*input) : QList<PluginProblem>();
    const QString amxx = options.value(QStringLiteral("-o"));
    // Unlike judge, this compiles the admin's own file and keeps the .amxx; without -o the name is
    // empty and it goes beside the plugin.
    const CompileResult result = CompileNow(compiler, file, amxx, false);
    putCompiler(report, compiler, result);
    report.document.insert(QStringLiteral("file"), QDir::toNativeSeparators(file));
    const bool compiled = result.outcome == CompileResult::Compiled;
    // The key is present on failure too, as a JSON null.
    report.document.insert(QStringLiteral("amxx"),
                           compiled ? QJsonValue(QDir::toNativeSeparators(result.amxxFile))
                                    : QJsonValue());
    report.say(
        compiled
            ? QStringLiteral("%1: скомпилирован в %2 (%3 байт)")
                  .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(result.amxxFile))
                  .arg(result.amxxSize)
            : QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), outcomeText(result)));
    report.compilerMessages(result, input ? &*input : nullptr, problems);
    // The compiler did not run, or its .amxx could not be written: nothing was judged.
    if (result.outcome == CompileResult::Failed)
        return ExitBadUse;
    // Refused, Crashed and TimedOut all end as ExitRefused here, as the checks have no say in this
    // word's result.
    return compiled ? ExitDone : ExitRefused;
}

int RunNew(const CommandOptions &options, CommandReport &report)
{
    const QString form = options.files.first();
    const QString output = options.value(QStringLiteral("-o"));
    // Tested before the form is read, so a missing -o is reported without waiting on standard
    // input.
    if (output.isEmpty())
        throw CommandFailure(ExitBadUse, QStringLiteral("Назовите файл плагина: -o ФАЙЛ.sma"));
    QByteArray document;
    if (form == u"-") {
        // Far beyond any form: a menu of thousands of rows is a few hundred kilobytes.
        const std::optional<QByteArray> read = ReadStandardInput(MaxPluginFileSize);
        if (!read)
            throw CommandFailure(ExitBadUse, QStringLiteral("Форма на стандартном вводе слишком "
                                                            "велика"));
        document = *read;
    } else {
        document = ReadPluginFile(form);
    }
    PluginMenuInput input;
    // Rethrown so that the message names the form and the exit code is ExitBadUse; for standard
    // input the name shown is "-".
    try {
        input = FormFromJson(document);
    } catch (const PluginError &error) {
        throw CommandFailure(ExitBadUse,
                             QStringLiteral("Форма «%1»: %2").arg(form, error.message()));
    }
    const QList<PluginProblem> problems = CheckPluginInput(input);
    const QString written = PluginFileName(output);
    // The same bytes go to judge and then to SavePluginFile, so the file written is exactly the
    // text that was judged.
    const QByteArray bytes = PluginOutputText(input);
    // The compiler's word where one is known: the checks may refuse what it takes.
    const Judged judged = judge(written, bytes, problems, compilerOf(options, written), report);
    const bool refused = judged.refused;
    report.document.insert(QStringLiteral("file"),
                           refused ? QJsonValue() : QJsonValue(QDir::toNativeSeparators(written)));
    // A plugin the compiler will not take is no use to a server: nothing is written.
    if (refused) {
        report.say(QStringLiteral("Плагин не записан: %1").arg(judged.line));
    } else {
        SavePluginFile(output, bytes);
        report.say(QStringLiteral("Записан %1").arg(QDir::toNativeSeparators(written)));
    }
    // Problems are listed even when the compiler took the plugin and it was written.
    report.problems(input, problems);
    if (judged.compiled)
        report.compilerMessages(*judged.compiled, &input, problems);
    return refused ? ExitRefused : ExitDone;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Compiling from the window against running the platform's compiler alone on the same file: wall
// time from the command to the result shown, the save of an edited memo and the reading of the
// compiler's output included; and how long the main thread is busy for one compile, its own
// processor time from the command to the result shown. The preview's background compile: the
// main thread's time for one pause in typing, from the form's text handed over to the compiler's
// verdict.
#include "CompilerCheck.h"
#include "CompilerPlatform.h"
#include "PluginBuild.h"
#include "PluginFile.h"
#include "PluginSource.h"
#include "ProgramSettings.h"
#include "Unit1.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <ctime>

namespace
{

QString platformCompiler()
{
    const QString folder =
        qEnvironmentVariable("ZOLVYR_AMXMODX", QStringLiteral(ZOLVYR_AMXMODX_DIR));
    return QDir(folder).filePath(QStringLiteral("addons/amxmodx/scripting/") + CompilerFileName());
}

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A plugin of `rows` rows open to everyone, saved and opened in a new window, so that the window
// has its file.
std::unique_ptr<TForm1> formWithPlugin(int rows, const QString &file)
{
    PluginMenuInput input;
    input.pluginName = QStringLiteral("Мой первый плагин!");
    input.menuTitle = QStringLiteral("Мое первое меню представляет:");
    input.openCommand = QStringLiteral("say /servermenu");
    for (int row = 0; row < rows; ++row) {
        input.itemNames << QStringLiteral("Пункт %1").arg(row);
        input.itemAccess << QStringLiteral("0");
        input.itemCommands << QStringLiteral("say %1").arg(row);
    }
    input.rowCount = rows;
    SavePluginFile(file, PluginOutputText(input));
    auto form = std::make_unique<TForm1>();
    form->openFromCommandLine(file);
    form->show();
    return form;
}

void compilerAlone(benchmark::State &state)
{
    const QString compiler = platformCompiler();
    if (!QFileInfo(compiler).isExecutable())
        return state.SkipWithError("the platform's compiler is absent");
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("menu.sma"));
    const auto form = formWithPlugin(int(state.range(0)), file);
    for (auto _ : state) {
        QProcess process;
        process.setWorkingDirectory(QFileInfo(compiler).path());
        process.setStandardInputFile(QProcess::nullDevice());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(compiler,
                      {file, QStringLiteral("-o") + folder.filePath(QStringLiteral("alone.amxx"))});
        process.waitForFinished(60000);
        benchmark::DoNotOptimize(process.readAll());
    }
}

void compileFromWindow(benchmark::State &state)
{
    const QString compiler = platformCompiler();
    if (!QFileInfo(compiler).isExecutable())
        return state.SkipWithError("the platform's compiler is absent");
    QTemporaryDir folder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       folder.filePath(QStringLiteral("settings")));
    ProgramSettings().setCompiler(compiler);
    const QString file = folder.filePath(QStringLiteral("menu.sma"));
    const auto form = formWithPlugin(int(state.range(0)), file);
    auto *memo = form->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
    PluginBuild *build = form->pluginBuild();
    double mainThread = 0;
    bool added = false;
    for (auto _ : state) {
        // An edit, so that every compile saves first.
        state.PauseTiming();
        QTextCursor end(memo->document());
        end.movePosition(QTextCursor::End);
        if (added)
            end.deletePreviousChar();
        else
            end.insertText(QStringLiteral(" "));
        added = !added;
        state.ResumeTiming();

        const double start = threadSeconds();
        QEventLoop done;
        QObject::connect(build, &PluginBuild::buildDone, &done, &QEventLoop::quit);
        form->N12Click();
        done.exec();
        mainThread += threadSeconds() - start;
    }
    state.counters["main_thread_ms"] =
        benchmark::Counter(mainThread * 1e3 / double(state.iterations()));
}

void backgroundCheck(benchmark::State &state)
{
    const QString compiler = platformCompiler();
    if (!QFileInfo(compiler).isExecutable())
        return state.SkipWithError("the platform's compiler is absent");
    PluginMenuInput input;
    input.pluginName = QStringLiteral("Мой первый плагин!");
    input.menuTitle = QStringLiteral("Мое первое меню представляет:");
    input.openCommand = QStringLiteral("say /servermenu");
    for (int row = 0; row < int(state.range(0)); ++row) {
        input.itemNames << QStringLiteral("Пункт %1").arg(row);
        input.itemAccess << QStringLiteral("ADMIN_KICK");
        input.itemCommands << QStringLiteral("say %1").arg(row);
    }
    input.rowCount = qint32(state.range(0));
    CompilerCheck check([&] { return compiler; });
    double mainThread = 0;
    int typed = 0;
    for (auto _ : state) {
        // Another text each time, as typing makes it, so that each pause compiles.
        input.menuTitle = QStringLiteral("Меню %1").arg(++typed);
        QEventLoop done;
        const QMetaObject::Connection settled =
            QObject::connect(&check, &CompilerCheck::changed, &done, [&] {
                if (check.state() != CompilerCheck::State::Asking)
                    done.quit();
            });
        const double start = threadSeconds();
        check.follow(input, QString());
        done.exec();
        mainThread += threadSeconds() - start;
        QObject::disconnect(settled);
        if (check.state() != CompilerCheck::State::Compiled)
            return state.SkipWithError("the compiler refused the plugin");
    }
    state.counters["main_thread_ms"] =
        benchmark::Counter(mainThread * 1e3 / double(state.iterations()));
}

} // namespace

BENCHMARK(backgroundCheck)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(compilerAlone)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(compileFromWindow)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

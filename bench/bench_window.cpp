// SPDX-License-Identifier: GPL-3.0-or-later
// The window's commands against their floors: Create against QPlainTextEdit::setPlainText of the
// same text, adding a row to a large table against adding one to a small table, and saving
// against a plain write of the same bytes to a new file followed by fsync.
#include "PluginFile.h"
#include "PluginSource.h"
#include "Unit1.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace
{

// A window with `rows` rows added through its own add command.
std::unique_ptr<TForm1> formWithRows(int rows)
{
    auto form = std::make_unique<TForm1>();
    for (int row = 0; row < rows; ++row)
        form->Button3Click();
    return form;
}

void create(benchmark::State &state)
{
    const auto form = formWithRows(int(state.range(0)));
    for (auto _ : state)
        form->Button1Click();
}

void setPlainTextFloor(benchmark::State &state)
{
    const auto form = formWithRows(int(state.range(0)));
    form->Button1Click();
    const QString text = QString::fromUtf8(form->memoContent());
    QPlainTextEdit memo;
    for (auto _ : state)
        memo.setPlainText(text);
}

void addRow(benchmark::State &state)
{
    const auto form = formWithRows(int(state.range(0)));
    auto *names = form->findChild<QListWidget *>(QStringLiteral("ListBox1"));
    for (auto _ : state) {
        form->Button3Click();
        state.PauseTiming();
        // Back to the same size, by the window's own delete command.
        names->setCurrentRow(names->count() - 1);
        form->N3Click();
        state.ResumeTiming();
    }
}

QByteArray outputWithRows(int rows)
{
    PluginMenuInput input;
    input.pluginName = QStringLiteral("Мой первый плагин!");
    for (int row = 0; row < rows; ++row) {
        input.itemNames << QStringLiteral("Название пункта");
        input.itemAccess << QStringLiteral("Права");
        input.itemCommands << QStringLiteral("Функция");
    }
    input.rowCount = rows;
    return PluginOutputText(input);
}

void save(benchmark::State &state)
{
    const QByteArray bytes = outputWithRows(int(state.range(0)));
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("plugin"));
    for (auto _ : state)
        SavePluginFile(name, bytes);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// A new file each time, written and synced: what any save that survives a crash must do.
void writeAndSyncFloor(benchmark::State &state)
{
    const QByteArray bytes = outputWithRows(int(state.range(0)));
    QTemporaryDir folder;
    const QByteArray name = QFile::encodeName(folder.filePath(QStringLiteral("plain.sma")));
    for (auto _ : state) {
        unlink(name.constData());
        const int file = open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (file < 0 || write(file, bytes.constData(), size_t(bytes.size())) != bytes.size() ||
            fsync(file) != 0) {
            state.SkipWithError("plain write failed");
            break;
        }
        close(file);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(create)->Arg(10)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(setPlainTextFloor)->Arg(10)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(addRow)->Arg(10)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(save)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(writeAndSyncFloor)->Arg(10'000)->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The window's commands against their floors: Create against QPlainTextEdit::setPlainText of the
// same text, adding a row to a large table against adding one to a small table, and saving
// against a plain write of the same bytes to a new file followed by fsync. And what one keystroke
// costs the main thread while the preview is open: the checks, the red marks, the preview's
// problems and page, and their painting.
#include "HudMenuView.h"
#include "PluginFile.h"
#include "PluginSource.h"
#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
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

// One character typed into the menu title and taken back, in turns, with the preview open; each
// keystroke is timed until the window and the preview have caught up and painted. Rows left at
// the add strip's texts are all refused, so every cell is red and every row a problem.
void keystrokeWithPreview(benchmark::State &state, bool refusedRows)
{
    const auto form = formWithRows(int(state.range(0)));
    if (!refusedRows) {
        auto *access = form->findChild<QListWidget *>(QStringLiteral("ListBox2"));
        for (int row = 0; row < access->count(); ++row)
            access->item(row)->setText(QStringLiteral("ADMIN_KICK"));
    }
    form->show();
    form->N10Click();
    QApplication::processEvents();
    auto *title = form->findChild<QLineEdit *>(QStringLiteral("Edit10"));
    title->setFocus();
    bool typed = false;
    for (auto _ : state) {
        const auto key = typed ? Qt::Key_Backspace : Qt::Key_X;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed ? QString() : u"x"_qs);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typed ? QString() : u"x"_qs);
        QApplication::sendEvent(title, &press);
        QApplication::sendEvent(title, &release);
        QApplication::processEvents();
        QApplication::processEvents();
        typed = !typed;
    }
    // The timed keystrokes must have reached the preview.
    const auto *menu = form->findChild<HudMenuView *>(QStringLiteral("menu"));
    if (!menu || !menu->page().startsWith("\\y" + title->text().toUtf8()))
        state.SkipWithError("the preview did not follow the keystrokes");
}

void keystrokeWithPreviewCleanRows(benchmark::State &state)
{
    keystrokeWithPreview(state, false);
}

void keystrokeWithPreviewRefusedRows(benchmark::State &state)
{
    keystrokeWithPreview(state, true);
}

} // namespace

BENCHMARK(keystrokeWithPreviewCleanRows)
    ->Arg(10)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(keystrokeWithPreviewRefusedRows)
    ->Arg(10)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond);
// «Отменить» after the deletion of one row: the form put back and checked again.
void undoDeletion(benchmark::State &state)
{
    const auto form = formWithRows(int(state.range(0)));
    QCoreApplication::processEvents();
    auto *names = form->findChild<QListWidget *>(QStringLiteral("ListBox1"));
    auto *undo = form->findChild<QAction *>(QStringLiteral("N20"));
    for (auto _ : state) {
        state.PauseTiming();
        names->setCurrentRow(names->count() / 2);
        form->N3Click();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        undo->trigger();
        QCoreApplication::processEvents();
    }
}

BENCHMARK(undoDeletion)->Arg(1'000)->Unit(benchmark::kMillisecond);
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

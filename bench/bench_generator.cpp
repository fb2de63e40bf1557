// SPDX-License-Identifier: GPL-3.0-or-later
// The generator against the floor of merely copying its output: BuildPluginSource's template all
// the way to UTF-8 bytes, for menus far larger than anyone builds by hand; and reading a plugin
// back against writing it.
#include "MenuPage.h"
#include "PluginCheck.h"
#include "PluginParse.h"
#include "PluginSource.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{

PluginMenuInput menuWithRows(int rows)
{
    PluginMenuInput input;
    input.pluginName = QStringLiteral("Мой первый плагин!");
    input.version = QStringLiteral("0.1");
    input.author = QStringLiteral("Я");
    input.menuTitle = QStringLiteral("Мое первое меню представляет:");
    input.openCommand = QStringLiteral("say /servermenu");
    for (int row = 0; row < rows; ++row) {
        input.itemNames << QStringLiteral("Название пункта %1").arg(row);
        input.itemAccess << QStringLiteral("ADMIN_KICK");
        input.itemCommands << QStringLiteral("amx_map de_dust%1").arg(row);
    }
    input.rowCount = rows;
    return input;
}

const int sizes[] = {0, 10, 100, 1'000, 10'000, 100'000};

// The same menu with its commands run in every place in turn, the words amxclient_cmd takes
// split apart, the labels typed.
PluginMenuInput menuInEveryPlace(int rows)
{
    PluginMenuInput input = menuWithRows(rows);
    for (int row = 0; row < rows; ++row)
        input.itemPlaces << CommandPlace(row % 3);
    input.backName = QStringLiteral("Back");
    input.nextName = QStringLiteral("Next");
    input.exitName = QStringLiteral("Quit");
    return input;
}

// Every row acts on a player the admin picks, in each place in turn: the player list is
// written, and its words are checked.
PluginMenuInput menuOfPlayerItems(int rows)
{
    PluginMenuInput input = menuInEveryPlace(rows);
    for (int row = 0; row < rows; ++row)
        input.itemCommands[row] = QStringLiteral("amx_slap #%userid% %1 %name%").arg(row);
    return input;
}

// 1,000 rows in all, in the top menu and a chain of eight submenus below it, each opened by the
// first row of the one above: against menuWithRows(1'000), the same rows in one menu.
PluginMenuInput treeOf1000Rows()
{
    constexpr int levels = 8;
    PluginMenuInput input = menuWithRows(1'000 - levels * 111);
    input.itemOpens = {0};
    for (int level = 1; level <= levels; ++level) {
        PluginMenuInput submenu = menuWithRows(111);
        submenu.menuTitle = QStringLiteral("Подменю %1").arg(level);
        submenu.exitName = submenu.backName;
        if (level < levels)
            submenu.itemOpens = {level};
        input.submenus << submenu;
    }
    return input;
}

void outputBytesTree(benchmark::State &state)
{
    const PluginMenuInput input = treeOf1000Rows();
    for (auto _ : state)
        benchmark::DoNotOptimize(PluginOutputText(input));
}

void checkInputTree(benchmark::State &state)
{
    const PluginMenuInput input = treeOf1000Rows();
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckPluginInput(input));
}

void outputBytes(benchmark::State &state)
{
    const PluginMenuInput input = menuWithRows(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(PluginOutputText(input));
    state.SetBytesProcessed(state.iterations() * PluginOutputText(input).size());
}

void sourceText(benchmark::State &state)
{
    const PluginMenuInput input = menuWithRows(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(PluginSourceText(input));
}

void lineListJoinedAndEncoded(benchmark::State &state)
{
    const PluginMenuInput input = menuWithRows(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(PluginOutputText(PluginSourceText(BuildPluginSource(input))));
}

void memcpyOfOutput(benchmark::State &state)
{
    const QByteArray output = PluginOutputText(menuWithRows(int(state.range(0))));
    QByteArray copy(output.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(copy.data(), output.constData(), size_t(output.size()));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * output.size());
}

// The same copy into a new buffer each time: the floor of producing fresh bytes, page faults and
// all, which a large output pays in the generator too.
void memcpyIntoNewBuffer(benchmark::State &state)
{
    const QByteArray output = PluginOutputText(menuWithRows(int(state.range(0))));
    for (auto _ : state) {
        QByteArray copy(output.size(), Qt::Uninitialized);
        std::memcpy(copy.data(), output.constData(), size_t(output.size()));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * output.size());
}

// Reading a plugin back, the check by writing it again included, against outputBytes of the same
// input.
void parseBack(benchmark::State &state)
{
    const QByteArray file = PluginOutputText(menuWithRows(int(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(ParsePluginSource(file));
    state.SetBytesProcessed(state.iterations() * file.size());
}

// The floor of any reading back into the form's input: making its strings from their UTF-8 bytes,
// then the check by writing the input again and comparing.
void parseFloor(benchmark::State &state)
{
    const PluginMenuInput input = menuWithRows(int(state.range(0)));
    const QByteArray file = PluginOutputText(input);
    QList<QByteArray> columns[3];
    for (int row = 0; row < input.rowCount; ++row) {
        columns[0] << input.itemNames[row].toUtf8();
        columns[1] << input.itemAccess[row].toUtf8();
        columns[2] << input.itemCommands[row].toUtf8();
    }
    for (auto _ : state) {
        PluginMenuInput read = input;
        for (QStringList *column : {&read.itemNames, &read.itemAccess, &read.itemCommands})
            column->clear();
        for (const QByteArray &text : columns[0])
            read.itemNames << QString::fromUtf8(text);
        for (const QByteArray &text : columns[1])
            read.itemAccess << QString::fromUtf8(text);
        for (const QByteArray &text : columns[2])
            read.itemCommands << QString::fromUtf8(text);
        benchmark::DoNotOptimize(PluginOutputText(read) == file);
    }
}

// The checks that run after every keystroke, against outputBytes of the same input.
void checkInput(benchmark::State &state)
{
    const PluginMenuInput input = menuWithRows(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckPluginInput(input));
}

void outputBytesEveryPlace(benchmark::State &state)
{
    const PluginMenuInput input = menuInEveryPlace(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(PluginOutputText(input));
}

void checkInputEveryPlace(benchmark::State &state)
{
    const PluginMenuInput input = menuInEveryPlace(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckPluginInput(input));
}

void outputBytesPlayerItems(benchmark::State &state)
{
    const PluginMenuInput input = menuOfPlayerItems(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(PluginOutputText(input));
}

void checkInputPlayerItems(benchmark::State &state)
{
    const PluginMenuInput input = menuOfPlayerItems(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckPluginInput(input));
}

// Every row left at the add strip's texts: a refusal with its message for each.
void checkInputEveryRowRefused(benchmark::State &state)
{
    PluginMenuInput input = menuWithRows(int(state.range(0)));
    for (QString &access : input.itemAccess)
        access = QStringLiteral("Права");
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckPluginInput(input));
}

// Every row flags joined or as letters, which the expression reader reads.
void checkInputFlagsJoined(benchmark::State &state)
{
    PluginMenuInput input = menuWithRows(int(state.range(0)));
    for (qsizetype row = 0; row < input.itemAccess.size(); ++row)
        input.itemAccess[row] =
            row % 2 ? QStringLiteral("ADMIN_KICK|ADMIN_BAN") : QStringLiteral("read_flags(\"cd\")");
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckPluginInput(input));
}

// Access texts an experienced admin types, which only the whole reader follows: a call checked
// against its declaration, a variable, a comment.
const QString unusual[] = {
    QStringLiteral("get_user_flags(id) & ADMIN_KICK"),
    QStringLiteral("clamp(id, 0, 2) ? ADMIN_BAN : 0 /* для админов */"),
    QStringLiteral("read_flags(\"cd\") | sizeof(i_Menu)"),
};

// Every row one of them.
void checkInputUnusualAccess(benchmark::State &state)
{
    PluginMenuInput input = menuWithRows(int(state.range(0)));
    for (qsizetype row = 0; row < input.itemAccess.size(); ++row)
        input.itemAccess[row] = unusual[row % std::size(unusual)];
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckPluginInput(input));
}

// The same rows, each read for the first time: a count in a comment makes every text new, as a
// form opened from a file is (after a keystroke, only the row typed in is).
void checkInputUnusualAccessFirstRead(benchmark::State &state)
{
    PluginMenuInput input = menuWithRows(int(state.range(0)));
    qint64 round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (qsizetype row = 0; row < input.itemAccess.size(); ++row)
            input.itemAccess[row] = unusual[row % std::size(unusual)] +
                                    QStringLiteral(" /* %1 */").arg(round * 100'000 + row);
        state.ResumeTiming();
        benchmark::DoNotOptimize(CheckPluginInput(input));
    }
}

// The page the preview draws: the last one, whose number is the widest.
void pageText(benchmark::State &state)
{
    const PluginMenuInput input = menuWithRows(int(state.range(0)));
    const qint32 page = std::max(MenuPageCount(input) - 1, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(MenuPageText(input, page, OrdinaryPlayerFlags));
}

void applySizes(benchmark::internal::Benchmark *benchmark)
{
    for (int rows : sizes)
        benchmark->Arg(rows);
    benchmark->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(outputBytes)->Apply(applySizes);
BENCHMARK(sourceText)->Apply(applySizes);
BENCHMARK(lineListJoinedAndEncoded)->Apply(applySizes);
BENCHMARK(memcpyOfOutput)->Apply(applySizes);
BENCHMARK(memcpyIntoNewBuffer)->Apply(applySizes);
BENCHMARK(parseBack)->Apply(applySizes);
BENCHMARK(parseFloor)->Apply(applySizes);
BENCHMARK(outputBytesEveryPlace)->Apply(applySizes);
BENCHMARK(checkInput)->Apply(applySizes);
BENCHMARK(checkInputEveryPlace)->Apply(applySizes);
BENCHMARK(checkInputEveryRowRefused)->Apply(applySizes);
BENCHMARK(outputBytesPlayerItems)->Apply(applySizes);
BENCHMARK(checkInputPlayerItems)->Apply(applySizes);
BENCHMARK(checkInputFlagsJoined)->Apply(applySizes);
BENCHMARK(checkInputUnusualAccess)->Apply(applySizes);
BENCHMARK(checkInputUnusualAccessFirstRead)->Apply(applySizes);
BENCHMARK(pageText)->Apply(applySizes);
BENCHMARK(outputBytesTree);
BENCHMARK(checkInputTree);

BENCHMARK_MAIN();

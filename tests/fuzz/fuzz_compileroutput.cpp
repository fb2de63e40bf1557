// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds the reader of the compiler's output any text, and the places of its messages any lines:
// the output is another program's, and must neither crash nor stall the window.
#include "CompilerOutput.h"

#include "FuzzText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    const QString fileGiven = data.ConsumeBool() ? anyText(data) : QStringLiteral("/p/x(3).sma");
    PluginMenuInput input;
    input.rowCount = data.ConsumeIntegralInRange(0, 20);
    for (int row = 0; row < input.rowCount; ++row) {
        input.itemNames << anyText(data);
        input.itemAccess << anyText(data);
        input.itemCommands << anyText(data);
    }
    CompilerMessage made;
    made.number = data.ConsumeIntegral<int>();
    made.firstLine = data.ConsumeIntegral<qint32>();
    made.lastLine = data.ConsumeBool() ? made.firstLine : data.ConsumeIntegral<qint32>();
    const std::string rest = data.ConsumeRemainingBytesAsString();
    const QString output = QString::fromUtf8(rest.data(), qsizetype(rest.size()));

    QList<CompilerMessage> messages = ParseCompilerOutput(output, fileGiven);
    require(CompilerErrorCount(messages) <= messages.size(), "errors among the messages");
    messages << made;
    for (const CompilerMessage &message : messages) {
        require(!message.text.contains(u'\n'), "one line a message");
        const CompilerMessagePlace place = PlaceOfCompilerMessage(message, &input, {});
        require(place.line >= 0, "a line of the plugin, or none");
        require(place.row < input.rowCount, "a row of the form, or none");
        PlaceOfCompilerMessage(message, nullptr, {});
        CompilerMessageExplanation(message);
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds what a game server answers over RCON, as datagrams put together and as text read into
// values: the server is someone else's, and neither its datagrams nor its words may crash ZOLVYR
// or make it keep more than its bounds.
#include "RconAnswers.h"
#include "RconClient.h"

#include "FuzzText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    RconDatagrams answer;
    while (data.remaining_bytes() > 0 && data.ConsumeBool()) {
        const std::string datagram = data.ConsumeRandomLengthString(1500);
        answer.add(QByteArray(datagram.data(), qsizetype(datagram.size())));
        require(answer.text().size() <= RconChannel::MaxAnswerBytes, "the answer's bound");
    }
    const QString file = anyText(data);
    const std::string rest = data.ConsumeRemainingBytesAsString();
    const QByteArray text = answer.text() + QByteArray(rest.data(), qsizetype(rest.size()));

    const QList<AmxxPlugin> plugins = ParseAmxxPlugins(text);
    require(plugins.size() <= text.count('\n') + 1, "a row a line at most");
    if (const std::optional<AmxxPlugin> found = FindAmxxPlugin(plugins, file, anyText(data)))
        require(found->file.toUtf8() == file.toUtf8().left(11), "the row of that file");
    if (const std::optional<QString> version = ParseAmxxVersion(text))
        AmxxVersionLoads(*version, QStringLiteral("1.10.0"));
    ParseServerStatus(text);
    return 0;
}

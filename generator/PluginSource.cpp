// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginSource.h"

#include <QStringEncoder>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace
{

// A menu row's number: its info string in the item line and the label of its case block.
struct RowNumber {
    qint32 value;
};

// Decimal without sign, leading zeros or separators.
struct Digits {
    char text[12];
    int size;
    explicit Digits(RowNumber number)
    {
        size = int(std::to_chars(text, text + sizeof text, number.value).ptr - text);
    }
    QLatin1StringView view() const { return QLatin1StringView(text, size); }
};

// Qt's UTF-8 encoder, stateless: a lone surrogate at the end of one piece is never paired with
// the start of the next, and is replaced by U+FFFD (QString::toUtf8() would write "?").
QStringEncoder utf8Encoder()
{
    return QStringEncoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
}

// The whole plugin, written once for every output form. A sink takes pieces of a line and ends
// lines; what it makes of them (a list of lines, one text, UTF-8 bytes) is its own business.
// Narrow literals are plain ASCII, so every form can copy them as they are.
template <typename Sink, typename... Pieces> void line(Sink &out, const Pieces &...pieces)
{
    (out.put(pieces), ...);
    out.endLine();
}

template <typename Sink> void writePluginSource(const PluginMenuInput &in, Sink &out)
{
    const qint32 rows = std::max<qint32>(in.rowCount, 0);

    line(out, "#include amxmodx");
    line(out, "#define PLUGIN \"", in.pluginName, "\"");
    line(out, "#define VERSION \"", in.version, "\"");
    line(out, "#define AUTHOR \"", in.author, "\"");
    line(out);
    line(out, "public plugin_init()");
    line(out);
    line(out, "{");
    line(out, "register_plugin(PLUGIN, VERSION, AUTHOR)");
    line(out, "register_clcmd(\"", in.openCommand, "\", \"server_menu\" )");
    line(out, "}");
    line(out);
    line(out, "public server_menu(id)");
    line(out, "{");
    line(out);
    line(out, "new i_Menu = menu_create(\"", in.menuTitle, "\", \"MMENU\" )");
    // The access text goes in bare: the plugin compiler reads it as an expression.
    for (qint32 row = 0; row < rows; ++row)
        line(out, "menu_additem(i_Menu, \"", in.itemNames[row], "\", \"", RowNumber{row + 1},
             "\", ", in.itemAccess[row], ")");
    line(out);
    line(out, "menu_setprop(i_Menu, MPROP_NEXTNAME, \"", in.nextName, "\")");
    line(out, "menu_setprop(i_Menu, MPROP_BACKNAME, \"", in.backName, "\")");
    line(out, "menu_setprop(i_Menu, MPROP_EXITNAME, \"", in.exitName, "\")");
    line(out);
    line(out, "menu_display(id, i_Menu, 0)");
    line(out);
    line(out, "return PLUGIN_HANDLED");
    line(out, "}");
    line(out, "public MMENU(id, menu, item)");
    line(out, "{");
    line(out, "if (item == MENU_EXIT)");
    line(out, "{");
    line(out, "menu_destroy(menu)");
    line(out);
    line(out, "return PLUGIN_HANDLED");
    line(out, "}");
    line(out, "new s_Data[6], s_Name[64], i_Access, i_Callback");
    line(out);
    line(out, "menu_item_getinfo(menu, item, i_Access, s_Data, charsmax(s_Data), s_Name, "
              "charsmax(s_Name), i_Callback)");
    line(out);
    line(out, "new i_Key = str_to_num(s_Data)");
    line(out);
    line(out, "switch(i_Key)");
    line(out, "{");
    line(out);
    // The same number as the item's info string maps the picked item back to its command.
    for (qint32 row = 0; row < rows; ++row) {
        line(out, "case ", RowNumber{row + 1}, ":");
        line(out, "{");
        const QString &command = in.itemCommands[row];
        switch (in.placeOf(row)) {
        case CommandPlace::Player:
            line(out, "client_cmd(id, \"", command, "\" )");
            break;
        case CommandPlace::AsPlayerOnServer: {
            const CommandWords words = SplitCommandWords(command);
            out.put("amxclient_cmd(id, \"");
            out.put(words.word);
            out.put("\"");
            for (qsizetype i = 0; i < words.argumentCount; ++i) {
                out.put(", \"");
                out.put(words.arguments[i]);
                out.put("\"");
            }
            line(out, " )");
            break;
        }
        case CommandPlace::ServerConsole:
            line(out, "server_cmd(\"", command, "\" )");
            break;
        }
        line(out, "}");
    }
    line(out, "}");
    line(out);
    line(out, "menu_destroy(menu)");
    line(out, "return PLUGIN_HANDLED");
    line(out);
    line(out, "}");
    // The bracket is left open on purpose: saved plugins have always carried this line as it is.
    line(out, "//Created by ZOLVYR(Quintarel");
    line(out);
}

const QLatin1StringView lineEnd("\r\n");

// Appends the pieces of a line to UTF-16 text; the sinks below differ only in how a line ends.
class Utf16Pieces
{
public:
    template <qsizetype N> void put(const char (&ascii)[N])
    {
        text.append(QLatin1StringView(ascii, N - 1));
    }
    void put(QStringView piece) { text.append(piece); }
    void put(RowNumber number) { text.append(Digits(number).view()); }

protected:
    QString text;
};

class LineListSink : public Utf16Pieces
{
public:
    void endLine() { lines.append(std::exchange(text, QString())); }

    QStringList lines;
};

class TextSink : public Utf16Pieces
{
public:
    void endLine() { text.append(lineEnd); }
    QString result() { return std::move(text); }
};

// The most bytes the UTF-8 form can take, counted from the texts' lengths alone (a UTF-16 unit
// never takes more than 3 bytes), so that the bytes go into one allocation that never moves; the
// pages past the end are never touched.
class Utf8BoundSink
{
public:
    template <qsizetype N> void put(const char (&)[N]) { bytes += N - 1; }
    void put(QStringView text) { bytes += 3 * text.size(); }
    void put(RowNumber) { bytes += sizeof(Digits::text); }
    void endLine() { bytes += 2; }

    qsizetype bytes = 0;
};

// Encodes each piece straight into one buffer, so no intermediate UTF-16 text exists.
// A plugin is mostly short pieces, where a call into Qt's encoder costs more than the piece, so
// characters of the Basic Multilingual Plane are encoded here; from the first surrogate on, the
// piece goes to the encoder, which pairs surrogates and replaces lone ones.
// Utf8BoundSink sized the buffer for these very pieces beforehand, so no piece checks for room.
class Utf8Sink
{
public:
    explicit Utf8Sink(qsizetype capacity)
        : bytes(capacity, Qt::Uninitialized), cursor(bytes.data()), limit(cursor + bytes.size())
    {
    }

    template <qsizetype N> void put(const char (&ascii)[N])
    {
        std::memcpy(cursor, ascii, N - 1);
        cursor += N - 1;
    }
    void put(QStringView text)
    {
        // Locals, not members: every byte stored through a char pointer could otherwise alias them.
        char *out = cursor;
        const char16_t *unit = text.utf16();
        const char16_t *const end = unit + text.size();
        for (; unit != end; ++unit) {
            const char16_t c = *unit;
            if (c < 0x80) {
                *out++ = char(c);
            } else if (c < 0x800) {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
            } else if (!QChar::isSurrogate(c)) {
                *out++ = char(0xE0 | (c >> 12));
                *out++ = char(0x80 | ((c >> 6) & 0x3F));
                *out++ = char(0x80 | (c & 0x3F));
            } else {
                out = encoder.appendToBuffer(out, QStringView(unit, end));
                break;
            }
        }
        cursor = out;
    }
    void put(RowNumber number) { cursor = std::to_chars(cursor, limit, number.value).ptr; }
    void endLine() { put("\r\n"); }

    QByteArray finish()
    {
        Q_ASSERT(cursor <= limit);
        // Not squeezed: giving back the unused tail would move a large buffer out of the heap,
        // and every page of a fresh one costs a fault on the next call.
        bytes.truncate(cursor - bytes.constData());
        return std::move(bytes);
    }

private:
    QStringEncoder encoder = utf8Encoder();
    QByteArray bytes;
    char *cursor;
    char *limit;
};

QStringView withoutBlanks(QStringView text)
{
    while (!text.isEmpty() && IsCommandBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsCommandBlank(text.back()))
        text.chop(1);
    return text;
}

// The first word of `text` (which starts with no blank) and what follows it, blanks dropped.
std::pair<QStringView, QStringView> firstWord(QStringView text)
{
    qsizetype end = 0;
    while (end < text.size() && !IsCommandBlank(text[end]))
        ++end;
    return {text.first(end), withoutBlanks(text.sliced(end))};
}

} // namespace

CommandWords SplitCommandWords(QStringView command)
{
    CommandWords words;
    const auto [word, rest] = firstWord(withoutBlanks(command));
    words.word = word;
    if (rest.isEmpty())
        return words;
    words.argumentCount = 1;
    if (CommandTakesOneText(word)) {
        words.arguments[0] = rest;
        return words;
    }
    const auto [first, more] = firstWord(rest);
    words.arguments[0] = first;
    if (more.isEmpty())
        return words;
    words.argumentCount = 2;
    words.arguments[1] = more;
    words.tooManyWords = std::any_of(more.begin(), more.end(), IsCommandBlank);
    return words;
}

QStringList BuildPluginSource(const PluginMenuInput &input)
{
    LineListSink sink;
    writePluginSource(input, sink);
    return sink.lines;
}

QString PluginSourceText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text.append(line).append(lineEnd);
    return text;
}

QString PluginSourceText(const PluginMenuInput &input)
{
    TextSink sink;
    writePluginSource(input, sink);
    return sink.result();
}

QByteArray PluginOutputText(const QString &sourceText)
{
    // The same encoder as the direct path, so that both give the same bytes for the same text.
    QStringEncoder encoder = utf8Encoder();
    return encoder(sourceText);
}

QByteArray PluginOutputText(const PluginMenuInput &input)
{
    Utf8BoundSink bound;
    writePluginSource(input, bound);
    Utf8Sink sink(bound.bytes);
    writePluginSource(input, sink);
    return sink.finish();
}

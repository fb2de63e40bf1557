// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginParse.h"

#include <cstring>

#include "PluginError.h"

#include <QStringDecoder>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <charconv>
#include <functional>

using namespace Qt::StringLiterals;

namespace
{

// Walks the file's bytes as the template writes them; only the values are decoded. A value runs
// to the first place where the template's text after it follows, within its own line or, when
// values may span lines, anywhere; the check by writing the input again settles whether that was
// right.
// Where `needle` next stands in `hay` from `from`, or -1. A value between the template's texts
// is short, so a scan for the needle's first byte beats the set-up of a general search.
qsizetype findNear(QByteArrayView hay, QByteArrayView needle, qsizetype from)
{
    if (needle.isEmpty() || hay.size() - from < needle.size())
        return needle.isEmpty() && from <= hay.size() ? from : -1;
    const char *const start = hay.data();
    const char *const last = start + hay.size() - needle.size();
    for (const char *at = start + from; at <= last; ++at) {
        at = static_cast<const char *>(std::memchr(at, needle.front(), size_t(last - at) + 1));
        if (!at)
            return -1;
        if (std::memcmp(at + 1, needle.data() + 1, size_t(needle.size()) - 1) == 0)
            return at - start;
    }
    return -1;
}

// `utf8` widened to UTF-16 at `out`, which has room for as many units as it has bytes; where
// it ends, or null where a byte is neither ASCII nor the start of a two-byte character. Values
// are mostly ASCII and Cyrillic: a menu's thousands of short values would spend more on the
// general decoder's set-up than on themselves.
char16_t *widened(QByteArrayView utf8, char16_t *out)
{
    const auto *in = reinterpret_cast<const uchar *>(utf8.data());
    const auto *const end = in + utf8.size();
#if defined(__SSE2__)
    // Sixteen ASCII bytes at once, as commands mostly are, up to the first byte that is not.
    for (; end - in >= 16; in += 16, out += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
        if (_mm_movemask_epi8(bytes))
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out),
                         _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8),
                         _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
    }
#endif
    while (in < end) {
        // Eight ASCII bytes at once.
        quint64 eight;
        if (end - in >= 8 && (std::memcpy(&eight, in, 8), !(eight & 0x8080808080808080u))) {
            for (int k = 0; k < 8; ++k)
                out[k] = in[k];
            in += 8;
            out += 8;
        } else if (*in < 0x80) {
            *out++ = *in++;
        } else if (*in >= 0xC2 && *in < 0xE0 && end - in >= 2 && (in[1] & 0xC0) == 0x80) {
            *out++ = char16_t((in[0] & 0x1F) << 6 | (in[1] & 0x3F));
            in += 2;
        } else {
            return nullptr;
        }
    }
    return out;
}

// The values' texts, many to a block of memory: each value is a QString that shares its block,
// as a copy of it would, and points at its own part of it, ended by a NUL as every QString's
// text is. A menu of thousands of rows then costs a few allocations, not one for every value,
// and freeing it as many. A block lives as long as any of its values; one changed is one no
// longer shared, which Qt copies first as for any shared text.
class ValueTexts
{
public:
    QString operator()(QByteArrayView utf8)
    {
        if (free < utf8.size() + 1)
            newBlock(utf8.size() + 1);
        char16_t *const end = widened(utf8, cursor);
        if (!end)
            return QString::fromUtf8(utf8);
        *end = u'\0';
        QString value = block;
        QStringPrivate &text = value.data_ptr();
        text.setBegin(cursor);
        text.size = end - cursor;
        free -= end + 1 - cursor;
        cursor = end + 1;
        return value;
    }

private:
    void newBlock(qsizetype least)
    {
        block = QString(std::max(least, BlockUnits), Qt::Uninitialized);
        cursor = reinterpret_cast<char16_t *>(block.data());
        free = block.size();
    }

    static constexpr qsizetype BlockUnits = 8192;
    QString block;
    char16_t *cursor = nullptr;
    qsizetype free = 0;
};

// The values most recently read in a column, each decoded once: a menu's rows mostly share a few
// access values, and a shared text costs neither a copy nor its own memory.
class RecentValues
{
public:
    explicit RecentValues(ValueTexts &texts) : texts(texts) {}
    QString operator()(QByteArrayView bytes)
    {
        for (const Value &value : values)
            if (value.bytes == bytes && !value.text.isNull())
                return value.text;
        Value &replaced = values[next];
        next = (next + 1) % std::size(values);
        replaced = Value{bytes, texts(bytes)};
        return replaced.text;
    }

private:
    struct Value {
        QByteArrayView bytes;
        QString text;
    };
    ValueTexts &texts;
    Value values[4];
    size_t next = 0;
};

// Whether the `size` bytes at `a` and `b` are the same: the texts after values are short,
// shorter than a call into the library's comparison takes.
inline bool sameBytes(const char *a, const char *b, size_t size)
{
    for (size_t k = 0; k < size; ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

class Reader
{
public:
    Reader(QByteArrayView bytes, const QByteArray &lineEnd, bool valuesSpanLines)
        : nl(lineEnd), bytes(bytes), spanLines(valuesSpanLines)
    {
    }

    bool expect(QByteArrayView literal) { return takeIfNext(literal) || (ok = false); }
    // Steps over `literal` where it comes next; where it does not, false, and nothing is read.
    bool takeIfNext(QByteArrayView literal)
    {
        if (!lookingAt(literal))
            return false;
        pos += literal.size();
        return true;
    }
    bool lookingAt(QByteArrayView literal) const
    {
        return ok && bytes.size() - pos >= literal.size() &&
               (literal.isEmpty() ||
                std::memcmp(bytes.data() + pos, literal.data(), size_t(literal.size())) == 0);
    }
    // The value up to `after`, which is taken too. Where `after` is not found, the value ends with
    // its own line and the text after it is expected there, so that reading stops at the first
    // line that differs from the template, not at the value before it.
    QString until(QByteArrayView after) { return texts(untilBytes(after)); }
    // The same, the value's bytes as they stand in the file.
    QByteArrayView untilBytes(QByteArrayView after)
    {
        // The template's text as far as its own line goes; every line end in it is this file's,
        // so its first LF ends that line.
        const auto *ownLineEnd = static_cast<const char *>(
            after.isEmpty() ? nullptr : std::memchr(after.data(), '\n', size_t(after.size())));
        return untilBytes(after, ownLineEnd ? ownLineEnd + 1 - after.data() : after.size());
    }
    // The same, where the caller knows how many bytes of `after` are on the value's line: a
    // row's texts, read thousands of times.
    QByteArrayView untilBytes(QByteArrayView after, qsizetype onItsLine)
    {
        if (!ok)
            return QByteArrayView();
        qsizetype end = spanLines ? bytes.indexOf(after, pos) : -1;
        QByteArrayView taken = after;
        if (end < 0) {
            taken = after.first(onItsLine);
            // Searched for in the value's own line only, unless values may span lines: a short
            // search is also a fast one.
            end = spanLines ? findNear(bytes, taken, pos) : findInLine(taken);
        }
        if (end < 0) {
            ok = false;
            return QByteArrayView();
        }
        const QByteArrayView value = bytes.sliced(pos, end - pos);
        pos = end + taken.size();
        expect(after.sliced(taken.size()));
        return value;
    }
    // Where `text` next stands from here on within this line (it may end with the line's LF), or
    // -1. One pass looks for both the text's first byte and the line's end: the value before it
    // is mostly a few bytes long, less than the set-up of a search for each would take.
    qsizetype findInLine(QByteArrayView text) const
    {
        if (text.isEmpty())
            return pos;
        const char *const data = bytes.data();
        const char first = text.front();
        const size_t rest = size_t(text.size() - 1);
        const qsizetype last = bytes.size() - text.size();
        qsizetype at = pos;
#if defined(__SSE2__)
        // Sixteen bytes at a time, for the text's first byte and the line's end.
        const __m128i firsts = _mm_set1_epi8(first);
        const __m128i lineEnds = _mm_set1_epi8('\n');
        for (; at + 16 <= bytes.size(); at += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
            for (auto seen = unsigned(_mm_movemask_epi8(
                     _mm_or_si128(_mm_cmpeq_epi8(v, firsts), _mm_cmpeq_epi8(v, lineEnds))));
                 seen; seen &= seen - 1) {
                const qsizetype candidate = at + std::countr_zero(seen);
                if (candidate > last)
                    return -1;
                if (data[candidate] == first &&
                    sameBytes(data + candidate + 1, text.data() + 1, rest))
                    return candidate;
                if (data[candidate] == '\n')
                    return -1;
            }
        }
#endif
        for (; at <= last; ++at) {
            if (data[at] == first && sameBytes(data + at + 1, text.data() + 1, rest))
                return at;
            if (data[at] == '\n')
                return -1;
        }
        return -1;
    }
    // Steps over everything up to `marker`, which is taken too: a part of the file that holds
    // no value of its own, which writing it again checks.
    void skipTo(QByteArrayView marker)
    {
        const qsizetype end = ok ? bytes.indexOf(marker, pos) : -1;
        if (end < 0) {
            ok = false;
            return;
        }
        pos = end + marker.size();
    }
    // How many lines from here on start with `start`: the rows a menu's lists make room for
    // once, where growing them row by row would copy them over and over.
    qsizetype linesStartingWith(QByteArrayView start) const
    {
        qsizetype count = 0;
        const char *line = bytes.data() + pos;
        const char *const end = bytes.data() + bytes.size();
        while (ok && end - line >= start.size() &&
               std::memcmp(line, start.data(), size_t(start.size())) == 0) {
            ++count;
            line = static_cast<const char *>(std::memchr(line, '\n', size_t(end - line)));
            if (!line)
                break;
            ++line;
        }
        return count;
    }
    // Whether the file has followed the template so far.
    bool good() const
    {
        return ok;
    }
    // The template's lines with this file's line ends.
    QByteArray lines(std::initializer_list<QByteArrayView> pieces) const
    {
        QByteArray joined;
        for (QByteArrayView piece : pieces)
            joined.append(piece).append(nl);
        return joined;
    }

    const QByteArray nl;
    ValueTexts texts;

private:
    QByteArrayView bytes;
    const bool spanLines;
    qsizetype pos = 0;
    bool ok = true;
};

// The plugin's bytes with this file's line ends.
QByteArray withLineEnds(QByteArray bytes, const QByteArray &nl)
{
    return nl == "\r\n" ? bytes : bytes.replace("\r\n", nl);
}

// The fixed text between the menu's labels and its case blocks, and the text after the case
// blocks, as the generator writes them for a menu without rows.
struct FixedParts {
    // `tail` runs to the end of the handler; `last` is the last line. The submenus, then the
    // player list of items that act on a player, come between them.
    QByteArray middle, tail, last;
    // A submenu's middle: before its number, from its number to the menu its exit key goes back
    // to, and after that.
    QByteArray submenuMiddle[3];
    // What the submenus' handlers ask of the command that reached them.
    QByteArray exitKeyPressed;
};

FixedParts writtenFixedParts(const QByteArray &nl)
{
    PluginMenuInput oneSubmenu;
    oneSubmenu.submenus << PluginMenuInput();
    const QByteArray text = withLineEnds(PluginOutputText(oneSubmenu), nl);
    const QByteArray labels =
        "MPROP_EXITNAME, \"" + PluginMenuInput{}.exitName.toUtf8() + "\")" + nl;
    const QByteArray cases = "switch(i_Key)" + nl + '{' + nl + nl;
    const qsizetype middleStart = text.indexOf(labels) + labels.size();
    const qsizetype tailStart = text.indexOf(cases) + cases.size();
    const qsizetype submenuStart = text.indexOf("ShowSubmenu1(id)");
    const qsizetype lastLine = text.lastIndexOf("//Created by");
    FixedParts parts;
    parts.middle = text.sliced(middleStart, tailStart - middleStart);
    parts.tail = text.sliced(tailStart, submenuStart - tailStart);
    parts.last = text.sliced(lastLine);
    const QByteArray handler = "public MMENU1";
    const QByteArray parent = "server_menu(id)" + nl;
    const qsizetype subMiddleStart = text.indexOf(labels, submenuStart) + labels.size();
    const qsizetype numberAt = text.indexOf(handler, subMiddleStart) + handler.size() - 1;
    const qsizetype parentAt = text.indexOf(parent, numberAt);
    const qsizetype subCasesAt = text.indexOf(cases, parentAt) + cases.size();
    parts.submenuMiddle[0] = text.sliced(subMiddleStart, numberAt - subMiddleStart);
    parts.submenuMiddle[1] = text.sliced(numberAt + 1, parentAt - numberAt - 1);
    parts.submenuMiddle[2] =
        text.sliced(parentAt + parent.size(), subCasesAt - parentAt - parent.size());
    const qsizetype exitKeyAt = text.indexOf("stock bool:ExitKeyPressed()");
    parts.exitKeyPressed = text.sliced(exitKeyAt, lastLine - exitKeyAt);
    return parts;
}

// Made once for each of the two line ends: a small file would otherwise spend more time on them
// than on itself.
const FixedParts &fixedParts(const QByteArray &nl)
{
    static const FixedParts crlf = writtenFixedParts("\r\n");
    static const FixedParts lf = writtenFixedParts("\n");
    return nl == "\n" ? lf : crlf;
}

// `before`, a row's number, `after`: the text around one of the row's values, written into a
// buffer that is used again for every row.
class Numbered
{
public:
    Numbered(QByteArrayView before, QByteArrayView after)
        : digits(text + before.size()), after(after)
    {
        Q_ASSERT(before.size() + 12 + after.size() <= qsizetype(sizeof text));
        std::memcpy(text, before.data(), size_t(before.size()));
    }
    QByteArrayView operator()(qint32 row)
    {
        char *const out = std::to_chars(digits, digits + 12, row).ptr;
        std::memcpy(out, after.data(), size_t(after.size()));
        return QByteArrayView(text, out + after.size());
    }

private:
    char text[64];
    char *const digits;
    QByteArrayView after;
};

// The words of an amxclient_cmd line as one command again; writing it splits it the same way,
// or the file is not taken. The text of say and say_team is one argument, whatever it holds.
QString commandOfWords(const QString &words)
{
    const QString separator = u"\", \""_s;
    QStringList parts = words.split(separator);
    const bool say = CommandTakesOneText(parts[0]);
    const qsizetype arguments = say ? 1 : 2;
    if (parts.size() > arguments + 1)
        parts = parts.first(arguments) + QStringList{parts.sliced(arguments).join(separator)};
    return parts.join(u' ');
}

// A row that acts on a player: its menu (-1 for the top menu, else an index into `submenus`),
// its row there, and its number in the player list's handler.
struct PlayerRow {
    qint32 menu;
    qint32 row;
    qint32 number;
};

// A player row's command, where the player list runs it once a player is picked.
void readPlayerCommand(Reader &in, const PlayerRow &at, PluginMenuInput &plugin)
{
    const QByteArray &nl = in.nl;
    PluginMenuInput &input = at.menu < 0 ? plugin : plugin.submenus[at.menu];
    const qint32 row = at.row + 1;
    in.expect("case " + QByteArray::number(at.number) + ':' + nl + '{' + nl);
    const QByteArray commandEnd = "\")" + nl + '}' + nl;
    CommandPlace place = CommandPlace::Player;
    QString command;
    if (in.lookingAt("AsPlayerCommandFor(id, i_Player, \"")) {
        in.expect("AsPlayerCommandFor(id, i_Player, \"");
        place = CommandPlace::AsPlayerOnServer;
        command = commandOfWords(in.until(commandEnd));
    } else {
        place = in.lookingAt("ServerCommandFor(") ? CommandPlace::ServerConsole : place;
        in.expect(place == CommandPlace::ServerConsole ? "ServerCommandFor(id, i_Player, \""
                                                       : "ClientCommandFor(id, i_Player, \"");
        command = in.until(commandEnd);
    }
    if (!in.good())
        return;
    input.itemCommands[row - 1] = command;
    if (place != CommandPlace::Player) {
        input.itemPlaces.resize(std::max<qsizetype>(input.itemPlaces.size(), row - 1),
                                CommandPlace::Player);
        if (input.itemPlaces.size() < row)
            input.itemPlaces << place;
        else
            input.itemPlaces[row - 1] = place;
    }
}

// The texts around a row's values, built once where they can be: a menu may have many
// thousands of rows.
struct RowTexts {
    explicit RowTexts(const QByteArray &nl)
        : accessEnd(")" + nl), caseEnd(":" + nl + '{' + nl), commandEnd("\" )" + nl + '}' + nl),
          submenuEnd("(id)" + nl + '}' + nl), commandOnItsLine(3 + nl.size())
    {
    }
    const QByteArray accessEnd, caseEnd, commandEnd, submenuEnd;
    // How much of commandEnd is on the command's line.
    const qsizetype commandOnItsLine;
};

// Until its command is read with the player list, a row that acts on a player holds one that
// does too, so that a file read no further still writes the row's line as it stands.
const QString PlayerCommandNotRead = QStringLiteral("%userid%");

// A menu from the end of its title to the end of its handler: `readMiddle` reads the fixed text
// between its exit key's label and its case blocks, `tail` follows them. The rows that act on a
// player are added to `playerRows`, numbered on from `playerBase`.
void readMenuRows(Reader &in, PluginMenuInput &input, qint32 menu, const RowTexts &texts,
                  const std::function<void()> &readMiddle, const QByteArray &tail,
                  qint32 playerBase, QList<PlayerRow> &playerRows)
{
    const QByteArray &nl = in.nl;
    Numbered nameEnd("\", \"", "\", "), caseStart("case ", texts.caseEnd);
    RecentValues access(in.texts);
    const qsizetype rows = in.linesStartingWith("menu_additem(i_Menu, \"");
    for (QStringList *column : {&input.itemNames, &input.itemAccess, &input.itemCommands})
        column->reserve(rows);
    for (qint32 row = 1; in.takeIfNext("menu_additem(i_Menu, \""); ++row) {
        // Neither text after the name or the access holds a line end before its last byte.
        const QByteArrayView afterName = nameEnd(row);
        input.itemNames << in.texts(in.untilBytes(afterName, afterName.size()));
        const QByteArrayView accessBytes = in.untilBytes(texts.accessEnd, texts.accessEnd.size());
        input.itemAccess << (in.good() ? access(accessBytes) : QString());
    }

    input.rowCount = qint32(input.itemNames.size());
    in.expect(nl + "menu_setprop(i_Menu, MPROP_NEXTNAME, \"");
    input.nextName = in.until("\")" + nl + "menu_setprop(i_Menu, MPROP_BACKNAME, \"");
    input.backName = in.until("\")" + nl + "menu_setprop(i_Menu, MPROP_EXITNAME, \"");
    input.exitName = in.until("\")" + nl);
    readMiddle();
    for (qint32 row = 1; row <= input.rowCount; ++row) {
        in.expect(caseStart(row));
        // The usual row first: a command at the player's.
        if (in.takeIfNext("client_cmd(id, \"")) {
            input.itemCommands << in.texts(in.untilBytes(texts.commandEnd, texts.commandOnItsLine));
            continue;
        }
        CommandPlace place = CommandPlace::Player;
        if (in.lookingAt("ShowPlayerMenu(id, ")) {
            // Its command comes with the player list, after the menus' handlers.
            in.skipTo("\")" + nl + '}' + nl);
            input.itemCommands << PlayerCommandNotRead;
            playerRows << PlayerRow{menu, row - 1, playerBase + row};
            continue;
        }
        if (in.lookingAt("ShowSubmenu")) {
            in.expect("ShowSubmenu");
            const qint32 opens = in.until(texts.submenuEnd).toInt() - 1;
            input.itemOpens.resize(row - 1, -1);
            input.itemOpens << opens;
            input.itemCommands << QString();
            continue;
        }
        if (in.lookingAt("amxclient_cmd(id, \"")) {
            in.expect("amxclient_cmd(id, \"");
            place = CommandPlace::AsPlayerOnServer;
            input.itemCommands << commandOfWords(in.until(texts.commandEnd));
        } else {
            place = in.lookingAt("server_cmd(\"") ? CommandPlace::ServerConsole : place;
            in.expect(place == CommandPlace::ServerConsole ? "server_cmd(\"" : "client_cmd(id, \"");
            input.itemCommands << in.until(texts.commandEnd);
        }
        if (place != CommandPlace::Player) {
            input.itemPlaces.resize(row - 1, CommandPlace::Player);
            input.itemPlaces << place;
        }
    }
    in.expect(tail);
}

PluginMenuInput readInput(QByteArrayView bytes, const QByteArray &nl, bool valuesSpanLines)
{
    Reader in(bytes, nl, valuesSpanLines);
    PluginMenuInput input;
    in.expect(in.lines({"#include amxmodx"}));
    in.expect("#define PLUGIN \"");
    input.pluginName = in.until("\"" + nl + "#define VERSION \"");
    input.version = in.until("\"" + nl + "#define AUTHOR \"");
    input.author = in.until("\"" + nl +
                            in.lines({"", "public plugin_init()", "", "{",
                                      "register_plugin(PLUGIN, VERSION, AUTHOR)"}) +
                            "register_clcmd(\"");
    input.openCommand = in.until("\", \"server_menu\" )" + nl +
                                 in.lines({"}", "", "public server_menu(id)", "{", ""}) +
                                 "new i_Menu = menu_create(\"");
    input.menuTitle = in.until("\", \"MMENU\" )" + nl);
    const RowTexts texts(nl);
    const FixedParts &fixed = fixedParts(nl);
    QList<PlayerRow> playerRows;
    readMenuRows(
        in, input, -1, texts, [&] { in.expect(fixed.middle); }, fixed.tail, 0, playerRows);
    qint32 playerBase = input.rowCount;
    for (qint32 number = 1; in.lookingAt("ShowSubmenu" + QByteArray::number(number) + "(id)");
         ++number) {
        PluginMenuInput submenu;
        const QByteArray digits = QByteArray::number(number);
        in.expect("ShowSubmenu" + digits + "(id)" + nl + '{' + nl + nl +
                  "new i_Menu = menu_create(\"");
        submenu.menuTitle = in.until("\", \"MMENU" + digits + "\" )" + nl);
        // The menu its exit key goes back to is read as it stands; writing the input again
        // tells whether it is the submenu's parent.
        const auto readMiddle = [&] {
            in.expect(fixed.submenuMiddle[0] + digits + fixed.submenuMiddle[1]);
            if (!in.lookingAt("server_menu(id)"))
                in.expect("ShowSubmenu");
            in.skipTo("(id)" + nl);
            in.expect(fixed.submenuMiddle[2]);
        };
        readMenuRows(in, submenu, number - 1, texts, readMiddle, fixed.tail, playerBase,
                     playerRows);
        playerBase += submenu.rowCount;
        input.submenus << std::move(submenu);
    }
    if (!input.submenus.isEmpty())
        in.expect(fixed.exitKeyPressed);
    if (!playerRows.isEmpty()) {
        in.skipTo("switch(i_Row)" + nl + '{' + nl);
        for (const PlayerRow &row : std::as_const(playerRows))
            readPlayerCommand(in, row, input);
        in.skipTo("}" + nl + "return PLUGIN_HANDLED" + nl + '}' + nl + "stock bool:PutPlayerIn(");
        in.skipTo(nl + "amxclient_cmd(id, s_Command, s_Out1, s_Out2)" + nl + '}' + nl);
    }
    in.expect(fixed.last);
    // A row that was not read through still needs its three entries.
    const auto fillRows = [](PluginMenuInput &menu) {
        for (QStringList *column : {&menu.itemNames, &menu.itemAccess, &menu.itemCommands})
            while (column->size() < menu.rowCount)
                column->append(QString());
    };
    fillRows(input);
    for (PluginMenuInput &submenu : input.submenus)
        fillRows(submenu);
    return input;
}

// The number, from 1, of the first line where the two files part.
qsizetype firstDifferingLine(QByteArrayView file, QByteArrayView written)
{
    const auto parted = std::mismatch(file.begin(), file.end(), written.begin(), written.end());
    return file.first(parted.first - file.begin()).count('\n') + 1;
}

bool isUtf8(const QByteArray &bytes)
{
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    [[maybe_unused]] const QString text = decode(bytes);
    return !decode.hasError();
}

} // namespace

PluginMenuInput ParsePluginSource(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        throw PluginError(QStringLiteral("Файл пуст: в нём нет плагина."));
    if (bytes.size() > MaxPluginFileSize)
        throw PluginError(
            QStringLiteral("Файл больше 64 МБ: плагин ZOLVYR не бывает таким большим."));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        throw PluginError(QStringLiteral(
            "Файл начинается с метки порядка байтов (BOM): ZOLVYR пишет UTF-8 без неё, этот файл "
            "сохранила другая программа."));

    // Every line of the template ends alike; the first line end tells which.
    const qsizetype firstEnd = bytes.indexOf('\n');
    const QByteArray nl = firstEnd > 0 && bytes[firstEnd - 1] == '\r' ? "\r\n"_ba : "\n"_ba;
    // Values of one line each are what the form's boxes hold; only a file that is not read so
    // is tried again with values that span lines. A refusal names the first line that differs
    // from the first reading, the one a person would make of the file. Bytes that are not UTF-8
    // decode to replacement characters, which never write the file again.
    qsizetype differingLine = 0;
    for (const bool valuesSpanLines : {false, true}) {
        const PluginMenuInput input = readInput(bytes, nl, valuesSpanLines);
        if (PluginOutputMatches(input, bytes, nl))
            return input;
        if (!valuesSpanLines)
            differingLine = firstDifferingLine(bytes, withLineEnds(PluginOutputText(input), nl));
    }
    if (!isUtf8(bytes))
        throw PluginError(
            QStringLiteral("Файл не в кодировке UTF-8: ZOLVYR пишет плагины только в UTF-8."));
    throw PluginError(QStringLiteral("Открыть можно только плагин, написанный по шаблону "
                                     "ZOLVYR: строка %1 отличается от шаблона.")
                          .arg(differingLine));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginSource.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "PlayerCommand.h"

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

// A command run as the player on the server, as amxclient_cmd takes it: its word and each
// argument a string of its own (the opening quote is the caller's).
template <typename Sink> void putWords(Sink &out, QStringView command)
{
    const CommandWords words = SplitCommandWords(command);
    out.put(words.word);
    out.put("\"");
    for (qsizetype i = 0; i < words.argumentCount; ++i) {
        out.put(", \"");
        out.put(words.arguments[i]);
        out.put("\"");
    }
}

template <typename Sink> void writePlayerCases(const PluginMenuInput &in, qint32 base, Sink &out);
template <typename Sink> void writePlayerCommandFor(Sink &out);

// The player list of the items that act on a player, and what picking one runs. Written only
// for a plugin that has such items, after the menus' handlers.
template <typename Sink>
Q_NEVER_INLINE void writePlayerMenu(const PluginMenuInput &plugin, Sink &out)
{
    line(out, "stock ShowPlayerMenu(id, row, const s_Title[])");
    line(out, "{");
    line(out, "new i_Menu = menu_create(s_Title, \"MPLAYERS\" )");
    line(out, "new i_Pickable = menu_makecallback(\"MPLAYERS_ITEM\")");
    line(out, "new i_Players[32], i_Count, s_Name[64], s_Data[24]");
    line(out, "get_players(i_Players, i_Count, \"h\")");
    line(out, "for (new i = 0; i < i_Count; i++)");
    line(out, "{");
    line(out, "get_user_name(i_Players[i], s_Name, charsmax(s_Name))");
    line(out, "formatex(s_Data, charsmax(s_Data), \"%d %d\", row, get_user_userid(i_Players[i]))");
    line(out, "menu_additem(i_Menu, s_Name, s_Data, 0, i_Pickable)");
    line(out, "}");
    line(out, "if (!i_Count)");
    line(out, "menu_additem(i_Menu, \"", NoPlayersText, "\", \"\", 0, i_Pickable)");
    line(out, "menu_setprop(i_Menu, MPROP_NEXTNAME, \"", plugin.nextName, "\")");
    line(out, "menu_setprop(i_Menu, MPROP_BACKNAME, \"", plugin.backName, "\")");
    line(out, "menu_setprop(i_Menu, MPROP_EXITNAME, \"", plugin.exitName, "\")");
    line(out, "menu_display(id, i_Menu, 0)");
    line(out, "}");
    // The player is found again by his user id: one who left, or another in his slot, is none.
    line(out, "stock PickedPlayer(menu, item, &row)");
    line(out, "{");
    line(out, "new s_Data[24], s_Name[2], i_Access, i_Callback, s_Row[12], s_UserId[12]");
    line(out, "menu_item_getinfo(menu, item, i_Access, s_Data, charsmax(s_Data), s_Name, "
              "charsmax(s_Name), i_Callback)");
    line(out, "parse(s_Data, s_Row, charsmax(s_Row), s_UserId, charsmax(s_UserId))");
    line(out, "row = str_to_num(s_Row)");
    line(out, "return s_UserId[0] ? find_player(\"k\", str_to_num(s_UserId)) : 0");
    line(out, "}");
    // An immune player is shown grey, as the platform's own menus do, unless he is the admin.
    line(out, "public MPLAYERS_ITEM(id, menu, item)");
    line(out, "{");
    line(out, "new i_Row, i_Player = PickedPlayer(menu, item, i_Row)");
    line(out, "if (!i_Player || (i_Player != id && get_user_flags(i_Player) & ADMIN_IMMUNITY))");
    line(out, "return ITEM_DISABLED");
    line(out, "return ITEM_ENABLED");
    line(out, "}");
    line(out, "public MPLAYERS(id, menu, item)");
    line(out, "{");
    line(out, "if (item < 0)");
    line(out, "{");
    line(out, "menu_destroy(menu)");
    line(out, "return PLUGIN_HANDLED");
    line(out, "}");
    line(out, "new i_Row, i_Player = PickedPlayer(menu, item, i_Row)");
    line(out, "menu_destroy(menu)");
    line(out, "if (!i_Player)");
    line(out, "{");
    line(out, "client_print(id, print_chat, \"", u"Этого игрока уже нет на сервере", "\")");
    line(out, "return PLUGIN_HANDLED");
    line(out, "}");
    line(out, "if (i_Player != id && get_user_flags(i_Player) & ADMIN_IMMUNITY)");
    line(out, "{");
    line(out, "client_print(id, print_chat, \"", u"У этого игрока иммунитет", "\")");
    line(out, "return PLUGIN_HANDLED");
    line(out, "}");
    line(out, "switch(i_Row)");
    line(out, "{");
    // The rows of the top menu, then those of each submenu, numbered on.
    qint32 base = 0;
    for (qint32 menu = -1; menu < qint32(plugin.submenus.size()); ++menu) {
        const PluginMenuInput &in = menu < 0 ? plugin : plugin.submenus[menu];
        writePlayerCases(in, base, out);
        base += std::max<qint32>(in.rowCount, 0);
    }
    line(out, "}");
    line(out, "return PLUGIN_HANDLED");
    line(out, "}");
    writePlayerCommandFor(out);
}

// What picking a player runs for each row of `in` that acts on a player: its number in the
// player list's handler is `base` + its own.
template <typename Sink> void writePlayerCases(const PluginMenuInput &in, qint32 base, Sink &out)
{
    const qint32 rows = std::max<qint32>(in.rowCount, 0);
    for (qint32 row = 0; row < rows; ++row) {
        const QString &command = in.itemCommands[row];
        const CommandPlace place = in.placeOf(row);
        if (in.opensOf(row) >= 0 || !CommandNamesPlayer(command, place))
            continue;
        line(out, "case ", RowNumber{base + row + 1}, ":");
        line(out, "{");
        switch (place) {
        case CommandPlace::Player:
            line(out, "ClientCommandFor(id, i_Player, \"", command, "\")");
            break;
        case CommandPlace::ServerConsole:
            line(out, "ServerCommandFor(id, i_Player, \"", command, "\")");
            break;
        case CommandPlace::AsPlayerOnServer:
            out.put("AsPlayerCommandFor(id, i_Player, \"");
            putWords(out, command);
            line(out, ")");
            break;
        }
        line(out, "}");
    }
}

// The stocks that put the picked player in and run the command.
template <typename Sink> void writePlayerCommandFor(Sink &out)
{
    // The same as FindPlayerWords and PutPlayerIn in the generator, which the preview and the
    // checks use: the two must put a player in alike.
    line(out, "stock bool:PutPlayerIn(s_Out[], i_Size, const s_Command[], i_Player, "
              "bool:b_Console)");
    line(out, "{");
    line(out, "new s_Name[64], s_AuthId[64], s_UserId[12], i_Out, bool:b_Quoted");
    line(out, "get_user_name(i_Player, s_Name, charsmax(s_Name))");
    line(out, "get_user_authid(i_Player, s_AuthId, charsmax(s_AuthId))");
    line(out, "num_to_str(get_user_userid(i_Player), s_UserId, charsmax(s_UserId))");
    line(out, "for (new i = 0; s_Command[i] && i_Out < i_Size - 1; i++)");
    line(out, "{");
    line(out, "if (s_Command[i] == '^\"')");
    line(out, "b_Quoted = !b_Quoted");
    line(out, "if (s_Command[i] != '%')");
    line(out, "{");
    line(out, "s_Out[i_Out++] = s_Command[i]");
    line(out, "continue");
    line(out, "}");
    line(out, "if (b_Console && s_Command[i + 1] == '%')");
    line(out, "{");
    line(out, "s_Out[i_Out++] = '%'");
    line(out, "i++");
    line(out, "continue");
    line(out, "}");
    line(out, "if (equal(s_Command[i], \"%userid%\", 8))");
    line(out, "{");
    line(out, "i_Out += copy(s_Out[i_Out], i_Size - 1 - i_Out, s_UserId)");
    line(out, "i += 7");
    line(out, "continue");
    line(out, "}");
    line(out, "new i_Length = equal(s_Command[i], \"%name%\", 6) ? 6 : equal(s_Command[i], "
              "\"%authid%\", 8) ? 8 : 0");
    line(out, "if (!i_Length)");
    line(out, "{");
    line(out, "s_Out[i_Out++] = '%'");
    line(out, "continue");
    line(out, "}");
    line(out, "new s_Text[64]");
    line(out, "copy(s_Text, charsmax(s_Text), i_Length == 6 ? s_Name : s_AuthId)");
    line(out, "new bool:b_Quotes = b_Console && !b_Quoted");
    line(out, "for (new j = 0; b_Console && s_Text[j]; j++)");
    line(out, "if (s_Text[j] == '^\"' || (s_Text[j] & 0xFF) < ' ')");
    line(out, "return false");
    line(out, "if (b_Quotes)");
    line(out, "i_Out += copy(s_Out[i_Out], i_Size - 1 - i_Out, \"^\"\")");
    line(out, "i_Out += copy(s_Out[i_Out], i_Size - 1 - i_Out, s_Text)");
    line(out, "if (b_Quotes)");
    line(out, "i_Out += copy(s_Out[i_Out], i_Size - 1 - i_Out, \"^\"\")");
    line(out, "i += i_Length - 1");
    line(out, "}");
    line(out, "s_Out[i_Out] = 0");
    line(out, "return true");
    line(out, "}");
    line(out, "stock NameRefused(id)");
    line(out, "{");
    line(out, "client_print(id, print_chat, \"",
         u"Имя игрока не передать в консоль: в нём кавычка или управляющий символ", "\")");
    line(out, "}");
    line(out, "stock ClientCommandFor(id, i_Player, const s_Command[])");
    line(out, "{");
    line(out, "new s_Out[1024]");
    line(out, "if (PutPlayerIn(s_Out, sizeof(s_Out), s_Command, i_Player, true))");
    line(out, "client_cmd(id, \"%s\", s_Out)");
    line(out, "else");
    line(out, "NameRefused(id)");
    line(out, "}");
    line(out, "stock ServerCommandFor(id, i_Player, const s_Command[])");
    line(out, "{");
    line(out, "new s_Out[1024]");
    line(out, "if (PutPlayerIn(s_Out, sizeof(s_Out), s_Command, i_Player, true))");
    line(out, "server_cmd(\"%s\", s_Out)");
    line(out, "else");
    line(out, "NameRefused(id)");
    line(out, "}");
    line(out, "stock AsPlayerCommandFor(id, i_Player, const s_Word[], const s_Arg1[] = \"\", "
              "const s_Arg2[] = \"\")");
    line(out, "{");
    line(out, "new s_Command[256], s_Out1[256], s_Out2[256]");
    line(out, "PutPlayerIn(s_Command, sizeof(s_Command), s_Word, i_Player, false)");
    line(out, "PutPlayerIn(s_Out1, sizeof(s_Out1), s_Arg1, i_Player, false)");
    line(out, "PutPlayerIn(s_Out2, sizeof(s_Out2), s_Arg2, i_Player, false)");
    line(out, "amxclient_cmd(id, s_Command, s_Out1, s_Out2)");
    line(out, "}");
}

qsizetype playerMenuBytes(const PluginMenuInput &in);

// A menu of the plugin: 0 is the top menu, which the open command shows; submenu k is number
// k + 1, with functions of its own.
struct MenuNumber {
    qint32 value;
};

template <typename Sink> void putMenuNumber(Sink &out, MenuNumber menu)
{
    if (menu.value > 0)
        out.put(RowNumber{menu.value});
}

// The function that builds and shows a menu.
template <typename Sink> void putShowMenu(Sink &out, MenuNumber menu)
{
    if (menu.value == 0) {
        out.put("server_menu");
        return;
    }
    out.put("ShowSubmenu");
    out.put(RowNumber{menu.value});
}

// One menu and its handler. `parent` is the menu its exit key goes back to (a submenu's);
// `playerBase` is the number of player rows before its own in the player list's handler.
// Whether any of its rows acts on a player.
template <typename Sink>
Q_ALWAYS_INLINE bool writeMenu(const PluginMenuInput &in, MenuNumber number, MenuNumber parent,
                               qint32 playerBase, Sink &out)
{
    const qint32 rows = std::max<qint32>(in.rowCount, 0);
    const bool top = number.value == 0;
    if (top)
        out.put("public ");
    putShowMenu(out, number);
    line(out, "(id)");
    line(out, "{");
    line(out);
    out.put("new i_Menu = menu_create(\"");
    out.put(in.menuTitle);
    out.put("\", \"MMENU");
    putMenuNumber(out, number);
    line(out, "\" )");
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
    out.put("public MMENU");
    putMenuNumber(out, number);
    line(out, "(id, menu, item)");
    line(out, "{");
    line(out, "if (item == MENU_EXIT)");
    line(out, "{");
    line(out, "menu_destroy(menu)");
    if (top) {
        line(out);
    } else {
        // The exit key of a submenu goes back; a menu closed any other way (another menu shown
        // over it, the player gone) stays closed.
        line(out, "if (ExitKeyPressed())");
        putShowMenu(out, parent);
        line(out, "(id)");
    }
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
    bool namesPlayers = false;
    const bool anyOpens = !in.itemOpens.isEmpty();
    for (qint32 row = 0; row < rows; ++row) {
        line(out, "case ", RowNumber{row + 1}, ":");
        line(out, "{");
        if (anyOpens && in.opensOf(row) >= 0) {
            putShowMenu(out, MenuNumber{in.opensOf(row) + 1});
            line(out, "(id)");
            line(out, "}");
            continue;
        }
        const QString &command = in.itemCommands[row];
        const auto start = out.mark();
        switch (in.placeOf(row)) {
        case CommandPlace::Player:
            out.put("client_cmd(id, \"");
            out.put(command);
            line(out, "\" )");
            break;
        case CommandPlace::AsPlayerOnServer:
            out.put("amxclient_cmd(id, \"");
            putWords(out, command);
            line(out, " )");
            break;
        case CommandPlace::ServerConsole:
            out.put("server_cmd(\"");
            out.put(command);
            line(out, "\" )");
            break;
        }
        // An item that acts on a player shows the player list instead; its command runs once
        // one is picked (writePlayerMenu). Told after the line is written, which costs the
        // usual row nothing.
        if (out.tookBackPlayerCommand(start, in, row)) {
            namesPlayers = true;
            line(out, "ShowPlayerMenu(id, ", RowNumber{playerBase + row + 1}, ", \"",
                 in.itemNames[row], "\")");
        }
        line(out, "}");
    }
    line(out, "}");
    line(out);
    line(out, "menu_destroy(menu)");
    line(out, "return PLUGIN_HANDLED");
    line(out);
    line(out, "}");
    return namesPlayers;
}

// Whether the command that reached the handler is the player's press of the exit key (key 0 is
// the tenth): a menu closed by another one shown over it gets the same MENU_EXIT.
template <typename Sink> void writeExitKeyPressed(Sink &out)
{
    line(out, "stock bool:ExitKeyPressed()");
    line(out, "{");
    line(out, "new s_Command[12], s_Key[4]");
    line(out, "read_argv(0, s_Command, charsmax(s_Command))");
    line(out, "read_argv(1, s_Key, charsmax(s_Key))");
    line(out, "return equali(s_Command, \"menuselect\") && equal(s_Key, \"10\")");
    line(out, "}");
}

template <typename Sink> void writePluginSource(const PluginMenuInput &in, Sink &out)
{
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
    bool namesPlayers = writeMenu(in, MenuNumber{0}, MenuNumber{0}, 0, out);
    if (!in.submenus.isEmpty()) {
        const QList<qint32> parents = SubmenuParents(in);
        qint32 playerBase = std::max<qint32>(in.rowCount, 0);
        for (qint32 k = 0; k < in.submenus.size(); ++k) {
            const PluginMenuInput &submenu = in.submenus[k];
            namesPlayers |=
                writeMenu(submenu, MenuNumber{k + 1}, MenuNumber{parents[k] + 1}, playerBase, out);
            playerBase += std::max<qint32>(submenu.rowCount, 0);
        }
        writeExitKeyPressed(out);
    }
    if (namesPlayers) {
        out.makeRoom(playerMenuBytes(in));
        writePlayerMenu(in, out);
    }
    // The bracket is left open on purpose: saved plugins have always carried this line as it is.
    line(out, "//Created by ZOLVYR(Quintarel");
    line(out);
}

const QLatin1StringView lineEnd("\r\n");

// Whether row `row` acts on a player, as the sinks that write text decide it.
inline bool rowActsOnPlayer(const PluginMenuInput &in, qint32 row)
{
    return CommandNamesPlayer(in.itemCommands[row], in.placeOf(row));
}

// The same for the sinks that write bytes, a row at a time: a % in the command first, read where
// it was typed (the bytes just written would be read back before their stores land).
Q_ALWAYS_INLINE bool rowActsOnPlayerQuickly(const PluginMenuInput &in, qint32 row)
{
    return CommandMayNamePlayer(in.itemCommands[row]) && rowActsOnPlayer(in, row);
}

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
    void makeRoom(qsizetype) {}

protected:
    QString text;
};

class LineListSink : public Utf16Pieces
{
public:
    void endLine() { lines.append(std::exchange(text, QString())); }
    qsizetype mark() const { return lines.size(); }
    // Whether the row's command, written since `start`, acts on a player; it is then taken back.
    bool tookBackPlayerCommand(qsizetype start, const PluginMenuInput &in, qint32 row)
    {
        if (!rowActsOnPlayer(in, row))
            return false;
        lines.resize(start);
        return true;
    }

    QStringList lines;
};

class TextSink : public Utf16Pieces
{
public:
    void endLine() { text.append(lineEnd); }
    qsizetype mark() const { return text.size(); }
    bool tookBackPlayerCommand(qsizetype start, const PluginMenuInput &in, qint32 row)
    {
        if (!rowActsOnPlayer(in, row))
            return false;
        text.truncate(start);
        return true;
    }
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
    // Not looked at here, which would cost every row: the line that shows a player list, and
    // the list itself, make their own room (Utf8Sink::makeRoom).
    int mark() const { return 0; }
    bool tookBackPlayerCommand(int, const PluginMenuInput &, qint32) const { return false; }
    void makeRoom(qsizetype) {}

    qsizetype bytes = 0;
};

// The most bytes the player list can take.
qsizetype playerMenuBytes(const PluginMenuInput &in)
{
    Utf8BoundSink bound;
    writePlayerMenu(in, bound);
    return bound.bytes;
}

// `text` in UTF-8 at `out`, which has room for three bytes a character; where it ends.
// A plugin is mostly short pieces, where a call into Qt's encoder costs more than the piece, so
// characters of the Basic Multilingual Plane are encoded here; from the first surrogate on, the
// piece goes to the encoder, which pairs surrogates and replaces lone ones.
char *putUtf8(char *out, QStringView text, QStringEncoder &encoder)
{
    const char16_t *unit = text.utf16();
    const char16_t *const end = unit + text.size();
#if defined(__SSE2__)
    // Eight ASCII characters at a time, as commands mostly are, up to the first that is not.
    for (; end - unit >= 8; unit += 8, out += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(unit));
        const __m128i high = _mm_and_si128(units, _mm_set1_epi16(short(0xFF80)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(units, units));
    }
#endif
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
            return encoder.appendToBuffer(out, QStringView(unit, end));
        }
    }
    return out;
}

// Encodes each piece straight into one buffer, so no intermediate UTF-16 text exists.
// Utf8BoundSink sized the buffer for these very pieces beforehand, so no piece checks for room.
class Utf8Sink
{
public:
    explicit Utf8Sink(qsizetype capacity)
        : bytes(capacity, Qt::Uninitialized), cursor(bytes.data()), limit(cursor + bytes.size()),
          needed(capacity)
    {
    }

    template <qsizetype N> void put(const char (&ascii)[N])
    {
        std::memcpy(cursor, ascii, N - 1);
        cursor += N - 1;
    }
    void put(QStringView text) { cursor = putUtf8(cursor, text, encoder); }
    void put(RowNumber number) { cursor = std::to_chars(cursor, limit, number.value).ptr; }
    void endLine() { put("\r\n"); }
    // Where the row's command line starts.
    char *mark() const { return cursor; }
    Q_ALWAYS_INLINE bool tookBackPlayerCommand(char *start, const PluginMenuInput &in, qint32 row)
    {
        if (!rowActsOnPlayerQuickly(in, row))
            return false;
        cursor = start;
        // The line that shows the player list instead: its texts, the number and the call.
        makeRoom(3 * in.itemNames[row].size() + qsizetype(sizeof(Digits::text)) + 32);
        return true;
    }
    // Room for `more` bytes beside all that Utf8BoundSink counted, which it did not.
    void makeRoom(qsizetype more)
    {
        needed += more;
        if (needed <= bytes.size())
            return;
        const qsizetype used = cursor - bytes.data();
        bytes.resize(std::max(needed, bytes.size() + bytes.size() / 2));
        cursor = bytes.data() + used;
        limit = bytes.data() + bytes.size();
    }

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
    // What Utf8BoundSink counted and what was added to it since.
    qsizetype needed;
};

// Writes as Utf8Sink does, but into a few kilobytes that are compared with the file's bytes once
// they are full and used again, so that reading a file back makes no copy of it. Only a text
// and a line's end look for room: they leave room for all the template's own pieces up to the
// next of them.
class Utf8MatchSink
{
public:
    explicit Utf8MatchSink(QByteArrayView file)
        : file(file), buffer(Chunk + Slack, Qt::Uninitialized), start(buffer.data()), cursor(start),
          limit(start + buffer.size())
    {
    }

    template <qsizetype N> Q_ALWAYS_INLINE void put(const char (&ascii)[N])
    {
        static_assert(N < Slack / 4);
        std::memcpy(cursor, ascii, N - 1);
        cursor += N - 1;
    }
    Q_ALWAYS_INLINE void put(QStringView text)
    {
        room(3 * text.size() + Slack);
        cursor = putUtf8(cursor, text, encoder);
    }
    Q_ALWAYS_INLINE void put(RowNumber number)
    {
        cursor = std::to_chars(cursor, limit, number.value).ptr;
    }
    // A command line that may be taken back stays until it is told.
    Q_ALWAYS_INLINE void endLine()
    {
        put("\r\n");
        if (cursor - start >= Chunk && !commandPending)
            compareWritten();
        else
            room(Slack);
    }
    qsizetype mark()
    {
        commandPending = true;
        return cursor - start;
    }
    Q_ALWAYS_INLINE bool tookBackPlayerCommand(qsizetype from, const PluginMenuInput &in,
                                               qint32 row)
    {
        commandPending = false;
        if (!rowActsOnPlayerQuickly(in, row))
            return false;
        cursor = start + from;
        return true;
    }
    void makeRoom(qsizetype) {}

    bool matches()
    {
        compareWritten();
        return same && compared == file.size();
    }

private:
    static constexpr qsizetype Chunk = 8192;
    // More than the template's pieces between two texts or line ends.
    static constexpr qsizetype Slack = 1024;

    Q_ALWAYS_INLINE void room(qsizetype bytes)
    {
        if (limit - cursor < bytes)
            grow(bytes);
    }
    Q_NEVER_INLINE void grow(qsizetype bytes)
    {
        const qsizetype used = cursor - start;
        buffer.resize(std::max(used + bytes, 2 * buffer.size()));
        start = buffer.data();
        cursor = start + used;
        limit = start + buffer.size();
    }
    Q_NEVER_INLINE void compareWritten()
    {
        const QByteArrayView written(start, cursor);
        same = same && file.size() - compared >= written.size() &&
               file.sliced(compared, written.size()) == written;
        compared += written.size();
        cursor = start;
    }

    QByteArrayView file;
    QStringEncoder encoder = utf8Encoder();
    QByteArray buffer;
    char *start;
    char *cursor;
    char *limit;
    qsizetype compared = 0;
    bool commandPending = false;
    bool same = true;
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

QList<qint32> SubmenuParents(const PluginMenuInput &input)
{
    QList<qint32> parents(input.submenus.size(), -2);
    for (qint32 menu = -1; menu < qint32(input.submenus.size()); ++menu) {
        const PluginMenuInput &in = menu < 0 ? input : input.submenus[menu];
        for (const qint32 opens : in.itemOpens)
            if (opens >= 0 && opens < parents.size() && parents[opens] == -2)
                parents[opens] = menu;
    }
    for (qint32 &parent : parents)
        parent = std::max(parent, -1);
    return parents;
}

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

bool PluginOutputMatches(const PluginMenuInput &input, QByteArrayView bytes, QByteArrayView lineEnd)
{
    // A file with LF line ends, rarely met, is written again whole and compared.
    if (lineEnd != "\r\n") {
        QByteArray written = PluginOutputText(input);
        return written.replace("\r\n", lineEnd) == bytes;
    }
    Utf8MatchSink sink(bytes);
    writePluginSource(input, sink);
    return sink.matches();
}

QByteArray PluginOutputText(const PluginMenuInput &input)
{
    Utf8BoundSink bound;
    writePluginSource(input, bound);
    Utf8Sink sink(bound.bytes);
    writePluginSource(input, sink);
    return sink.finish();
}

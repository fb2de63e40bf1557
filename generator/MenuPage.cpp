// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuPage.h"

#include "PawnAccess.h"
#include "PawnLiteral.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace
{

// The rows that are written: below the row count and present in every column.
qint32 writtenRows(const PluginMenuInput &input)
{
    // A negative count becomes 0 and a count beyond the shortest column is cut to it: 10 rows with
    // only 8 commands give 8. Any row below the result can therefore be indexed in all three
    // columns.
    return qint32(std::clamp<qsizetype>(
        input.rowCount, 0,
        std::min({input.itemNames.size(), input.itemAccess.size(), input.itemCommands.size()})));
}

bool rowExists(const PluginMenuInput &input, qint32 row)
{
    return row >= 0 && row < writtenRows(input);
}

} // namespace

qsizetype DecimalDigits(qint64 number)
{
    // Starts at 1 because 0 is written with one digit; 120 is divided twice and gives 3. Meant for
    // numbers from 0 up: a negative one gives 1.
    qsizetype count = 1;
    for (; number >= 10; number /= 10)
        ++count;
    return count;
}

qint32 MenuItemCount(const PluginMenuInput &input)
{
    return writtenRows(input);
}

qint32 MenuPageCount(const PluginMenuInput &input)
{
    // Rounds up: 14 rows give 20 / 7 = 2 pages, 15 give 21 / 7 = 3, and no rows give 6 / 7 = 0.
    return (writtenRows(input) + MenuItemsPerPage - 1) / MenuItemsPerPage;
}

std::optional<qint32> MenuItemAccess(const PluginMenuInput &input, qint32 row)
{
    if (!rowExists(input, row))
        return std::nullopt;
    // A name ending in ^ changes how the compiler treats comments in the access text after it, so
    // the two cannot be evaluated apart.
    const bool nameEndsInCaret = input.itemNames[row].endsWith(u'^');
    const PawnAccess access = EvaluatePawnAccess(input.itemAccess[row], nameEndsInCaret);
    return access.refused ? std::nullopt : access.value;
}

bool MenuItemPickable(const PluginMenuInput &input, qint32 row, qint32 playerFlags)
{
    if (!rowExists(input, row))
        return false;
    const qint32 access = MenuItemAccess(input, row).value_or(0);
    // One shared flag is enough: access 6 and player flags 4 have bit 2 in common, so the row can
    // be picked.
    return access == 0 || (access & playerFlags) != 0;
}

QString MenuItemCommand(const PluginMenuInput &input, qint32 row)
{
    if (!rowExists(input, row))
        return QString();
    return QString::fromUtf8(PawnLiteralValue(input.itemCommands[row]));
}

namespace
{

// The page's bytes, written through a cursor into one buffer that has room for a whole page of
// ordinary texts; only a long text makes it grow. Each piece is cut afterwards to what the
// server's buffer holds.
class PageWriter
{
public:
    // The buffer is not initialized, so only the bytes before the cursor are text.
    PageWriter() : bytes(4 * MenuDisplayBytes, Qt::Uninitialized), cursor(bytes.data()) {}

    // N counts the literal's closing zero, which is left out: "\\y" has N = 3 and writes 2 bytes.
    template <qsizetype N> void put(const char (&ascii)[N])
    {
        room(N - 1);
        std::memcpy(cursor, ascii, N - 1);
        cursor += N - 1;
    }
    void put(char c, qsizetype count = 1)
    {
        room(count);
        std::memset(cursor, c, size_t(count));
        cursor += count;
    }
    void put(const QByteArray &text)
    {
        room(text.size());
        std::memcpy(cursor, text.constData(), size_t(text.size()));
        cursor += text.size();
    }
    void number(qint32 value)
    {
        // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
        // room.
        room(12);
        cursor = std::to_chars(cursor, cursor + 12, value).ptr;
    }
    // A text as the compiled plugin holds it.
    void literal(QStringView text)
    {
        // A negative length means the text is not plain and needs its escapes resolved. Otherwise
        // the room must be made before the write, which is given no end of the buffer.
        if (const qsizetype plain = PlainLiteralBytes(text); plain >= 0) {
            room(plain);
            cursor = WritePlainUtf8(cursor, text);
        } else {
            put(PawnLiteralValue(text));
        }
    }

    void startPiece() { pieceStart = size(); }
    // Moves the cursor back to at most 254 bytes after startPiece; whatever lay beyond, the line
    // break included, is overwritten by the next piece.
    void endPiece() { cursor = bytes.data() + std::min(size(), pieceStart + MenuPieceBytes); }

    QByteArray finish()
    {
        // Drops the unused tail of the buffer as well as anything past the limit. The bytes are
        // then moved out, so this must be the last call on the writer.
        bytes.truncate(std::min(size(), MenuSentBytes));
        return std::move(bytes);
    }

private:
    qsizetype size() const { return cursor - bytes.constData(); }
    void room(qsizetype more)
    {
        if (size() + more <= bytes.size())
            return;
        // Resizing may move the bytes, so the cursor is saved as an offset and rebuilt; the old
        // pointer would dangle.
        const qsizetype used = size();
        bytes.resize(std::max(2 * bytes.size(), used + more));
        cursor = bytes.data() + used;
    }

    QByteArray bytes;
    char *cursor;
    qsizetype pieceStart = 0;
};

} // namespace

namespace
{

enum class Label { Back, Next, Exit };

// A page as the server lays it out: `writeTitle(text)` and `writeName(text, item)` put in the
// title and an item's name, `label(text, which)` a key's label; `pickable(item)` says which items
// are white. Items [first, last) are on the page.
template <typename Title, typename Name, typename Pickable, typename LabelText>
QByteArray layOutPage(qint32 page, qint32 pages, qint32 first, qint32 last, Title writeTitle,
                      Name writeName, Pickable pickable, LabelText label)
{
    PageWriter text;
    text.startPiece();
    text.put("\\y");
    writeTitle(text);
    if (pages > 1) {
        text.put(' ');
        text.number(page + 1);
        text.put('/');
        text.number(pages);
    }
    text.put("\n\\w\n");
    text.endPiece();

    for (qint32 item = first; item < last; ++item) {
        const bool white = pickable(item);
        text.startPiece();
        if (white)
            text.put("\\r");
        else
            text.put("\\d");
        text.number(item - first + 1);
        if (white)
            text.put(".\\w ");
        else
            text.put(". ");
        writeName(text, item);
        if (white)
            text.put("\n");
        else
            text.put("\n\\w");
        text.endPiece();
    }
    // Short pages are padded to seven lines, and one more line always follows.
    text.put('\n', MenuItemsPerPage - (last - first) + 1);

    // Each line is a piece of its own: the server formats a title, an item or a navigation line
    // into a buffer of 255 bytes, so a longer one is cut and loses its line break.
    const auto navigation = [&](char key, Label which, bool enabled) {
        text.startPiece();
        if (enabled)
            text.put("\\r");
        else
            text.put("\\d");
        text.put(key);
        if (enabled)
            text.put(". \\w");
        else
            text.put(". ");
        label(text, which);
        if (enabled)
            text.put("\n");
        else
            text.put("\n\\w");
        text.endPiece();
    };
    if (pages > 1) {
        navigation('8', Label::Back, page > 0);
        navigation('9', Label::Next, page < pages - 1);
    }
    navigation('0', Label::Exit, true);
    return text.finish();
}

// The labels the form gives the keys, as the plugin holds them.
void writeLabel(PageWriter &text, const PluginMenuInput &input, Label which)
{
    text.literal(which == Label::Back   ? input.backName
                 : which == Label::Next ? input.nextName
                                        : input.exitName);
}

// The keys of a page of `items` whose pickable ones `pickable` says.
template <typename Pickable>
qint32 pageKeys(qint32 page, qint32 pages, qint32 first, qint32 last, Pickable pickable)
{
    qint32 keys = 1 << 9; // 0: exit
    for (qint32 item = first; item < last; ++item)
        if (pickable(item))
            keys |= 1 << (item - first);
    if (page > 0)
        keys |= 1 << 7;
    if (page < pages - 1)
        keys |= 1 << 8;
    return keys;
}

} // namespace

QByteArray MenuPageText(const PluginMenuInput &input, qint32 page, qint32 playerFlags)
{
    const qint32 pages = MenuPageCount(input);
    if (page < 0 || page >= pages)
        return QByteArray();
    const qint32 first = page * MenuItemsPerPage;
    const qint32 last = std::min(first + MenuItemsPerPage, writtenRows(input));
    return layOutPage(
        page, pages, first, last, [&](PageWriter &text) { text.literal(input.menuTitle); },
        [&](PageWriter &text, qint32 row) { text.literal(input.itemNames[row]); },
        [&](qint32 row) { return MenuItemPickable(input, row, playerFlags); },
        [&](PageWriter &text, Label which) { writeLabel(text, input, which); });
}

qint32 PlayerPageCount(const QList<ServerPlayer> &players)
{
    // No one on the server: one grey line says so.
    return std::max<qint32>(1, (qint32(players.size()) + MenuItemsPerPage - 1) / MenuItemsPerPage);
}

bool PlayerPickable(const QList<ServerPlayer> &players, qint32 viewer, qint32 player)
{
    if (player < 0 || player >= players.size())
        return false;
    return player == viewer || (players[player].flags & ImmunityFlag) == 0;
}

QByteArray PlayerPageText(const PluginMenuInput &input, qint32 row,
                          const QList<ServerPlayer> &players, qint32 viewer, qint32 page)
{
    const qint32 pages = PlayerPageCount(players);
    if (row < 0 || row >= writtenRows(input) || page < 0 || page >= pages)
        return QByteArray();
    const qint32 first = page * MenuItemsPerPage;
    const qint32 last =
        players.isEmpty() ? 1 : std::min(first + MenuItemsPerPage, qint32(players.size()));
    return layOutPage(
        page, pages, first, last, [&](PageWriter &text) { text.literal(input.itemNames[row]); },
        [&](PageWriter &text, qint32 player) {
            if (players.isEmpty())
                text.put(NoPlayersText.toUtf8());
            else
                text.put(players[player].name);
        },
        [&](qint32 player) { return PlayerPickable(players, viewer, player); },
        [&](PageWriter &text, Label which) { writeLabel(text, input, which); });
}

qint32 PlayerPageKeys(const QList<ServerPlayer> &players, qint32 viewer, qint32 page)
{
    const qint32 pages = PlayerPageCount(players);
    if (page < 0 || page >= pages)
        return 0;
    const qint32 first = page * MenuItemsPerPage;
    const qint32 last = std::min(first + MenuItemsPerPage, qint32(players.size()));
    return pageKeys(page, pages, first, last,
                    [&](qint32 player) { return PlayerPickable(players, viewer, player); });
}

// `nameBytes` starts at the page's own first item, not the menu's, and must hold `items` lengths;
// `items` is at most seven, or the padding would turn negative.
qsizetype MenuPageLength(qsizetype titleBytes, const MenuLabelBytes &labels, qint32 page,
                         qint32 pages, const qsizetype *nameBytes, qint32 items)
{
    // Each piece is capped before it is added, as endPiece does. Around the title stand 2 bytes of
    // \y and 4 of line breaks and \w, 6 in all; a page number adds a blank and a slash, hence 8.
    const auto piece = [](qsizetype bytes) { return std::min(bytes, MenuPieceBytes); };
    // The colour codes, number, dot, blank and line breaks around each text.
    qsizetype length = pages > 1
                           ? piece(titleBytes + 8 + DecimalDigits(page + 1) + DecimalDigits(pages))
                           : piece(titleBytes + 6);
    // An item has 8 bytes around its name whether or not it can be picked: 2 + 1 + 4 + 1 in
    // colour, 2 + 1 + 2 + 3 in grey. That is why no player flags are needed here.
    for (qint32 item = 0; item < items; ++item)
        length += piece(nameBytes[item] + 8);
    // Three items are followed by 5 line breaks, seven by 1.
    length += MenuItemsPerPage - items + 1;
    if (pages > 1)
        length += piece(labels.back + 8) + piece(labels.next + 8);
    length += piece(labels.exit + 8);
    return std::min(length, MenuSentBytes);
}

qint32 MenuPageKeys(const PluginMenuInput &input, qint32 page, qint32 playerFlags)
{
    const qint32 pages = MenuPageCount(input);
    if (page < 0 || page >= pages)
        return 0;
    const qint32 first = page * MenuItemsPerPage;
    const qint32 last = std::min(first + MenuItemsPerPage, writtenRows(input));
    return pageKeys(page, pages, first, last,
                    [&](qint32 row) { return MenuItemPickable(input, row, playerFlags); });
}

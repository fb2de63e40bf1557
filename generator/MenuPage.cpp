// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuPage.h"

#include "PawnAccess.h"
#include "PawnLiteral.h"

#include <algorithm>

namespace
{

// The rows that are written: below the row count and present in every column.
qint32 writtenRows(const PluginMenuInput &input)
{
    return qint32(std::clamp<qsizetype>(
        input.rowCount, 0,
        std::min({input.itemNames.size(), input.itemAccess.size(), input.itemCommands.size()})));
}

bool rowExists(const PluginMenuInput &input, qint32 row)
{
    return row >= 0 && row < writtenRows(input);
}

// The plugin's navigation labels, fixed by the template.
const QByteArray &backLabel()
{
    static const QByteArray label = QStringLiteral("Назад").toUtf8();
    return label;
}
const QByteArray &nextLabel()
{
    static const QByteArray label = QStringLiteral("Вперед").toUtf8();
    return label;
}
const QByteArray &exitLabel()
{
    static const QByteArray label = QStringLiteral("Выход").toUtf8();
    return label;
}

// The server formats every piece into a buffer of 255 bytes: a longer one is cut and loses its
// line break, so the next piece runs on in the same line.
void appendPiece(QByteArray &text, const QByteArray &piece)
{
    text.append(piece.constData(), std::min(piece.size(), MenuPieceBytes));
}

QByteArray digits(qint32 number)
{
    return QByteArray::number(number);
}

qsizetype decimalDigits(qint32 number)
{
    qsizetype count = 1;
    for (; number >= 10; number /= 10)
        ++count;
    return count;
}

} // namespace

qint32 MenuItemCount(const PluginMenuInput &input)
{
    return writtenRows(input);
}

qint32 MenuPageCount(const PluginMenuInput &input)
{
    return (writtenRows(input) + MenuItemsPerPage - 1) / MenuItemsPerPage;
}

std::optional<qint32> MenuItemAccess(const PluginMenuInput &input, qint32 row)
{
    if (!rowExists(input, row))
        return std::nullopt;
    const bool nameEndsInCaret = input.itemNames[row].endsWith(u'^');
    const PawnAccess access = EvaluatePawnAccess(input.itemAccess[row], nameEndsInCaret);
    return access.refused ? std::nullopt : access.value;
}

bool MenuItemPickable(const PluginMenuInput &input, qint32 row, qint32 playerFlags)
{
    if (!rowExists(input, row))
        return false;
    const qint32 access = MenuItemAccess(input, row).value_or(0);
    return access == 0 || (access & playerFlags) != 0;
}

QString MenuItemCommand(const PluginMenuInput &input, qint32 row)
{
    if (!rowExists(input, row))
        return QString();
    return QString::fromUtf8(PawnLiteralValue(input.itemCommands[row]));
}

QByteArray MenuPageText(const PluginMenuInput &input, qint32 page, qint32 playerFlags)
{
    const qint32 pages = MenuPageCount(input);
    if (page < 0 || page >= pages)
        return QByteArray();

    QByteArray text;
    const QByteArray title = PawnLiteralValue(input.menuTitle);
    if (pages > 1)
        appendPiece(text, "\\y" + title + ' ' + digits(page + 1) + '/' + digits(pages) + "\n\\w\n");
    else
        appendPiece(text, "\\y" + title + "\n\\w\n");

    const qint32 first = page * MenuItemsPerPage;
    const qint32 last = std::min(first + MenuItemsPerPage, writtenRows(input));
    for (qint32 row = first; row < last; ++row) {
        const QByteArray number = digits(row - first + 1);
        const QByteArray name = PawnLiteralValue(input.itemNames[row]);
        if (MenuItemPickable(input, row, playerFlags))
            appendPiece(text, "\\r" + number + ".\\w " + name + '\n');
        else
            appendPiece(text, "\\d" + number + ". " + name + "\n\\w");
    }
    // Short pages are padded to seven lines, and one more line always follows.
    text.append(MenuItemsPerPage - (last - first) + 1, '\n');

    if (pages > 1) {
        if (page > 0)
            appendPiece(text, "\\r8. \\w" + backLabel() + '\n');
        else
            appendPiece(text, "\\d8. " + backLabel() + "\n\\w");
        if (page < pages - 1)
            appendPiece(text, "\\r9. \\w" + nextLabel() + '\n');
        else
            appendPiece(text, "\\d9. " + nextLabel() + "\n\\w");
    }
    appendPiece(text, "\\r0. \\w" + exitLabel() + '\n');
    text.truncate(MenuSentBytes);
    return text;
}

qsizetype MenuPageLength(qsizetype titleBytes, qint32 page, qint32 pages,
                         const qsizetype *nameBytes, qint32 items)
{
    const auto piece = [](qsizetype bytes) { return std::min(bytes, MenuPieceBytes); };
    // The colour codes, number, dot, blank and line breaks around each text.
    qsizetype length = pages > 1
                           ? piece(titleBytes + 8 + decimalDigits(page + 1) + decimalDigits(pages))
                           : piece(titleBytes + 6);
    for (qint32 item = 0; item < items; ++item)
        length += piece(nameBytes[item] + 8);
    length += MenuItemsPerPage - items + 1;
    if (pages > 1)
        length += piece(backLabel().size() + 8) + piece(nextLabel().size() + 8);
    length += piece(exitLabel().size() + 8);
    return std::min(length, MenuSentBytes);
}

qint32 MenuPageKeys(const PluginMenuInput &input, qint32 page, qint32 playerFlags)
{
    const qint32 pages = MenuPageCount(input);
    if (page < 0 || page >= pages)
        return 0;
    qint32 keys = 1 << 9; // 0: exit
    const qint32 first = page * MenuItemsPerPage;
    const qint32 last = std::min(first + MenuItemsPerPage, writtenRows(input));
    for (qint32 row = first; row < last; ++row)
        if (MenuItemPickable(input, row, playerFlags))
            keys |= 1 << (row - first);
    if (page > 0)
        keys |= 1 << 7;
    if (page < pages - 1)
        keys |= 1 << 8;
    return keys;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds the checks and the menu pages any texts, and access texts made of the pieces expressions
// are made of (also after a quote of a text's own), and checks what must hold for every input:
// every problem in a row that is written, a refused access both reported and counted as open to
// all, nothing both refused and unsure, each page within what the server sends and as long as
// counted without building it, and its keys those of its lines.
#include "MenuPage.h"
#include "PawnAccess.h"
#include "PawnLiteral.h"
#include "PluginCheck.h"

#include "FuzzText.h"

namespace
{

// An access text of expression pieces, so that the reader gets past its first character.
QString accessText(FuzzedDataProvider &data)
{
    // Whole tokens stand beside fragments left open, such as "read_flags(", "clamp(" and "1?", so
    // that joined pieces give calls and conditions that never close as well as ones that do.
    // Pieces are picked by index modulo the table's size, so adding or removing one changes what
    // stored corpus inputs turn into.
    static const char16_t *const pieces[] = {u"ADMIN_KICK",
                                             u"ADMIN_BAN",
                                             u"admin_kick",
                                             u"id",
                                             u"true",
                                             u"ATTN_NORM",
                                             u"Права",
                                             u"0",
                                             u"1",
                                             u"-",
                                             u"0x1F",
                                             u"0b1",
                                             u"1_0",
                                             u"1.5",
                                             u"|",
                                             u"&",
                                             u"^",
                                             u"<<",
                                             u">>>",
                                             u"==",
                                             u"<=",
                                             u"!",
                                             u"~",
                                             u"+",
                                             u"*",
                                             u"/",
                                             u"%",
                                             u"?",
                                             u":",
                                             u"Float:",
                                             u"_:",
                                             u"(",
                                             u")",
                                             u",",
                                             u" ",
                                             u"\t",
                                             u"\n",
                                             u"\r",
                                             u"//",
                                             u"/*",
                                             u"*/",
                                             u"'a'",
                                             u"i_Menu",
                                             u"_",
                                             u"sizeof",
                                             u"tagof",
                                             u"defined",
                                             u"charsmax",
                                             u"bool:",
                                             u"get_user_flags",
                                             u"clamp",
                                             u"read_flags",
                                             u"\"cd\"",
                                             u"NULL_STRING",
                                             u"[",
                                             u".",
                                             u"'^65'",
                                             u"'",
                                             u"\"",
                                             u"\"c\"",
                                             u"read_flags(\"cd\")",
                                             u"read_flags(",
                                             u"=",
                                             u"++",
                                             u";",
                                             u"#",
                                             u"\\",
                                             u"€",
                                             u"id=",
                                             u"id+=",
                                             u"1?1:",
                                             u"1?",
                                             u"clamp(1,2,3)",
                                             u"clamp(",
                                             u"max(id,",
                                             u"floatclamp(1.0,",
                                             u"equal(\"a\",\"b\",2)",
                                             u"\u00a0",
                                             u"\u3000"};
    // The upper bound is inclusive, hence the minus one. Once the data is used up the index reads
    // as 0, so the piece is then "ADMIN_KICK".
    const auto piece = [&] {
        return QStringView(pieces[data.ConsumeIntegralInRange<size_t>(0, std::size(pieces) - 1)]);
    };
    QString text;
    const int count = data.ConsumeIntegralInRange(0, 12);
    // The count is drawn once, before the loop, so the loop ends after at most 12 rounds even when
    // the data runs out halfway. The remaining rounds then read 0 twice, which is not 255, and add
    // "ADMIN_KICK" once each.
    for (int i = 0; i < count; ++i) {
        // Now and then one piece many times over: chains deeper than the reader follows (1,000
        // levels). Rarely: an input that takes this path keeps taking it under mutation.
        if (data.ConsumeIntegralInRange(0, 255) == 255)
            text += piece().toString().repeated(data.ConsumeIntegralInRange(100, 1200));
        else
            text += piece();
    }
    return text;
}

// A text with a quote of its own, after which the compiler reads code: what follows it made of
// the same pieces.
QString anyTextOrCode(FuzzedDataProvider &data)
{
    // The values 1 to 3 give plain text, and 0 gives the quoted form. Used-up data reads as 0, so
    // an empty fuzzer input makes each such text a lone quote: no units before it and no pieces
    // after it.
    if (data.ConsumeIntegralInRange(0, 3) > 0)
        return anyText(data);
    return anyText(data) + u'"' + accessText(data);
}

} // namespace

// libFuzzer calls this over and over in one process. One form is built from the bytes, then the
// checks, the row functions and the page functions are held against each other. A broken rule
// aborts inside require, which libFuzzer records as a crash along with the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    // The order of the Consume calls below is in effect the format of the corpus: moving, adding
    // or dropping one makes the stored inputs decode to other forms.
    FuzzedDataProvider data(bytes, size);
    PluginMenuInput input;
    input.pluginName = anyTextOrCode(data);
    input.version = anyTextOrCode(data);
    input.author = anyTextOrCode(data);
    input.menuTitle = anyTextOrCode(data);
    input.openCommand = anyTextOrCode(data);
    // Up to 24 rows fill four pages, the last one only partly. The four columns grow together, so
    // one row index is valid in each of them.
    const int columnLength = data.ConsumeIntegralInRange(0, 24);
    for (int row = 0; row < columnLength; ++row) {
        input.itemNames << anyTextOrCode(data);
        input.itemAccess << (data.ConsumeBool() ? accessText(data) : anyText(data));
        input.itemCommands << anyTextOrCode(data);
        input.itemPlaces << CommandPlace(data.ConsumeIntegralInRange(0, 2));
    }
    // When this draws false, the three labels stay as PluginMenuInput sets them, so those defaults
    // are run through the checks too.
    if (data.ConsumeBool()) {
        input.nextName = anyTextOrCode(data);
        input.backName = anyText(data);
        input.exitName = anyText(data);
    }
    // The count may lie up to two outside the columns on either side. With five entries, -2 must
    // give 0 rows and 7 must give 5. From here on the loops are bounded by the clamped rows, never
    // by rowCount.
    input.rowCount = data.ConsumeIntegralInRange<qint32>(-2, columnLength + 2);
    const qint32 playerFlags = data.ConsumeIntegral<qint32>();

    const qint32 rows = MenuItemCount(input);
    require(rows == std::clamp(input.rowCount, 0, columnLength), "rows that are written");
    const QList<PluginProblem> problems = CheckPluginInput(input);
    for (const PluginProblem &problem : problems) {
        // A row of -1 is accepted beside the written ones. Entries the columns hold past the row
        // count must not be reported: with rows at 0, only -1 passes.
        require(problem.row >= -1 && problem.row < rows, "problem in a written row");
        require(!(problem.refused && problem.unsure), "problem both refused and unsure");
        require(!problem.message.isEmpty(), "problem with a message");
    }
    for (qint32 row = 0; row < rows; ++row) {
        // The name stands before the access in the generated menu_additem line, and ^ is Pawn's
        // escape character. At the end of a name it can escape the closing quote, which changes
        // how the access after it is read, so the evaluation is told of it.
        const PawnAccess access =
            EvaluatePawnAccess(input.itemAccess[row], input.itemNames[row].endsWith(u'^'));
        require(!(access.refused && access.unsure), "access both refused and unsure");
        // Both flags must match, so a problem listed with another severity than the evaluation
        // gave does not count as reported.
        const bool reported = std::any_of(problems.begin(), problems.end(), [&](auto &problem) {
            return problem.field == PluginField::ItemAccess && problem.row == row &&
                   problem.refused == access.refused && problem.unsure == access.unsure;
        });
        // The equality works in both directions: a refusal or a message needs its problem, and an
        // access with neither must not have one with the same flags.
        require(reported == (access.refused || !access.message.isEmpty()), "access reported");
        if (access.unsure)
            require(!access.value && !access.message.isEmpty(), "unsure access says why");
        // Pickability is asked with flags 0, the hardest case: a player with many flags might be
        // let in by a real access as well.
        if (access.refused)
            require(!MenuItemAccess(input, row) && MenuItemPickable(input, row, 0),
                    "refused access open to all");
    }

    const qint32 pages = MenuPageCount(input);
    // Adding 6 before dividing rounds up: 0 rows give no page, 7 give one, 8 give two and 24 give
    // four.
    require(pages == (rows + 6) / 7, "seven rows to a page");
    // MenuPageLength works from lengths alone, so they are taken from the values PawnLiteralValue
    // returns, not from the texts as typed.
    const qsizetype titleBytes = PawnLiteralValue(input.menuTitle).size();
    const MenuLabelBytes labels{PawnLiteralValue(input.nextName).size(),
                                PawnLiteralValue(input.backName).size(),
                                PawnLiteralValue(input.exitName).size()};
    for (qint32 page = 0; page < pages; ++page) {
        const QByteArray text = MenuPageText(input, page, playerFlags);
        require(text.size() <= MenuSentBytes, "what the server sends");
        QList<qsizetype> names;
        // The last page may hold fewer than seven: with 9 rows, page 1 collects rows 7 and 8.
        for (qint32 row = page * 7; row < std::min(page * 7 + 7, rows); ++row)
            names << PawnLiteralValue(input.itemNames[row]).size();
        // The text is built with playerFlags but the length is counted without them, so a page
        // must be equally long whichever items the player may pick.
        require(MenuPageLength(titleBytes, labels, page, pages, names.constData(),
                               qint32(names.size())) == text.size(),
                "page length counted");
        // Bit n stands for key n + 1, and bit 9 for key 0. On page 1, item 2 is row 9 and its key
        // 3 is bit 2, which must be set exactly when that row is pickable with the same flags.
        const qint32 keys = MenuPageKeys(input, page, playerFlags);
        require(keys & (1 << 9), "0 always exits");
        for (qint32 item = 0; item < qint32(names.size()); ++item)
            require(bool(keys & (1 << item)) ==
                        MenuItemPickable(input, page * 7 + item, playerFlags),
                    "item keys");
    }
    // Pages count from 0, so this index is the first past the end. For a form without rows it is
    // page 0, which must be empty too.
    require(MenuPageText(input, pages, playerFlags).isEmpty(), "no page past the last");
    return 0;
}

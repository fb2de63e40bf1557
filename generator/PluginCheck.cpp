// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginCheck.h"

#include "ClientCommands.h"
#include "MenuPage.h"
#include "PawnAccess.h"
#include "PawnLiteral.h"
#include "PlayerCommand.h"
#include "TextAsCode.h"

#include <QVarLengthArray>

#include <algorithm>
#include <optional>
#include <tuple>

namespace
{

// The template's text around each value on its line, counted in bytes.
template <qsizetype N> constexpr qsizetype length(const char (&)[N])
{
    // N counts the array's closing NUL too, so length("\"\"") is 3 - 1 = 2. Only the template's
    // own characters are counted, and the constants below are worked out at compile time.
    return N - 1;
}

constexpr qsizetype pluginDefineLine = length("#define PLUGIN \"\"");
constexpr qsizetype versionDefineLine = length("#define VERSION \"\"");
constexpr qsizetype authorDefineLine = length("#define AUTHOR \"\"");
// register_plugin(PLUGIN, VERSION, AUTHOR) as written, and the names replaced by their strings.
constexpr qsizetype registerPluginCall = length("register_plugin(PLUGIN, VERSION, AUTHOR)");
constexpr qsizetype registerPluginLine = length("register_plugin(\"\", \"\", \"\")");
constexpr qsizetype openCommandLine = length("register_clcmd(\"\", \"server_menu\" )");
constexpr qsizetype menuTitleLine = length("new i_Menu = menu_create(\"\", \"MMENU\" )");
constexpr qsizetype itemLine = length("menu_additem(i_Menu, \"\", \"\", )");
constexpr qsizetype itemCommandLine = length("client_cmd(id, \"\" )");
constexpr qsizetype serverCommandLine = length("server_cmd(\"\" )");
constexpr qsizetype asPlayerCommandLine = length("amxclient_cmd(id, \"\" )");
constexpr qsizetype asPlayerArgument = length(", \"\"");
// An item that acts on a player has its command in the player list's handler instead.
constexpr qsizetype playerCommandLine = length("ClientCommandFor(id, i_Player, \"\")");
constexpr qsizetype playerServerCommandLine = length("ServerCommandFor(id, i_Player, \"\")");
constexpr qsizetype playerAsPlayerCommandLine = length("AsPlayerCommandFor(id, i_Player, \"\")");
// The longest of the three label lines.
constexpr qsizetype labelLine = length("menu_setprop(i_Menu, MPROP_NEXTNAME, \"\")");

// The longest name and title the server formats into a menu line whole.
constexpr qsizetype maxItemNameBytes = MenuPieceBytes - 8;

// The fields whose text is drawn in the menu. Only these are warned about control characters; the
// same character in a command or in the author's name passes without that warning.
bool isMenuText(PluginField field)
{
    return field == PluginField::MenuTitle || field == PluginField::ItemName ||
           field == PluginField::NextName || field == PluginField::BackName ||
           field == PluginField::ExitName;
}

const QString rawQuoteRefusal =
    QStringLiteral("кавычка \" закончит строку плагина; кавычку в тексте пишут как ^\"");

QString literalRefusal(const PawnLiteral &literal)
{
    switch (literal.fault) {
    case PawnLiteral::RawQuote:
        return rawQuoteRefusal;
    case PawnLiteral::TrailingCaret:
        return QStringLiteral("^ в конце экранирует закрывающую кавычку, и строка не закончится; "
                              "знак ^ пишут как ^^");
    case PawnLiteral::BadEscape:
        return QStringLiteral("«%1» компилятор не примет: после ^ бывают только ^ \" ' % n t r a "
                              "b e f v x и цифры; цвет в меню задают \\y \\r \\w \\d, а знак ^ "
                              "пишут как ^^")
            .arg(literal.faultText);
    case PawnLiteral::LineBreak:
        return QStringLiteral("перевод строки внутри текста компилятор не примет; новую строку в "
                              "меню даёт ^n");
    case PawnLiteral::NulCharacter:
        return QStringLiteral("символ с кодом 0 обрывает строку плагина; уберите его");
    case PawnLiteral::NoFault:
        break;
    }
    return QString();
}

// What the field's text is for, as a warning says what it will be instead.
QString shownAs(PluginField field)
{
    switch (field) {
    case PluginField::PluginName:
        return QStringLiteral("название плагина будет");
    case PluginField::Version:
        return QStringLiteral("версия будет");
    case PluginField::Author:
        return QStringLiteral("автор будет");
    case PluginField::OpenCommand:
        return QStringLiteral("меню будет открывать команда");
    case PluginField::ItemCommand:
        return QStringLiteral("команда будет");
    default:
        return QStringLiteral("в меню будет");
    }
}

QString quoted(QStringView text)
{
    return QStringLiteral("«%1»").arg(text.left(60));
}

qint32 countCommentEnds(const PluginMenuInput &menu)
{
    const auto count = [](const QStringList &texts) {
        qint32 ends = 0;
        for (const QString &text : texts)
            ends += qint32(text.count(u"*/"));
        return ends;
    };
    qint32 ends = count({menu.pluginName, menu.version, menu.author, menu.menuTitle,
                         menu.openCommand, menu.nextName, menu.backName, menu.exitName}) +
                  count(menu.itemNames) + count(menu.itemAccess) + count(menu.itemCommands);
    for (const PluginMenuInput &submenu : menu.submenus)
        ends += countCommentEnds(submenu);
    return ends;
}

// `bytes` is the length of the whole source line, template part included, not of the user's text
// alone.
QString lineTooLong(qsizetype bytes)
{
    return QStringLiteral("строка плагина выйдет длиной %1 байт, а компилятор читает не больше "
                          "%2; сократите текст")
        .arg(bytes)
        .arg(MaxSourceLineBytes);
}

// The longest of the lines that an access text spreads over, or a length under the limit when
// no line can reach it: a line break in the access is a blank to the compiler but ends the source
// line. Each line is measured as the compiler reads it: with what comes before it in the line,
// and a line break of one byte (LF) counted as if it were the two of CR LF, since the compiler
// reads the line with its break. A backslash at the end of a line, blanks aside, joins the next
// one to it, whose leading blanks the compiler drops once read.
qsizetype longestItemLine(qsizetype around, QStringView access)
{
    // A character takes three bytes at most, and a line break only shortens the lines: most
    // lines are far below the limit without being counted.
    if (around + 3 * access.size() <= MaxSourceLineBytes)
        return around;
    if (const qsizetype plain = PlainLiteralBytes(access); plain >= 0)
        return around + plain; // no line break either
    const auto isBlank = [](QChar c) { return c != u'\0' && c <= u' '; };
    qsizetype longest = 0;
    qsizetype before = around - 1; // the item line's start; its ")" comes after the access
    bool continued = false;
    qsizetype start = 0;
    for (qsizetype end; (end = access.indexOf(u'\n', start)) >= 0; start = end + 1) {
        const QStringView line = access.sliced(start, end - start);
        longest = std::max(longest, before + Utf8Length(line) - 1);
        QStringView kept = line;
        while (!kept.isEmpty() && isBlank(kept.back()))
            kept.chop(1);
        if (continued)
            while (!kept.isEmpty() && isBlank(kept.front()))
                kept = kept.sliced(1);
        continued = kept.endsWith(u'\\');
        before = continued ? before + Utf8Length(kept) : 0;
    }
    return std::max(longest, before + Utf8Length(access.sliced(start)) + 1);
}

// A text whose own quote ends its string: the text after that quote, whether a ^ stands before
// it, and the value before it.
struct OwnQuote {
    QString code;
    bool afterCaret = false;
    QString shown;
    // How many */ the text holds, of those in the plugin.
    qint32 commentEnds = 0;
};

// What the checks need of a text between quotes.
struct Literal {
    qsizetype sourceBytes = 0;
    qsizetype valueBytes = 0;
    bool refused = false;
    bool endsInBackslash = false;
    // Nothing in it is special to the compiler: its value is the text as typed.
    bool plain = false;
    // A quote of the text's own ends the string, and the compiler reads what follows as code:
    // whether it takes it depends on the text's place (Checker::code). The checker keeps what
    // the quote is followed by; -1 for most texts.
    qint32 ownQuote = -1;

    bool hasOwnQuote() const { return ownQuote >= 0; }
};

// A text kept as it is written, of `bytes` bytes.
Literal plainLiteral(qsizetype bytes, QStringView text)
{
    Literal plain;
    plain.sourceBytes = plain.valueBytes = bytes;
    plain.endsInBackslash = !text.isEmpty() && text.back() == u'\\';
    plain.plain = true;
    return plain;
}

class Checker
{
public:
    Checker(QList<PluginProblem> &problems, const PluginMenuInput &plugin)
        : problems(problems), plugin(plugin)
    {
    }

    void refuse(PluginField field, qint32 row, const QString &message)
    {
        problems.append(PluginProblem{field, row, true, message, false, menu, false});
    }
    void warn(PluginField field, qint32 row, const QString &message)
    {
        problems.append(PluginProblem{field, row, false, message, false, menu, false});
    }
    void warnNotAsTyped(PluginField field, qint32 row, const QString &message)
    {
        problems.append(PluginProblem{field, row, false, message, false, menu, true});
    }
    void beUnsure(PluginField field, qint32 row, const QString &message)
    {
        problems.append(PluginProblem{field, row, false, message, true, menu, false});
    }

    // The menu whose texts are checked now: -1 for the top menu, else its submenu's index.
    qint32 menu = -1;

    // A text between quotes; `around` is the template's part of its source line. Most texts hold
    // nothing special and fit their line, and this runs for every row after every keystroke.
    // `marks`, where given, is set unless the text is known to hold no `;` and no `%`.
    // `codeAllowed`: a quote of the text's own is left to code() rather than refused.
    Literal literal(PluginField field, qint32 row, QStringView text, qsizetype around,
                    bool *marks = nullptr, bool codeAllowed = false)
    {
        const qsizetype plain = marks ? PlainLiteralBytes(text, marks) : PlainLiteralBytes(text);
        if (marks && plain < 0)
            *marks = true;
        if (plain >= 0 && (around < 0 || around + plain <= MaxSourceLineBytes))
            return plainLiteral(plain, text);
        return unusualLiteral(field, row, text, around, plain, codeAllowed);
    }

    // A text whose own quote ended its string, judged at each place the template writes it
    // (none: a place this reading does not follow):
    // refused where the compiler refuses any, unsure where it cannot be told, else a warning
    // that says what the game will show and that the rest has become code.
    void code(PluginField field, qint32 row, const Literal &text,
              std::initializer_list<TextInCode> places)
    {
        // No place given: one this reading does not follow.
        const OwnQuote &quote = quotes[text.ownQuote];
        AccessVerdict verdict =
            places.size() == 0 ? AccessVerdict::Unsure : AccessVerdict::Compiles;
        // Another text may close a comment this one opens.
        const bool commentMayClose = commentEndsInPlugin() > quote.commentEnds;
        for (const TextInCode &place : places) {
            const AccessVerdict here =
                JudgeTextAsCode(quote.code, quote.afterCaret, place, commentMayClose);
            if (here == AccessVerdict::Refused || verdict == AccessVerdict::Compiles)
                verdict = here;
            if (verdict == AccessVerdict::Refused)
                break;
        }
        const QString code = quoted(quote.code.trimmed());
        switch (verdict) {
        case AccessVerdict::Refused:
            refuse(field, row, rawQuoteRefusal);
            break;
        case AccessVerdict::Unsure:
            beUnsure(field, row,
                     QStringLiteral("кавычка \" закончит строку плагина, и %1 станет кодом Pawn: "
                                    "примет ли его компилятор, проверит только он сам; кавычку "
                                    "в тексте пишут как ^\"")
                         .arg(code));
            break;
        case AccessVerdict::Compiles:
            warnNotAsTyped(
                field, row,
                QStringLiteral("кавычка \" закончит строку плагина, и %1 станет кодом Pawn: "
                               "компилятор примет плагин, но %2 %3; кавычку в тексте пишут как "
                               "^\"")
                    .arg(code, shownAs(field), quoted(quote.shown)));
            break;
        }
    }

    // The bytes of a text's value, its problems told elsewhere.
    static qsizetype quietLiteralBytes(QStringView text)
    {
        const qsizetype plain = PlainLiteralBytes(text);
        return plain >= 0 ? plain : ScanPawnLiteral(text).valueBytes;
    }

private:
    Q_NEVER_INLINE Literal unusualLiteral(PluginField field, qint32 row, QStringView text,
                                          qsizetype around, qsizetype plain, bool codeAllowed)
    {
        if (plain >= 0) {
            refuse(field, row, lineTooLong(around + plain));
            return plainLiteral(plain, text);
        }
        const PawnLiteral scan = ScanPawnLiteral(text);
        Literal summary;
        summary.sourceBytes = scan.sourceBytes;
        summary.valueBytes = scan.valueBytes;
        summary.refused = scan.refused();
        summary.endsInBackslash = scan.endsInBackslash;
        if (scan.fault == PawnLiteral::RawQuote && codeAllowed) {
            const QStringView scanned = scan.joined() ? QStringView(scan.joinedText) : text;
            summary.refused = false;
            OwnQuote &quote = quotes.emplace_back();
            quote.code = scanned.sliced(scan.faultAt + 1).toString();
            // Where the compiler joined lines in the code, it leaves a BEL: a blank to it, and
            // the mark of a // comment that a backslash continues, which it refuses.
            for (qsizetype k = scan.joins.size() - 1; k >= 0 && scan.joins[k] > scan.faultAt; --k)
                quote.code.insert(scan.joins[k] - scan.faultAt - 1, u'\a');
            quote.afterCaret = scan.faultAt > 0 && scanned[scan.faultAt - 1] == u'^';
            quote.shown = QString::fromUtf8(PawnLiteralValue(text));
            quote.commentEnds = qint32(text.count(u"*/"));
            summary.ownQuote = qint32(quotes.size() - 1);
            return summary;
        }
        if (scan.refused()) {
            refuse(field, row, literalRefusal(scan));
            return summary;
        }
        if (scan.joined())
            warnNotAsTyped(
                field, row,
                QStringLiteral("\\ в конце строки склеит её со следующей: %1 %2; перевод "
                               "строки в тексте не пишут%3")
                    .arg(shownAs(field), quoted(QString::fromUtf8(PawnLiteralValue(text))),
                         isMenuText(field) ? QStringLiteral(", новую строку в меню даёт ^n")
                                           : QString()));
        if (around >= 0 && around + scan.sourceBytes > MaxSourceLineBytes)
            refuse(field, row, lineTooLong(around + scan.sourceBytes));
        if (!scan.endingEscape.isEmpty())
            warn(field, row,
                 QStringLiteral("«%1» даёт символ с кодом 0: в игре текст оборвётся на нём")
                     .arg(scan.endingEscape));
        if (isMenuText(field) && !scan.controlText.isEmpty()) {
            QString message = QStringLiteral("«%1» даёт управляющий символ: игра нарисует "
                                             "вместо него непонятный значок")
                                  .arg(scan.controlText);
            if (scan.controlText == u"^r")
                message += QStringLiteral("; ^r — возврат каретки, а красный цвет — \\r");
            warn(field, row, message);
        }
        return summary;
    }

    // How many */ the plugin's texts hold, which may close a comment that a text opens.
    qint32 commentEndsInPlugin()
    {
        if (!commentEnds)
            commentEnds = countCommentEnds(plugin);
        return *commentEnds;
    }

    QList<PluginProblem> &problems;
    const PluginMenuInput &plugin;
    // What follows each text's own quote, for code().
    QList<OwnQuote> quotes;
    std::optional<qint32> commentEnds;

public:
    // The access reader's cache, fetched once per check of the form where a row needs it.
    PawnAccessCache *accessCache = nullptr;
};

// Starts with a semicolon because it is appended to a finished message, and only when the server
// knows the command, since otherwise the advice would not help.
const QString offerAsPlayer =
    QStringLiteral("; выберите «Выполнять от имени игрока на сервере» (меню списка «Функция»)");

QString textOf(QByteArrayView value)
{
    return QString::fromUtf8(value);
}
QString textOf(QStringView text)
{
    return text.toString();
}

// What the player list makes of a command that names the player, and a word that looks meant
// for him but is not one the plugin knows; true where there is such a word, which then says
// what a format directive would. `text` is the command's value, as bytes or as its typed text.
template <typename Text>
bool checkPlayerWordsIn(Checker &check, qint32 row, CommandPlace place, Text text,
                        const CommandWords &words, bool namesPlayer)
{
    const PluginField field = PluginField::ItemCommand;
    const bool console = place != CommandPlace::AsPlayerOnServer;
    const PlayerWordScan scan = ScanPlayerWords(text, console);
    const qsizetype misspeltAt = scan.misspeltAt, misspeltSize = scan.misspeltSize;
    if (misspeltSize > 0)
        check.warn(
            field, row,
            QStringLiteral("«%1» — не подстановка игрока: игрока подставляют %userid% "
                           "(его номер на сервере), %name% (имя) и %authid% (SteamID)")
                .arg(textOf(text.sliced(misspeltAt, std::min<qsizetype>(misspeltSize, 40)))));
    if (!namesPlayer)
        return misspeltSize > 0;
    const PlayerWords &found = scan.words;
    // The platform's commands take a player as #N, his user id; a bare number is a part of a name.
    qsizetype start = 0;
    while (start < text.size() && (text[start] == u' ' || text[start] == u'\t'))
        ++start;
    const auto startsWithAmx = [&] {
        for (qsizetype i = 0; i < 4; ++i)
            if (start + i >= text.size() ||
                (text[start + i] != u"amx_"[i] && text[start + i] != u"AMX_"[i]))
                return false;
        return true;
    };
    if (startsWithAmx()) {
        for (const PlayerWordAt &word : found)
            if (word.word == PlayerWord::UserId && (word.at == 0 || text[word.at - 1] != u'#')) {
                check.warn(field, row,
                           QStringLiteral("команды amx_ ищут игрока по имени, а по номеру — "
                                          "только с #: «amx_kick 12» выгонит того, в чьём "
                                          "имени есть «12»; пишите #%userid%"));
                break;
            }
    }
    const bool namesText = std::any_of(found.begin(), found.end(), [](const PlayerWordAt &word) {
        return word.word != PlayerWord::UserId;
    });
    if (place == CommandPlace::Player && namesText)
        check.warn(field, row,
                   QStringLiteral("имя игрока уйдёт в консоль игры админа; плагин возьмёт его "
                                  "в кавычки, но что игра сделает с ним, на сервере не "
                                  "проверить; надёжнее «Выполнять от имени игрока на сервере» "
                                  "или #%userid%"));
    if (place == CommandPlace::AsPlayerOnServer && words.word.contains(u'%') &&
        !FindPlayerWords(PawnLiteralValue(words.word), false).isEmpty())
        check.warn(field, row,
                   QStringLiteral("первое слово — сама команда, а в нём подстановка игрока: "
                                  "сервер выполнит команду с таким именем"));
    return misspeltSize > 0;
}

bool checkPlayerWords(Checker &check, qint32 row, CommandPlace place, const QString &command,
                      const CommandWords &words, bool namesPlayer, bool plain)
{
    // A text with nothing special to the compiler is its own value: nothing to decode.
    if (plain)
        return checkPlayerWordsIn(check, row, place, QStringView(command), words, namesPlayer);
    const QByteArray value = PawnLiteralValue(command);
    return checkPlayerWordsIn(check, row, place, QByteArrayView(value), words, namesPlayer);
}

// The first `%` before a letter in a format string, with that letter: a value the plugin never
// passes. `%%` writes one `%`.
QStringView formatDirective(QStringView text)
{
    // The search resumes two characters on, so both signs of a %% are consumed together. In "100%%
    // %s" the first hit at 3 is followed by %, the search goes on from 5, and the result is "%s".
    // A lone % at the very end has no character after it and ends the loop.
    for (qsizetype i = text.indexOf(u'%'); i >= 0 && i + 1 < text.size();
         i = text.indexOf(u'%', i + 2)) {
        const char16_t next = text[i + 1].unicode();
        if ((next >= u'a' && next <= u'z') || (next >= u'A' && next <= u'Z'))
            return text.sliced(i, 2);
    }
    return QStringView();
}

// What the player's game and the server will do with a row's command where it runs; `access`
// is the row's access value where known.
void checkCommandPlace(Checker &check, qint32 row, CommandPlace place, const QString &command,
                       const CommandWords &words, bool marks, std::optional<qint32> access,
                       bool namesPlayer, bool plain)
{
    const PluginField field = PluginField::ItemCommand;
    const bool misspelt =
        marks && checkPlayerWords(check, row, place, command, words, namesPlayer, plain);
    if (place == CommandPlace::AsPlayerOnServer) {
        if (words.tooManyWords)
            check.refuse(field, row,
                         QStringLiteral("от имени игрока сервер выполнит слово «%1» и не больше "
                                        "двух аргументов, а здесь их больше: «%2»; уберите "
                                        "лишние или выберите «Выполнять в консоли сервера»")
                             .arg(words.word.left(40), words.arguments[1].left(60)));
        else if (ClientFilterOf(words.word) != ClientFilter::Runs &&
                 !ServerKnowsCommand(words.word))
            check.warn(field, row,
                       QStringLiteral("«%1» знает только игра игрока, а не сервер: от имени "
                                      "игрока на сервере она ничего не сделает")
                           .arg(words.word.left(40)));
        return;
    }
    if (place == CommandPlace::Player) {
        const ClientLineFilter client = ClientFilterOfLine(command, marks);
        // Most commands run: nothing is made for them.
        const QString name = client.filter == ClientFilter::Runs
                                 ? QString()
                                 : client.commandName.left(40).toString();
        const QString offer =
            client.filter != ClientFilter::Runs && ServerKnowsCommand(client.commandName)
                ? offerAsPlayer
                : QString();
        if (client.filter == ClientFilter::NeverRuns)
            check.warn(field, row,
                       QStringLiteral("игра игрока никогда не выполняет «%1», присланную "
                                      "сервером: пункт не сработает ни у кого")
                               .arg(name) +
                           offer);
        else if (client.filter == ClientFilter::Filtered)
            check.warn(field, row,
                       QStringLiteral("у игроков с cl_filterstuffcmd 1 игра не выполнит «%1», "
                                      "присланную сервером: у них пункт ничего не сделает")
                               .arg(name) +
                           offer);
    } else if (access && (*access == 0 || (*access & OrdinaryPlayerFlags) != 0)) {
        check.warn(field, row,
                   QStringLiteral("команда выполнится в консоли сервера, а пункт открыт всем "
                                  "игрокам: любой игрок запустит её с правами сервера; дайте "
                                  "пункту права админа, например ADMIN_RCON"));
    }
    // The player list passes its command on as it is, once the player is put in.
    if (const QStringView directive =
            marks && !namesPlayer && !misspelt ? formatDirective(command) : QStringView();
        !directive.isEmpty())
        check.warn(
            field, row,
            QStringLiteral("«%1» в команде — место для значения, которого плагин не "
                           "передаёт: при выборе пункта сервер сообщит об ошибке; знак % "
                           "пишут как %%")
                    .arg(directive) +
                (place == CommandPlace::Player
                     ? QStringLiteral(", или выберите «Выполнять от имени игрока на сервере»")
                     : QString()));
}

// The template's part of the row's command line, in bytes; `words` are the command's, as the
// player on the server; `namesPlayer`: the command is the player list's.
qsizetype commandLineAround(CommandPlace place, const QString &command, const CommandWords &words,
                            bool namesPlayer)
{
    switch (place) {
    case CommandPlace::Player:
        return namesPlayer ? playerCommandLine : itemCommandLine;
    case CommandPlace::ServerConsole:
        return namesPlayer ? playerServerCommandLine : serverCommandLine;
    case CommandPlace::AsPlayerOnServer:
        break;
    }
    // The blanks between the words (a byte each) give way to the quotes and commas between the
    // arguments.
    qsizetype kept = words.word.size();
    for (qsizetype i = 0; i < words.argumentCount; ++i)
        kept += words.arguments[i].size();
    return (namesPlayer ? playerAsPlayerCommandLine : asPlayerCommandLine) +
           words.argumentCount * asPlayerArgument - (command.size() - kept);
}

// Whether the plugin has a player list: a row of one of its menus acts on a player.
bool namesPlayers(const PluginMenuInput &plugin)
{
    const auto any = [](const PluginMenuInput &menu) {
        for (qint32 row = 0; row < MenuItemCount(menu); ++row)
            if (menu.opensOf(row) < 0 &&
                CommandNamesPlayer(menu.itemCommands[row], menu.placeOf(row)))
                return true;
        return false;
    };
    return any(plugin) || std::any_of(plugin.submenus.begin(), plugin.submenus.end(), any);
}

using PageNameBytes = QVarLengthArray<qsizetype, MenuItemsPerPage>;

// Whether a page whose names are all in `pageNames` fits what the game shows.
void checkPage(Checker &check, qsizetype titleBytes, const MenuLabelBytes &labels, qint32 row,
               qint32 pages, PageNameBytes &pageNames)
{
    const qint32 page = row / MenuItemsPerPage;
    const qsizetype bytes = MenuPageLength(titleBytes, labels, page, pages, pageNames.constData(),
                                           qint32(pageNames.size()));
    if (bytes > MenuDisplayBytes)
        check.warn(PluginField::MenuItems, page * MenuItemsPerPage,
                   QStringLiteral("страница %1 занимает %2 байт, а игра показывает %3: "
                                  "последние строки страницы не видны")
                       .arg(page + 1)
                       .arg(bytes)
                       .arg(MenuDisplayBytes));
    pageNames.clear();
}

// Once the last name of a page is in `pageNames`, whether the page fits what the game shows.
inline void checkPageLength(Checker &check, qsizetype titleBytes, const MenuLabelBytes &labels,
                            qint32 row, qint32 rows, qint32 pages, PageNameBytes &pageNames)
{
    if (pageNames.size() == MenuItemsPerPage || row == rows - 1)
        checkPage(check, titleBytes, labels, row, pages, pageNames);
}

// The texts of one menu: its title, its keys' labels, its rows and its pages. A submenu's keys
// 9 and 8 are labelled as the top menu's (`top`), and checked there.
void checkMenu(Checker &check, const PluginMenuInput &input, const PluginMenuInput *top,
               qsizetype submenuCount)
{
    const qint32 rows = MenuItemCount(input);
    const qint32 pages = MenuPageCount(input);
    const Literal title =
        check.literal(PluginField::MenuTitle, -1, input.menuTitle, menuTitleLine, nullptr, true);
    if (title.hasOwnQuote())
        check.code(PluginField::MenuTitle, -1, title, {MenuTitlePlace()});
    // The page number widens the title line; the last page's is the widest.
    const qsizetype maxTitleBytes =
        pages > 1 ? MenuPieceBytes - 8 - 2 * DecimalDigits(pages) : MenuPieceBytes - 6;
    if (!title.refused && title.valueBytes > maxTitleBytes)
        check.warn(PluginField::MenuTitle, -1,
                   QStringLiteral("в игре заголовок обрежется: сервер держит %1 байт, здесь %2")
                       .arg(maxTitleBytes)
                       .arg(title.valueBytes));

    // A label is a piece of the page of its own, behind the key's colour codes and number.
    MenuLabelBytes labels;
    for (const auto &[field, text, bytes] :
         {std::tuple{PluginField::NextName, &input.nextName, &labels.next},
          std::tuple{PluginField::BackName, &input.backName, &labels.back},
          std::tuple{PluginField::ExitName, &input.exitName, &labels.exit}}) {
        const bool sharedLabel =
            top && field != PluginField::ExitName &&
            *text == (field == PluginField::NextName ? top->nextName : top->backName);
        if (sharedLabel) {
            *bytes = check.quietLiteralBytes(*text);
            continue;
        }
        const Literal label = check.literal(field, -1, *text, labelLine, nullptr, true);
        if (label.hasOwnQuote()) {
            // The top menu's labels are the player list's too.
            if (!top && namesPlayers(input))
                check.code(field, -1, label, {LabelPlace(), PlayerListLabelPlace()});
            else
                check.code(field, -1, label, {LabelPlace()});
        }
        *bytes = label.valueBytes;
        if (!label.refused && label.valueBytes > MenuPieceBytes - 8)
            check.warn(field, -1,
                       QStringLiteral("в игре надпись обрежется: сервер держит %1 байт, здесь %2")
                           .arg(MenuPieceBytes - 8)
                           .arg(label.valueBytes));
    }

    if (rows == 0)
        check.warn(PluginField::MenuItems, -1,
                   QStringLiteral("в меню нет пунктов: в игре оно не откроется"));

    PageNameBytes pageNames;
    const bool anyOpens = !input.itemOpens.isEmpty();
    // Rows mostly share their access with the row before: its verdict is read once.
    PawnAccess verdict;
    bool verdictCaret = false;
    for (qint32 row = 0; row < rows; ++row) {
        const QString &itemName = input.itemNames[row];
        const QString &access = input.itemAccess[row];
        const qsizetype number = DecimalDigits(qint64(row) + 1);

        const Literal item = check.literal(PluginField::ItemName, row, itemName, -1, nullptr, true);
        if (item.hasOwnQuote()) {
            const QString number = QString::number(row + 1);
            // A row that acts on a player titles its player list with its name.
            if (!(anyOpens && input.opensOf(row) >= 0) &&
                CommandNamesPlayer(input.itemCommands[row], input.placeOf(row)))
                check.code(PluginField::ItemName, row, item,
                           {ItemNamePlace(number, access), PlayerListTitlePlace()});
            else
                check.code(PluginField::ItemName, row, item, {ItemNamePlace(number, access)});
        }
        if (!item.refused) {
            const qsizetype line = longestItemLine(itemLine + item.sourceBytes + number, access);
            if (line > MaxSourceLineBytes)
                check.refuse(PluginField::ItemName, row, lineTooLong(line));
            if (item.endsInBackslash)
                check.warn(PluginField::ItemName, row,
                           QStringLiteral("\\ в конце названия съест перевод строки: следующая "
                                          "строка меню окажется в той же строке"));
            if (item.valueBytes > maxItemNameBytes)
                check.warn(PluginField::ItemName, row,
                           QStringLiteral("в игре строка пункта обрежется: сервер держит %1 байт "
                                          "названия, здесь %2, и следующая строка приклеится к "
                                          "ней")
                               .arg(maxItemNameBytes)
                               .arg(item.valueBytes));
        }

        const bool caret = !itemName.isEmpty() && itemName.back() == u'^';
        if (row == 0 || caret != verdictCaret || access != input.itemAccess[row - 1]) {
            verdict = EvaluatePawnAccess(access, caret, check.accessCache);
            verdictCaret = caret;
        }
        if (verdict.refused)
            check.refuse(PluginField::ItemAccess, row, verdict.message);
        else if (verdict.unsure)
            check.beUnsure(PluginField::ItemAccess, row, verdict.message);
        else if (!verdict.message.isEmpty())
            check.warn(PluginField::ItemAccess, row, verdict.message);

        pageNames.append(item.valueBytes);
        if (anyOpens && input.opensOf(row) >= 0) {
            // The row shows a submenu; its command is not written.
            if (input.opensOf(row) >= submenuCount)
                check.refuse(PluginField::ItemCommand, row,
                             QStringLiteral("подменю, которое открывает пункт, нет в плагине"));
            checkPageLength(check, title.valueBytes, labels, row, rows, pages, pageNames);
            continue;
        }
        const QString &command = input.itemCommands[row];
        const CommandPlace place = input.placeOf(row);
        bool marks = true;
        const CommandWords words =
            place == CommandPlace::AsPlayerOnServer ? SplitCommandWords(command) : CommandWords();
        // Whether the command acts on a player is looked at only where it holds a % (`marks`),
        // once its text is read; a command long enough for the longer line of the player list
        // to matter is looked at before.
        const bool longCommand =
            3 * command.size() + playerAsPlayerCommandLine + 2 * asPlayerArgument >
            MaxSourceLineBytes;
        bool namesPlayer = longCommand && CommandNamesPlayer(command, place);
        const Literal commandText =
            check.literal(PluginField::ItemCommand, row, command,
                          commandLineAround(place, command, words, namesPlayer), &marks,
                          place != CommandPlace::AsPlayerOnServer);
        if (!longCommand)
            namesPlayer = marks && (commandText.plain ? PlainCommandNamesPlayer(command, place)
                                                      : CommandNamesPlayer(command, place));
        if (commandText.hasOwnQuote()) {
            const bool atPlayer = place == CommandPlace::Player;
            check.code(PluginField::ItemCommand, row, commandText,
                       {namesPlayer
                            ? (atPlayer ? PickedPlayerCommandPlace() : PickedServerCommandPlace())
                            : (atPlayer ? PlayerCommandPlace() : ServerCommandPlace())});
            checkPageLength(check, title.valueBytes, labels, row, rows, pages, pageNames);
            continue;
        }
        // The common row, a plain command at the player's that the game runs, costs a look at
        // its first letter.
        if (!commandText.refused &&
            (place != CommandPlace::Player || marks || ClientCommandMayBeRefused(command)))
            checkCommandPlace(check, row, place, command, words, marks,
                              verdict.refused ? std::nullopt : verdict.value, namesPlayer,
                              commandText.plain);

        checkPageLength(check, title.valueBytes, labels, row, rows, pages, pageNames);
    }
}

} // namespace

// The header's texts whose own quote ended their macro's string. A macro's text is put into
// register_plugin, where the others' follow it; those are followed only when they are plain.
void checkHeaderCode(Checker &check, const PluginMenuInput &input,
                     const std::array<Literal, 3> &header)
{
    const std::array<PluginField, 3> fields{PluginField::PluginName, PluginField::Version,
                                            PluginField::Author};
    const std::array<const QString *, 3> texts{&input.pluginName, &input.version, &input.author};
    for (int k = 0; k < 3; ++k) {
        if (!header[k].hasOwnQuote())
            continue;
        QString after;
        bool plainAfter = true;
        for (int later = k + 1; later < 3; ++later) {
            plainAfter = plainAfter && header[later].plain;
            after += QStringLiteral(", \"") + *texts[later] + u'"';
        }
        after += u')';
        if (plainAfter)
            check.code(fields[k], -1, header[k], {HeaderMacroPlace(k + 1, after)});
        else
            check.code(fields[k], -1, header[k], {});
    }
}

QList<PluginProblem> CheckPluginInput(const PluginMenuInput &input)
{
    QList<PluginProblem> problems;
    Checker check(problems, input);

    const Literal name = check.literal(PluginField::PluginName, -1, input.pluginName,
                                       pluginDefineLine, nullptr, true);
    const Literal version =
        check.literal(PluginField::Version, -1, input.version, versionDefineLine, nullptr, true);
    const Literal author =
        check.literal(PluginField::Author, -1, input.author, authorDefineLine, nullptr, true);
    checkHeaderCode(check, input, {name, version, author});
    if (!name.refused && !version.refused && !author.refused) {
        // The compiler puts the three in one at a time, left to right, and the line must fit
        // at every step: a line too long there and it never finishes. A name shorter than its
        // macro makes the line shorter, so the longest may come before the last.
        const qsizetype afterName = registerPluginCall - length("PLUGIN") + 2 + name.sourceBytes;
        const qsizetype afterVersion = afterName - length("VERSION") + 2 + version.sourceBytes;
        const qsizetype afterAuthor = afterVersion - length("AUTHOR") + 2 + author.sourceBytes;
        Q_ASSERT(afterAuthor ==
                 registerPluginLine + name.sourceBytes + version.sourceBytes + author.sourceBytes);
        const qsizetype bytes = std::max({afterName, afterVersion, afterAuthor});
        if (bytes > MaxSourceLineBytes)
            check.refuse(PluginField::PluginName, -1,
                         QStringLiteral("название, версия и автор вместе дают строку "
                                        "register_plugin длиной %1 байт, а компилятор читает не "
                                        "больше %2; сократите их")
                             .arg(bytes)
                             .arg(MaxSourceLineBytes));
    }
    if (const Literal open = check.literal(PluginField::OpenCommand, -1, input.openCommand,
                                           openCommandLine, nullptr, true);
        open.hasOwnQuote())
        check.code(PluginField::OpenCommand, -1, open, {OpenCommandPlace()});
    checkMenu(check, input, nullptr, input.submenus.size());
    for (qsizetype k = 0; k < input.submenus.size(); ++k) {
        check.menu = qint32(k);
        checkMenu(check, input.submenus[k], &input, input.submenus.size());
    }
    return problems;
}

bool PluginIsRefused(const QList<PluginProblem> &problems)
{
    // An empty list gives false, as do warnings alone.
    return std::any_of(problems.begin(), problems.end(),
                       [](const PluginProblem &problem) { return problem.refused; });
}

bool PluginIsUnsure(const QList<PluginProblem> &problems)
{
    // A refusal outweighs doubt: with one refused and one unsure problem the answer is false.
    return !PluginIsRefused(problems) &&
           std::any_of(problems.begin(), problems.end(),
                       [](const PluginProblem &problem) { return problem.unsure; });
}

QString PluginFieldName(PluginField field)
{
    // There is no default case, so compilers that warn about unhandled enumerators will point here
    // when a field is added; until then such a field gets the empty name returned at the end.
    switch (field) {
    case PluginField::PluginName:
        return QStringLiteral("Название плагина");
    case PluginField::Version:
        return QStringLiteral("Версия");
    case PluginField::Author:
        return QStringLiteral("Автор");
    case PluginField::MenuTitle:
        return QStringLiteral("Название меню");
    case PluginField::OpenCommand:
        return QStringLiteral("Команда вызова меню");
    case PluginField::ItemName:
        return QStringLiteral("Название пункта");
    case PluginField::ItemAccess:
        return QStringLiteral("Меню доступа");
    case PluginField::ItemCommand:
        return QStringLiteral("Функция");
    case PluginField::MenuItems:
        return QStringLiteral("Меню");
    case PluginField::NextName:
        return QStringLiteral("Надпись «Вперед»");
    case PluginField::BackName:
        return QStringLiteral("Надпись «Назад»");
    case PluginField::ExitName:
        return QStringLiteral("Надпись «Выход»");
    }
    return QString();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompilerOutput.h"

#include "PluginLines.h"

#include <QRegularExpression>

#include <algorithm>
#include <climits>

namespace
{

// The compiler counts the line it could not read whole as the one before it.
constexpr int LineTooLong = 75;

} // namespace

QList<CompilerMessage> ParseCompilerOutput(const QString &output, const QString &fileGiven)
{
    // What follows the file's name: greedy before it, for the lines that name another file (an
    // include file's); after the name given, for the lines that name it, whose folders may hold
    // anything, "(3) : warning 204:" too.
    static const QRegularExpression anyFile(QStringLiteral(
        R"(^.*\((\d+)(?: -- (\d+))?\) : (error|fatal error|warning) (\d+): (.*?)\r?$)"));
    static const QRegularExpression afterName(QStringLiteral(
        R"(^\((\d+)(?: -- (\d+))?\) : (error|fatal error|warning) (\d+): (.*?)\r?$)"));
    QList<CompilerMessage> messages;
    for (const QStringView line : QStringView(output).split(u'\n')) {
        const bool namesIt = !fileGiven.isEmpty() && line.startsWith(fileGiven);
        const QRegularExpressionMatch found =
            namesIt ? afterName.match(line.sliced(fileGiven.size())) : anyFile.match(line);
        if (!found.hasMatch())
            continue;
        CompilerMessage message;
        const QStringView kind = found.capturedView(3);
        message.kind = kind == u"warning"       ? CompilerMessage::Warning
                       : kind == u"fatal error" ? CompilerMessage::FatalError
                                                : CompilerMessage::Error;
        // Past what a line number can be, the number reads as 0: no line of the plugin.
        message.number = found.capturedView(4).toInt();
        message.firstLine = found.capturedView(1).toInt();
        message.lastLine = found.hasCaptured(2) ? found.capturedView(2).toInt() : message.firstLine;
        message.text = found.captured(5);
        messages << message;
    }
    return messages;
}

qsizetype CompilerErrorCount(const QList<CompilerMessage> &messages)
{
    return std::count_if(messages.begin(), messages.end(), [](const CompilerMessage &message) {
        return message.kind != CompilerMessage::Warning;
    });
}

QString CompilerMessageText(const CompilerMessage &message)
{
    const QString kind = message.kind == CompilerMessage::Warning ? QStringLiteral("warning")
                         : message.kind == CompilerMessage::FatalError
                             ? QStringLiteral("fatal error")
                             : QStringLiteral("error");
    return QStringLiteral("%1 %2: %3")
        .arg(kind)
        .arg(message.number, 3, 10, QChar(u'0'))
        .arg(message.text);
}

QString CompilerMessageExplanation(const CompilerMessage &message)
{
    // The names and values the compiler quotes, such as the symbol it does not know.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    const QString first = quoted.match(message.text).captured(1);
    switch (message.number) {
    case 1:
        return QStringLiteral("строка плагина разорвана не там, где ждал компилятор: обычно это "
                              "кавычка \" без ^ в тексте, ^ в конце текста или лишний знак в "
                              "правах");
    case 8:
        return QStringLiteral("здесь компилятор ждал постоянное значение: права пишут числом или "
                              "флагом вроде ADMIN_KICK");
    case 10:
        return QStringLiteral("компилятор не понял начало файла: часто это метка порядка байтов "
                              "(BOM) в начале или текст, испорченный правкой вручную");
    case 17:
        return QStringLiteral("имя %1 компилятор не знает: проверьте написание (ADMIN_KICK, не "
                              "admin_kick) или напишите права числом; 0 — для всех")
            .arg(first);
    case 22:
        return QStringLiteral("присвоить или увеличить можно только переменную, а не число или "
                              "постоянную");
    case 27:
        return QStringLiteral("после ^ стоит знак, с которого не начинается ни одно обозначение: "
                              "цвет в меню задают \\y \\r \\w \\d, а сам знак ^ пишут как ^^");
    case 29:
        return QStringLiteral("компилятор не понял выражение прав: права — это 0 (для всех) или "
                              "флаг вроде ADMIN_KICK; несколько флагов соединяются через |");
    case 35:
        return QStringLiteral("значение не того типа: права пишут без кавычек — числом или флагом "
                              "вроде ADMIN_KICK, а не строкой");
    case 37:
        return QStringLiteral("строка не закончилась: кавычку внутри текста пишут как ^\", а знак "
                              "^ в конце текста — как ^^");
    case LineTooLong:
        return QStringLiteral("строка плагина длиннее %1 байт, которые читает компилятор: "
                              "сократите текст")
            .arg(MaxSourceLineBytes);
    case 88:
        return QStringLiteral("не то число значений у пункта меню: в правах лишняя запятая, или "
                              "неизвестное имя сбило счёт");
    case 100:
        return QStringLiteral("компилятор не смог прочитать файл плагина");
    case 107:
        return QStringLiteral("в этой строке столько ошибок, что компилятор остановился: "
                              "исправьте первую из них");
    case 213:
        return QStringLiteral("права — целое число: дробное число или значение с тегом вроде "
                              "Float: сервер поймёт как другие флаги");
    case 215:
        return QStringLiteral("выражение ничего не делает: обычно это след ошибки выше в той же "
                              "строке");
    }
    return QString();
}

namespace
{

// The messages whose explanation speaks of the access expression.
bool aboutAccess(const CompilerMessage &message)
{
    switch (message.number) {
    case 8:
    case 17:
    case 22:
    case 29:
    case 35:
    case 88:
    case 213:
        return true;
    }
    return false;
}

// What the message means for the place's text; `place` has its fields and row.
QString meaningAt(const CompilerMessage &message, const CompilerMessagePlace &place,
                  const QList<PluginProblem> &problems)
{
    for (const bool refusedOnly : {true, false})
        for (const PluginProblem &problem : problems)
            if (place.fields.contains(problem.field) && problem.row == place.row &&
                problem.menu == place.menu && (problem.refused || !refusedOnly) && !problem.unsure)
                return problem.message;
    const QString explained = CompilerMessageExplanation(message);
    if (place.fields.isEmpty() || place.fields.contains(PluginField::ItemAccess) ||
        !aboutAccess(message))
        return explained;
    return QStringLiteral("компилятор не понял текст в этой строке: обычно это кавычка \" без ^ "
                          "или ^ в конце текста (кавычку пишут как ^\", знак ^ — как ^^)");
}

CompilerMessagePlace placeOf(const CompilerMessage &message, const PluginMenuInput *input,
                             const QList<PluginProblem> &problems)
{
    CompilerMessagePlace place;
    const bool tooLong = message.number == LineTooLong;
    // The compiler's numbers are outside text: a line past the plugin's last holds no text of
    // the form, and no arithmetic on them may overflow.
    const qint32 first =
        qint32(std::clamp<qint64>(qint64(message.firstLine) + (tooLong ? 1 : 0), 0, INT_MAX));
    const qint32 last =
        qint32(std::clamp<qint64>(qint64(message.lastLine) + (tooLong ? 1 : 0), 0, INT_MAX));
    place.line = input ? last : first;
    const qint32 lastOfPlugin = input ? qint32(PluginSourceText(*input).count(u'\n')) : 0;
    // A statement the compiler read on past its own line is reported up to where it stopped:
    // of the lines with texts in the range, the last one the checks find fault with is meant,
    // and only where they find none, the last one.
    const auto checksFaultIn = [&](const PluginLinePlace &texts) {
        return std::any_of(problems.begin(), problems.end(), [&](const PluginProblem &problem) {
            return texts.fields.contains(problem.field) && problem.row == texts.row &&
                   problem.menu == texts.menu;
        });
    };
    bool found = false;
    for (qint32 line = qMin(last, lastOfPlugin); input && line >= first; --line) {
        const PluginLinePlace texts = PluginLineFields(*input, line);
        if (texts.fields.isEmpty() || (found && !checksFaultIn(texts)))
            continue;
        place.line = line;
        place.fields = texts.fields;
        place.row = texts.row;
        place.menu = texts.menu;
        if (found || checksFaultIn(texts) || line == first)
            break;
        found = true;
    }
    if (place.fields.size() < 2)
        return place;
    // The checks' verdict on the same texts tells which of them the compiler stumbled on.
    const auto pointsHere = [&](const PluginProblem &problem) {
        return place.fields.contains(problem.field) && problem.row == place.row &&
               problem.menu == place.menu;
    };
    for (const bool refusedOnly : {true, false})
        for (const PluginProblem &problem : problems)
            if (pointsHere(problem) && (problem.refused || !refusedOnly)) {
                place.fields = {problem.field};
                return place;
            }
    return place;
}

} // namespace

CompilerMessagePlace PlaceOfCompilerMessage(const CompilerMessage &message,
                                            const PluginMenuInput *input,
                                            const QList<PluginProblem> &problems)
{
    CompilerMessagePlace place = placeOf(message, input, problems);
    place.meaning =
        input ? meaningAt(message, place, problems) : CompilerMessageExplanation(message);
    return place;
}

QString CompilerVersion(const QString &output)
{
    static const QRegularExpression banner(QStringLiteral("AMX Mod X Compiler (\\d+\\.\\d+\\S*)"));
    return banner.match(output.left(4096)).captured(1);
}

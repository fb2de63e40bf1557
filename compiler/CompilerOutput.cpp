// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompilerOutput.h"

#include "PluginLines.h"

#include <QRegularExpression>

namespace
{

// The compiler counts the line it could not read whole as the one before it.
constexpr int LineTooLong = 75;

} // namespace

QList<CompilerMessage> ParseCompilerOutput(const QString &output)
{
    static const QRegularExpression messageLine(
        QStringLiteral(
            R"(^.*\((\d+)(?: -- (\d+))?\) : (error|fatal error|warning) (\d+): (.*?)\r?$)"),
        QRegularExpression::MultilineOption);
    QList<CompilerMessage> messages;
    for (auto match = messageLine.globalMatch(output); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        CompilerMessage message;
        const QString kind = found.captured(3);
        message.kind = kind == u"warning"       ? CompilerMessage::Warning
                       : kind == u"fatal error" ? CompilerMessage::FatalError
                                                : CompilerMessage::Error;
        message.number = found.captured(4).toInt();
        message.firstLine = found.captured(1).toInt();
        message.lastLine = found.hasCaptured(2) ? found.captured(2).toInt() : message.firstLine;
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

CompilerMessagePlace PlaceOfCompilerMessage(const CompilerMessage &message,
                                            const PluginMenuInput *input,
                                            const QList<PluginProblem> &problems)
{
    CompilerMessagePlace place;
    const bool tooLong = message.number == LineTooLong;
    const qint32 first = message.firstLine + (tooLong ? 1 : 0);
    const qint32 last = message.lastLine + (tooLong ? 1 : 0);
    place.line = input ? last : first;
    for (qint32 line = last; input && line >= first; --line) {
        const PluginLinePlace texts = PluginLineFields(*input, line);
        if (texts.fields.isEmpty())
            continue;
        place.line = line;
        place.fields = texts.fields;
        place.row = texts.row;
        break;
    }
    if (place.fields.size() < 2)
        return place;
    // The checks' verdict on the same texts tells which of them the compiler stumbled on.
    const auto pointsHere = [&](const PluginProblem &problem) {
        return place.fields.contains(problem.field) && problem.row == place.row;
    };
    for (const bool refusedOnly : {true, false})
        for (const PluginProblem &problem : problems)
            if (pointsHere(problem) && (problem.refused || !refusedOnly)) {
                place.fields = {problem.field};
                return place;
            }
    return place;
}

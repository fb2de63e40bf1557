// SPDX-License-Identifier: GPL-3.0-or-later
// How the command words say what they found, and what they share to find it.
#include "Command.h"
#include "CompilerOutput.h"
#include "CompilerSearch.h"
#include "Console.h"
#include "PluginCheck.h"
#include "PluginCompiler.h"
#include "PluginFile.h"
#include "PluginParse.h"
#include "ProgramSettings.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>

namespace
{

// The field as programs name it: the form's own names.
QString fieldKey(PluginField field)
{
    // The header names equal the keys that FormFromJson reads, but the row names do not:
    // "itemName" here is "name" in the form's JSON, and "menuItems" is "items". Scripts read these
    // strings, so renaming one breaks them. There is no default branch, which lets a compiler warn
    // about a field that has no name yet.
    switch (field) {
    case PluginField::PluginName:
        return QStringLiteral("pluginName");
    case PluginField::Version:
        return QStringLiteral("version");
    case PluginField::Author:
        return QStringLiteral("author");
    case PluginField::MenuTitle:
        return QStringLiteral("menuTitle");
    case PluginField::OpenCommand:
        return QStringLiteral("openCommand");
    case PluginField::ItemName:
        return QStringLiteral("itemName");
    case PluginField::ItemAccess:
        return QStringLiteral("itemAccess");
    case PluginField::ItemCommand:
        return QStringLiteral("itemCommand");
    case PluginField::MenuItems:
        return QStringLiteral("menuItems");
    case PluginField::NextName:
        return QStringLiteral("nextName");
    case PluginField::BackName:
        return QStringLiteral("backName");
    case PluginField::ExitName:
        return QStringLiteral("exitName");
    }
    return QString();
}

// Where a text of the form is, for people: «Название пункта, «Карты», строка 2».
QString placeText(const PluginMenuInput &input, PluginField field, qint32 row, qint32 menu)
{
    // A negative `menu` means the top menu and a negative `row` a field outside the rows; either
    // part is then left out. Rows count from 0 in the code and from 1 for people: row 1 reads as
    // «строка 2».
    QString place = PluginFieldName(field);
    if (menu >= 0 && menu < input.submenus.size())
        place += QStringLiteral(", «%1»").arg(input.submenus[menu].menuTitle);
    if (row >= 0)
        place += QStringLiteral(", строка %1").arg(row + 1);
    return place;
}

// The same place for programs. The five keys are present whatever the place is, with null where
// there is no row or submenu. "row" counts from 1 as in the text, while "submenu" is the index
// from 0 into the form's submenus.
void placeInto(QJsonObject &object, const PluginMenuInput &input, PluginField field, qint32 row,
               qint32 menu)
{
    object.insert(QStringLiteral("field"), fieldKey(field));
    object.insert(QStringLiteral("fieldName"), PluginFieldName(field));
    object.insert(QStringLiteral("row"), row >= 0 ? QJsonValue(row + 1) : QJsonValue());
    const bool inSubmenu = menu >= 0 && menu < input.submenus.size();
    object.insert(QStringLiteral("submenu"), inSubmenu ? QJsonValue(menu) : QJsonValue());
    object.insert(QStringLiteral("submenuTitle"),
                  inSubmenu ? QJsonValue(input.submenus[menu].menuTitle) : QJsonValue());
}

// The words that go into "kind" of a compiler message; like the field names, they are part of what
// scripts read.
QString kindText(CompilerMessage::Kind kind)
{
    switch (kind) {
    case CompilerMessage::Error:
        return QStringLiteral("error");
    case CompilerMessage::FatalError:
        return QStringLiteral("fatal error");
    case CompilerMessage::Warning:
        return QStringLiteral("warning");
    }
    return QString();
}

} // namespace

void CommandReport::say(const QString &line) const
{
    // With --json standard output belongs to the one document that RunCommandLine writes at the
    // end; a line printed here would make it unreadable as JSON.
    if (!json)
        Write(Stream::Output, line + u'\n');
}

// Unlike say, it speaks in both modes, since standard error is apart from the document.
void CommandReport::warn(const QString &line)
{
    Write(Stream::Error, QStringLiteral("zolvyr: %1\n").arg(line));
    // toArray gives a copy, so the longer list has to be put back. At the first warning the key is
    // missing and the copy is an empty array.
    QJsonArray warnings = document.value(QStringLiteral("warnings")).toArray();
    warnings.append(line);
    document.insert(QStringLiteral("warnings"), warnings);
}

// Puts the list into the document in place of an earlier one, so it is meant to get the whole list
// in one call. With nothing found the document still has an empty "problems", which tells a script
// that the checks were run.
void CommandReport::problems(const PluginMenuInput &input, const QList<PluginProblem> &found)
{
    QJsonArray list;
    for (const PluginProblem &problem : found) {
        // A problem marked both refused and unsure counts as refused. The Russian word below is
        // chosen in the same order; change both together, or the two outputs will disagree.
        const QString severity = problem.refused  ? QStringLiteral("refused")
                                 : problem.unsure ? QStringLiteral("unsure")
                                                  : QStringLiteral("warning");
        QJsonObject object;
        placeInto(object, input, problem.field, problem.row, problem.menu);
        object.insert(QStringLiteral("severity"), severity);
        object.insert(QStringLiteral("message"), problem.message);
        list.append(object);
        const QString word = problem.refused ? QStringLiteral("ошибка")
                             : problem.unsure ? QStringLiteral("проверит компилятор")
                                              : QStringLiteral("предупреждение");
        // One arg call with three texts fills the places in a single pass, so a "%1" inside a menu
        // title or a message stays as it is.
        say(QStringLiteral("  %1 — %2: %3")
                .arg(placeText(input, problem.field, problem.row, problem.menu), word,
                     problem.message));
    }
    document.insert(QStringLiteral("problems"), list);
}

// `input` may be null when there is no form to point into: messages then keep the line in the
// plugin's source and get no field keys. As with problems, the list replaces an earlier one.
void CommandReport::compilerMessages(const CompileResult &result, const PluginMenuInput *input,
                                     const QList<PluginProblem> &found)
{
    QJsonArray list;
    for (const CompilerMessage &message : result.messages) {
        const CompilerMessagePlace place = PlaceOfCompilerMessage(message, input, found);
        QJsonObject object{{QStringLiteral("kind"), kindText(message.kind)},
                           {QStringLiteral("number"), message.number},
                           {QStringLiteral("line"), place.line},
                           {QStringLiteral("text"), CompilerMessageText(message)},
                           {QStringLiteral("meaning"), place.meaning}};
        // The source line is the fallback; it gives way to the form's fields when the message can
        // be traced to them.
        QStringList where{QStringLiteral("строка %1 плагина").arg(place.line)};
        if (input && !place.fields.isEmpty()) {
            // The document names just the first field, while the line for people lists them all,
            // joined by "; ". They share one row and one menu.
            placeInto(object, *input, place.fields.first(), place.row, place.menu);
            where.clear();
            for (const PluginField field : place.fields)
                where << placeText(*input, field, place.row, place.menu);
        }
        list.append(object);
        say(QStringLiteral("  %1: %2%3")
                .arg(where.join(QStringLiteral("; ")), CompilerMessageText(message),
                     place.meaning.isEmpty() ? QString() : QStringLiteral(" — ") + place.meaning));
    }
    document.insert(QStringLiteral("compilerMessages"), list);
}

QByteArray ReadPluginFile(const QString &file)
{
    // False for a folder as well as for a missing path, so both get this message; a file that
    // exists but cannot be read fails below, with the reader's own text.
    if (!QFileInfo(file).isFile())
        throw CommandFailure(ExitBadUse, QStringLiteral("Файла «%1» нет").arg(file));
    try {
        return ReadFileBytes(file);
    } catch (const PluginError &error) {
        throw CommandFailure(ExitBadUse, error.message());
    }
}

// `file` serves the message alone; what is parsed is `bytes`. The PluginError is caught here to
// add the file's name, which the parser is not given.
PluginMenuInput ReadForm(const QString &file, const QByteArray &bytes)
{
    try {
        return ParsePluginSource(bytes);
    } catch (const PluginError &error) {
        throw CommandFailure(ExitBadUse,
                             QStringLiteral("«%1» — не плагин, который написал ZOLVYR: %2")
                                 .arg(file, error.message()));
    }
}

// A compiler named by --compiler is used or refused, with no search behind it: a script that names
// a wrong path hears of it. Otherwise the one from the settings is passed to the search. An empty
// result means none was found, and the caller has to test for it; NoCompilerText is the message
// for that case.
QString CompilerFor(const CommandOptions &options, const QString &pluginFile)
{
    NeedApplication();
    if (options.has(QStringLiteral("--compiler"))) {
        const QString chosen = options.value(QStringLiteral("--compiler"));
        if (!QFileInfo(chosen).isFile())
            throw CommandFailure(ExitBadUse, QStringLiteral("Компилятора «%1» нет").arg(chosen));
        return chosen;
    }
    const std::optional<FoundCompiler> found =
        FindCompiler(ProgramSettings().compiler(), pluginFile);
    return found ? found->path : QString();
}

QString NoCompilerText()
{
    return QStringLiteral("Компилятор не найден. Выберите его в окне («Сборка» → «Компилятор…») "
                          "или назовите: --compiler ПУТЬ/amxxpc");
}

// Makes the asynchronous compiler look like a plain call: it returns once `finished` has come, and
// gives the result that came with it.
CompileResult CompileNow(const QString &compiler, const QString &pluginFile,
                         const QString &amxxFile, bool verdictOnly)
{
    // Qt's event loop needs the application object, so it has to exist before the loop is made.
    NeedApplication();
    PluginCompiler running;
    running.setVerdictOnly(verdictOnly);
    QEventLoop loop;
    CompileResult result;
    // `finished` may come from inside start. A quit before exec has no effect, so without this
    // mark the loop would then wait for a signal that has already passed.
    bool done = false;
    // Connected before start for the same reason. The loop is the connection's context, so the
    // connection ends with this call and the lambda cannot be run later on locals that are gone.
    QObject::connect(&running, &PluginCompiler::finished, &loop, [&](const CompileResult &ended) {
        result = ended;
        done = true;
        loop.quit();
    });
    running.start(compiler, pluginFile, amxxFile);
    // A compile that could not start has ended already.
    if (!done)
        loop.exec();
    return result;
}

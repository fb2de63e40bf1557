// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "Command.h"
#include "Console.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <QScopeGuard>

#include <cstring>
#include <functional>
#include <optional>

namespace
{

// Turns the program's arguments into one command run and an exit code. The first argument is
// looked up in a table of words; the rest are sorted by that word's own table row into files,
// flags and values, then handed to its function with a report to fill. Failures arrive as
// exceptions and become an exit code, a line on standard error and an "error" entry in the report.
// With --json the report's document is written once, after the command has ended. The application
// object is made on demand through a hook that is set just while a command line runs.
struct Word {
    const char *name;
    int (*run)(const CommandOptions &, CommandReport &);
    // The options it takes: those with a value, then the flags.
    QStringList valued;
    QStringList flags;
    int files; // how many files it takes
};

// Built at the first call and not changed after it: wordOf hands out pointers into this list,
// which must stay good while the command runs.
const QList<Word> &Words()
{
    // --json is missing from the rows because parse takes it for every word. An option added here
    // is accepted at once, but the word's function has to read it and HelpText has to name it.
    static const QList<Word> words{
        {"check", RunCheck, {QStringLiteral("--compiler")}, {QStringLiteral("--no-compiler")}, 1},
        {"compile", RunCompile, {QStringLiteral("-o"), QStringLiteral("--compiler")}, {}, 1},
        {"install",
         RunInstall,
         {QStringLiteral("--compiler"), QStringLiteral("--target"), QStringLiteral("--folder"),
          QStringLiteral("--rcon"), QStringLiteral("--trust")},
         {QStringLiteral("--restart"), QStringLiteral("--enable"),
          QStringLiteral("--password-stdin"), QStringLiteral("--rcon-password-stdin")},
         1},
        {"new",
         RunNew,
         {QStringLiteral("-o"), QStringLiteral("--compiler")},
         {QStringLiteral("--no-compiler")},
         1},
    };
    return words;
}

// Goes to standard output when help is asked for and to standard error when the word is unknown.
// It is plain text, not made from Words(), so the two must be kept in step by hand.
const QString HelpText = QStringLiteral(
    "Использование:\n"
    "  zolvyr [ФАЙЛ.sma]                 окно программы (с плагином, если он назван)\n"
    "  zolvyr check ФАЙЛ.sma             проверки формы и ответ компилятора, по полям\n"
    "  zolvyr compile ФАЙЛ.sma [-o ФАЙЛ.amxx]\n"
    "                                    компиляция компилятором администратора\n"
    "  zolvyr install ФАЙЛ.sma [--target СЕРВЕР | --folder ПАПКА] [--rcon АДРЕС[:ПОРТ]]\n"
    "                 [--restart]        компиляция, установка, смена карты и ответ сервера\n"
    "  zolvyr new ФОРМА.json -o ФАЙЛ.sma плагин по форме в JSON (- : со стандартного ввода)\n"
    "\n"
    "Параметры:\n"
    "  --json                  один документ JSON на стандартном выводе, для программ\n"
    "  --compiler ПУТЬ         компилятор amxxpc (иначе тот, что выбран в окне или найден)\n"
    "  --no-compiler           check, new: только проверки ZOLVYR, без компилятора\n"
    "  --target СЕРВЕР         сервер в сети из настроек: его адрес («sftp://admin@host:22»),\n"
    "                          адрес с папкой или имя хоста\n"
    "  --folder ПАПКА          папка addons/amxmodx сервера на этом компьютере\n"
    "  --rcon АДРЕС[:ПОРТ]     игровой сервер для RCON (иначе тот, что задан для цели)\n"
    "  --restart               сменить карту после установки и узнать, работает ли плагин\n"
    "  --enable                включить строку плагина, которую plugins.ini держит выключенной\n"
    "  --password-stdin        пароль сервера в сети — первой строкой стандартного ввода\n"
    "  --rcon-password-stdin   пароль RCON — следующей строкой стандартного ввода\n"
    "  --trust ОТПЕЧАТОК       довериться ключу SSH или сертификату с этим отпечатком SHA-256\n"
    "\n"
    "Коды выхода: 0 — готово; 1 — плагин отвергнут или не работает на сервере; 2 — неверный\n"
    "вызов или ввод (нет файла, это не плагин, неизвестная цель); 3 — сервер недоступен.\n"
    "Пароли берутся из связки ключей системы или со стандартного ввода, никогда из командной\n"
    "строки. Подробности: man zolvyr.\n");

// "--name=value" or "--name value"; what is not an option is a file. "-" is a file too
// (standard input).
CommandOptions parse(const Word &word, const QStringList &arguments, bool &json)
{
    // Throws ExitBadUse at the first argument that does not fit. `json` is only ever raised here,
    // so what the caller found beforehand stays.
    CommandOptions options;
    bool onlyFiles = false;
    for (qsizetype k = 0; k < arguments.size(); ++k) {
        QString argument = arguments[k];
        // The lone "-" has to be tested before the dash rule, or standard input would be refused
        // as an unknown option. After "--" even a name such as "-x.sma" is a file.
        if (onlyFiles || argument == u"-" || !argument.startsWith(u'-')) {
            options.files << argument;
            continue;
        }
        if (argument == u"--") {
            onlyFiles = true;
            continue;
        }
        QString value;
        bool valueGiven = false;
        // Cut at the first "=", so "--compiler=/a=b" gives the value "/a=b". "--compiler=" gives
        // an empty value and still counts as given: the next argument is not taken for it.
        if (const qsizetype equals = argument.indexOf(u'='); equals > 0) {
            value = argument.sliced(equals + 1);
            argument.truncate(equals);
            valueGiven = true;
        }
        if (argument == u"--json" && !valueGiven) {
            json = true;
            options.flags << argument;
        } else if (word.flags.contains(argument) && !valueGiven) {
            // A flag written with a value ("--restart=yes") matches neither flag branch and ends
            // as an unknown option.
            options.flags << argument;
        } else if (word.valued.contains(argument)) {
            if (!valueGiven) {
                if (k + 1 >= arguments.size())
                    throw CommandFailure(ExitBadUse,
                                         QStringLiteral("После %1 нужно значение").arg(argument));
                // The next argument is taken as it stands, even if it begins with a dash, and the
                // loop steps over it.
                value = arguments[++k];
            }
            // Only the targets may be named more than once: any other option given twice is
            // a mistake a script should hear of.
            if (options.values.contains(argument) && argument != u"--target" &&
                argument != u"--folder")
                throw CommandFailure(ExitBadUse, QStringLiteral("%1 дан дважды").arg(argument));
            options.values.insert(argument, value);
        } else {
            throw CommandFailure(ExitBadUse, QStringLiteral("zolvyr %1 не знает параметра %2")
                                                 .arg(QString::fromLatin1(word.name), argument));
        }
    }
    // Counted after the loop, since files and options may be mixed in any order. With one file
    // expected, "a.sma b.sma" is refused and the message names "b.sma", the part past the expected
    // count.
    if (options.files.size() != word.files)
        throw CommandFailure(ExitBadUse, options.files.isEmpty()
                                             ? QStringLiteral("Не назван файл: zolvyr %1 ФАЙЛ")
                                                   .arg(QString::fromLatin1(word.name))
                                             : QStringLiteral("zolvyr %1: лишние аргументы: %2")
                                                   .arg(QString::fromLatin1(word.name),
                                                        options.files.mid(word.files).join(u' ')));
    return options;
}

// Exact, case-sensitive match; nullptr for an unknown word and for the empty string of a missing
// argument.
const Word *wordOf(const char *argument)
{
    for (const Word &word : Words())
        if (std::strcmp(word.name, argument) == 0)
            return &word;
    return nullptr;
}

// Asked of the first argument alone: "zolvyr check --help" reaches parse, which does not know
// --help there.
bool asksForHelp(const char *argument)
{
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0 ||
           std::strcmp(argument, "help") == 0;
}

// Qt's application object, once a word needs it; it ends with the command.
std::function<void()> makeApplication;

} // namespace

// May be called repeatedly: the hook makes the object at the first call and leaves it alone
// afterwards. Outside RunCommandLine the hook is empty and nothing happens.
void NeedApplication()
{
    if (makeApplication)
        makeApplication();
}

int RunCommandLine(int argc, char *argv[])
{
    // Declared before the guard below, so on return the hook is cleared first and the application
    // object goes after it. The object keeps a reference to argc, which as a parameter of this
    // function outlives it.
    std::optional<QCoreApplication> app;
    makeApplication = [&] {
        if (!app)
            app.emplace(argc, argv);
    };
    // The hook refers to locals of this function; left set, it would dangle after the return.
    const auto forgetApplication = qScopeGuard([] { makeApplication = nullptr; });
    UseUserLanguage();
    QCoreApplication::setApplicationName(QStringLiteral("zolvyr"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ZOLVYR_VERSION));
    OpenConsole();
    const QStringList arguments = ProgramArguments(argc, argv);
    // value(1) gives an empty string when there is no argument, so a bare call falls through to
    // the help on standard error and ExitBadUse.
    const QByteArray first = arguments.value(1).toLocal8Bit();
    if (asksForHelp(first.constData())) {
        Write(Stream::Output, HelpText);
        return ExitDone;
    }
    if (first == "--version") {
        Write(Stream::Output, QStringLiteral("zolvyr %1\n").arg(QStringLiteral(ZOLVYR_VERSION)));
        return ExitDone;
    }
    const Word *named = wordOf(first.constData());
    if (!named) {
        Write(Stream::Error, HelpText);
        return ExitBadUse;
    }
    const Word &word = *named;
    // Looked for before parse, which may throw before it gets to the flag: "check --bogus --json"
    // still answers with a JSON document that holds the error.
    bool json = arguments.mid(2).contains(QStringLiteral("--json"));
    CommandReport report(json);
    int code = ExitDone;
    try {
        const CommandOptions options = parse(word, arguments.mid(2), json);
        code = word.run(options, report);
    } catch (const CommandFailure &failure) {
        code = failure.code;
        Write(Stream::Error, QStringLiteral("zolvyr: %1\n").arg(failure.message()));
        report.document.insert(QStringLiteral("error"), failure.message());
        // The hint is for people; a program reading JSON has the exit code and the error text.
        if (failure.code == ExitBadUse && !json)
            Write(Stream::Error, QStringLiteral("Справка: zolvyr --help\n"));
    } catch (const PluginError &error) {
        // A failure the rooms below report in their own words: bad input, as for the window.
        code = ExitBadUse;
        Write(Stream::Error, QStringLiteral("zolvyr: %1\n").arg(error.message()));
        report.document.insert(QStringLiteral("error"), error.message());
    }
    // Reached after success and after both kinds of failure, so the document carries the same code
    // that the process returns.
    if (json) {
        report.document.insert(QStringLiteral("exitCode"), code);
        Write(Stream::Output,
              QString::fromUtf8(QJsonDocument(report.document).toJson(QJsonDocument::Indented)));
    }
    return code;
}

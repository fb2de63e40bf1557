// SPDX-License-Identifier: GPL-3.0-or-later
// The compiler's output read message by message, and each message's place in the form: the
// lines below are what the platform's compiler printed for plugins of this template.

#include "CompilerOutput.h"

#include "WindowDefaults.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Feeds fixed compiler output and hand-made messages to the parser, to the code that finds a
// message's place in the form and to the explanations; no compiler runs. Each method ending in
// _data fills a table, and the method it is named after fetches the columns by name and type, so
// the two must change together. The place tests start from twoCompilingRows(), spoil one field and
// run CheckPluginInput on the result. Their expected line numbers are those of the plugin text
// written for that input, so a change to the template that shifts lines must be followed here.
Q_DECLARE_METATYPE(CompilerMessage)
Q_DECLARE_METATYPE(QList<PluginField>)

class CompilerOutputTest : public QObject
{
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
    void messagesAfterTheFileGiven_data();
    void messagesAfterTheFileGiven();
    void places_data();
    void places();
    void explanations();
    void meaningFitsTheText_data();
    void meaningFitsTheText();
};

namespace
{

// Fills the message by position, so the arguments must stay in the order CompilerMessage takes its
// values. A message about a single line has `first` equal to `last`.
CompilerMessage message(CompilerMessage::Kind kind, int number, qint32 first, qint32 last,
                        const QString &text)
{
    return {kind, number, first, last, text};
}

} // namespace

void CompilerOutputTest::messages_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QList<CompilerMessage>>("expected");
    using M = CompilerMessage;

    // The banner has colons, numbers and brackets of its own, and must yield no message where it
    // precedes the real lines.
    const QString banner = u"AMX Mod X Compiler 1.10.0-manual\nCopyright (c) 1997-2006 ITB "
                           "CompuPhase\nCopyright (c) 2004-2013 AMX Mod X Team\n\n"_s;
    QTest::newRow("done") << banner + u"Header size:            416 bytes\nCode size:             "
                                      "1012 bytes\nDone.\n"_s
                          << QList<M>();
    QTest::newRow("refused, a range")
        << banner + u"/tmp/p/t.sma(17) : error 017: undefined symbol \"ADMIN_KIK\"\n"
                    "/tmp/p/t.sma(17 -- 19) : error 088: number of arguments does not match "
                    "definition\n\n2 Errors.\nCould not locate output file /tmp/p/t.amx (compile "
                    "failed).\n"_s
        << QList<M>{
               message(M::Error, 17, 17, 17, u"undefined symbol \"ADMIN_KIK\""_s),
               message(M::Error, 88, 17, 19, u"number of arguments does not match definition"_s)};
    // The bracket in the folder name must not be taken for the line number, and the brackets that
    // end the first text belong to that text. The carriage return must not stay at the end of
    // either text, or the comparison fails.
    QTest::newRow("fatal, CR LF, a path with blanks and brackets")
        << u"C:\\Мои (плагины)\\t.sma(16) : error 037: invalid string (possibly non-terminated "
           "string)\r\nC:\\Мои (плагины)\\t.sma(16) : fatal error 107: too many error messages "
           "on one line\r\n\r\nCompilation aborted.\r\n"_s
        << QList<M>{
               message(M::Error, 37, 16, 16, u"invalid string (possibly non-terminated string)"_s),
               message(M::FatalError, 107, 16, 16, u"too many error messages on one line"_s)};
    QTest::newRow("warning")
        << banner + u"/tmp/p/t.sma(17) : warning 213: tag mismatch\n1 Warning.\nDone.\n"_s
        << QList<M>{message(M::Warning, 213, 17, 17, u"tag mismatch"_s)};
    QTest::newRow("an unreadable file")
        << u"/tmp/p/x.sma(0) : fatal error 100: cannot read from file: \"/tmp/p/x.sma\"\n"_s
        << QList<M>{
               message(M::FatalError, 100, 0, 0, u"cannot read from file: \"/tmp/p/x.sma\""_s)};
}

void CompilerOutputTest::messages()
{
    QFETCH(QString, output);
    QFETCH(QList<CompilerMessage>, expected);
    const QList<CompilerMessage> messages = ParseCompilerOutput(output);
    QCOMPARE(messages, expected);
    // Fatal errors count as errors and warnings do not: the "warning" row gives 0, the row with an
    // error and a fatal error gives 2.
    QCOMPARE(CompilerErrorCount(messages),
             std::count_if(expected.begin(), expected.end(), [](const CompilerMessage &m) {
                 return m.kind != CompilerMessage::Warning;
             }));
}

void CompilerOutputTest::messagesAfterTheFileGiven_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("fileGiven");
    QTest::addColumn<QList<CompilerMessage>>("expected");
    using M = CompilerMessage;
    const QString odd = u"/tmp/x(3) : warning 204: y/menu.sma"_s;
    QTest::newRow("a folder that reads as a message")
        << odd + u"(0) : fatal error 100: cannot read from file: \"menu.sma\"\n"_s << odd
        << QList<M>{message(M::FatalError, 100, 0, 0, u"cannot read from file: \"menu.sma\""_s)};
    QTest::newRow("an include file's line beside it")
        << u"/srv/include/amxmodx.inc(12) : error 021: symbol already defined\n"_s + odd +
               u"(17) : warning 213: tag mismatch\r\n"_s
        << odd
        << QList<M>{message(M::Error, 21, 12, 12, u"symbol already defined"_s),
                    message(M::Warning, 213, 17, 17, u"tag mismatch"_s)};
    // 99999999999 does not fit a qint32, whose largest value is 2147483647. The message is kept
    // with its number and text, and both its lines become 0.
    QTest::newRow("a line number past what a number holds")
        << odd + u"(99999999999) : error 029: invalid expression\n"_s << odd
        << QList<M>{message(M::Error, 29, 0, 0, u"invalid expression"_s)};
}

void CompilerOutputTest::messagesAfterTheFileGiven()
{
    QFETCH(QString, output);
    QFETCH(QString, fileGiven);
    QFETCH(QList<CompilerMessage>, expected);
    QCOMPARE(ParseCompilerOutput(output, fileGiven), expected);
}

void CompilerOutputTest::places_data()
{
    QTest::addColumn<PluginMenuInput>("input");
    QTest::addColumn<CompilerMessage>("message");
    QTest::addColumn<qint32>("line");
    QTest::addColumn<QList<PluginField>>("fields");
    QTest::addColumn<qint32>("row");
    using M = CompilerMessage;
    using F = PluginField;

    PluginMenuInput access = twoCompilingRows();
    access.itemAccess[1] = u"Права"_s;
    QTest::newRow("the add strip's default access")
        << access << message(M::Error, 29, 18, 18, u"invalid expression, assumed zero"_s) << 18
        << QList<F>{F::ItemAccess} << 1;
    PluginMenuInput unknown = twoCompilingRows();
    unknown.itemAccess[0] = u"ADMIN_KIK"_s;
    QTest::newRow("a statement read on past the item line")
        << unknown
        << message(M::Error, 88, 17, 20, u"number of arguments does not match definition"_s) << 17
        << QList<F>{F::ItemAccess} << 0;
    QTest::newRow("an unknown flag")
        << unknown << message(M::Error, 17, 17, 17, u"undefined symbol \"ADMIN_KIK\""_s) << 17
        << QList<F>{F::ItemAccess} << 0;
    PluginMenuInput escape = twoCompilingRows();
    escape.itemNames[0] = u"Кик^y"_s;
    QTest::newRow("a bad escape in the first item, reported from the title's line")
        << escape << message(M::Error, 27, 16, 17, u"invalid character constant"_s) << 17
        << QList<F>{F::ItemName} << 0;
    PluginMenuInput quote = twoCompilingRows();
    quote.menuTitle = u"a\"b"_s;
    QTest::newRow("a raw quote in the title") << quote
                                              << message(M::Error, 1, 16, 16,
                                                         u"expected token: \",\", but found "
                                                         "\"-identifier-\""_s)
                                              << 16 << QList<F>{F::MenuTitle} << -1;
    PluginMenuInput caret = twoCompilingRows();
    caret.pluginName = u"ab^"_s;
    QTest::newRow("the plugin's name, in the line of the three macros")
        << caret
        << message(M::Error, 37, 9, 9,
                   u"invalid string (possibly non-terminated "
                   "string)"_s)
        << 9 << QList<F>{F::PluginName} << -1;
    QTest::newRow("the line of the three macros, nothing at fault there")
        << twoCompilingRows() << message(M::Warning, 215, 9, 10, u"expression has no effect"_s)
        << 10 << QList<F>{F::OpenCommand} << -1;
    // Error 75 names the line before the long one, so 15 becomes 16, where the title of 4100
    // characters stands.
    PluginMenuInput longTitle = twoCompilingRows();
    longTitle.menuTitle = QString(4100, u'x');
    QTest::newRow("a line too long, counted from the line before it")
        << longTitle
        << message(M::Error, 75, 15, 15, u"input line too long (after substitutions)"_s) << 16
        << QList<F>{F::MenuTitle} << -1;
    QTest::newRow("the second row's command")
        << twoCompilingRows() << message(M::Error, 37, 51, 51, u"invalid string"_s) << 51
        << QList<F>{F::ItemCommand} << 1;
    QTest::newRow("a line of the template alone")
        << twoCompilingRows() << message(M::Warning, 215, 24, 24, u"expression has no effect"_s)
        << 24 << QList<F>() << -1;
    // The compiler's numbers are outside text: none overflows or walks two billion lines.
    QTest::newRow("the last line a number holds")
        << twoCompilingRows()
        << message(M::Error, 29, 2147483647, 2147483647, u"invalid expression"_s) << 2147483647
        << QList<F>() << -1;
    QTest::newRow("a range to the last line a number holds")
        << twoCompilingRows() << message(M::Error, 29, 1, 2147483647, u"invalid expression"_s) << 51
        << QList<F>{F::ItemCommand} << 1;
    // Adding the one line that error 75 calls for would overflow a qint32 here, so the line stays
    // at 2147483647.
    QTest::newRow("a line too long at the last line a number holds")
        << twoCompilingRows() << message(M::Error, 75, 2147483647, 2147483647, u"line too long"_s)
        << 2147483647 << QList<F>() << -1;
}

void CompilerOutputTest::places()
{
    QFETCH(PluginMenuInput, input);
    QFETCH(CompilerMessage, message);
    QFETCH(qint32, line);
    QFETCH(QList<PluginField>, fields);
    QFETCH(qint32, row);
    // The checks must be run on the very input that is passed along, since their faults are
    // matched to that input's lines.
    const CompilerMessagePlace place =
        PlaceOfCompilerMessage(message, &input, CheckPluginInput(input));
    QCOMPARE(place.line, line);
    QCOMPARE(place.fields, fields);
    QCOMPARE(place.row, row);

    // A plugin the form did not write has only the compiler's line to go by, the first of a range.
    const CompilerMessagePlace byHand = PlaceOfCompilerMessage(message, nullptr, {});
    // The sum is made in 64 bits and then capped: 15 with error 75 gives 16, while 2147483647 with
    // error 75 gives 2147483648 and is cut back to 2147483647.
    QCOMPARE(byHand.line,
             qMin<qint64>(qint64(message.firstLine) + (message.number == 75 ? 1 : 0), INT_MAX));
    QVERIFY(byHand.fields.isEmpty());
}

// What the template's texts lead to is told in Russian; what they cannot lead to stands as the
// compiler wrote it.
void CompilerOutputTest::explanations()
{
    for (const int number : {1, 17, 27, 29, 35, 37, 75, 88, 107, 213}) {
        const QString text =
            CompilerMessageExplanation(message(CompilerMessage::Error, number, 1, 1, u"x"_s));
        // One small Russian letter is enough to pass, so the wording may change freely; a failure
        // prints the number that has no explanation.
        QVERIFY2(text.contains(QRegularExpression(u"[а-я]"_s)),
                 qPrintable(QString::number(number)));
    }
    // The explanation of error 17 must carry over the symbol's name from the compiler's text.
    QVERIFY(CompilerMessageExplanation(
                message(CompilerMessage::Error, 17, 1, 1, u"undefined symbol \"ADMIN_KIK\""_s))
                .contains(u"ADMIN_KIK"_s));
    // A number without an explanation gives an empty text, which callers can tell from a real one.
    QCOMPARE(CompilerMessageExplanation(message(CompilerMessage::Error, 999, 1, 1, u"x"_s)),
             QString());
}

// What a message means is said of the text its line holds: the checks' words where they find the
// fault there, the access explanation only for an access.
void CompilerOutputTest::meaningFitsTheText_data()
{
    QTest::addColumn<PluginMenuInput>("input");
    QTest::addColumn<CompilerMessage>("message");
    QTest::addColumn<QString>("meaning"); // in part
    using M = CompilerMessage;
    PluginMenuInput quote = twoCompilingRows();
    quote.itemCommands[1] = u"say \"/карты\""_s;
    QTest::newRow("a quote in a command, the checks' words")
        << quote << message(M::Error, 29, 51, 51, u"invalid expression, assumed zero"_s)
        << u"кавычка \" закончит строку плагина"_s;
    // The checks pass this command, so only a neutral sentence is left; the access wording for
    // error 29 would be wrong on a command.
    QTest::newRow("an expression error in a command the checks pass")
        << twoCompilingRows() << message(M::Error, 29, 51, 51, u"invalid expression"_s)
        << u"компилятор не понял текст в этой строке"_s;
    // The expected part is the correctly spelled flag, which neither the input nor the compiler's
    // text contains, so it must come from the checks.
    PluginMenuInput unknown = twoCompilingRows();
    unknown.itemAccess[0] = u"ADMIN_KIK"_s;
    QTest::newRow("an access the checks refuse")
        << unknown << message(M::Error, 17, 17, 17, u"undefined symbol \"ADMIN_KIK\""_s)
        << u"ADMIN_KICK"_s;
    QTest::newRow("an access error on an access")
        << twoCompilingRows() << message(M::Error, 29, 17, 17, u"invalid expression"_s)
        << u"выражение прав"_s;
}

void CompilerOutputTest::meaningFitsTheText()
{
    QFETCH(PluginMenuInput, input);
    QFETCH(CompilerMessage, message);
    QFETCH(QString, meaning);
    const CompilerMessagePlace place =
        PlaceOfCompilerMessage(message, &input, CheckPluginInput(input));
    QVERIFY2(place.meaning.contains(meaning), qPrintable(place.meaning));
}

// Nothing here waits for events or starts a process, so the tests run without an application
// object.
QTEST_APPLESS_MAIN(CompilerOutputTest)
#include "tst_compileroutput.moc"

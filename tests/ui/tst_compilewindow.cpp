// SPDX-License-Identifier: GPL-3.0-or-later
// «Компиляция» alone: the verdict in Russian with its numbers' word forms, the compiler's words
// shown as the plain text they are, a row leading back to its field and line, and the transfer
// strip's busy and measured states and its «Отмена».
#include "CompileWindow.h"

#include "PluginCompiler.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// Lets a whole CompileResult sit in a column of the test table and come back through QFETCH. The
// field list declared below it is read back from a recorded signal argument in the same way.
Q_DECLARE_METATYPE(CompileResult)
Q_DECLARE_METATYPE(QList<PluginField>)

namespace
{

// Builds a message about a single line: firstLine and lastLine are equal. The number stays 17
// whatever the text, so tests tell messages apart by line and text.
CompilerMessage error(qint32 line, const QString &text)
{
    CompilerMessage message;
    message.number = 17;
    message.firstLine = message.lastLine = line;
    message.text = text;
    return message;
}

CompileResult result(CompileResult::Outcome outcome, qsizetype errors = 0)
{
    CompileResult made;
    made.outcome = outcome;
    made.pluginFile = u"/home/admin/menu.sma"_s;
    made.amxxFile = u"/home/admin/menu.amxx"_s;
    for (qsizetype i = 0; i < errors; ++i)
        made.messages << error(qint32(10 + i), u"undefined symbol \"x\""_s);
    return made;
}

} // namespace

// Each test builds its own CompileWindow, feeds it through its show calls and reads the child
// widgets back by object name. Renaming a child therefore breaks these tests even when the window
// looks the same.
class TestCompileWindow : public QObject
{
    Q_OBJECT

private slots:
    void verdict_data();
    void verdict();
    void compilerWordsArePlainText();
    void rowLeadsToItsPlace();
    void transferStrip();
};

void TestCompileWindow::verdict_data()
{
    QTest::addColumn<CompileResult>("shown");
    QTest::addColumn<QString>("said");

    // Russian picks the word form by the last digits: 1 takes "байт", while 3 and 1024 take
    // "байта". 12 ends in 2 but belongs to the 11–14 exception, so it goes back to "байт".
    for (const auto &[size, bytes] :
         {std::pair{1, u"1 байт"_s}, std::pair{3, u"3 байта"_s}, std::pair{12, u"12 байт"_s},
          std::pair{1024, u"1024 байта"_s}}) {
        CompileResult compiled = result(CompileResult::Compiled);
        compiled.amxxSize = size;
        QTest::addRow("compiled, %d bytes", size) << compiled << u"Готово: menu.amxx, "_s + bytes;
    }
    // 21 follows its last digit and reads like 1, but 11 does not and takes "ошибок". A rule that
    // looks at the last digit alone would fail on 11.
    for (const auto &[count, errors] :
         {std::pair{1, u"1 ошибка"_s}, std::pair{4, u"4 ошибки"_s}, std::pair{11, u"11 ошибок"_s},
          std::pair{21, u"21 ошибка"_s}, std::pair{25, u"25 ошибок"_s}})
        QTest::addRow("refused, %d errors", count)
            << result(CompileResult::Refused, count) << u"Компилятор не принял плагин: "_s + errors;
    CompileResult timedOut = result(CompileResult::TimedOut);
    // The failure carries no full stop here, while the expected verdict has one: the window adds
    // it.
    timedOut.failure = u"Компилятор не закончил за 30 с"_s;
    QTest::newRow("timed out") << timedOut << u"Компилятор не закончил за 30 с."_s;
}

void TestCompileWindow::verdict()
{
    QFETCH(CompileResult, shown);
    QFETCH(QString, said);
    CompileWindow window;
    // The running state comes first, so the check after showResult also proves that the old text
    // is replaced. The full path goes in, and the file name alone is expected in the label.
    window.showRunning(shown.pluginFile, u"/srv/amxxpc"_s);
    auto *verdict = window.findChild<QLabel *>(u"verdict"_s);
    QCOMPARE(verdict->text(), u"Компилирую menu.sma…"_s);
    // No places are passed even when there are up to 25 messages; the row count checked below must
    // still match the messages.
    window.showResult(shown, {});
    QCOMPARE(verdict->text(), said);
    QCOMPARE(window.findChild<QTreeWidget *>(u"messages"_s)->topLevelItemCount(),
             shown.messages.size());
}

// A compiler's message, a failure and the output are outside text: markup in them stays as
// written, in the cells, their tool tips and the verdict.
void TestCompileWindow::compilerWordsArePlainText()
{
    CompileWindow window;
    CompileResult refused = result(CompileResult::Failed);
    refused.failure = u"Не удалось запустить <b>amxxpc</b>"_s;
    refused.messages << error(3, u"expected token: \"<i>\", but found \"&amp;\""_s);
    refused.output = u"menu.sma(3) : error 001: <i>"_s;
    window.showResult(refused, {CompilerMessagePlace{3, {}, -1, {}}});

    QCOMPARE(window.findChild<QLabel *>(u"verdict"_s)->textFormat(), Qt::PlainText);
    QTreeWidgetItem *row = window.findChild<QTreeWidget *>(u"messages"_s)->topLevelItem(0);
    QVERIFY(row->text(2).contains(u"\"<i>\", but found \"&amp;\""_s));
    // Reads the tool tip as HTML and turns it back into text. Had the markup not been escaped,
    // "<i>" would vanish and "&amp;" would shrink to "&", and the tip would no longer equal the
    // cell.
    QTextDocument tip;
    tip.setHtml(row->toolTip(2));
    QCOMPARE(tip.toPlainText(), row->text(2));
}

void TestCompileWindow::rowLeadsToItsPlace()
{
    CompileWindow window;
    // Shown first so that the rows are laid out and the key press and click land on a real window.
    window.show();
    CompileResult refused = result(CompileResult::Refused, 2);
    const QList<CompilerMessagePlace> places{
        {10, {PluginField::MenuTitle}, -1, {}},
        {11, {PluginField::ItemName, PluginField::ItemCommand}, 2, {}}};
    window.showResult(refused, places);
    auto *list = window.findChild<QTreeWidget *>(u"messages"_s);
    // The item index is 2, counted from zero, and the cell says "пункт 3", counted from one. The
    // two fields are joined by commas in the order given.
    QCOMPARE(list->topLevelItem(1)->text(0), u"Название пункта, Функция, пункт 3"_s);
    QCOMPARE(list->topLevelItem(1)->text(1), u"11"_s);

    // The spy starts before the current row moves, so the total of two below also shows that
    // selecting a row emits nothing by itself: one signal is for Return, one for the click.
    QSignalSpy chosen(&window, &CompileWindow::messageActivated);
    list->setCurrentItem(list->topLevelItem(1));
    QTest::keyClick(list, Qt::Key_Return);
    // visualItemRect answers in the viewport's coordinates, so the click goes to the viewport and
    // not to the tree itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->topLevelItem(0)).center());
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(chosen[0][0].value<QList<PluginField>>(), places[1].fields);
    QCOMPARE(chosen[0][1].toInt(), 2);
    QCOMPARE(chosen[0][2].toInt(), 11);
    QCOMPARE(chosen[1][0].value<QList<PluginField>>(), places[0].fields);
    QCOMPARE(chosen[1][2].toInt(), 10);
}

void TestCompileWindow::transferStrip()
{
    CompileWindow window;
    // A child of a hidden window is never visible, so without this the first check on the strip
    // would pass for the wrong reason.
    window.show();
    auto *strip = window.findChild<QWidget *>(u"transfer"_s);
    auto *bar = window.findChild<QProgressBar *>(u"transferProgress"_s);
    QVERIFY(!strip->isVisible());

    window.showTransfer(u"Подключаюсь к admin@game.example:21 (FTPS)…"_s);
    QVERIFY(strip->isVisible());
    QCOMPARE(window.findChild<QLabel *>(u"transferStep"_s)->text(),
             u"Подключаюсь к admin@game.example:21 (FTPS)…"_s);
    QCOMPARE(bar->maximum(), 0); // busy: nothing measured yet

    // A total of zero means the size is unknown. The maximum stays 0, which QProgressBar draws as
    // a busy bar, instead of becoming a finished one.
    window.showTransferProgress(0, 0);
    QCOMPARE(bar->maximum(), 0);
    window.showTransferProgress(250, 1000);
    QCOMPARE(bar->maximum(), 1000);
    QCOMPARE(bar->value(), 250);
    // All of it handed over, the server's answer still to come.
    window.showTransferProgress(1000, 1000);
    QCOMPARE(bar->maximum(), 0);

    QSignalSpy cancelled(&window, &CompileWindow::cancelRequested);
    QSignalSpy closed(&window, &CompileWindow::closed);
    // The button emits a request; taking the strip down is the separate hideTransfer call below.
    QTest::mouseClick(window.findChild<QPushButton *>(u"cancelTransfer"_s), Qt::LeftButton);
    QCOMPARE(cancelled.size(), 1);
    window.hideTransfer();
    QVERIFY(!strip->isVisible());
    window.close();
    QCOMPARE(closed.size(), 1);
}

QTEST_MAIN(TestCompileWindow)
#include "tst_compilewindow.moc"

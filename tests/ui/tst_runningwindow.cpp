// SPDX-License-Identifier: GPL-3.0-or-later
// A second start hands its file to the window already running, in real processes: the window
// opens it, asking first where its work would be replaced, and the second start ends at once
// without a window; with no window running, a start opens its own.
#include "FileHelpers.h"
#include "FormDriver.h"
#include "PluginSource.h"
#include "RunningWindow.h"
#include "WindowDefaults.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace
{

// The window of a first start: it says «ready» once it listens, then each title it shows.
int runWindow(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TForm1 form;
    form.show();
    form.listenForLaterStarts();
    if (qstrcmp(argv[2], "rows") == 0)
        form.Button3Click();
    auto *title = form.findChild<QLineEdit *>(u"Edit10"_s);
    QObject::connect(title, &QLineEdit::textChanged, [](const QString &now) {
        printf("title: %s\n", now.toUtf8().constData());
        fflush(stdout);
    });
    // The question before replacing the rows is answered no.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            printf("asked: %s\n", box->text().toUtf8().constData());
            fflush(stdout);
            box->button(QMessageBox::No)->click();
        }
    });
    answer.start(20);
    puts("ready");
    fflush(stdout);
    return app.exec();
}

} // namespace

class RunningWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void secondStartHandsItsFileOver();
    void workInTheWindowIsAskedAbout();
    void noWindowNoHandOver();

private:
    // A first start's window; `rows`: it holds a row, which opening a file asks about.
    void startWindow(bool rows);
    // Reads the window's lines until one starts with `prefix`; bounded.
    QByteArray lineOfWindow(const QByteArray &prefix);

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<QProcess> window;
    QByteArray windowOutput;
};

void RunningWindowTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    // A socket of the test's own, apart from any window of the user's.
    qputenv("ZOLVYR_WINDOW_SOCKET",
            "zolvyr-test-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces));
    windowOutput.clear();
}

void RunningWindowTest::cleanup()
{
    if (window) {
        window->kill();
        window->waitForFinished(10'000);
    }
    window.reset();
    folder.reset();
}

void RunningWindowTest::startWindow(bool rows)
{
    window = std::make_unique<QProcess>();
    window->setProgram(QCoreApplication::applicationFilePath());
    window->setArguments(
        {u"--window"_s, rows ? u"rows"_s : u"empty"_s, u"-platform"_s, u"offscreen"_s});
    window->start();
    QVERIFY(window->waitForStarted(10'000));
    QVERIFY(!lineOfWindow("ready").isNull());
}

QByteArray RunningWindowTest::lineOfWindow(const QByteArray &prefix)
{
    for (int wait = 0; wait < 150; ++wait) {
        windowOutput += window->readAllStandardOutput();
        qsizetype end;
        while ((end = windowOutput.indexOf('\n')) >= 0) {
            const QByteArray line = windowOutput.first(end).trimmed();
            windowOutput.remove(0, end + 1);
            if (line.startsWith(prefix))
                return line.sliced(prefix.size()).trimmed();
        }
        window->waitForReadyRead(200);
    }
    return QByteArray();
}

void RunningWindowTest::secondStartHandsItsFileOver()
{
    startWindow(false);
    PluginMenuInput input = windowDefaults();
    input.menuTitle = u"Меню сервера"_s;
    const QString file = folder->filePath(u"другое меню.sma"_s);
    writeFile(file, PluginOutputText(input));
    QVERIFY(RunningWindow::handOver(file));
    QCOMPARE(QString::fromUtf8(lineOfWindow("title:")), u"Меню сервера"_s);
}

void RunningWindowTest::workInTheWindowIsAskedAbout()
{
    startWindow(true);
    const QString file = folder->filePath(u"menu.sma"_s);
    PluginMenuInput input = windowDefaults();
    input.menuTitle = u"Не открыто"_s;
    writeFile(file, PluginOutputText(input));
    QVERIFY(RunningWindow::handOver(file));
    QVERIFY(QString::fromUtf8(lineOfWindow("asked:")).startsWith(u"Открыть файл?"_s));
    // Answered no: the window's work stays.
    QVERIFY(RunningWindow::handOver(QString()));
    QVERIFY(windowOutput.indexOf("title:") < 0);
}

void RunningWindowTest::noWindowNoHandOver()
{
    QVERIFY(!RunningWindow::handOver(folder->filePath(u"menu.sma"_s)));
}

int main(int argc, char *argv[])
{
    if (argc > 2 && qstrcmp(argv[1], "--window") == 0)
        return runWindow(argc, argv);
    QApplication app(argc, argv);
    RunningWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_runningwindow.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Work never saved outlives the process: a real child process with unsaved rows, killed outright
// (SIGKILL on Linux), leaves a copy the next start offers back whole; declined, the copy goes; the
// end of the session keeps it without asking; saved work leaves none.
#include "FormDriver.h"
#include "PluginSource.h"
#include "RecoveryCopy.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace
{

// The child's work: three rows added with the add strip's texts, and a title of its own.
void makeUnsavedWork(TForm1 &form)
{
    form.findChild<QLineEdit *>(u"Edit10"_s)->setText(u"Меню до сбоя"_s);
    for (int row = 0; row < 3; ++row)
        form.Button3Click();
}

// The child process: the window with unsaved work; it says «ready» once the copy is kept, and
// waits to be killed.
int runChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromLocal8Bit(argv[2]));
    TForm1 form;
    form.show();
    makeUnsavedWork(form);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QFileInfo::exists(RecoveryCopy::fileName())) {
            poll.stop();
            fputs("ready\n", stdout);
            fflush(stdout);
        }
    });
    poll.start(20);
    return app.exec();
}

} // namespace

class RecoveryCopyTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void killedProcessLeavesACopy();
    void declinedCopyGoes();
    void sessionEndKeepsItUnasked();
    void savedWorkLeavesNone();

private:
    // Answers the offer with `yes`; returns its question, empty when none came.
    QString answerOffer(bool yes);

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<FormDriver> driver;
};

void RecoveryCopyTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder->path());
    driver = std::make_unique<FormDriver>();
}

void RecoveryCopyTest::cleanup()
{
    driver.reset();
    folder.reset();
}

QString RecoveryCopyTest::answerOffer(bool yes)
{
    QString asked;
    const QPointer<QTimer> watch = onNextModal<QMessageBox>([&](QMessageBox *box) {
        asked = box->text();
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    driver->form->runCommand([this] { driver->form->offerRecovery(); });
    delete watch.data();
    return asked;
}

void RecoveryCopyTest::killedProcessLeavesACopy()
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({u"--child"_s, folder->path(), u"-platform"_s, u"offscreen"_s});
    child.start();
    QVERIFY(child.waitForStarted(10'000));
    // Bounded: the copy is kept within seconds of the change.
    for (int wait = 0; wait < 100 && !child.readAllStandardOutput().contains("ready"); ++wait)
        child.waitForReadyRead(200);
    QVERIFY(QFileInfo::exists(RecoveryCopy::fileName()));
    child.kill(); // SIGKILL: nothing of the program runs after it
    QVERIFY(child.waitForFinished(10'000));

    QVERIFY(answerOffer(true).startsWith(u"Восстановить несохранённое меню от "_s));
    TForm1 expected;
    makeUnsavedWork(expected);
    QCOMPARE(PluginOutputText(driver->form->formInput()), PluginOutputText(expected.formInput()));
    QTest::qWait(1);
    QVERIFY(driver->form->isWindowModified());
}

void RecoveryCopyTest::declinedCopyGoes()
{
    makeUnsavedWork(*driver->form);
    driver->form->endSession();
    QVERIFY(QFileInfo::exists(RecoveryCopy::fileName()));
    driver = std::make_unique<FormDriver>();
    QVERIFY(!answerOffer(false).isEmpty());
    QVERIFY(!QFileInfo::exists(RecoveryCopy::fileName()));
    QCOMPARE(driver->rows(0), QStringList());
    QCOMPARE(answerOffer(true), QString()); // nothing left to offer
}

void RecoveryCopyTest::sessionEndKeepsItUnasked()
{
    makeUnsavedWork(*driver->form);
    QTest::qWait(1);
    QVERIFY(driver->form->isWindowModified());
    // No question may stop the session's end.
    bool asked = false;
    const QPointer<QTimer> watch = onNextModal<QMessageBox>([&](QMessageBox *box) {
        asked = true;
        box->reject();
    });
    driver->form->endSession();
    delete watch.data();
    QVERIFY(!asked);
    QVERIFY(!driver->form->isVisible());
    QVERIFY(QFileInfo::exists(RecoveryCopy::fileName()));
}

void RecoveryCopyTest::savedWorkLeavesNone()
{
    makeUnsavedWork(*driver->form);
    driver->form->endSession();
    driver = std::make_unique<FormDriver>();
    QVERIFY(!answerOffer(true).isEmpty());
    driver->click("Button1");
    driver->saveAs(folder->path(), u"menu.sma"_s);
    QTest::qWait(1);
    QVERIFY(!driver->form->isWindowModified());
    QVERIFY(!QFileInfo::exists(RecoveryCopy::fileName()));
}

int main(int argc, char *argv[])
{
    if (argc > 2 && qstrcmp(argv[1], "--child") == 0)
        return runChild(argc, argv);
    QApplication app(argc, argv);
    RecoveryCopyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recoverycopy.moc"

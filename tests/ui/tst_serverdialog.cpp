// SPDX-License-Identifier: GPL-3.0-or-later
// «Серверы в сети» through its widgets: the port box takes only ports, a removed server's fields
// go with it, and a server's reply reaches the admin as plain text, whatever markup it holds.

#include "FileHost.h"
#include "ServerDialog.h"
#include "Unit1.h"

#include "TestServers.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

// Each test builds a ServerDialog, finds its widgets by object name and works them as an admin
// would, then compares what the dialog's list of servers, labels or message boxes hold. The port
// and removal tests need no server and run the dialog's steps directly. The other two start a
// TestServer, route the steps through a TForm1's runCommand, and are skipped when the test
// server's needs are not met. In those, a timer must be running before the check is clicked,
// because it is what reads and closes the box.
Q_DECLARE_METATYPE(FileHost::Protocol)

class ServerDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationDisplayName(u"ZOLVYR"_s); }
    void portBox_data();
    void portBox();
    void removedServerLeavesNoFields();
    void replyWithMarkup();
    void failureSaidAsWhatItIs_data();
    void failureSaidAsWhatItIs();

private:
    // What «Проверить» shows for `server`, with `password` typed: the box's text.
    static QString checked(const FileHost &server, const QString &password);
    // Port 22 is only the starting value; portBox types over it.
    static FileHost server(const QString &host)
    {
        return {FileHost::Sftp, host, 22, u"admin"_s, u"/cstrike/addons/amxmodx"_s, {}, false};
    }
};

void ServerDialogTest::portBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("port");      // 0: refused
    QTest::addColumn<QString>("shown"); // once the box is left
    QTest::newRow("a port") << u"2222"_s << 2222 << u"2222"_s;
    QTest::newRow("blanks around it") << u" 27015 "_s << 27015 << u"27015"_s;
    QTest::newRow("a blank after it") << u"21 "_s << 21 << u"21"_s;
    // The typed number equals the refusal marker here, so it is the status text that shows zero
    // was refused.
    QTest::newRow("zero") << u"0"_s << 0 << u"0"_s;
    QTest::newRow("letters") << u"ftp"_s << 0 << u"ftp"_s;
    QTest::newRow("a number and letters") << u"21a"_s << 0 << u"21a"_s;
    // 65535 is the largest port 16 bits can hold, so 70000 must give 0 while the text stays as
    // typed.
    QTest::newRow("past 65535") << u"70000"_s << 0 << u"70000"_s;
    QTest::newRow("negative") << u"-21"_s << 0 << u"-21"_s;
    QTest::newRow("empty") << u""_s << 0 << u""_s;
}

void ServerDialogTest::portBox()
{
    QFETCH(QString, typed);
    QFETCH(int, port);
    QFETCH(QString, shown);
    ServerDialog dialog(nullptr, [](const std::function<void()> &step) { step(); });
    dialog.showServers({server(u"game.example.com"_s)}, 0);
    dialog.show();
    // Key clicks and focus changes depend on an active window, and the Tab step below checks that
    // focus moved.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *box = dialog.findChild<QLineEdit *>(u"port"_s);
    box->setFocus();
    // With the old port selected, typing replaces it; otherwise the new digits would join the ones
    // already there.
    box->selectAll();
    QTest::keyClicks(box, typed);
    // keyClicks sends nothing for an empty text, so Backspace deletes the selected port instead.
    if (typed.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    // A copy taken before the box is left: the port must follow the typing itself. For " 27015 "
    // it is already 27015 while the blanks are still in the box.
    const FileHost kept = dialog.servers().constFirst();
    QCOMPARE(kept.port, port);
    auto *status = dialog.findChild<QLabel *>(u"status"_s);
    // Checked both ways: the complaint must appear for a refused text and must be absent for a
    // good port.
    QCOMPARE(status->text().contains(u"не порт"_s), port == 0);
    // The box shows the port that will be used once it is left; a refused text stays to be fixed.
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(!box->hasFocus());
    QCOMPARE(box->text(), shown);
    QCOMPARE(dialog.servers().constFirst().port, port);
    // Nothing connects to a port the admin did not type: the dialog is not accepted either.
    QCOMPARE(FileHostProblem(kept).isEmpty(), port != 0);
    // A dialog that refuses keeps its initial result, Rejected, so "70000" with its port 0 must
    // leave it there.
    dialog.accept();
    QCOMPARE(dialog.result() == QDialog::Accepted, port != 0);
}

void ServerDialogTest::removedServerLeavesNoFields()
{
    ServerDialog dialog(nullptr, [](const std::function<void()> &step) { step(); });
    dialog.showServers({server(u"first.example.com"_s), server(u"second.example.com"_s)}, 0);
    auto *host = dialog.findChild<QLineEdit *>(u"host"_s);
    auto *remove = dialog.findChild<QPushButton *>(u"removeServer"_s);
    QCOMPARE(host->text(), u"first.example.com"_s);
    // The row number stays 0, and the fields show the server now in it.
    remove->click();
    QCOMPARE(dialog.servers().size(), 1);
    QCOMPARE(host->text(), u"second.example.com"_s);
    // Removing the last server leaves no row to show, so the fields must be both emptied and
    // disabled.
    remove->click();
    QVERIFY(dialog.servers().isEmpty());
    QCOMPARE(host->text(), QString());
    QVERIFY(!host->isEnabled());
}

void ServerDialogTest::replyWithMarkup()
{
    if (const QString why = TestServer::missing(FileHost::Ftp); !why.isEmpty())
        QSKIP(qPrintable(why));
    QTemporaryDir root;
    QDir().mkpath(root.filePath(u"addons/amxmodx/plugins"_s));
    const QString reply = u"<b>Bold</b> <a href=\"http://example.com\">here</a>"_s;
    TestServer host;
    QVERIFY(host.start(FileHost::Ftp, root.path(), QString(), {u"--login-reply"_s, reply}));
    FileHost ftp = host.server;
    ftp.clearTextAccepted = true;

    // Declared before the dialog so that it is destroyed after it; a parent destroyed first would
    // delete a child that lives on the stack.
    TForm1 form;
    ServerDialog dialog(&form,
                        [&form](const std::function<void()> &step) { form.runCommand(step); });
    dialog.showServers({ftp}, 0);
    dialog.findChild<QLineEdit *>(u"password"_s)->setText(u"wrong"_s);
    // setText does not emit textEdited, which QLineEdit keeps for the user's own edits, so the
    // signal is raised by hand.
    QMetaObject::invokeMethod(dialog.findChild<QLineEdit *>(u"password"_s), "textEdited",
                              Q_ARG(QString, u"wrong"_s));
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    QTimer answer;
    // The timer repeats and also fires inside a modal box's own event loop, so it can answer a box
    // even while click() has not returned.
    connect(&answer, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            format = box->textFormat();
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start(5);
    dialog.findChild<QPushButton *>(u"checkServer"_s)->click();
    QVERIFY2(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 30000), "no box came");
    // The tags must arrive intact, neither stripped nor escaped.
    QVERIFY2(shown.contains(u"<a href=\"http://example.com\">here</a>"_s), qPrintable(shown));
    // text() gives the same string whatever the format, so the format is checked too: under
    // AutoText the box could render the tags.
    QCOMPARE(format, Qt::PlainText);
}

// Types the password, clicks the check and lets the timer close the box, keeping its text for the
// caller.
QString ServerDialogTest::checked(const FileHost &server, const QString &password)
{
    TForm1 form;
    ServerDialog dialog(&form,
                        [&form](const std::function<void()> &step) { form.runCommand(step); });
    dialog.showServers({server}, 0);
    auto *box = dialog.findChild<QLineEdit *>(u"password"_s);
    box->setText(password);
    QMetaObject::invokeMethod(box, "textEdited", Q_ARG(QString, password));
    QString shown;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &dialog, [&] {
        if (auto *message = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = message->text();
            message->button(QMessageBox::Ok)->click();
        }
    });
    answer.start(5);
    dialog.findChild<QPushButton *>(u"checkServer"_s)->click();
    // A timeout comes back as text, so the caller's comparison fails and prints it.
    if (!QTest::qWaitFor([&] { return !shown.isEmpty(); }, 30000))
        return u"no box came"_s;
    return shown;
}

void ServerDialogTest::failureSaidAsWhatItIs_data()
{
    QTest::addColumn<FileHost::Protocol>("serving");
    QTest::addColumn<FileHost::Protocol>("chosen");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("said");
    QTest::newRow("FTP, closed at once")
        << FileHost::Ftp << FileHost::Ftp << QStringList{u"--hang-up"_s} << u"сразу закрыл"_s;
    // The serving side is still the FTP one: it hangs up on whoever connects, and only the
    // client's protocol differs from the row above.
    QTest::newRow("SFTP, closed at once")
        << FileHost::Ftp << FileHost::Sftp << QStringList{u"--hang-up"_s} << u"сразу закрыл"_s;
    QTest::newRow("FTP chosen, an SFTP server")
        << FileHost::Sftp << FileHost::Ftp << QStringList() << u"выберите протокол SFTP"_s;
}

// The admin is sent to the real cause: a server that hung up is never a wrong folder.
void ServerDialogTest::failureSaidAsWhatItIs()
{
    QFETCH(FileHost::Protocol, serving);
    QFETCH(FileHost::Protocol, chosen);
    QFETCH(QStringList, options);
    QFETCH(QString, said);
    // What has to be present depends on the protocol served, not on the one chosen in the dialog.
    if (const QString why = TestServer::missing(serving); !why.isEmpty())
        QSKIP(qPrintable(why));
    QTemporaryDir root;
    // Kept apart from root, so the key file does not appear in the served folder.
    QTemporaryDir keys;
    QDir().mkpath(root.filePath(u"addons/amxmodx/plugins"_s));
    TestServer host;
    QVERIFY(host.start(serving, root.path(), keys.filePath(u"key"_s), options));
    FileHost server = host.server;
    // Changed only after the start, so the address and port stay those of the running server while
    // the client speaks the chosen protocol.
    server.protocol = chosen;
    server.clearTextAccepted = true;
    const QString shown = checked(server, TestPassword);
    QVERIFY2(shown.contains(said) && !shown.contains(u"не папка"_s), qPrintable(shown));
}

QTEST_MAIN(ServerDialogTest)
#include "tst_serverdialog.moc"

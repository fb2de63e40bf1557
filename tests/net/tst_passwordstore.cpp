// SPDX-License-Identifier: GPL-3.0-or-later
// Server passwords in the system's keyring, and what happens where none answers. Run by
// with-keyring.sh, which says in ZOLVYR_TEST_KEYRING which of the two this run has.
#include "PasswordStore.h"

#include <QSignalSpy>
#include <QTest>

namespace
{

// Empty when the variable is not set, and then both tests skip.
QString keyring()
{
    return qEnvironmentVariable("ZOLVYR_TEST_KEYRING");
}

// The keyring answers through the event loop; one that hangs fails the test.
template <typename Answer, typename Ask> Answer waitFor(Ask ask)
{
    // An optional, because an empty QString is itself an answer: it is how keeping and forgetting
    // report success.
    std::optional<Answer> answer;
    QObject context;
    // The callback writes to a local by reference, so it must not be called once this function has
    // returned.
    ask(&context, [&](const Answer &given) { answer = given; });
    // qWaitFor runs the event loop for up to 30 seconds. There is no value to return without an
    // answer, so qFatal ends the whole program and not just this test.
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 30000))
        qFatal("the keyring did not answer");
    return *answer;
}

KeyringAnswer read(const QString &account)
{
    return waitFor<KeyringAnswer>(
        [&](QObject *context, auto done) { ReadPassword(account, context, done); });
}

// Returns what went wrong, empty when the password was kept; forget answers in the same way.
QString keep(const QString &account, const QString &password)
{
    return waitFor<QString>(
        [&](QObject *context, auto done) { KeepPassword(account, password, context, done); });
}

QString forget(const QString &account)
{
    return waitFor<QString>(
        [&](QObject *context, auto done) { ForgetPassword(account, context, done); });
}

} // namespace

class TestPasswordStore : public QObject
{
    Q_OBJECT

private slots:
    void keptAndForgotten_data();
    void keptAndForgotten();
    void noKeyring();
};

void TestPasswordStore::keptAndForgotten_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << QStringLiteral("s3cret");
    QTest::newRow("Cyrillic and spaces") << QStringLiteral("пароль с пробелами");
    QTest::newRow("quotes and backslashes") << QStringLiteral("a\"b\\c'd");
}

// Each row uses the same two accounts and needs them empty at its start, so it forgets both at its
// end. A row that stops halfway can leave a password behind that fails the next row's first check.
void TestPasswordStore::keptAndForgotten()
{
    if (keyring() == u"none")
        QSKIP("this run has no keyring: with-keyring.sh none");
    if (keyring() != u"running")
        QSKIP(
            "needs dbus-run-session and gnome-keyring-daemon (Debian: dbus-daemon, gnome-keyring)");
    QFETCH(QString, password);
    const QString account = QStringLiteral("admin@127.0.0.1:2222 (SFTP)");
    // The same user and host with another port and protocol: it must be a separate entry, which
    // outlives the forgetting of the first.
    const QString other = QStringLiteral("admin@127.0.0.1:21 (FTP)");
    QCOMPARE(read(account).found, false);
    // A password that is not there is no problem: found is false and no reason is given.
    QCOMPARE(read(account).problem, QString());
    QCOMPARE(keep(account, QStringLiteral("old")), QString());
    // Kept over "old" without forgetting it first, so the read below shows that the later password
    // replaces the earlier.
    QCOMPARE(keep(account, password), QString());
    QCOMPARE(keep(other, QStringLiteral("other")), QString());
    const KeyringAnswer answer = read(account);
    QVERIFY(answer.found);
    QCOMPARE(answer.password, password);
    QCOMPARE(forget(account), QString());
    QCOMPARE(read(account).found, false);
    QCOMPARE(read(other).password, QStringLiteral("other"));
    QCOMPARE(forget(other), QString());
}

void TestPasswordStore::noKeyring()
{
    if (keyring() != u"none")
        QSKIP("runs where no keyring answers: with-keyring.sh none");
    const KeyringAnswer answer = read(QStringLiteral("admin@127.0.0.1:21 (FTP)"));
    QVERIFY(!answer.found);
    // The reason is what tells a keyring that does not answer from one that has no such password.
    QVERIFY2(!answer.problem.isEmpty(), "no keyring, and no word of why");
    QVERIFY(!keep(QStringLiteral("admin@127.0.0.1:21 (FTP)"), QStringLiteral("x")).isEmpty());
}

// Makes a QCoreApplication, which gives waitFor its event loop without needing a display.
QTEST_GUILESS_MAIN(TestPasswordStore)
#include "tst_passwordstore.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The compiler asked in the background on every text, where the checks can tell too: its verdict
// on the text the form holds last, never on one it has left; nothing asked without a compiler;
// no verdict claimed where the compiler gave none; a crash said as a refusal.
#include "CompilerCheck.h"

#include "CompilerPlatform.h"
#include "ServerCopy.h"

#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

PluginMenuInput menu(const QString &access)
{
    PluginMenuInput input;
    input.pluginName = u"Menu"_s;
    input.version = u"1.0"_s;
    input.author = u"admin"_s;
    input.menuTitle = u"Меню"_s;
    input.openCommand = u"say /menu"_s;
    input.itemNames = {u"Кик"_s};
    input.itemAccess = {access};
    input.itemCommands = {u"amx_kick"_s};
    input.rowCount = 1;
    return input;
}

// Waits for the check to leave Asking; bounded by the compile's own time limit.
bool settled(CompilerCheck &check)
{
    return QTest::qWaitFor([&] { return check.state() != CompilerCheck::State::Asking; },
                           int(std::chrono::milliseconds(CompilerCheck::TimeLimit).count()) * 2);
}

} // namespace

class TestCompilerCheck : public QObject
{
    Q_OBJECT

private slots:
    void noCompiler();
    void answersForTheLastText();
    void asksWhereTheChecksTell_data();
    void asksWhereTheChecksTell();
    void noVerdictFromWhatIsNoCompiler();
};

void TestCompilerCheck::noCompiler()
{
    if (!QStandardPaths::findExecutable(CompilerFileName()).isEmpty())
        QSKIP("a compiler lies on PATH here");
    CompilerCheck check([] { return QString(); });
    QList<CompilerCheck::State> seen;
    connect(&check, &CompilerCheck::changed, this, [&] { seen << check.state(); });
    // No «asking» that comes to nothing: the checks' verdict stands from the first key on.
    check.follow(menu(u"0) + (1"_s), QString());
    QCOMPARE(check.state(), CompilerCheck::State::NoCompiler);
    check.follow(menu(u"ADMIN_KICK"_s), QString());
    QTest::qWait(int(std::chrono::milliseconds(CompilerCheck::Pause).count()) * 2);
    QCOMPARE(seen, QList{CompilerCheck::State::NoCompiler});
}

void TestCompilerCheck::answersForTheLastText()
{
    ServerCopy server;
    REQUIRE_SERVER_COPY(server);
    CompilerCheck check([&] { return server.compiler; });
    QList<CompilerCheck::State> seen;
    connect(&check, &CompilerCheck::changed, this, [&] { seen << check.state(); });

    // The first text is left while its compile may run: from then on only the last one's
    // verdict comes.
    check.follow(menu(u"0) + (1"_s), QString());
    QTest::qWait(int(std::chrono::milliseconds(CompilerCheck::Pause).count()) + 20);
    seen.clear();
    check.follow(menu(u"0) + (foo"_s), QString());
    QVERIFY(settled(check));
    QCOMPARE(check.state(), CompilerCheck::State::Refused);
    QVERIFY2(check.detail().startsWith(u"error 017: undefined symbol \"foo\""_s),
             qPrintable(check.detail()));
    QVERIFY(!seen.contains(CompilerCheck::State::Compiled));

    check.follow(menu(u"0) + (1"_s), QString());
    QVERIFY(settled(check));
    QCOMPARE(check.state(), CompilerCheck::State::Compiled);
    QCOMPARE(check.detail(), QString());
    // The same text again: its answer stands, nothing is asked anew.
    seen.clear();
    check.follow(menu(u"0) + (1"_s), QString());
    QCOMPARE(check.state(), CompilerCheck::State::Compiled);
    QVERIFY(seen.isEmpty());
}

// The checks can tell on these texts, and the compiler is asked all the same: its word is the
// verdict shown.
void TestCompilerCheck::asksWhereTheChecksTell_data()
{
    QTest::addColumn<QString>("access");
    QTest::addColumn<CompilerCheck::State>("state");
    QTest::addColumn<QString>("detail");
    QTest::newRow("a flag") << u"ADMIN_KICK"_s << CompilerCheck::State::Compiled << QString();
    QTest::newRow("a misspelt flag") << u"ADMIN_KIK"_s << CompilerCheck::State::Refused
                                     << u"error 017: undefined symbol \"ADMIN_KIK\""_s;
    QTest::newRow("a constant divided by zero")
        << u"ADMIN_KICK / 0"_s << CompilerCheck::State::Refused
        << u"он аварийно завершился на этом тексте"_s;
}

void TestCompilerCheck::asksWhereTheChecksTell()
{
    QFETCH(QString, access);
    QFETCH(CompilerCheck::State, state);
    QFETCH(QString, detail);
    ServerCopy server;
    REQUIRE_SERVER_COPY(server);
    // The form's own file: nothing is written beside it.
    QTemporaryDir user;
    const QString pluginFile = user.filePath(u"menu.sma"_s);
    QFile file(pluginFile);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("the admin's own") > 0);
    file.close();
    CompilerCheck check([&] { return server.compiler; });
    check.follow(menu(access), pluginFile);
    QCOMPARE(check.state(), CompilerCheck::State::Asking);
    QVERIFY(settled(check));
    QCOMPARE(check.state(), state);
    QVERIFY2(check.detail().startsWith(detail), qPrintable(check.detail()));
    QCOMPARE(QDir(user.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"menu.sma"_s});
}

void TestCompilerCheck::noVerdictFromWhatIsNoCompiler()
{
    QTemporaryDir folder;
    const QString notACompiler = folder.filePath(CompilerFileName());
    QFile file(notACompiler);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a program\n");
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);

    CompilerCheck check([&] { return notACompiler; });
    check.follow(menu(u"0) + (1"_s), QString());
    QVERIFY(settled(check));
    QCOMPARE(check.state(), CompilerCheck::State::NoVerdict);
    QVERIFY(!check.detail().isEmpty());
}

QTEST_GUILESS_MAIN(TestCompilerCheck)
#include "tst_compilercheck.moc"

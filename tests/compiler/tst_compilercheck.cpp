// SPDX-License-Identifier: GPL-3.0-or-later
// The compiler asked in the background where the checks cannot tell: its verdict on the text the
// form holds last, never on one it has left; nothing asked where the checks can tell; no verdict
// claimed where the compiler gave none.
#include "CompilerCheck.h"

#include "CompilerPlatform.h"
#include "ServerCopy.h"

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
    void nothingAskedWhereTheChecksTell();
    void noCompiler();
    void answersForTheLastText();
    void noVerdictFromWhatIsNoCompiler();
};

void TestCompilerCheck::nothingAskedWhereTheChecksTell()
{
    int asked = 0;
    CompilerCheck check([&] {
        ++asked;
        return QString();
    });
    check.follow(menu(u"ADMIN_KICK"_s), false, QString());
    QCOMPARE(check.state(), CompilerCheck::State::Idle);
    check.follow(menu(u"0) + (1"_s), true, QString());
    QCOMPARE(check.state(), CompilerCheck::State::Asking);
    // The checks can tell again before the pause is over: nothing is asked at all.
    check.follow(menu(u"ADMIN_KICK"_s), false, QString());
    QCOMPARE(check.state(), CompilerCheck::State::Idle);
    QTest::qWait(int(std::chrono::milliseconds(CompilerCheck::Pause).count()) * 2);
    QCOMPARE(asked, 0);
    QCOMPARE(check.state(), CompilerCheck::State::Idle);
}

void TestCompilerCheck::noCompiler()
{
    if (!QStandardPaths::findExecutable(CompilerFileName()).isEmpty())
        QSKIP("a compiler lies on PATH here");
    CompilerCheck check([] { return QString(); });
    check.follow(menu(u"0) + (1"_s), true, QString());
    QVERIFY(settled(check));
    QCOMPARE(check.state(), CompilerCheck::State::NoCompiler);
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
    check.follow(menu(u"0) + (1"_s), true, QString());
    QTest::qWait(int(std::chrono::milliseconds(CompilerCheck::Pause).count()) + 20);
    seen.clear();
    check.follow(menu(u"0) + (foo"_s), true, QString());
    QVERIFY(settled(check));
    QCOMPARE(check.state(), CompilerCheck::State::Refused);
    QVERIFY2(check.detail().startsWith(u"error 017: undefined symbol \"foo\""_s),
             qPrintable(check.detail()));
    QVERIFY(!seen.contains(CompilerCheck::State::Compiled));

    check.follow(menu(u"0) + (1"_s), true, QString());
    QVERIFY(settled(check));
    QCOMPARE(check.state(), CompilerCheck::State::Compiled);
    QCOMPARE(check.detail(), QString());
    // The same text again: its answer stands, nothing is asked anew.
    seen.clear();
    check.follow(menu(u"0) + (1"_s), true, QString());
    QCOMPARE(check.state(), CompilerCheck::State::Compiled);
    QVERIFY(seen.isEmpty());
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
    check.follow(menu(u"0) + (1"_s), true, QString());
    QVERIFY(settled(check));
    QCOMPARE(check.state(), CompilerCheck::State::NoVerdict);
    QVERIFY(!check.detail().isEmpty());
}

QTEST_GUILESS_MAIN(TestCompilerCheck)
#include "tst_compilercheck.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// What every install asks, in its order, and what it then says: nothing asked that the files do
// not call for, nothing asked after a no to replacing, the answer to enabling kept.
#include "InstallConsent.h"

#include <QTest>

// The metatype lets addColumn hold the enum and QFETCH read it back by that type.
Q_DECLARE_METATYPE(PluginsIniEdit::Change)

using namespace Qt::StringLiterals;

// QTest calls asksInOrder once for each row of asksInOrder_data, which it finds by the _data
// suffix. A row gives the facts that vary, the answers to hand back, and what must come out.
class TestInstallConsent : public QObject
{
    Q_OBJECT

private slots:
    void asksInOrder_data();
    void asksInOrder();
};

void TestInstallConsent::asksInOrder_data()
{
    QTest::addColumn<bool>("replaces");
    QTest::addColumn<PluginsIniEdit::Change>("change");
    // Used up in order, one for each question, so this list is as long as asked in every row.
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("asked"); // a word of each question asked
    QTest::addColumn<bool>("install");
    QTest::addColumn<bool>("enable");
    QTest::addColumn<QString>("told"); // a part of what is said after, if installed

    QTest::newRow("new plugin") << false << PluginsIniEdit::Added << QList<bool>{} << QStringList{}
                                << true << false << QStringLiteral("добавлена строка menu.amxx");
    QTest::newRow("listed already")
        << false << PluginsIniEdit::AlreadyListed << QList<bool>{} << QStringList{} << true << false
        << QStringLiteral("он уже был");
    // A commented line would call for a second question, as the next row shows; one word in asked
    // means the no ended the asking. The text told stays empty, as the test returns before any
    // message is made.
    QTest::newRow("replace: no") << true << PluginsIniEdit::Commented << QList<bool>{false}
                                 << QStringList{QStringLiteral("Заменить")} << false << false
                                 << QString();
    QTest::newRow("replace, then enable the commented line")
        << true << PluginsIniEdit::Commented << QList<bool>{true, true}
        << QStringList{QStringLiteral("Заменить"), QStringLiteral("«;»")} << true << true
        << QStringLiteral("включена");
    // A no to enabling, unlike a no to replacing, still installs the file; only enable turns
    // false, and the message must say that the server will not load it.
    QTest::newRow("a disabled line left off")
        << false << PluginsIniEdit::Disabled << QList<bool>{false}
        << QStringList{QStringLiteral("«disabled»")} << true << false
        << QStringLiteral("сервер его не загрузит");
}

void TestInstallConsent::asksInOrder()
{
    QFETCH(bool, replaces);
    QFETCH(PluginsIniEdit::Change, change);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, asked);
    QFETCH(bool, install);
    QFETCH(bool, enable);
    QFETCH(QString, told);

    InstallFacts facts;
    facts.name = QStringLiteral("menu.amxx");
    facts.where = QStringLiteral("/srv/hlds/cstrike/addons/amxmodx/plugins");
    facts.replacesOtherPlugin = replaces;
    // Size and time come back in the question about replacing, as «1718 байт» and «21.12.2026
    // 18:49».
    facts.installedSize = 1718;
    facts.installedTime = QDateTime(QDate(2026, 12, 21), QTime(18, 49));
    facts.change = change;
    facts.repaired = {QStringLiteral("plugins.ini возвращён на место")};
    QStringList questions;
    // The question is stored before its answer is looked up, so the first one, with size 1, takes
    // answers[0]. A question past the end of answers gets a no instead of an index out of range,
    // and the count below then fails.
    const InstallConsent consent = AskToInstall(facts, [&](const QString &question) {
        questions << question;
        return questions.size() <= answers.size() && answers[questions.size() - 1];
    });
    // Must come first: questions.first() and the loop over asked both index questions, and a
    // failed QCOMPARE leaves the function before they do.
    QCOMPARE(questions.size(), asked.size());
    // What is there, against a plugin that is new: never «другой», which every compile is.
    if (replaces)
        QCOMPARE(
            questions.first(),
            u"В plugins/ уже есть menu.amxx от 21.12.2026 18:49, 1718 байт. Заменить новым?"_s);
    for (qsizetype i = 0; i < asked.size(); ++i) {
        QVERIFY2(questions[i].contains(asked[i]), qPrintable(questions[i]));
        QVERIFY(questions[i].contains(facts.name));
    }
    QCOMPARE(consent.install, install);
    QCOMPARE(consent.enable, enable);
    if (!install)
        return;
    const QString message = InstalledMessage(facts, consent.enable);
    QVERIFY2(message.contains(told), qPrintable(message));
    QVERIFY(message.contains(facts.where));
    // An earlier repair is told last, after its own lead-in and with a full stop, whichever change
    // the row has.
    QVERIFY(message.endsWith(QStringLiteral("Прежде этого: plugins.ini возвращён на место.")));
}

QTEST_GUILESS_MAIN(TestInstallConsent)
#include "tst_installconsent.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The access checks against the compiler itself: every text of access-corpus.txt with the verdict
// the platform's compiler gave it. The checks may say they cannot tell, never the opposite of the
// compiler, and on what admins usually type they always tell. Where the compiler is at hand,
// every line is compiled again, so that the table cannot drift from it.
#include "PluginCheck.h"
#include "PluginCompiler.h"
#include "PluginSource.h"

#include "ServerCopy.h"
#include "WindowDefaults.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

struct CorpusText {
    QString text;
    bool compiles = false;
    bool plausible = false;
    int line = 0;
};

QList<CorpusText> corpus()
{
    QFile file(u":/access-corpus.txt"_s);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the corpus is not in the test program");
    QList<CorpusText> texts;
    bool plausible = false;
    int line = 0;
    for (const QByteArray &bytes : file.readAll().split('\n')) {
        ++line;
        const QString entry = QString::fromUtf8(bytes);
        if (entry.isEmpty() || entry.startsWith(u'#'))
            continue;
        if (entry.startsWith(u'[')) {
            plausible = entry == u"[plausible]";
            continue;
        }
        const qsizetype tab = entry.indexOf(u'\t');
        if (tab < 0 || (entry.first(tab) != u"OK" && entry.first(tab) != u"NO"))
            qFatal("access-corpus.txt line %d: no verdict", line);
        texts.append({entry.sliced(tab + 1), entry.first(tab) == u"OK", plausible, line});
    }
    return texts;
}

PluginMenuInput pluginWithAccess(const QString &access)
{
    return windowDefaults({{u"Кикнуть"_s, access, u"amx_kick"_s}});
}

} // namespace

class TestAccessCorpus : public QObject
{
    Q_OBJECT

private slots:
    void checksAgree_data();
    void checksAgree();
    void seldomUnsure();
    void verdictsAreTheCompilers();
};

void TestAccessCorpus::checksAgree_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("compiles");
    QTest::addColumn<bool>("plausible");
    for (const CorpusText &entry : corpus())
        QTest::addRow("line %d: %s", entry.line, qPrintable(entry.text.left(60)))
            << entry.text << entry.compiles << entry.plausible;
}

void TestAccessCorpus::checksAgree()
{
    QFETCH(QString, text);
    QFETCH(bool, compiles);
    QFETCH(bool, plausible);

    const QList<PluginProblem> problems = CheckPluginInput(pluginWithAccess(text));
    const bool unsure = PluginIsUnsure(problems);
    if (plausible && unsure)
        QFAIL(qPrintable(problems.constFirst().message));
    if (!unsure)
        QCOMPARE(!PluginIsRefused(problems), compiles);
}

void TestAccessCorpus::seldomUnsure()
{
    qsizetype unusual = 0;
    QStringList unsure;
    for (const CorpusText &entry : corpus()) {
        if (entry.plausible)
            continue;
        ++unusual;
        if (PluginIsUnsure(CheckPluginInput(pluginWithAccess(entry.text))))
            unsure << entry.text.left(60);
    }
    QVERIFY2(
        unsure.size() * 50 <= unusual,
        qPrintable(u"%1 of %2 unsure: "_s.arg(unsure.size()).arg(unusual) + unsure.join(u"; "_s)));
}

// Each line as its own plugin, several compiles at a time.
void TestAccessCorpus::verdictsAreTheCompilers()
{
    ServerCopy server;
    REQUIRE_SERVER_COPY(server);
    const QList<CorpusText> texts = corpus();
    QTemporaryDir plugins;
    QVERIFY(plugins.isValid());

    QStringList drifted;
    qsizetype started = 0;
    qsizetype done = 0;
    std::vector<std::unique_ptr<PluginCompiler>> compilers;
    const auto startNext = [&](PluginCompiler &compiler) {
        if (started == texts.size())
            return;
        const QString file = plugins.filePath(u"line%1.sma"_s.arg(texts[started].line));
        QFile sma(file);
        if (!sma.open(QIODevice::WriteOnly) ||
            sma.write(PluginOutputText(pluginWithAccess(texts[started].text))) < 0)
            qFatal("cannot write %s", qPrintable(file));
        sma.close();
        compiler.setProperty("entry", int(started++));
        compiler.start(server.compiler, file);
    };
    for (int i = 0; i < 8; ++i) {
        compilers.push_back(std::make_unique<PluginCompiler>());
        PluginCompiler *compiler = compilers.back().get();
        connect(compiler, &PluginCompiler::finished, this, [&, compiler](const CompileResult &r) {
            const CorpusText &entry = texts[compiler->property("entry").toInt()];
            // A compiler that crashes (it does on a division by zero) or never ends gives the
            // admin no plugin either; that it runs here at all, ServerCopy has seen.
            const bool compiled = r.outcome == CompileResult::Compiled;
            if (compiled != entry.compiles)
                drifted << u"line %1: %2 %3"_s.arg(entry.line)
                               .arg(compiled ? u"compiles"_s : u"is refused"_s, entry.text);
            ++done;
            startNext(*compiler);
        });
        startNext(*compiler);
    }
    QTRY_VERIFY_WITH_TIMEOUT(done == texts.size(), 600'000);
    QVERIFY2(drifted.isEmpty(), qPrintable(drifted.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestAccessCorpus)
#include "tst_accesscorpus.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The checks against the compiler itself: every access text of access-corpus.txt, and every text
// of text-corpus.txt in its field, with the verdict the platform's compiler gave it. The checks
// may say they cannot tell, never the opposite of the compiler, and on what admins usually type
// they always tell. Where the compiler is at hand, every line is compiled again, so that the
// tables cannot drift from it.
#include "PluginCheck.h"
#include "PluginCompiler.h"
#include "PluginSource.h"

#include "FieldInput.h"
#include "ServerCopy.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace
{

struct CorpusText {
    QString text;
    bool compiles = false;
    bool plausible = false;
    // Where the text goes, as FieldInput.h names the fields.
    QString field;
    // The corpus and its line, for the messages.
    QString where;
};

// The access corpus holds a text a line, as it is; the text corpus a field and a text a line,
// written as the probes print it.
QList<CorpusText> corpus(const QString &name)
{
    QFile file(u":/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the corpus is not in the test program");
    const bool ofAccess = name == u"access-corpus.txt";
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
        const QString where = u"%1 line %2"_s.arg(name).arg(line);
        const qsizetype tab = entry.indexOf(u'\t');
        if (tab < 0 || (entry.first(tab) != u"OK" && entry.first(tab) != u"NO"))
            qFatal("%s: no verdict", qPrintable(where));
        QString text = entry.sliced(tab + 1);
        QString field = u"access"_s;
        if (!ofAccess) {
            const qsizetype second = text.indexOf(u'\t');
            if (second < 0 || !inputWith(text.first(second), QString()))
                qFatal("%s: no field", qPrintable(where));
            field = text.first(second);
            text = unescaped(text.sliced(second + 1));
        }
        texts.append({text, entry.first(tab) == u"OK", plausible, field, where});
    }
    return texts;
}

QList<CorpusText> corpora()
{
    return corpus(u"access-corpus.txt"_s) + corpus(u"text-corpus.txt"_s);
}

PluginMenuInput pluginWith(const CorpusText &entry)
{
    return *inputWith(entry.field, entry.text);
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
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("compiles");
    QTest::addColumn<bool>("plausible");
    for (const CorpusText &entry : corpora())
        QTest::addRow("%s: %s", qPrintable(entry.where), qPrintable(visible(entry.text).left(60)))
            << entry.field << entry.text << entry.compiles << entry.plausible;
}

void TestAccessCorpus::checksAgree()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, compiles);
    QFETCH(bool, plausible);

    const QList<PluginProblem> problems = CheckPluginInput(*inputWith(field, text));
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
    // The access texts' unusual forms; the text corpus keeps the forms that are hard to tell on
    // purpose, and the probes give the rate on random ones.
    for (const CorpusText &entry : corpus(u"access-corpus.txt"_s)) {
        if (entry.plausible)
            continue;
        ++unusual;
        if (PluginIsUnsure(CheckPluginInput(pluginWith(entry))))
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
    const QList<CorpusText> texts = corpora();
    QTemporaryDir plugins;
    QVERIFY(plugins.isValid());

    QStringList drifted;
    qsizetype started = 0;
    qsizetype done = 0;
    std::vector<std::unique_ptr<PluginCompiler>> compilers;
    const auto startNext = [&](PluginCompiler &compiler) {
        if (started == texts.size())
            return;
        const QString file = plugins.filePath(u"text%1.sma"_s.arg(started));
        QFile sma(file);
        if (!sma.open(QIODevice::WriteOnly) ||
            sma.write(PluginOutputText(pluginWith(texts[started]))) < 0)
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
                drifted << u"%1: %2 %3"_s.arg(
                    entry.where, compiled ? u"compiles"_s : u"is refused"_s, visible(entry.text));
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

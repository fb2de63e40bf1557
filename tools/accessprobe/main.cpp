// SPDX-License-Identifier: GPL-3.0-or-later
// access-probe COMPILER [COUNT [SEED]]: makes COUNT random access texts (1000 by default), compiles
// each as the fourth argument of menu_additem with the platform's compiler, and prints every text
// on which the checks disagree with it (WRONG) or cannot tell (UNSURE), with what the compiler
// did (OK compiled, NO refused, crashed or never ended), then the rates. A line without line
// breaks or TABs goes into tests/generator/access-corpus.txt as it is, less its first and last
// columns.
// access-probe COMPILER -: the texts are the lines of the standard input instead, \n, \r, \t
// and \\ standing for a line break, a carriage return, a TAB and a backslash, and every one is
// printed (AGREE for the rest).
// --field FIELD, first: the texts go elsewhere than the access, and the random ones are texts
// with a quote of their own or a line joined by a backslash (RandomAccess::textAsCode): FIELD is
// name, command, server (a command in the server's console), title, open, plugin, version,
// author, label (key 9's), playername and playercommand (a row that acts on a player).
#include "FieldInput.h"
#include "PluginCheck.h"
#include "PluginCompiler.h"
#include "PluginSource.h"
#include "RandomAccess.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{

struct Probe {
    QString text;
    bool refused = false;
    bool unsure = false;
    QString message;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    QString field = u"access"_s;
    if (arguments.size() > 2 && arguments[1] == u"--field") {
        field = arguments[2];
        arguments.remove(1, 2);
    }
    if (!inputWith(field, QString())) {
        QTextStream(stderr) << "access-probe: no field " << field << '\n';
        return 2;
    }
    if (arguments.size() < 2) {
        QTextStream(stderr) << "access-probe COMPILER [COUNT [SEED]]\n";
        return 2;
    }
    const QString compilerPath = arguments[1];
    const bool given = arguments.size() > 2 && arguments[2] == u"-";
    QStringList givenTexts;
    if (given) {
        QTextStream in(stdin);
        while (!in.atEnd())
            if (const QString line = in.readLine(); !line.isEmpty())
                givenTexts << unescaped(line);
    }
    const int count = given                  ? int(givenTexts.size())
                      : arguments.size() > 2 ? arguments[2].toInt()
                                             : 1000;
    const quint32 seed = arguments.size() > 3 ? arguments[3].toUInt() : 1;

    QFile table(QStringLiteral(ZOLVYR_INCLUDE_NAMES));
    if (!table.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", ZOLVYR_INCLUDE_NAMES);
    RandomAccess make(QString::fromUtf8(table.readAll()), seed);

    QList<Probe> probes;
    QSet<QString> seen;
    for (int tries = 0; probes.size() < count && tries < count * 20; ++tries) {
        const QString text = given                ? givenTexts.value(tries)
                             : field == u"access" ? make.next()
                                                  : make.textAsCode();
        if (seen.contains(text))
            continue;
        seen.insert(text);
        const QList<PluginProblem> problems = CheckPluginInput(*inputWith(field, text));
        Probe probe{text, PluginIsRefused(problems), PluginIsUnsure(problems), {}};
        if (!problems.isEmpty())
            probe.message = problems.constFirst().message;
        probes << probe;
    }

    QTemporaryDir plugins;
    if (!plugins.isValid())
        qFatal("no temporary folder");
    QTextStream out(stdout);
    qsizetype started = 0, done = 0, wrong = 0, unsure = 0, compiled = 0, failed = 0;
    std::vector<std::unique_ptr<PluginCompiler>> compilers;
    const auto startNext = [&](PluginCompiler &compiler) {
        if (started == probes.size())
            return;
        const QString file = plugins.filePath(u"text%1.sma"_s.arg(started));
        QFile sma(file);
        const PluginMenuInput input = *inputWith(field, probes[started].text);
        if (!sma.open(QIODevice::WriteOnly) || sma.write(PluginOutputText(input)) < 0)
            qFatal("cannot write %s", qPrintable(file));
        sma.close();
        compiler.setProperty("probe", int(started++));
        compiler.start(compilerPath, file);
    };
    for (int k = 0; k < qMax(1, QThread::idealThreadCount()); ++k) {
        compilers.push_back(std::make_unique<PluginCompiler>());
        PluginCompiler *compiler = compilers.back().get();
        compiler->setVerdictOnly(true);
        compiler->setTimeLimit(std::chrono::seconds(20));
        QObject::connect(
            compiler, &PluginCompiler::finished, &app, [&, compiler](const CompileResult &r) {
                const Probe &probe = probes[compiler->property("probe").toInt()];
                if (r.outcome == CompileResult::Failed) {
                    ++failed;
                    out << "FAILED\t" << visible(probe.text) << '\t' << r.failure << '\n';
                } else {
                    // Crashed or never ended: no plugin either, as good as refused.
                    const bool ok = r.outcome == CompileResult::Compiled;
                    compiled += ok;
                    const QString row = (ok ? u"OK\t"_s : u"NO\t"_s) + visible(probe.text) + u'\t' +
                                        visible(probe.message);
                    if (probe.unsure) {
                        ++unsure;
                        out << "UNSURE\t" << row << '\n';
                    } else if (probe.refused == ok) {
                        ++wrong;
                        out << "WRONG\t" << row << '\n';
                    } else if (given) {
                        out << "AGREE\t" << row << '\n';
                    }
                }
                out.flush();
                if (++done == probes.size())
                    app.quit();
                else
                    startNext(*compiler);
            });
        startNext(*compiler);
    }
    if (!probes.isEmpty())
        app.exec();
    const qsizetype judged = probes.size() - failed;
    out << u"%1 texts (%2 compiled), %3 wrong, %4 unsure, %5 not compiled at all\n"_s
               .arg(probes.size())
               .arg(compiled)
               .arg(wrong)
               .arg(unsure)
               .arg(failed);
    if (judged > 0)
        out << u"wrong 1 in %1, unsure 1 in %2\n"_s
                   .arg(wrong ? QString::number(double(judged) / double(wrong), 'f', 0) : u"-"_s)
                   .arg(unsure ? QString::number(double(judged) / double(unsure), 'f', 0) : u"-"_s);
    return failed > 0 ? 1 : 0;
}

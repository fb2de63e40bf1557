// SPDX-License-Identifier: GPL-3.0-or-later
// An install on the loopback SFTP server, against the same transfers done by curl's command-line
// program in one run over one connection: the two folder listings, the download of plugins.ini,
// the two uploads, plugins.ini read again and the renames. The server's files are put back
// between rounds, outside the timing, so that every round installs anew.
#include "FileHelpers.h"
#include "NetworkModule.h"
#include "RemoteError.h"
#include "RemoteInstall.h"
#include "RemoteSession.h"
#include "TestServers.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace
{

// Leaves out my_menu.amxx, so the list that reset() puts back never names the plugin yet. It ends
// in a line break so that the constructor can append one more line.
const QByteArray stockIni = "; Plugins of this server\nadmin.amxx\n";

// Members are destroyed in reverse order, so `running` goes before the temporary folders it was
// started on are deleted.
struct Host {
    QTemporaryDir root, keys, build;
    QString amxmodx, amxxFile, iniFile;
    TestServer running;
    FileHost server;
    // Empty once the server is ready, otherwise the reason it is not; both benchmarks read it
    // before they touch anything else here.
    QString skip;

    Host()
    {
        if (skip = TestServer::missing(FileHost::Sftp); !skip.isEmpty())
            return;
        amxmodx = root.filePath(QStringLiteral("addons/amxmodx"));
        QDir().mkpath(amxmodx + QStringLiteral("/plugins"));
        QDir().mkpath(amxmodx + QStringLiteral("/configs"));
        // 65,536 bytes, filled as 16,384 quint32 values; the fixed seed gives every run the same
        // file.
        QByteArray amxx(64 * 1024, '\0');
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(amxx.data()), amxx.size() / 4);
        amxxFile = build.filePath(QStringLiteral("my_menu.amxx"));
        writeFile(amxxFile, amxx);
        iniFile = build.filePath(QStringLiteral("plugins.ini"));
        // Only curl uploads this finished list; the install is given just the .amxx file.
        writeFile(iniFile, stockIni + "my_menu.amxx\n");
        reset();
        if (!running.start(FileHost::Sftp, root.path(), keys.filePath(QStringLiteral("key")))) {
            skip = QStringLiteral("the SFTP server did not start");
            return;
        }
        server = running.server;
        // This listing is made for the key its failure carries: seenKey becomes trustedKey, which
        // the timed sessions and curl's --hostpubsha256 then go by.
        try {
            RemoteSession(server, TestPassword, NetworkTransports())
                .list(QStringLiteral("plugins"));
        } catch (const RemoteError &error) {
            server.trustedKey = error.seenKey;
        }
    }

    void reset()
    {
        QFile::remove(amxmodx + QStringLiteral("/plugins/my_menu.amxx"));
        writeFile(amxmodx + QStringLiteral("/configs/plugins.ini"), stockIni);
    }

    QString url(const QString &path) const
    {
        // No slash stands between port and folder, so server.folder must begin with one: port
        // 2222, /srv/amxmodx and plugins/ end in :2222/srv/amxmodx/plugins/.
        return QStringLiteral("sftp://127.0.0.1:%1%2/%3").arg(server.port).arg(server.folder, path);
    }
};

Host &host()
{
    // Made at the first call, which comes from a benchmark and so after main has its
    // QCoreApplication; both benchmarks share it.
    static Host made;
    return made;
}

void installOverSftp(benchmark::State &state)
{
    Host &at = host();
    if (!at.skip.isEmpty())
        return state.SkipWithError(qPrintable(at.skip));
    for (auto _ : state) {
        state.PauseTiming();
        at.reset();
        state.ResumeTiming();
        // A new session each round keeps connecting inside the timing, as each new curl process
        // connects again too.
        RemoteSession session(at.server, TestPassword, NetworkTransports());
        CarryOutRemoteInstall(session, PlanRemoteInstall(session, at.amxxFile), false);
    }
}

void sameTransfersByCurl(benchmark::State &state)
{
    Host &at = host();
    if (!at.skip.isEmpty())
        return state.SkipWithError(qPrintable(at.skip));
    const QString folder = at.server.folder;
    // curl takes the bare hash, so the seven characters of "SHA256:" are cut off.
    const QStringList login{QStringLiteral("-sS"), QStringLiteral("--hostpubsha256"),
                            at.server.trustedKey.mid(QStringLiteral("SHA256:").size()),
                            QStringLiteral("-u"), TestUser + u':' + TestPassword};
    const QString nowhere = QStringLiteral("/dev/null");
    QStringList arguments;
    // --next makes curl forget the options of the step before, so the login is repeated in each.
    const auto step = [&](const QStringList &what) {
        if (!arguments.isEmpty())
            arguments << QStringLiteral("--next");
        arguments << login << what;
    };
    step({QStringLiteral("-l"), at.url(QStringLiteral("plugins/")), QStringLiteral("-o"), nowhere});
    step({QStringLiteral("-l"), at.url(QStringLiteral("configs/")), QStringLiteral("-o"), nowhere});
    step({at.url(QStringLiteral("configs/plugins.ini")), QStringLiteral("-o"), nowhere});
    step({QStringLiteral("-T"), at.amxxFile, at.url(QStringLiteral("plugins/my_menu.amxx.part"))});
    step({QStringLiteral("-T"), at.iniFile, at.url(QStringLiteral("configs/plugins.ini.part"))});
    step({at.url(QStringLiteral("configs/plugins.ini")), QStringLiteral("-o"), nowhere});
    const QString plugin = folder + QStringLiteral("/plugins/my_menu.amxx");
    const QString ini = folder + QStringLiteral("/configs/plugins.ini");
    // The asterisk lets curl go on when a command fails: reset() has removed the plugin, so its rm
    // finds nothing. Each rm clears the name its rename needs, and -I asks for no listing
    // afterwards.
    step({QStringLiteral("-Q"), QStringLiteral("*rm ") + plugin, QStringLiteral("-Q"),
          QStringLiteral("rename %1.part %1").arg(plugin), QStringLiteral("-Q"),
          QStringLiteral("*rm ") + ini, QStringLiteral("-Q"),
          QStringLiteral("rename %1.part %1").arg(ini), QStringLiteral("-I"), at.url(QString()),
          QStringLiteral("-o"), nowhere});
    for (auto _ : state) {
        state.PauseTiming();
        at.reset();
        state.ResumeTiming();
        QProcess curl;
        curl.start(QStringLiteral("curl"), arguments);
        // waitForFinished is false when curl could not start as well as after 60 seconds.
        if (!curl.waitForFinished(60000) || curl.exitCode() != 0)
            return state.SkipWithError(curl.readAllStandardError().constData());
    }
}

} // namespace

// Wall time, since much of a round is spent waiting for the server or for curl, which this
// thread's processor time would leave out.
BENCHMARK(installOverSftp)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(sameTransfersByCurl)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

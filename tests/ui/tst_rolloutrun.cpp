// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+F9 onto every marked target at once, through the window, on real servers on 127.0.0.1:
// a game server in the folder here and one behind a file host, each with its RCON, a file host
// that is not listening and one whose plain-FTP warning the admin declines. The logins come
// first (the declined one is left out and said so), the installs side by side with a row each,
// one question for the map change naming the players on each server, then each verdict and one
// summary line.
#include "CompileWindow.h"
#include "FileHelpers.h"
#include "FormDriver.h"
#include "GameServer.h"
#include "ModalSteps.h"
#include "PasswordStore.h"
#include "ProgramSettings.h"
#include "ServerCopy.h"
#include "ServerDialog.h"
#include "TargetRows.h"
#include "TestServers.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace
{

template <typename Call> void waitForKeyring(Call call)
{
    bool done = false;
    QObject context;
    call(&context, [&](auto &&...) { done = true; });
    QVERIFY(QTest::qWaitFor([&] { return done; }, 10000));
}

RconTarget rconOf(const GameServer &game)
{
    RconTarget rcon;
    rcon.host = u"127.0.0.1"_s;
    rcon.port = game.port;
    rcon.clearTextAccepted = true;
    return rcon;
}

// The plain-FTP warning answered no.
ModalSteps::Step no()
{
    return [](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box || !box->button(QMessageBox::No))
            qFatal("a yes-or-no question was expected");
        box->button(QMessageBox::No)->click();
    };
}

} // namespace

class RolloutRunTest : public QObject
{
    Q_OBJECT

private slots:
    void marksInTheDialog();
    void everyMarkedServerAtOnce();
    void twentyAtOnce();
};

// «Серверы в сети» shows the marks kept and gives back those the admin leaves, the folder on this
// computer among them; a server edited keeps its mark under its new address.
void RolloutRunTest::marksInTheDialog()
{
    FileHost first;
    first.host = u"203.0.113.5"_s;
    first.user = u"admin"_s;
    first.folder = u"/addons/amxmodx"_s;
    FileHost second = first;
    second.host = u"203.0.113.6"_s;
    QTemporaryDir here;
    ServerDialog dialog(nullptr, [](const std::function<void()> &work) { work(); });
    dialog.showServers({first, second}, 0);
    dialog.showMarks(
        {ProgramSettings::InstallTarget(second), ProgramSettings::InstallTarget(here.path())},
        here.path());
    auto *list = dialog.findChild<QListWidget *>(u"servers"_s);
    auto *markFolder = dialog.findChild<QCheckBox *>(u"markFolder"_s);
    QCOMPARE(list->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(list->item(1)->checkState(), Qt::Checked);
    QVERIFY(markFolder->isChecked());
    list->item(0)->setCheckState(Qt::Checked);
    markFolder->setChecked(false);
    QCOMPARE(dialog.marks(), (QStringList{ProgramSettings::InstallTarget(first),
                                          ProgramSettings::InstallTarget(second)}));
    // No folder known: nothing to mark there.
    dialog.showMarks({}, QString());
    QVERIFY(markFolder->isHidden());
}

void RolloutRunTest::everyMarkedServerAtOnce()
{
    ServerCopy compiler;
    REQUIRE_SERVER_COPY(compiler);
    if (const QString why = TestServer::missing(FileHost::Ftp); !why.isEmpty())
        QSKIP(qPrintable(why));
    GameServer here;
    REQUIRE_GAME_SERVER(here);
    GameServer hosted;
    REQUIRE_GAME_SERVER(hosted);
    QTemporaryDir folder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.filePath(u"settings"_s));
    TestServer host;
    QVERIFY(host.start(FileHost::Ftp, hosted.root.filePath(u"valve"_s), QString()));
    TestServer declined;
    QVERIFY(declined.start(FileHost::Ftp, folder.path(), QString()));
    FileHost reached = host.server;
    reached.clearTextAccepted = true;
    FileHost nobody = reached;
    nobody.port = GameServer::freePort();
    FileHost warned = declined.server;
    warned.user = u"other"_s; // another login than the ones whose warning was read
    // A host whose key is not trusted yet: asked about before anything is sent.
    if (const QString why = TestServer::missing(FileHost::Sftp); !why.isEmpty())
        QSKIP(qPrintable(why));
    QDir().mkpath(folder.filePath(u"sftp/addons/amxmodx/plugins"_s));
    QDir().mkpath(folder.filePath(u"sftp/addons/amxmodx/configs"_s));
    writeFile(folder.filePath(u"sftp/addons/amxmodx/configs/plugins.ini"_s), "admin.amxx\n");
    TestServer secure;
    QVERIFY(secure.start(FileHost::Sftp, folder.filePath(u"sftp"_s), folder.filePath(u"key"_s)));
    const FileHost untrusted = secure.server;

    ProgramSettings settings;
    settings.setCompiler(compiler.compiler);
    settings.setServerFolder(here.amxmodx);
    settings.setServers({reached, nobody, warned, untrusted});
    settings.setChosenServer(reached);
    const QString hereTarget = ProgramSettings::InstallTarget(here.amxmodx);
    settings.setRconTarget(hereTarget, rconOf(here));
    settings.setRconTarget(ProgramSettings::InstallTarget(reached), rconOf(hosted));
    settings.setMarkedTargets({ProgramSettings::InstallTarget(reached),
                               ProgramSettings::InstallTarget(nobody),
                               ProgramSettings::InstallTarget(warned),
                               ProgramSettings::InstallTarget(untrusted), hereTarget});
    for (const FileHost &server : {reached, nobody, warned, untrusted})
        waitForKeyring([&](QObject *context, auto done) {
            KeepPassword(FileHostAddress(server), TestPassword, context, done);
        });
    for (const GameServer *game : {&here, &hosted})
        waitForKeyring([&](QObject *context, auto done) {
            KeepPassword(RconAccount(rconOf(*game)), QString::fromLatin1(game->password), context,
                         done);
        });

    FormDriver driver;
    driver.addRow(u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s);
    ModalSteps answers({ModalSteps::choose(folder.filePath(u"menu_all"_s), "SaveDialog1"), no(),
                        ModalSteps::press(u"Доверять"_s),
                        ModalSteps::press(u"Перезапустить карту"_s)});
    driver.form->activateWindow();
    QTest::keyClick(driver.form.get(), Qt::Key_F9, Qt::ControlModifier);
    const auto summary = [&driver] {
        auto *window = driver.form->findChild<CompileWindow *>();
        return window ? window->findChild<QLabel *>(u"serverVerdict"_s)->text() : QString();
    };
    QVERIFY(QTest::qWaitFor([&] { return summary().startsWith(u"Работает на"_s); }, 180'000));
    QVERIFY(answers.done());

    // Each asked once: the FTP warning of the one login not read yet, the key not trusted yet,
    // then the map change of both game servers, with the players on each.
    QCOMPARE(answers.told.size(), 3);
    QVERIFY2(answers.told[0].text.contains(FileHostAddress(warned)),
             qPrintable(answers.told[0].text));
    QVERIFY2(answers.told[1].text.contains(FileHostAddress(untrusted)),
             qPrintable(answers.told[1].text));
    QVERIFY2(answers.told[2].text.contains(u"на 2 серверах"_s) &&
                 answers.told[2].text.contains(u"игроков 0 из 8"_s),
             qPrintable(answers.told[2].text));
    const QString said = summary();
    QVERIFY2(said.startsWith(u"Работает на 2 из 5 серверов. Остальные:\n"_s), qPrintable(said));
    QVERIFY2(said.contains(FileHostDescription(nobody) + u": "_s), qPrintable(said));
    QVERIFY2(said.contains(FileHostDescription(warned) + u": Пропущен"_s), qPrintable(said));
    // Trusted, it took the plugin; no game server was given for it, so none was asked.
    QVERIFY(QFileInfo(folder.filePath(u"sftp/addons/amxmodx/plugins/menu_all.amxx"_s)).size() > 0);
    QVERIFY(!ProgramSettings().servers().value(3).trustedKey.isEmpty());

    auto *rows = driver.form->findChild<CompileWindow *>()->targetRows();
    QCOMPARE(rows->topLevelItemCount(), 5);
    QCOMPARE(rows->topLevelItem(0)->text(2), u"Работает на сервере: Мой первый плагин! 0.1"_s);
    QCOMPARE(rows->topLevelItem(4)->text(2), u"Работает на сервере: Мой первый плагин! 0.1"_s);
    for (GameServer *game : {&here, &hosted}) {
        bool listed = false;
        for (const auto &[file, status] : game->plugins())
            listed = listed || (file.startsWith("menu_all") && status == "running");
        QVERIFY(listed);
    }
}

// A network of twenty: fifteen healthy game servers (the folder here and fourteen behind FTP),
// two hosts not listening, one whose password the keyring holds wrong, one cut between the
// renames, one that takes the connection and never answers (given up on after its time limit,
// holding nobody). One press; one question; the healthy ones running, the others each with its
// reason, and their files as said.
void RolloutRunTest::twentyAtOnce()
{
    ServerCopy compiler;
    REQUIRE_SERVER_COPY(compiler);
    if (const QString why = TestServer::missing(FileHost::Ftp); !why.isEmpty())
        QSKIP(qPrintable(why));
    constexpr int Healthy = 15;
    std::vector<std::unique_ptr<GameServer>> games;
    for (int k = 0; k < Healthy; ++k) {
        games.push_back(std::make_unique<GameServer>());
        REQUIRE_GAME_SERVER(*games.back());
    }
    QTemporaryDir folder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.filePath(u"settings"_s));
    std::vector<std::unique_ptr<TestServer>> hosts;
    const auto serve = [&hosts](const QString &root, const QStringList &options = {}) {
        hosts.push_back(std::make_unique<TestServer>());
        FileHost server;
        if (hosts.back()->start(FileHost::Ftp, root, QString(), options))
            server = hosts.back()->server;
        server.clearTextAccepted = true;
        return server;
    };
    const QByteArray ini = "admin.amxx\n";
    const auto spareFolder = [&folder, &ini](const QString &name) {
        const QString amxmodx = folder.filePath(name + u"/addons/amxmodx"_s);
        QDir().mkpath(amxmodx + u"/plugins"_s);
        QDir().mkpath(amxmodx + u"/configs"_s);
        writeFile(amxmodx + u"/configs/plugins.ini"_s, ini);
        return folder.filePath(name);
    };
    ProgramSettings settings;
    settings.setCompiler(compiler.compiler);
    settings.setServerFolder(games[0]->amxmodx);
    QList<FileHost> servers;
    QStringList marked;
    for (int k = 1; k < Healthy; ++k) {
        servers << serve(games[k]->root.filePath(u"valve"_s));
        settings.setRconTarget(ProgramSettings::InstallTarget(servers.last()), rconOf(*games[k]));
    }
    FileHost nobody = servers[0];
    nobody.port = GameServer::freePort();
    FileHost nobodyElse = servers[1];
    nobodyElse.port = GameServer::freePort();
    const FileHost refusing = serve(spareFolder(u"refusing"_s));
    const QString cut = spareFolder(u"cut"_s);
    const FileHost cutOff = serve(cut, {u"--drop-rename"_s, u"plugins.ini.part"_s});
    const FileHost silent = serve(spareFolder(u"silent"_s), {u"--silent"_s});
    servers << nobody << nobodyElse << refusing << cutOff << silent;
    settings.setServers(servers);
    settings.setChosenServer(servers[0]);
    settings.setRconTarget(ProgramSettings::InstallTarget(games[0]->amxmodx), rconOf(*games[0]));
    for (const FileHost &server : servers) {
        marked << ProgramSettings::InstallTarget(server);
        const QString password = server == refusing ? u"wrong"_s : TestPassword;
        waitForKeyring([&](QObject *context, auto done) {
            KeepPassword(FileHostAddress(server), password, context, done);
        });
    }
    marked << ProgramSettings::InstallTarget(games[0]->amxmodx);
    settings.setMarkedTargets(marked);
    for (const std::unique_ptr<GameServer> &game : games)
        waitForKeyring([&](QObject *context, auto done) {
            KeepPassword(RconAccount(rconOf(*game)), QString::fromLatin1(game->password), context,
                         done);
        });

    FormDriver driver;
    driver.addRow(u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s);
    ModalSteps answers({ModalSteps::choose(folder.filePath(u"menu_net"_s), "SaveDialog1"),
                        ModalSteps::press(u"Перезапустить карту"_s)});
    driver.form->activateWindow();
    QTest::keyClick(driver.form.get(), Qt::Key_F9, Qt::ControlModifier);
    const auto summary = [&driver] {
        auto *window = driver.form->findChild<CompileWindow *>();
        return window ? window->findChild<QLabel *>(u"serverVerdict"_s)->text() : QString();
    };
    QVERIFY(QTest::qWaitFor([&] { return summary().startsWith(u"Работает на"_s); }, 300'000));
    QVERIFY(answers.done());
    QCOMPARE(answers.told.size(), 1);
    QVERIFY2(answers.told[0].text.contains(u"на 15 серверах"_s), qPrintable(answers.told[0].text));
    const QString said = summary();
    QVERIFY2(said.startsWith(u"Работает на 15 из 20 серверов. Остальные:\n"_s), qPrintable(said));
    for (const FileHost &server : {nobody, nobodyElse, refusing, cutOff, silent})
        QVERIFY2(said.contains(FileHostDescription(server) + u": "_s), qPrintable(said));
    // Cut after the plugin was in place: plugins.ini as it was, and said so.
    QVERIFY(QFileInfo(cut + u"/addons/amxmodx/plugins/menu_net.amxx"_s).size() > 0);
    QCOMPARE(readAll(cut + u"/addons/amxmodx/configs/plugins.ini"_s), ini);
    QVERIFY2(said.contains(u"configs/plugins.ini прежний"_s), qPrintable(said));
    QVERIFY(
        !QFileInfo::exists(folder.filePath(u"refusing/addons/amxmodx/plugins/menu_net.amxx"_s)));
    auto *rows = driver.form->findChild<CompileWindow *>()->targetRows();
    QCOMPARE(rows->topLevelItemCount(), 20);
    for (const std::unique_ptr<GameServer> &game : games) {
        bool listed = false;
        for (const auto &[file, status] : game->plugins())
            listed = listed || (file.startsWith("menu_net") && status == "running");
        QVERIFY(listed);
    }
}

QTEST_MAIN(RolloutRunTest)
#include "tst_rolloutrun.moc"

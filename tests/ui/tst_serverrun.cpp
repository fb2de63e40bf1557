// SPDX-License-Identifier: GPL-3.0-or-later
// After Ctrl+F9, the real game server (run from a copy on 127.0.0.1) says whether the plugin
// runs: the warning about RCON once, the password asked and kept, one question naming the map
// and the players, the verdict in «Компиляция»; a plugin the server cannot load with its
// reason; a wrong password said once and never sent again; a server gone quiet in the middle of
// the map change; nothing asked where no game server is given; the same over SFTP.
#include "CommandPlaceMenu.h"
#include "CompileWindow.h"
#include "FileHelpers.h"
#include "FormDriver.h"
#include "GameServer.h"
#include "ModalSteps.h"
#include "PasswordStore.h"
#include "PluginBuild.h"
#include "ProgramSettings.h"
#include "ServerCopy.h"
#include "TestServers.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace
{

// The question's «Да».
ModalSteps::Step yes()
{
    return [](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (!box || !box->button(QMessageBox::Yes))
            qFatal("a yes-or-no question was expected");
        box->button(QMessageBox::Yes)->click();
    };
}

// The password question answered with `password`, or cancelled where it is empty.
ModalSteps::Step typePassword(const QString &password)
{
    return [password](QWidget *modal) {
        auto *dialog = qobject_cast<QInputDialog *>(modal);
        if (!dialog)
            qFatal("the password question was expected, not %s", modal->metaObject()->className());
        if (password.isEmpty())
            return dialog->reject();
        dialog->setTextValue(password);
        dialog->accept();
    };
}

// Waits, bounded, for the keyring to have done what it was asked.
template <typename Call> void waitForKeyring(Call call)
{
    bool done = false;
    QObject context;
    call(&context, [&](auto &&...) { done = true; });
    QVERIFY(QTest::qWaitFor([&] { return done; }, 10000));
}

} // namespace

class ServerRunTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void runsAfterTheMapChange();
    void reasonOfABadLoad();
    void everyPlaceRuns();
    void wrongPasswordSaidOnce();
    void nothingAskedWithoutAGameServer();
    void serverQuietDuringTheChange();
    void cancelDuringTheChange();
    void overSftp();
    void restartIsSafeByDefault();
    void changedSettingClearsTheVerdict();
    void gameServerOfTheCompilersFolder();

private:
    // Ctrl+F9 on the form's plugin saved as NAME.sma, with the modal windows answered by
    // `steps`; returns the server's verdict once it is shown (or what was told last).
    QString installAndWait(const QString &name, QList<ModalSteps::Step> steps,
                           QList<ToldMessage> *told = nullptr);
    void setGameServer(const QString &installTarget, bool warningRead);
    // Plugins go into `other`'s folder, and it is the game server asked, its warning read.
    static RconTarget installInto(const GameServer &other);
    QString serverVerdict() const;
    QString compileVerdict() const;
    bool installedSaid() const { return compileVerdict().contains(u"установлен"_s); }
    QString target() const { return ProgramSettings::InstallTarget(game.amxmodx); }

    ServerCopy compiler;
    GameServer game;
    QString skipReason;
    std::unique_ptr<FormDriver> driver;
    std::unique_ptr<QTemporaryDir> folder;
};

void ServerRunTest::initTestCase()
{
    QApplication::setApplicationDisplayName(u"ZOLVYR"_s);
    skipReason = compiler.make();
    if (skipReason.isEmpty())
        skipReason = game.copy();
    if (skipReason.isEmpty() && !game.start())
        skipReason = u"the game server does not answer RCON"_s;
}

void ServerRunTest::init()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    folder = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder->filePath(u"settings"_s));
    ProgramSettings().setCompiler(compiler.compiler);
    ProgramSettings().setServerFolder(game.amxmodx);
    driver = std::make_unique<FormDriver>();
    driver->addRow(u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s);
}

void ServerRunTest::cleanup()
{
    driver.reset();
    folder.reset();
}

void ServerRunTest::setGameServer(const QString &installTarget, bool warningRead)
{
    RconTarget rcon;
    rcon.host = u"127.0.0.1"_s;
    rcon.port = game.port;
    rcon.clearTextAccepted = warningRead;
    ProgramSettings().setRconTarget(installTarget, rcon);
}

RconTarget ServerRunTest::installInto(const GameServer &other)
{
    ProgramSettings().setServerFolder(other.amxmodx);
    RconTarget rcon;
    rcon.host = u"127.0.0.1"_s;
    rcon.port = other.port;
    rcon.clearTextAccepted = true;
    ProgramSettings().setRconTarget(ProgramSettings::InstallTarget(other.amxmodx), rcon);
    return rcon;
}

QString ServerRunTest::compileVerdict() const
{
    auto *window = driver->form->findChild<CompileWindow *>();
    return window ? window->findChild<QLabel *>(u"verdict"_s)->text() : QString();
}

QString ServerRunTest::serverVerdict() const
{
    auto *window = driver->form->findChild<CompileWindow *>();
    return window ? window->findChild<QLabel *>(u"serverVerdict"_s)->text() : QString();
}

QString ServerRunTest::installAndWait(const QString &name, QList<ModalSteps::Step> steps,
                                      QList<ToldMessage> *told)
{
    steps.prepend(ModalSteps::choose(folder->filePath(name), "SaveDialog1"));
    ModalSteps answers(std::move(steps));
    driver->form->activateWindow();
    QTest::keyClick(driver->form.get(), Qt::Key_F9, Qt::ControlModifier);
    // The map change is bounded by 60 s, each answer by 5.
    const bool ended =
        QTest::qWaitFor([&] { return answers.done() && !serverVerdict().isEmpty(); }, 120000);
    if (told)
        *told = answers.told;
    if (!ended)
        qWarning("no verdict: %d steps left", int(!answers.done()));
    return serverVerdict();
}

void ServerRunTest::runsAfterTheMapChange()
{
    setGameServer(target(), false);
    QList<ToldMessage> told;
    const QString verdict = installAndWait(u"menu_runs"_s,
                                           {yes(), typePassword(QString::fromLatin1(game.password)),
                                            ModalSteps::press(u"Перезапустить карту"_s)},
                                           &told);
    QCOMPARE(verdict, u"Работает на сервере: Мой первый плагин! 0.1"_s);
    QCOMPARE(told.size(), 2);
    QVERIFY2(told[0].text.contains(u"открытым текстом"_s), qPrintable(told[0].text));
    // One question: what was installed, and the map change with whom it reaches.
    QVERIFY2(told[1].text.contains(u"установлен"_s) && told[1].text.contains(u"карту boot"_s) &&
                 told[1].text.contains(u"Игроков на сервере: 0 из 8"_s),
             qPrintable(told[1].text));
    QVERIFY(readAll(game.amxmodx + u"/configs/plugins.ini"_s).contains("menu_runs.amxx"));

    // «Проверить на сервере»: the same verdict, nothing asked again (warning read, password kept).
    driver->form->findChild<CompileWindow *>()->showServerVerdict(QString());
    ModalSteps none({}); // a window asking anything would have no step
    driver->trigger("N16");
    QVERIFY(QTest::qWaitFor([&] { return !serverVerdict().isEmpty(); }, 30000));
    QCOMPARE(serverVerdict(), u"Работает на сервере: Мой первый плагин! 0.1"_s);
}

void ServerRunTest::reasonOfABadLoad()
{
    setGameServer(target(), true);
    waitForKeyring([&](QObject *context, auto done) {
        KeepPassword(RconAccount(*ProgramSettings().rconTarget(target())),
                     QString::fromLatin1(game.password), context, done);
    });
    // A plugin written by hand: it needs the Counter-Strike module, which this server lacks.
    auto *memo = driver->get<QPlainTextEdit>("Memo1");
    memo->setPlainText(
        u"#include <amxmodx>\n#include <cstrike>\npublic plugin_init() { "
        u"register_plugin(\"Money\", "
        "\"1.0\", \"admin\"); }\npublic money(id) { return cs_get_user_money(id); }\n"_s);
    memo->document()->setModified(true); // as typed by hand
    const QString verdict =
        installAndWait(u"money"_s, {ModalSteps::press(u"Перезапустить карту"_s)});
    QVERIFY2(verdict.startsWith(u"Сервер не запустил плагин: плагину нужен модуль cstrike"_s),
             qPrintable(verdict));
}

// Commands at the player's, as the player on the server and in the server's console, with the
// keys' labels typed: the platform's compiler takes the plugin and the server runs it.
void ServerRunTest::everyPlaceRuns()
{
    setGameServer(target(), true);
    waitForKeyring([&](QObject *context, auto done) {
        KeepPassword(RconAccount(*ProgramSettings().rconTarget(target())),
                     QString::fromLatin1(game.password), context, done);
    });
    driver->addRow(u"Голосование"_s, u"0"_s, u"say /rtv"_s);
    driver->addRow(u"Рестарт"_s, u"ADMIN_RCON"_s, u"sv_restart 1"_s);
    driver->form->findChild<CommandPlaceMenu *>()->setPlaces(
        {CommandPlace::Player, CommandPlace::AsPlayerOnServer, CommandPlace::ServerConsole});
    driver->type("Edit12", u"Back"_s);
    driver->type("Edit13", u"\\rQuit"_s);
    driver->type("Edit14", u"Next ^\"»"_s);
    const QString verdict =
        installAndWait(u"menu_places"_s, {ModalSteps::press(u"Перезапустить карту"_s)});
    QCOMPARE(verdict, u"Работает на сервере: Мой первый плагин! 0.1"_s);
    const QByteArray source = readAll(folder->filePath(u"menu_places.sma"_s));
    for (const char *line :
         {"client_cmd(id, \"amx_kickmenu\" )", "amxclient_cmd(id, \"say\", \"/rtv\" )",
          "server_cmd(\"sv_restart 1\" )", "MPROP_EXITNAME, \"\\rQuit\")"})
        QVERIFY2(source.contains(line), line);
}

void ServerRunTest::wrongPasswordSaidOnce()
{
    setGameServer(target(), true);
    const QString account = RconAccount(*ProgramSettings().rconTarget(target()));
    waitForKeyring([&](QObject *context, auto done) {
        KeepPassword(account, u"not-the-password"_s, context, done);
    });
    QList<ToldMessage> told;
    {
        ModalSteps answers({ModalSteps::choose(folder->filePath(u"menu_wrong"_s), "SaveDialog1"),
                            ModalSteps::ok()});
        driver->form->activateWindow();
        QTest::keyClick(driver->form.get(), Qt::Key_F9, Qt::ControlModifier);
        QVERIFY(QTest::qWaitFor([&] { return answers.done(); }, 60000));
        QVERIFY(QTest::qWaitFor([&] { return installedSaid(); }, 60000));
        QTest::qWait(200); // nothing more comes
        told = answers.told;
    }
    // Said once; the install goes on without the server, said in «Компиляция»; no map change is
    // offered.
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].text.contains(u"не принял пароль RCON"_s) &&
                 told[0].text.contains(u"пяти неверных паролей"_s),
             qPrintable(told[0].text));
    // After the box, «Компиляция» still says what became of the server, and what to do.
    QVERIFY2(serverVerdict().contains(u"не принял пароль RCON"_s) &&
                 serverVerdict().contains(u"«RCON сервера…»"_s),
             qPrintable(serverVerdict()));
    QVERIFY(readAll(game.amxmodx + u"/configs/plugins.ini"_s).contains("menu_wrong.amxx"));

    // The wrong password is gone from the keyring: the next check asks for one instead of
    // sending it again.
    bool found = true;
    QObject context;
    bool read = false;
    ReadPassword(account, &context, [&](const KeyringAnswer &answer) {
        found = answer.found;
        read = true;
    });
    QVERIFY(QTest::qWaitFor([&] { return read; }, 10000));
    QVERIFY(!found);
    ModalSteps asked({typePassword(QString())});
    driver->trigger("N16");
    QVERIFY(QTest::qWaitFor([&] { return asked.done(); }, 10000));
}

void ServerRunTest::nothingAskedWithoutAGameServer()
{
    {
        ModalSteps answers({ModalSteps::choose(folder->filePath(u"menu_plain"_s), "SaveDialog1")});
        driver->form->activateWindow();
        QTest::keyClick(driver->form.get(), Qt::Key_F9, Qt::ControlModifier);
        QVERIFY(QTest::qWaitFor([&] { return answers.done() && installedSaid(); }, 60000));
        QTest::qWait(200); // nothing more comes
        QCOMPARE(answers.told.size(), 0);
        QVERIFY(!compileVerdict().contains(u"карту"_s));
    }
    // Not asked, and said so where the verdict would be.
    QVERIFY2(serverVerdict().contains(u"не спрашивается"_s) &&
                 serverVerdict().contains(u"«RCON сервера…»"_s),
             qPrintable(serverVerdict()));

    ModalSteps check({ModalSteps::ok()});
    driver->trigger("N16");
    QVERIFY(QTest::qWaitFor([&] { return check.done(); }, 10000));
    QVERIFY(check.told[0].text.contains(u"«RCON сервера…»"_s));
}

// The server stops answering once the map change is under way: the verdict says so, within
// the change's bound, and that the plugin will start at the next map.
void ServerRunTest::serverQuietDuringTheChange()
{
    GameServer quiet;
    if (const QString why = quiet.copy(); !why.isEmpty())
        QSKIP(qPrintable(why));
    QVERIFY(quiet.start());
    installInto(quiet);
    const auto stopThenChange = [&quiet](QWidget *modal) {
        quiet.stop();
        ModalSteps::press(u"Перезапустить карту"_s)(modal);
    };
    const QString verdict = installAndWait(
        u"menu_quiet"_s, {typePassword(QString::fromLatin1(quiet.password)), stopThenChange});
    QVERIFY2(verdict.startsWith(u"Сервер не ответил на RCON"_s) &&
                 verdict.contains(u"запустится при следующей смене карты"_s),
             qPrintable(verdict));
}

// «Отмена» while the map change runs ends the step: nothing is claimed of the plugin, nothing
// is said as an error, and the strip goes.
void ServerRunTest::cancelDuringTheChange()
{
    setGameServer(target(), true);
    waitForKeyring([&](QObject *context, auto done) {
        KeepPassword(RconAccount(*ProgramSettings().rconTarget(target())),
                     QString::fromLatin1(game.password), context, done);
    });
    {
        ModalSteps answers({ModalSteps::choose(folder->filePath(u"menu_cancel"_s), "SaveDialog1"),
                            ModalSteps::press(u"Перезапустить карту"_s)});
        driver->form->activateWindow();
        QTest::keyClick(driver->form.get(), Qt::Key_F9, Qt::ControlModifier);
        QVERIFY(QTest::qWaitFor([&] { return answers.done(); }, 60000));
    }
    auto *window = driver->form->findChild<CompileWindow *>();
    auto *strip = window->findChild<QWidget *>(u"transfer"_s);
    QVERIFY(strip->isVisible());
    QTest::mouseClick(window->findChild<QPushButton *>(u"cancelTransfer"_s), Qt::LeftButton);
    ModalSteps none({}); // no error box
    QVERIFY(QTest::qWaitFor([&] { return !strip->isVisible(); }, 10000));
    QTest::qWait(200);
    // Said as cancelled, claiming nothing of the plugin.
    QVERIFY2(serverVerdict().startsWith(u"Отменено"_s) && !serverVerdict().contains(u"Работает"_s),
             qPrintable(serverVerdict()));
}

void ServerRunTest::overSftp()
{
    if (const QString why = TestServer::missing(FileHost::Sftp); !why.isEmpty())
        QSKIP(qPrintable(why));
    QTemporaryDir keys;
    TestServer host;
    // The game server's own folder, as its host's file client shows it.
    QVERIFY(host.start(FileHost::Sftp, game.root.filePath(u"valve"_s), keys.filePath(u"key"_s)));
    ProgramSettings settings;
    settings.setServers({host.server});
    settings.setChosenServer(host.server);
    waitForKeyring([&](QObject *context, auto done) {
        KeepPassword(FileHostAddress(host.server), TestPassword, context, done);
    });
    setGameServer(ProgramSettings::InstallTarget(host.server), true);
    waitForKeyring([&](QObject *context, auto done) {
        KeepPassword(
            RconAccount(*ProgramSettings().rconTarget(ProgramSettings::InstallTarget(host.server))),
            QString::fromLatin1(game.password), context, done);
    });
    const QString verdict =
        installAndWait(u"menu_sftp"_s, {ModalSteps::press(u"Доверять"_s),
                                        ModalSteps::press(u"Перезапустить карту"_s)});
    QCOMPARE(verdict, u"Работает на сервере: Мой первый плагин! 0.1"_s);
}

// The map change is the default only on an empty server: with a player on it, Enter keeps the
// map, and «Компиляция» says when the plugin will start.
void ServerRunTest::restartIsSafeByDefault()
{
    GameServer served;
    REQUIRE_GAME_SERVER(served);
    QVERIFY(served.loadTestPlayers());
    const RconTarget rcon = installInto(served);
    waitForKeyring([&](QObject *context, auto done) {
        KeepPassword(RconAccount(rcon), QString::fromLatin1(served.password), context, done);
    });
    QString defaultButton;
    const auto enter = [&defaultButton](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
    };

    QList<ToldMessage> told;
    QCOMPARE(installAndWait(u"menu_empty"_s, {enter}, &told),
             u"Работает на сервере: Мой первый плагин! 0.1"_s);
    QCOMPARE(defaultButton, u"Перезапустить карту"_s);
    QVERIFY2(told.value(0).text.contains(u"Игроков на сервере: 0 из 8"_s),
             qPrintable(told.value(0).text));

    QVERIFY(served.rcon("tp_add Вася z").contains("TP player"));
    // A form of its own, saved anew.
    driver = std::make_unique<FormDriver>();
    const QString verdict = installAndWait(u"menu_busy"_s, {enter}, &told);
    QCOMPARE(defaultButton, u"Не сейчас"_s);
    QVERIFY2(told.value(0).text.contains(u"Игроков на сервере: 1 из 8"_s),
             qPrintable(told.value(0).text));
    QCOMPARE(verdict, u"Плагин установлен и запустится при следующей смене карты."_s);
    // The map was kept: the plugin is in plugins.ini and not yet loaded.
    const auto loaded = served.plugins();
    QVERIFY(std::none_of(loaded.cbegin(), loaded.cend(),
                         [](const auto &row) { return row.first.startsWith("menu_busy"); }));
}

// A verdict is about one setting: choosing the game server again takes it away.
void ServerRunTest::changedSettingClearsTheVerdict()
{
    setGameServer(target(), true);
    waitForKeyring([&](QObject *context, auto done) {
        KeepPassword(RconAccount(*ProgramSettings().rconTarget(target())),
                     QString::fromLatin1(game.password), context, done);
    });
    QCOMPARE(installAndWait(u"menu_setting"_s, {ModalSteps::press(u"Перезапустить карту"_s)}),
             u"Работает на сервере: Мой первый плагин! 0.1"_s);
    ModalSteps answers({[](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog || dialog->objectName() != u"RconDialog"_s)
            qFatal("«RCON сервера…» was expected");
        dialog->findChild<QLineEdit *>(u"port"_s)->setText(u"27016"_s);
        dialog->accept();
    }});
    driver->trigger("N17");
    QVERIFY(QTest::qWaitFor([&] { return answers.done(); }, 10000));
    QVERIFY2(compileVerdict().contains(u"127.0.0.1:27016"_s), qPrintable(compileVerdict()));
    QCOMPARE(serverVerdict(), QString());
}

// «RCON сервера…» is for where Ctrl+F9 installs, also when that is the server folder the
// compiler lies in and no folder was chosen.
void ServerRunTest::gameServerOfTheCompilersFolder()
{
    ProgramSettings().setServerFolder(QString());
    QString about;
    ModalSteps answers({[&about](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog || dialog->objectName() != u"RconDialog"_s)
            qFatal("«RCON сервера…» was expected, not %s", modal->metaObject()->className());
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            about += label->text();
        dialog->reject();
    }});
    driver->trigger("N17");
    QVERIFY(QTest::qWaitFor([&] { return answers.done(); }, 10000));
    QVERIFY2(about.contains(QDir::toNativeSeparators(compiler.amxmodx)), qPrintable(about));
}

QTEST_MAIN(ServerRunTest)
#include "tst_serverrun.moc"

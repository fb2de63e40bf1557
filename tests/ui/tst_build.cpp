// SPDX-License-Identifier: GPL-3.0-or-later
// «Сборка» through the window, offscreen, with the platform's real compiler in a copy of its
// server folder: F9 and Ctrl+F9, the save that comes first, «Компиляция» and its rows, and the
// choices of the compiler and the server folder, on this computer or a hosted server.

#include "CompileWindow.h"
#include "FileHelpers.h"
#include "FormDriver.h"
#include "ModalSteps.h"
#include "PluginBuild.h"
#include "ProgramSettings.h"
#include "RowHeights.h"
#include "ServerCopy.h"
#include "TestServers.h"
#include "WindowDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTreeWidget>
#include <cmath>

using namespace Qt::StringLiterals;

// A hosted server's folder: addons/amxmodx with plugins/ and a plugins.ini of one line, and a
// folder for its key.
struct HostedFolder {
    QTemporaryDir root, keys;
    QString amxmodx = root.filePath(u"addons/amxmodx"_s);

    HostedFolder()
    {
        QDir().mkpath(amxmodx + u"/plugins"_s);
        QDir().mkpath(amxmodx + u"/configs"_s);
        writeFile(amxmodx + u"/configs/plugins.ini"_s, "admin.amxx\r\n");
    }
    QString key() const { return keys.filePath(u"key"_s); }
};

class BuildTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuKeys();
    void noCompilerFound();
    void firstCompileSavesThroughTheDialog();
    void cancelledDialogCompilesNothing();
    void laterCompileSavesWithoutADialog();
    void cancelARunningCompile();
    void messageRows_data();
    void messageRows();
    void installEndToEnd();
    void nameTheServerSkips();
    void serverFolderWithoutConfigs();
    void choicesSaidInPlace();
    void installOnAHostedServer();
    void cancelAHangingUpload();

private:
    // Offscreen, every window that shows becomes the active one, and none is once a message box
    // has gone; the keys go to the form as on a desktop.
    void activateForm()
    {
        driver->form->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), driver->form.get());
    }
    // «Компилятор…» → «Выбрать другой…» → the copy's compiler, as a user chooses it.
    void chooseCompiler();
    // Runs `command` (a key on the form) with the modal windows answered by `steps`, and waits
    // for the build to be over.
    void build(const std::function<void()> &command, QList<ModalSteps::Step> steps,
               QList<ToldMessage> *told = nullptr);
    void typeRow(const QString &name, const QString &access, const QString &command);
    // Why a hosted server cannot be tried here, or an empty text.
    QString hostedServerMissing() const;
    // «Папка сервера…» → «Сервер в сети…»: `host` filled in, checked (its key trusted on the
    // way) and chosen, as the admin does it.
    void chooseHostedServer(const TestServer &host);
    QTreeWidget *messageList() const;
    QString verdict() const;

    ServerCopy server;
    QString skipReason;
    std::unique_ptr<FormDriver> driver;
    std::unique_ptr<QTemporaryDir> folder;
};

void BuildTest::initTestCase()
{
    QApplication::setApplicationDisplayName(u"ZOLVYR"_s);
    skipReason = server.make();
    if (!skipReason.isEmpty())
        qWarning("the tests with the real compiler are skipped: %s", qPrintable(skipReason));
}

void BuildTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    // Every test starts with no choice remembered.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder->filePath(u"settings"_s));
    driver = std::make_unique<FormDriver>();
}

void BuildTest::cleanup()
{
    driver.reset();
    folder.reset();
}

void BuildTest::build(const std::function<void()> &command, QList<ModalSteps::Step> steps,
                      QList<ToldMessage> *told)
{
    QSignalSpy done(driver->form->pluginBuild(), &PluginBuild::buildDone);
    ModalSteps answers(std::move(steps));
    activateForm();
    command();
    QVERIFY2(QTest::qWaitFor([&] { return !done.isEmpty(); }, 120000), "no build ended");
    QVERIFY2(QTest::qWaitFor([&] { return answers.done(); }, 10000), "a step was left unused");
    if (told)
        *told = answers.told;
}

void BuildTest::chooseCompiler()
{
    build([this] { driver->trigger("N14"); },
          {ModalSteps::press(u"Выбрать другой…"_s),
           ModalSteps::choose(server.compiler, "CompilerDialog")});
    QCOMPARE(ProgramSettings().compiler(), server.compiler);
    QVERIFY2(verdict().startsWith(u"Компилятор выбран"_s), qPrintable(verdict()));
}

void BuildTest::typeRow(const QString &name, const QString &access, const QString &command)
{
    driver->addRow(name, access, command);
}

QTreeWidget *BuildTest::messageList() const
{
    return driver->form->findChild<QTreeWidget *>(u"messages"_s);
}

QString BuildTest::verdict() const
{
    return driver->form->findChild<CompileWindow *>()->findChild<QLabel *>(u"verdict"_s)->text();
}

void BuildTest::menuKeys()
{
    QCOMPARE(driver->get<QAction>("N12")->shortcut(), QKeySequence(Qt::Key_F9));
    QCOMPARE(driver->get<QAction>("N13")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F9));
}

void BuildTest::noCompilerFound()
{
    // Nothing chosen, nothing beside the plugin; the machine's own places and PATH hold none.
    if (!QStandardPaths::findExecutable(CompilerFileName()).isEmpty())
        QSKIP("a compiler lies on PATH here");
    QList<ToldMessage> told;
    bool compiled = false;
    connect(driver->form->pluginBuild()->pluginCompiler(), &PluginCompiler::finished, this,
            [&] { compiled = true; });
    ModalSteps answers({ModalSteps::choose(folder->filePath(u"menu"_s), "SaveDialog1"),
                        ModalSteps::ok(), ModalSteps::press(u"Закрыть"_s)});
    QTest::keyClick(driver->form.get(), Qt::Key_F9);
    QVERIFY(QTest::qWaitFor([&] { return answers.done(); }, 10000));
    QVERIFY(!compiled);
    QVERIFY(QFile::exists(folder->filePath(u"menu.sma"_s)));
    QCOMPARE(answers.told.size(), 2);
    QVERIFY2(answers.told[0].text.contains(u"addons/amxmodx/scripting/"_s) &&
                 answers.told[0].text.contains(u"«Компилятор…»"_s),
             qPrintable(answers.told[0].text));
    QVERIFY2(answers.told[1].text.contains(u"не найден"_s), qPrintable(answers.told[1].text));
}

void BuildTest::firstCompileSavesThroughTheDialog()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    chooseCompiler();
    typeRow(u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s);
    // An empty memo is filled as «Создать» fills it.
    build([this] { QTest::keyClick(driver->form.get(), Qt::Key_F9); },
          {ModalSteps::choose(folder->filePath(u"menu"_s), "SaveDialog1")});
    QCOMPARE(readAll(folder->filePath(u"menu.sma"_s)),
             PluginOutputText(windowDefaults({{u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s}})));
    const QByteArray amxx = readAll(folder->filePath(u"menu.amxx"_s));
    QVERIFY(amxx.startsWith("XXMA"));
    QVERIFY2(verdict().startsWith(u"Готово: menu.amxx, %1 байт"_s.arg(amxx.size())),
             qPrintable(verdict()));
    QCOMPARE(messageList()->topLevelItemCount(), 0);
    auto *output = driver->form->findChild<QPlainTextEdit *>(u"output"_s);
    QVERIFY(output->toPlainText().contains(u"Done."_s));
    QVERIFY(output->isReadOnly());
    QVERIFY(driver->form->findChild<CompileWindow *>()->isVisible());
}

void BuildTest::cancelledDialogCompilesNothing()
{
    bool compiled = false;
    connect(driver->form->pluginBuild()->pluginCompiler(), &PluginCompiler::finished, this,
            [&] { compiled = true; });
    ModalSteps answers({ModalSteps::choose(QString(), "SaveDialog1")});
    activateForm();
    QTest::keyClick(driver->form.get(), Qt::Key_F9);
    QVERIFY(QTest::qWaitFor([&] { return answers.done(); }, 10000));
    QTest::qWait(20);
    QVERIFY(!compiled);
    QVERIFY(!driver->form->findChild<CompileWindow *>());
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList());
}

// «Отмена» in «Компиляция» stops the compiler: it says so, and nothing is written beside the
// plugin.
void BuildTest::cancelARunningCompile()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    chooseCompiler();
    // Ten thousand rows keep the compiler busy for seconds.
    PluginMenuInput large = windowDefaults();
    for (int row = 0; row < 10000; ++row) {
        large.itemNames << u"Пункт %1"_s.arg(row);
        large.itemAccess << u"ADMIN_KICK"_s;
        large.itemCommands << u"amx_kickmenu"_s;
    }
    large.rowCount = 10000;
    auto *memo = driver->get<QPlainTextEdit>("Memo1");
    memo->setPlainText(QString::fromUtf8(PluginOutputText(large)));
    memo->document()->setModified(true);
    {
        ModalSteps save({ModalSteps::choose(folder->filePath(u"large"_s), "SaveDialog1")});
        activateForm();
        QTest::keyClick(driver->form.get(), Qt::Key_F9);
        QVERIFY(QTest::qWaitFor([&] { return save.done(); }, 10000));
    }
    auto *window = driver->form->findChild<CompileWindow *>();
    auto *strip = window->findChild<QWidget *>(u"transfer"_s);
    QVERIFY(strip->isVisible());
    QTest::mouseClick(window->findChild<QPushButton *>(u"cancelTransfer"_s), Qt::LeftButton);
    QCOMPARE(verdict(), u"Компиляция отменена."_s);
    QVERIFY(!strip->isVisible());
    QTest::qWait(300); // nothing comes after
    QCOMPARE(verdict(), u"Компиляция отменена."_s);
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList{u"large.sma"_s});
}

void BuildTest::laterCompileSavesWithoutADialog()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    chooseCompiler();
    build([this] { QTest::keyClick(driver->form.get(), Qt::Key_F9); },
          {ModalSteps::choose(folder->filePath(u"menu"_s), "SaveDialog1")});

    // The form changed and created again, then the memo edited by hand: each compile saves
    // what the memo holds into the same file, with no dialog.
    driver->type("Edit10", u"Другое меню"_s);
    driver->click("Button1");
    build([this] { QTest::keyClick(driver->form.get(), Qt::Key_F9); }, {});
    QCOMPARE(readAll(folder->filePath(u"menu.sma"_s)), driver->form->memoContent());
    QVERIFY(driver->form->memoContent().contains("Другое меню"));

    // F9 works in «Компиляция» too.
    auto *memo = driver->get<QPlainTextEdit>("Memo1");
    memo->moveCursor(QTextCursor::End);
    FormDriver::typeInto(memo, u"// мой комментарий"_s);
    build(
        [this] {
            auto *window = driver->form->findChild<CompileWindow *>();
            window->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), window);
            QTest::keyClick(window, Qt::Key_F9);
        },
        {});
    QVERIFY(readAll(folder->filePath(u"menu.sma"_s)).endsWith("// мой комментарий"));
    QVERIFY2(verdict().startsWith(u"Готово"_s), qPrintable(verdict()));
    QCOMPARE(QDir(folder->path()).entryList(QDir::Files),
             (QStringList{u"menu.amxx"_s, u"menu.sma"_s}));
}

void BuildTest::messageRows_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("meaning"); // what the first row's explanation says, in part

    const QString ban = u"amx_banmenu"_s;
    QTest::newRow("the add strip's default access")
        << u"Меню"_s << u"Права"_s << u"Компилятор не принял плагин: 4 ошибки"_s
        << u"Меню доступа, пункт 2"_s << 18 << u"ListBox1"_s << ban << QString();
    QTest::newRow("a raw quote in the title")
        << u"Меню \"сервера\""_s << u"ADMIN_BAN"_s << u"Компилятор не принял плагин: 4 ошибки"_s
        << u"Название меню"_s << 16 << u"Edit10"_s << ban << QString();
    QTest::newRow("a warning only")
        << u"Меню"_s << u"1.5"_s << u"Готово: menu.amxx"_s << u"Меню доступа, пункт 2"_s << 18
        << u"ListBox1"_s << ban << QString();
    // The compiler reads it as an expression; the row says what the checks say of the quote.
    QTest::newRow("a bare quote in an item's command")
        << u"Меню"_s << u"ADMIN_BAN"_s << u"Компилятор не принял плагин"_s << u"Функция, пункт 2"_s
        << 51 << u"ListBox1"_s << u"say \"/карты\""_s << u"кавычка \" закончит строку плагина"_s;
}

void BuildTest::messageRows()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    QFETCH(QString, title);
    QFETCH(QString, access);
    QFETCH(QString, verdict);
    QFETCH(QString, field);
    QFETCH(int, line);
    QFETCH(QString, focused);
    QFETCH(QString, command);
    QFETCH(QString, meaning);
    chooseCompiler();
    driver->type("Edit10", title);
    typeRow(u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s);
    typeRow(u"Бан"_s, access, command);
    build([this] { QTest::keyClick(driver->form.get(), Qt::Key_F9); },
          {ModalSteps::choose(folder->filePath(u"menu"_s), "SaveDialog1")});
    QVERIFY2(this->verdict().startsWith(verdict), qPrintable(this->verdict()));

    QTreeWidget *rows = messageList();
    QVERIFY(rows->topLevelItemCount() > 0);
    QTreeWidgetItem *first = rows->topLevelItem(0);
    QCOMPARE(first->text(0), field);
    QCOMPARE(first->text(1), QString::number(line));
    QVERIFY(!first->text(3).isEmpty()); // a Russian sentence for what the compiler said
    QVERIFY2(first->text(3).contains(meaning), qPrintable(first->text(3)));
    QCOMPARE(textCutOff(rows, first), QString()); // every text shown whole
    // The same message on the same line is one row.
    QSet<QString> said;
    for (int row = 0; row < rows->topLevelItemCount(); ++row) {
        const QTreeWidgetItem *item = rows->topLevelItem(row);
        QString text = item->text(2);
        if (const qsizetype count = text.lastIndexOf(u" ("_s); count > 0)
            text.truncate(count);
        QVERIFY2(!said.contains(item->text(1) + text), qPrintable(item->text(2)));
        said << item->text(1) + text;
    }

    // A row shows its place in the form: the row in the three lists, or the box; and the line
    // in the memo.
    driver->clickRow(0, 0);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(first).center());
    auto *memo = driver->get<QPlainTextEdit>("Memo1");
    QCOMPARE(memo->textCursor().blockNumber(), line - 1);
    if (focused == u"ListBox1"_s)
        QCOMPARE(driver->selectedRows(), (QList<int>{1, 1, 1}));
    else
        QTRY_COMPARE(QApplication::focusWidget(), driver->get(qPrintable(focused)));

    // Enter on a row does the same.
    driver->clickRow(0, 0);
    rows->setCurrentItem(first);
    QTest::keyClick(rows, Qt::Key_Return);
    if (focused == u"ListBox1"_s)
        QCOMPARE(driver->selectedRows(), (QList<int>{1, 1, 1}));
}

void BuildTest::installEndToEnd()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    chooseCompiler();
    typeRow(u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s);
    const QString ini = server.amxmodx + u"/configs/plugins.ini"_s;
    const QByteArray stock = readAll(ini);

    // The server folder is the one the compiler lies in. Done is said in «Компиляция», with no
    // box to click away.
    QList<ToldMessage> told;
    build([this] { QTest::keyClick(driver->form.get(), Qt::Key_F9, Qt::ControlModifier); },
          {ModalSteps::choose(folder->filePath(u"menu"_s), "SaveDialog1")}, &told);
    QCOMPARE(told.size(), 0);
    QVERIFY2(verdict().contains(u"установлен"_s) && verdict().contains(u"смене карты"_s),
             qPrintable(verdict()));
    QCOMPARE(readAll(server.amxmodx + u"/plugins/menu.amxx"_s),
             readAll(folder->filePath(u"menu.amxx"_s)));
    QCOMPARE(readAll(ini), stock + "menu.amxx\n");

    // Again: the compiler's file is not byte-repeatable on every system, so the question about
    // replacing may come; plugins.ini gains nothing.
    QSignalSpy done(driver->form->pluginBuild(), &PluginBuild::buildDone);
    QTimer answerAll;
    connect(&answerAll, &QTimer::timeout, this, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            box && box->isVisible()) {
            told << ToldMessage{box->text(), box->icon()};
            (box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes) : box->buttons().first())
                ->click();
        }
    });
    answerAll.start(5);
    driver->trigger("N13");
    QVERIFY(QTest::qWaitFor([&] { return !done.isEmpty(); }, 120000));
    QTRY_VERIFY2(verdict().contains(u"уже был"_s), qPrintable(verdict()));
    for (const ToldMessage &asked : told) // a question at most, never «другой»
        QVERIFY2(asked.text.contains(u"Заменить новым?"_s), qPrintable(asked.text));
    QCOMPARE(readAll(ini), stock + "menu.amxx\n");
    QCOMPARE(readAll(server.amxmodx + u"/plugins/menu.amxx"_s),
             readAll(folder->filePath(u"menu.amxx"_s)));
}

void BuildTest::nameTheServerSkips()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    chooseCompiler();
    typeRow(u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s);
    const QString ini = server.amxmodx + u"/configs/plugins.ini"_s;
    const QByteArray stock = readAll(ini);

    // Declined: nothing compiled, nothing installed; the file saved first stays as it is.
    bool compiled = false;
    connect(driver->form->pluginBuild()->pluginCompiler(), &PluginCompiler::finished, this,
            [&] { compiled = true; });
    {
        ModalSteps answers({ModalSteps::choose(folder->filePath(u"Моё меню"_s), "SaveDialog1"),
                            ModalSteps::press(u"Отмена"_s)});
        activateForm();
        QTest::keyClick(driver->form.get(), Qt::Key_F9, Qt::ControlModifier);
        QVERIFY(QTest::qWaitFor([&] { return answers.done(); }, 10000));
        QTest::qWait(20);
        QVERIFY(!compiled);
        QVERIFY2(answers.told[0].text.contains(u"не с латинской буквы"_s) &&
                     answers.told[0].text.contains(u"«Moyo_menyu.sma»"_s),
                 qPrintable(answers.told[0].text));
    }
    QCOMPARE(readAll(ini), stock);
    QVERIFY(!QFileInfo::exists(folder->filePath(u"Moyo_menyu.sma"_s)));

    // Accepted: the same plugin under the Latin name, installed so that the server loads it.
    build([this] { QTest::keyClick(driver->form.get(), Qt::Key_F9, Qt::ControlModifier); },
          {ModalSteps::press(u"Сохранить как Moyo_menyu.sma"_s)});
    QCOMPARE(readAll(folder->filePath(u"Moyo_menyu.sma"_s)),
             readAll(folder->filePath(u"Моё меню.sma"_s)));
    QCOMPARE(readAll(server.amxmodx + u"/plugins/Moyo_menyu.amxx"_s),
             readAll(folder->filePath(u"Moyo_menyu.amxx"_s)));
    QCOMPARE(readAll(ini), stock + "Moyo_menyu.amxx\n");
    // Compiling alone asks nothing of the name: it builds the file chosen now.
    build([this] { QTest::keyClick(driver->form.get(), Qt::Key_F9); }, {});
    QVERIFY(verdict().contains(u"Moyo_menyu.amxx"_s));
}

void BuildTest::serverFolderWithoutConfigs()
{
    const QString notServer = folder->filePath(u"addons/amxmodx"_s);
    QDir().mkpath(notServer + u"/plugins"_s);
    ModalSteps answers({ModalSteps::press(u"Выбрать другую…"_s),
                        ModalSteps::choose(notServer, "ServerFolderDialog"), ModalSteps::ok()});
    driver->trigger("N15");
    QVERIFY(QTest::qWaitFor([&] { return answers.done(); }, 10000));
    QCOMPARE(answers.told.size(), 2);
    QCOMPARE(answers.told[1].icon, QMessageBox::Critical);
    QVERIFY2(answers.told[1].text.contains(u"configs/plugins.ini"_s),
             qPrintable(answers.told[1].text));
    QCOMPARE(ProgramSettings().serverFolder(), QString());
}

// A choice made is said in «Компиляция», where it stays; the only box is the question.
void BuildTest::choicesSaidInPlace()
{
    if (!skipReason.isEmpty())
        QSKIP(qPrintable(skipReason));
    {
        ModalSteps folderChosen({ModalSteps::press(u"Выбрать другую…"_s),
                                 ModalSteps::choose(server.amxmodx, "ServerFolderDialog")});
        driver->trigger("N15");
        QVERIFY(QTest::qWaitFor([&] { return folderChosen.done(); }, 10000));
        QCOMPARE(folderChosen.told.size(), 1);
    }
    QVERIFY2(verdict().startsWith(u"Папка сервера выбрана"_s), qPrintable(verdict()));
    auto *window = driver->form->findChild<CompileWindow *>();
    QVERIFY(window->isVisible());

    window->close();
    ModalSteps rconChosen({[](QWidget *dialog) {
        dialog->findChild<QCheckBox *>(u"enabled"_s)->setChecked(true);
        dialog->findChild<QLineEdit *>(u"host"_s)->setText(u"127.0.0.1"_s);
        dialog->findChild<QLineEdit *>(u"port"_s)->setText(u"27016"_s);
        qobject_cast<QDialog *>(dialog)->accept();
    }});
    driver->trigger("N17");
    QVERIFY(QTest::qWaitFor([&] { return rconChosen.done(); }, 10000));
    QVERIFY(rconChosen.told.isEmpty());
    QVERIFY(window->isVisible());
    QVERIFY2(verdict().contains(u"спросит игровой сервер 127.0.0.1:27016"_s),
             qPrintable(verdict()));
}

QString BuildTest::hostedServerMissing() const
{
    if (!skipReason.isEmpty())
        return skipReason;
    if (const QString why = TestServer::missing(FileHost::Sftp); !why.isEmpty())
        return why;
    if (qEnvironmentVariable("ZOLVYR_TEST_KEYRING") != u"running")
        return u"needs a keyring of its own: run by with-keyring.sh, with dbus-run-session and "
               "gnome-keyring-daemon"_s;
    return QString();
}

void BuildTest::chooseHostedServer(const TestServer &host)
{
    const auto fillIn = [&](QWidget *modal) {
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog || dialog->objectName() != u"ServerDialog"_s)
            qFatal("the server dialog was expected");
        auto *protocol = dialog->findChild<QComboBox *>(u"protocol"_s);
        protocol->setCurrentIndex(protocol->findData(FileHost::Sftp));
        for (const auto &[name, text] : {std::pair{u"host"_s, host.server.host},
                                         {u"user"_s, TestUser},
                                         {u"password"_s, TestPassword},
                                         {u"folder"_s, host.server.folder}}) {
            auto *field = dialog->findChild<QLineEdit *>(name);
            field->clear();
            QTest::keyClicks(field, text);
        }
        auto *port = dialog->findChild<QLineEdit *>(u"port"_s);
        port->clear();
        QTest::keyClicks(port, QString::number(host.server.port));
        // The question about the key comes while this step waits, so another timer answers it.
        QString question;
        QTimer trust;
        connect(&trust, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                box && box->isVisible()) {
                question = box->text();
                for (QAbstractButton *button : box->buttons())
                    if (button->text() == u"Доверять"_s)
                        button->click();
            }
        });
        trust.start(5);
        dialog->findChild<QPushButton *>(u"checkServer"_s)->click();
        auto *status = dialog->findChild<QLabel *>(u"status"_s);
        if (!QTest::qWaitFor([&] { return status->text().contains(u"Всё на месте"_s); }, 60000))
            qFatal("the check did not pass: %s", qPrintable(status->text()));
        if (!question.contains(u"SHA256:"_s))
            qFatal("the key was trusted without its fingerprint shown: %s", qPrintable(question));
        dialog->findChild<QPushButton *>(u"useServer"_s)->click();
    };
    ModalSteps answers({ModalSteps::press(u"Сервер в сети…"_s), fillIn});
    driver->trigger("N15");
    QVERIFY(QTest::qWaitFor([&] { return answers.done(); }, 120000));
    QVERIFY2(verdict().startsWith(u"Плагины будут устанавливаться на сервер в сети"_s),
             qPrintable(verdict()));
    QVERIFY(ProgramSettings().chosenServer().has_value());
    QVERIFY(!ProgramSettings().chosenServer()->trustedKey.isEmpty());
}

void BuildTest::installOnAHostedServer()
{
    if (const QString why = hostedServerMissing(); !why.isEmpty())
        QSKIP(qPrintable(why));
    chooseCompiler();
    typeRow(u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s);
    const HostedFolder hosted;
    const QString &amxmodx = hosted.amxmodx;
    TestServer host;
    QVERIFY(host.start(FileHost::Sftp, hosted.root.path(), hosted.key()));
    chooseHostedServer(host);
    const QString settings =
        QSettings(QSettings::IniFormat, QSettings::UserScope, u"ZOLVYR"_s, u"zolvyr"_s).fileName();
    QVERIFY2(!readAll(settings).contains(TestPassword.toUtf8()), "the password is in the settings");

    // Ctrl+F9: compiled, then installed over SFTP with the keyring's password; «Компиляция»
    // tells when it is done.
    ModalSteps answers({ModalSteps::choose(folder->filePath(u"menu"_s), "SaveDialog1")});
    activateForm();
    QTest::keyClick(driver->form.get(), Qt::Key_F9, Qt::ControlModifier);
    QVERIFY2(QTest::qWaitFor([&] { return verdict().contains(u"установлен"_s); }, 120000),
             "the install did not end");
    QVERIFY(answers.done());
    QCOMPARE(readAll(amxmodx + u"/plugins/menu.amxx"_s), readAll(folder->filePath(u"menu.amxx"_s)));
    QCOMPARE(readAll(amxmodx + u"/configs/plugins.ini"_s), "admin.amxx\r\nmenu.amxx\r\n");
    QVERIFY(!driver->form->findChild<QWidget *>(u"transfer"_s)->isVisible());
}

void BuildTest::cancelAHangingUpload()
{
    if (const QString why = hostedServerMissing(); !why.isEmpty())
        QSKIP(qPrintable(why));
    chooseCompiler();
    typeRow(u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s);
    const HostedFolder hosted;
    const QString &amxmodx = hosted.amxmodx;
    TestServer host;
    QVERIFY(host.start(FileHost::Sftp, hosted.root.path(), hosted.key(),
                       {u"--stall"_s, u"menu.amxx.part"_s}));
    chooseHostedServer(host);

    // The host stops answering in the middle of the plugin's upload; «Отмена» ends it at once,
    // long before the 30 s limit, and the window stays usable all along.
    ModalSteps answers(
        {ModalSteps::choose(folder->filePath(u"menu"_s), "SaveDialog1"), ModalSteps::ok()});
    activateForm();
    QTest::keyClick(driver->form.get(), Qt::Key_F9, Qt::ControlModifier);
    auto *transfer = driver->form->findChild<QWidget *>(u"transfer"_s);
    auto *step = driver->form->findChild<QLabel *>(u"transferStep"_s);
    QVERIFY(QTest::qWaitFor(
        [&] { return transfer && transfer->isVisible() && step->text().contains(u"Передаю"_s); },
        60000));
    driver->form->findChild<QPushButton *>(u"cancelTransfer"_s)->click();
    // Well within the 30 s the session would wait for a silent host.
    QVERIFY2(QTest::qWaitFor([&] { return answers.done(); }, 20000), "the cancel did not end it");
    QVERIFY2(answers.told.last().text.contains(u"Отменено"_s),
             qPrintable(answers.told.last().text));
    QVERIFY(!transfer->isVisible());
    QCOMPARE(readAll(amxmodx + u"/configs/plugins.ini"_s), "admin.amxx\r\n");
    QVERIFY(!QFileInfo::exists(amxmodx + u"/plugins/menu.amxx"_s));
}

QTEST_MAIN(BuildTest)
#include "tst_build.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a plugin made earlier, through the window: "Файл" → "Открыть…", a file dropped on the
// window and one named on the command line all fill the form from the file, ask before they
// replace the user's work, and leave the form as it was when the file cannot be opened.
#include "FileHelpers.h"
#include "FormDriver.h"
#include "PluginCheck.h"
#include "PluginSource.h"
#include "WindowDefaults.h"

#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace
{

// The second row has quotes in its name and two flags joined in its access, so the texts must
// survive being escaped into the plugin and read back.
const QList<QStringList> fileRows{
    {u"Сменить карту"_s, u"ADMIN_MAP"_s, u"amx_mapmenu"_s},
    {u"Кик \"плохих\""_s, u"ADMIN_KICK|ADMIN_BAN"_s, u"amx_kickmenu"_s},
    {u"Правила"_s, u"0"_s, u"say /rules"_s}};

// Takes the window's defaults and replaces all eight box texts, so that a box left unfilled by the
// opening can show up in a comparison.
PluginMenuInput fileInput()
{
    PluginMenuInput input = windowDefaults(fileRows);
    input.pluginName = u"Меню сервера"_s;
    input.version = u"2.0"_s;
    input.author = u"Админ"_s;
    input.menuTitle = u"\\yСервер:"_s;
    input.openCommand = u"say /menu"_s;
    input.nextName = u"Next"_s;
    input.backName = u"Back"_s;
    input.exitName = u"\\rВыйти"_s;
    return input;
}

// What the form shows: the eight boxes, the three lists, the rows written, the memo's bytes.
struct FormState {
    // In the order of the input's fields: plugin name, version, author, menu title, opening
    // command, then the next, back and exit names.
    QStringList texts;
    QList<QStringList> columns;
    qint32 itemCount;
    // Kept as bytes and not as text, so that a change of line ends counts as a difference.
    QByteArray memo;
    // Compares field by field, so a field added here has to be filled by both stateOf() functions,
    // or equal forms will stop comparing equal.
    bool operator==(const FormState &) const = default;
};

FormState stateOf(const FormDriver &driver)
{
    FormState state;
    // The order follows the input's fields and not the numbers of the boxes: Edit14 holds the next
    // name, Edit12 the back name and Edit13 the exit name.
    for (const char *edit :
         {"Edit1", "Edit2", "Edit3", "Edit10", "Edit11", "Edit14", "Edit12", "Edit13"})
        state.texts << driver.get<QLineEdit>(edit)->text();
    for (int column = 0; column < 3; ++column)
        state.columns << driver.rows(column);
    state.itemCount = driver.form->itemCount();
    state.memo = driver.form->memoContent();
    return state;
}

// The state a form should have once a plugin with this input and these bytes is open; the braces
// fill FormState in the order its fields are declared.
FormState stateOf(const PluginMenuInput &input, const QByteArray &memo)
{
    return {{input.pluginName, input.version, input.author, input.menuTitle, input.openCommand,
             input.nextName, input.backName, input.exitName},
            {input.itemNames, input.itemAccess, input.itemCommands},
            input.rowCount,
            memo};
}

// Presses the question's button when the next question shows; records that it showed.
QPointer<QTimer> answerQuestion(QMessageBox::StandardButton button, bool &asked)
{
    // asked is held by reference and must outlive the watch. It becomes true only for the exact
    // text and title; another message box would get its button pressed too, but leave asked false.
    return onNextModal<QMessageBox>([button, &asked](QMessageBox *box) {
        asked = box->text() == u"Открыть файл? Текущая таблица и текст будут заменены."_s &&
                box->windowTitle() == u"ZOLVYR"_s;
        box->button(button)->click();
    });
}

} // namespace

class OpenPluginTest : public QObject
{
    Q_OBJECT

private slots:
    // answerQuestion() compares the question's title with this name.
    void initTestCase() { QApplication::setApplicationDisplayName(u"ZOLVYR"_s); }
    void init();
    void cleanup() { driver.reset(); }

    void opensIntoTheForm_data();
    void opensIntoTheForm();
    void asksBeforeReplacingWork_data();
    void asksBeforeReplacingWork();
    void refusalLeavesTheForm_data();
    void refusalLeavesTheForm();
    void opensADroppedFile();
    void opensTheCommandLinesFile();
    void fieldsShowTheirStart();
    void deepAccessTexts_data();
    void deepAccessTexts();
    void recentFiles();

private:
    QString path(const QString &name) const { return QDir(folder->path()).filePath(name); }
    // "Открыть…" answered with `name` in the folder, as a user picks a file.
    void open(const QString &name);

    // Lives until the next init() replaces it; cleanup() ends only the form, which may have a file
    // of this folder open as its current one.
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<FormDriver> driver;
};

void OpenPluginTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    // The settings, where the recent files are kept, are the test's own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path(u"settings"_s));
    driver = std::make_unique<FormDriver>();
}

void OpenPluginTest::open(const QString &name)
{
    onNextModal<QFileDialog>([this, name](QFileDialog *dialog) {
        dialog->setDirectory(folder->path());
        // This is the name box inside Qt's own file dialog; a native dialog has no such child to
        // find.
        dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(name);
        // accept() is protected in QFileDialog and public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog *>(dialog)->accept();
    });
    driver->trigger("N8");
}

void OpenPluginTest::opensIntoTheForm_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray bytes = PluginOutputText(fileInput());
    QTest::newRow("CR LF") << bytes;
    // The same plugin with bare line feeds. It must open too, and keep these line ends when it is
    // saved.
    QTest::newRow("LF") << QByteArray(bytes).replace("\r\n", "\n");
}

void OpenPluginTest::opensIntoTheForm()
{
    QFETCH(QByteArray, bytes);
    writeFile(path(u"menu.sma"_s), bytes);
    driver->trigger("N1"); // the add strip is open
    open(u"menu.sma"_s);

    QCOMPARE(stateOf(*driver), stateOf(fileInput(), bytes)); // saving unchanged writes these bytes
    // The text edit holds its lines with \n alone, so the carriage returns are taken out before
    // comparing; in the LF case there are none.
    QCOMPARE(driver->get<QPlainTextEdit>("Memo1")->toPlainText(),
             QString::fromUtf8(bytes).remove(u'\r'));
    // -1 means that no row is selected in that list.
    QCOMPARE(driver->selectedRows(), QList<int>({-1, -1, -1}));
    QVERIFY(!driver->get("Panel2")->isVisible());
    QVERIFY(!driver->get("Panel3")->isVisible());

    // The save dialog proposes the opened file; saved over it unchanged, after the question before
    // replacing a file, it keeps its bytes. The open dialog then starts in its folder.
    QString proposed;
    onNextModal<QFileDialog>([&proposed](QFileDialog *dialog) {
        proposed = dialog->selectedFiles().value(0);
        // Set up from inside the file dialog's handler, because the question about replacing the
        // file comes up only during the accept() that follows.
        onNextModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
        static_cast<QDialog *>(dialog)->accept();
    });
    driver->trigger("N5");
    QCOMPARE(proposed, path(u"menu.sma"_s));
    QCOMPARE(readAll(path(u"menu.sma"_s)), bytes);
    bool asked = false;
    answerQuestion(QMessageBox::Yes, asked); // the form holds rows now
    QString startedIn;
    onNextModal<QFileDialog>([&startedIn](QFileDialog *dialog) {
        startedIn = dialog->directory().absolutePath();
        // Only the starting folder matters here, so the dialog is dismissed and nothing is opened
        // again.
        dialog->reject();
    });
    driver->trigger("N8");
    QVERIFY(asked);
    QCOMPARE(startedIn, QDir(folder->path()).absolutePath());
}

void OpenPluginTest::asksBeforeReplacingWork_data()
{
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("editedMemo");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("opens");
    // The answer No is there only to fill the column: no question may come, and if one did, asked
    // would be true and the case would fail.
    QTest::newRow("an empty form: no question")
        << false << false << QMessageBox::No << false << true;
    QTest::newRow("rows, yes") << true << false << QMessageBox::Yes << true << true;
    QTest::newRow("rows, no") << true << false << QMessageBox::No << true << false;
    // A typed memo counts as work even when the table is empty.
    QTest::newRow("an edited memo, yes") << false << true << QMessageBox::Yes << true << true;
    QTest::newRow("an edited memo, no") << false << true << QMessageBox::No << true << false;
}

void OpenPluginTest::asksBeforeReplacingWork()
{
    QFETCH(bool, rows);
    QFETCH(bool, editedMemo);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, asks);
    QFETCH(bool, opens);
    const QByteArray bytes = PluginOutputText(fileInput());
    writeFile(path(u"menu.sma"_s), bytes);
    if (rows)
        driver->addRow(u"a"_s, u"0"_s, u"say a"_s);
    if (editedMemo)
        FormDriver::typeInto(driver->get<QPlainTextEdit>("Memo1"), u"мой текст"_s);
    // Taken after the row or the memo text is in, so a No is compared with the user's work and not
    // with an empty form.
    const FormState before = stateOf(*driver);

    bool asked = false;
    const QPointer<QTimer> watch = answerQuestion(answer, asked);
    if (opens)
        open(u"menu.sma"_s);
    else
        driver->trigger("N8"); // no dialog follows a No
    // Where no question came, the watch is still waiting and would catch a later message box.
    // Where it has already gone, the QPointer is null and the delete does nothing.
    delete watch.data();

    QCOMPARE(asked, asks);
    QCOMPARE(stateOf(*driver), opens ? stateOf(fileInput(), bytes) : before);
}

void OpenPluginTest::refusalLeavesTheForm_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray plugin = PluginOutputText(fileInput());
    QTest::newRow("empty") << QByteArray() << u"Файл пуст: в нём нет плагина."_s;
    // One statement is changed and the rest left as written, so the message can name its line. A
    // line added to the template above it would move the number 27.
    QTest::newRow("a line edited by hand")
        << QByteArray(plugin).replace("return PLUGIN_HANDLED", "return PLUGIN_CONTINUE")
        << u"Открыть можно только плагин, написанный по шаблону ZOLVYR: строка 27 отличается от "
           u"шаблона."_s;
    // The plugin after the mark is intact, so the three leading bytes alone bring the refusal.
    QTest::newRow("a byte-order mark")
        << "\xEF\xBB\xBF" + plugin
        << u"Файл начинается с метки порядка байтов (BOM): ZOLVYR пишет UTF-8 без неё, этот файл "
           u"сохранила другая программа."_s;
}

void OpenPluginTest::refusalLeavesTheForm()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    writeFile(path(u"bad.sma"_s), bytes);
    driver->addRow(u"a"_s, u"0"_s, u"say a"_s);
    // Writes the memo as well, so the comparison at the end covers its bytes along with the table.
    driver->click("Button1");
    const FormState before = stateOf(*driver);

    bool asked = false;
    answerQuestion(QMessageBox::Yes, asked);
    Shown error;
    onNextModal<QFileDialog>([this, &error](QFileDialog *dialog) {
        // Set up only now, with the file dialog already open. Set up earlier, it would wait beside
        // answerQuestion() and could take the question for the error message.
        answerNextMessage(error);
        dialog->setDirectory(folder->path());
        dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(u"bad.sma"_s);
        static_cast<QDialog *>(dialog)->accept();
    });
    driver->trigger("N8");

    QVERIFY(asked);
    QCOMPARE(error.text, message);
    QCOMPARE(error.icon, QMessageBox::Critical);
    QCOMPARE(stateOf(*driver), before);
}

void OpenPluginTest::opensADroppedFile()
{
    const QByteArray bytes = PluginOutputText(fileInput());
    writeFile(path(u"menu.sma"_s), bytes);
    writeFile(path(u"notes.txt"_s), "not a plugin");
    // Plays a drag as the window sees it: the drop is sent only if the enter event was accepted.
    // The result tells whether the window took the file at all.
    const auto drop = [this](const QString &file) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path(file))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(driver->form.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(driver->form.get(), &dropped);
        // Lets an opening that the drop has queued run before the form is looked at.
        QCoreApplication::processEvents();
        return true;
    };
    // Turned away on entering, so no drop follows, no message needs an answer and the form stays
    // empty.
    QVERIFY(!drop(u"notes.txt"_s));
    QCOMPARE(driver->form->itemCount(), 0);
    QVERIFY(drop(u"menu.sma"_s));
    QCOMPARE(stateOf(*driver), stateOf(fileInput(), bytes));
}

void OpenPluginTest::opensTheCommandLinesFile()
{
    const QByteArray bytes = PluginOutputText(fileInput());
    writeFile(path(u"menu.sma"_s), bytes);
    Shown error;
    const QPointer<QTimer> watch = answerNextMessage(error);
    driver->form->openFromCommandLine(path(u"missing.sma"_s));
    // Only the start is compared, since the words after it are not fixed by this test.
    QVERIFY(error.text.startsWith(
        u"Cannot open file \"%1\". "_s.arg(QDir::toNativeSeparators(path(u"missing.sma"_s)))));
    QCOMPARE(driver->form->itemCount(), 0);

    // The failed attempt must not get in the way of the next: the same form now takes a good file,
    // and being empty it asks nothing.
    driver->form->openFromCommandLine(path(u"menu.sma"_s));
    QCOMPARE(stateOf(*driver), stateOf(fileInput(), bytes));
}

// Boxes too narrow for their texts show them from the first character after opening, as at
// start-up, and the keyboard stays where it was.
void OpenPluginTest::fieldsShowTheirStart()
{
    PluginMenuInput input = fileInput();
    input.pluginName = u"Мой самый первый плагин для сервера!"_s;
    input.version = u"1.0.0-beta.12-сборка"_s;
    input.author = u"Администратор сервера"_s;
    input.menuTitle = u"Мое первое меню представляет всем игрокам:"_s;
    input.openCommand = u"say /servermenu_для_всех_игроков_сервера"_s;
    writeFile(path(u"menu.sma"_s), PluginOutputText(input));
    driver->get("Edit3")->setFocus();
    // Read back from the application rather than taken to be Edit3, so the check at the end
    // compares what really had the focus.
    QWidget *focused = QApplication::focusWidget();
    driver->form->openFromCommandLine(path(u"menu.sma"_s));
    for (const char *name : {"Edit1", "Edit2", "Edit3", "Edit10", "Edit11"}) {
        auto *box = driver->get<QLineEdit>(name);
        // Makes sure the case is a real one: a text that fits in its box would show its start
        // whatever the opening did.
        QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) > box->width(), name);
        QCOMPARE(box->cursorPosition(), 0);
        // The first character is where a box that shows its start draws it.
        QLineEdit empty;
        empty.setFont(box->font());
        // With the cursor at 0, its left edge is where the first character is drawn. In a box
        // scrolled along its text that edge would lie further left than in an empty box with the
        // same font.
        QCOMPARE(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(),
                 empty.inputMethodQuery(Qt::ImCursorRectangle).toRect().left());
    }
    QCOMPARE(QApplication::focusWidget(), focused);
}

void OpenPluginTest::deepAccessTexts_data()
{
    QTest::addColumn<QString>("access");
    // Made to overflow the stack of a reader without bounds: a Windows main thread has 2 MB.
    QTest::newRow("assignments") << u"id="_s.repeated(60'000) + u"1"_s;
    // Each conditional sits in the last branch of the one before, as in 1?1:1?1:1, so the text
    // nests 60,000 deep in 240,001 characters.
    QTest::newRow("conditionals") << u"1?1:"_s.repeated(60'000) + u"1"_s;
}

// A plugin from someone else whose access text goes deeper than the checks follow opens, and its
// access is said to be unsure.
void OpenPluginTest::deepAccessTexts()
{
    QFETCH(QString, access);
    PluginMenuInput input = fileInput();
    // Only the first row gets the deep text, so the problem looked for below must carry row 0.
    input.itemAccess[0] = access;
    writeFile(path(u"deep.sma"_s), PluginOutputText(input));
    open(u"deep.sma"_s);
    // All rows must come in, the deep one among them: its access is a matter for the checks and no
    // reason to refuse the file.
    QCOMPARE(driver->form->itemCount(), input.rowCount);
    const QList<PluginProblem> problems = CheckPluginInput(driver->form->formInput());
    // Looks for one problem among any number, as the other rows may have remarks of their own.
    // Rows are counted from 0 here.
    QVERIFY(std::any_of(problems.cbegin(), problems.cend(), [](const PluginProblem &problem) {
        return problem.row == 0 && problem.message.contains(u"вложенных"_s);
    }));
}

// «Недавние»: the files opened and saved, newest first, at most eight; one that is gone is said
// so and leaves the list.
void OpenPluginTest::recentFiles()
{
    const auto entries = [this] {
        auto *menu = driver->get<QMenu>("N18");
        emit menu->aboutToShow();
        QStringList files;
        for (const QAction *entry : menu->actions())
            files << entry->data().toString();
        return files;
    };
    QCOMPARE(entries(), QStringList({QString()})); // «(пусто)»
    QStringList opened;
    for (int file = 1; file <= 10; ++file) {
        const QString name = path(u"plugin & %1.sma"_s.arg(file));
        // Without rows, which opening another file would ask about.
        writeFile(name, PluginOutputText(windowDefaults()));
        driver->form->openFromCommandLine(name);
        opened.prepend(name);
    }
    QCOMPARE(entries(), opened.first(8));
    QVERIFY2(
        driver->get<QMenu>("N18")->actions().first()->text().startsWith(u"&1 plugin && 10.sma"_s),
        qPrintable(driver->get<QMenu>("N18")->actions().first()->text()));

    // An entry opens its file, which goes first again.
    driver->form->openFromCommandLine(path(u"plugin & 1.sma"_s)); // gone from the list before
    QCOMPARE(entries().first(), path(u"plugin & 1.sma"_s));
    driver->get<QMenu>("N18")->actions().at(3)->trigger();
    QCOMPARE(entries().first(), opened.at(2));

    QFile::remove(opened.at(4));
    Shown said;
    answerNextMessage(said);
    const QStringList before = entries();
    driver->get<QMenu>("N18")->actions().at(before.indexOf(opened.at(4)))->trigger();
    QVERIFY2(said.text.contains(u"больше нет"_s), qPrintable(said.text));
    QVERIFY(!entries().contains(opened.at(4)));
    QCOMPARE(entries().size(), 7);
}

QTEST_MAIN(OpenPluginTest)
#include "tst_openplugin.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileHelpers.h"
#include "FormDriver.h"

#include "PluginSource.h"
#include "SaveHelpers.h"
#include "WindowDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace
{

} // namespace

// Drives the whole form the way a user would: boxes are filled, Button1 generates the plugin into
// Memo1, and N5 saves the memo through a file dialog into a temporary folder. The saved bytes or
// the memo content are then compared with PluginOutputText for the same input. Dialogs and message
// boxes are modal, so their answers are registered before the action that opens them. A fresh form
// and folder for each test keep the last saved name and the files from leaking between tests.
class CreateSaveTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first form exists. saveIntoMissingFolder expects this name as the
    // title of its error message.
    void initTestCase() { QApplication::setApplicationDisplayName(u"ZOLVYR"_s); }
    void init();
    // Destroys the form before the next init. Without it, the assignment there would build the new
    // form while the old one was still alive.
    void cleanup() { driver.reset(); }

    void createWithDefaults();
    void createWithRows();
    void saveDialogSettings();
    void saveBeforeAnyCreate();
    void saveAfterCreate();
    void saveEditedMemo();
    void saveWithoutNewCreate();
    void cancelledSave();
    void existingPluginChosen_data();
    void existingPluginChosen();
    void typedNameProposedNextTime();
    void typedNameOfAnExistingPlugin_data();
    void typedNameOfAnExistingPlugin();
    void saveIntoMissingFolder();
    void longTextsAreKept();
    void bytesSurviveTheWindow_data();
    void bytesSurviveTheWindow();

private:
    QString path(const QString &name) const { return QDir(folder->path()).filePath(name); }
    // Hidden files are listed too, so a leftover temporary file from a save would show up in the
    // comparisons.
    QStringList files() const { return QDir(folder->path()).entryList(QDir::Files | QDir::Hidden); }
    QString saveAs(const QString &typed);

    std::unique_ptr<FormDriver> driver;
    std::unique_ptr<QTemporaryDir> folder;
};

void CreateSaveTest::init()
{
    driver = std::make_unique<FormDriver>();
    folder = std::make_unique<QTemporaryDir>();
    // A failure here makes Qt Test skip the test function, so no test writes to a folder that was
    // not created.
    QVERIFY(folder->isValid());
}

// Opens the save dialog in the test's folder and types the name. An empty name stands for
// cancelling, as cancelledSave uses it.
QString CreateSaveTest::saveAs(const QString &typed)
{
    return driver->saveAs(folder->path(), typed);
}

void CreateSaveTest::createWithDefaults()
{
    driver->click("Button1");
    auto *memo = driver->get<QPlainTextEdit>("Memo1");
    QCOMPARE(memo->blockCount(), 51); // 50 lines, each ended by a line break
    QCOMPARE(memo->document()->findBlockByNumber(0).text(), u"#include amxmodx"_s);
    // Blocks count from zero, so 48 is the 49th line, the last but one of the text.
    QCOMPARE(memo->document()->findBlockByNumber(48).text(), u"//Created by ZOLVYR(Quintarel"_s);
    // A literal size next to the comparison below: if the form and PluginOutputText changed in the
    // same way, the comparison would still hold but this number would not.
    QCOMPARE(driver->form->memoContent().size(), 989);
    QCOMPARE(driver->form->memoContent(), PluginOutputText(windowDefaults()));
}

void CreateSaveTest::createWithRows()
{
    driver->type("Edit1", u"Админ меню"_s);
    driver->addRow(u"Карта"_s, u"ADMIN_MAP"_s, u"amx_mapmenu"_s);
    driver->addRow(u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s);
    // Leaves row 1 selected, so the check after Create has a selection that could be lost.
    driver->clickRow(0, 1);
    driver->click("Button1");

    PluginMenuInput expected = windowDefaults({{u"Карта"_s, u"ADMIN_MAP"_s, u"amx_mapmenu"_s},
                                               {u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s}});
    expected.pluginName = u"Админ меню"_s;
    QCOMPARE(driver->form->memoContent(), PluginOutputText(expected));
    // toPlainText separates lines with a bare \n, hence the line ending here. The second row gets
    // the number "2": items are numbered from one although rows count from zero.
    QVERIFY(driver->get<QPlainTextEdit>("Memo1")->toPlainText().contains(
        u"menu_additem(i_Menu, \"Кик\", \"2\", ADMIN_KICK)\n"_s));
    // Create changes nothing but the memo.
    QCOMPARE(driver->selectedRows(), QList<int>({1, 1, 1}));
    QCOMPARE(driver->form->itemCount(), 2);
    QVERIFY(driver->get("Panel2")->isVisible());
    QCOMPARE(driver->get<QLineEdit>("Edit1")->text(), u"Админ меню"_s);
}

void CreateSaveTest::saveDialogSettings()
{
    QList<QFileDialog *> shown;
    for (int round = 0; round < 2; ++round) {
        // Registered before N5 is triggered, because the dialog runs while that call is still in
        // progress. Rejecting it lets trigger return.
        onNextModal<QFileDialog>([&shown](QFileDialog *dialog) {
            shown << dialog;
            dialog->reject();
        });
        driver->trigger("N5");
    }
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0], shown[1]); // one dialog for the whole run
    QFileDialog *dialog = shown[0];
    QCOMPARE(dialog->objectName(), u"SaveDialog1"_s);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->nameFilters(), QStringList{u".sma (*.sma)"_s});
    QVERIFY(dialog->testOption(QFileDialog::HideNameFilterDetails)); // shown as ".sma"
    // The dialog does not add ".sma" to a typed name itself. It therefore cannot notice that
    // "plug" means an existing plug.sma, the case typedNameOfAnExistingPlugin covers.
    QCOMPARE(dialog->defaultSuffix(), QString());
    QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
#ifdef Q_OS_WIN
    // The system's own dialog where there is one; the offscreen platform here has none.
    QVERIFY(!dialog->testOption(QFileDialog::DontUseNativeDialog));
#else
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog)); // Qt's, on every desktop
#endif
}

// Saving needs no Create first: the empty memo gives a file of zero bytes, and the typed name
// still gets its ".sma".
void CreateSaveTest::saveBeforeAnyCreate()
{
    saveAs(u"empty"_s);
    QCOMPARE(files(), QStringList{u"empty.sma"_s});
    QCOMPARE(readAll(path(u"empty.sma"_s)), QByteArray());
}

void CreateSaveTest::saveAfterCreate()
{
    driver->click("Button1");
    saveAs(u"plugin"_s);
    QCOMPARE(files(), QStringList{u"plugin.sma"_s});
    QCOMPARE(readAll(path(u"plugin.sma"_s)), PluginOutputText(windowDefaults()));
}

// An edited memo saves what it shows, no-break spaces and tabs included.
void CreateSaveTest::saveEditedMemo()
{
    // toPlainText would turn U+00A0 into an ordinary space, so a save that relied on it would fail
    // this test.
    driver->get<QLineEdit>("Edit1")->setText(u"a\u00a0b\tc"_s);
    driver->click("Button1");
    auto *memo = driver->get<QPlainTextEdit>("Memo1");
    memo->setFocus();
    // Ctrl+End lands in the empty block after the last line break, so the typed comment becomes a
    // line of its own instead of extending the last one.
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    FormDriver::typeInto(memo, u"//правка"_s);
    QTest::keyClick(memo, Qt::Key_Return);
    saveAs(u"edited"_s);

    PluginMenuInput shown = windowDefaults();
    shown.pluginName = u"a\u00a0b\tc"_s;
    // The Return typed into the memo is expected in the file as \r\n, like the line ends of the
    // generated text.
    QCOMPARE(readAll(path(u"edited.sma"_s)),
             PluginOutputText(PluginSourceText(shown) + u"//правка\r\n"_s));
}

void CreateSaveTest::saveWithoutNewCreate()
{
    driver->click("Button1");
    // Added after Create, so the form and the memo now differ. The save must write the memo and
    // not generate the plugin anew.
    driver->addRow(u"новый пункт"_s, u"0"_s, u"amx_new"_s);
    saveAs(u"plugin"_s);
    const QByteArray saved = readAll(path(u"plugin.sma"_s));
    QCOMPARE(saved, PluginOutputText(windowDefaults()));
    QVERIFY(!saved.contains("amx_new"));
}

void CreateSaveTest::cancelledSave()
{
    driver->click("Button1");
    const QString before = driver->get<QPlainTextEdit>("Memo1")->toPlainText();
    saveAs(QString()); // cancelled
    // Cancelling must not leave even an empty file behind.
    QCOMPARE(files(), QStringList());
    QCOMPARE(driver->get<QPlainTextEdit>("Memo1")->toPlainText(), before);
}

void CreateSaveTest::existingPluginChosen_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("replace") << true;
    QTest::newRow("keep") << false;
}

// Picking an existing plugin writes that very file, so Qt's question comes first.
void CreateSaveTest::existingPluginChosen()
{
    QFETCH(bool, replace);
    // Short known contents, so the "keep" row can tell an untouched file from one that was emptied
    // or rewritten.
    writeFile(path(u"old.sma"_s), "old");
    driver->click("Button1");

    QString question;
    onNextModal<QFileDialog>([&](QFileDialog *dialog) {
        // Nested because Qt asks its question from within the dialog's accept: the answer has to
        // be waiting before accept is called below.
        onNextModal<QMessageBox>([&, dialog](QMessageBox *message) {
            question = message->text();
            message->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            // After No the file dialog stays open, and trigger would not return until it closes.
            // The zero timer puts the reject off until the message box has finished.
            if (!replace)
                QTimer::singleShot(0, dialog, &QFileDialog::reject);
        });
        // Picking a file in the list puts its name into the name box.
        dialog->setDirectory(folder->path());
        // A bare name is resolved against the dialog's directory, which is why the directory is
        // set first.
        dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(u"old.sma"_s);
        // QFileDialog keeps accept protected, while QDialog's is public. The call is virtual, so
        // QFileDialog's own checks, the overwrite question included, still run.
        static_cast<QDialog *>(dialog)->accept();
    });
    driver->trigger("N5");

    QVERIFY2(question.contains(u"old.sma"_s), qPrintable(question));
    QCOMPARE(files(), QStringList{u"old.sma"_s});
    QCOMPARE(readAll(path(u"old.sma"_s)),
             replace ? PluginOutputText(windowDefaults()) : QByteArray("old"));
}

void CreateSaveTest::typedNameProposedNextTime()
{
    driver->click("Button1");
    Shown unexpected;
    // Should a message appear after all, it is answered and recorded, so the test fails on the
    // text below instead of hanging.
    const QPointer<QTimer> watch = answerNextMessage(unexpected);
    saveAs(u"plug"_s); // a new file, so no question
    // Stops the watch so that it cannot answer a later message. If the timer is already gone, the
    // QPointer is null and the delete does nothing.
    delete watch.data();
    QCOMPARE(unexpected.text, QString());
    QCOMPARE(readAll(path(u"plug.sma"_s)), PluginOutputText(windowDefaults()));

    // The next dialog is handed the folder and the name apart, as Windows' own dialog needs
    // them, and proposes the file saved last.
    QString startedIn, proposed;
    // The proposal is read while the dialog is open, before reject. value(0) gives an empty string
    // when nothing is selected, so a missing proposal fails the comparison and does not crash.
    onNextModal<QFileDialog>([&](QFileDialog *dialog) {
        startedIn = dialog->directory().absolutePath();
        proposed = dialog->selectedFiles().value(0);
        dialog->reject();
    });
    driver->trigger("N5");
    QCOMPARE(startedIn, QDir(folder->path()).absolutePath());
    // The name is proposed without its suffix: the file on disk is plug.sma, the proposal is
    // "plug".
    QCOMPARE(proposed, path(u"plug"_s));
    QCOMPARE(files(), QStringList{u"plug.sma"_s});
}

void CreateSaveTest::typedNameOfAnExistingPlugin_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("replace") << true;
    QTest::newRow("keep") << false;
}

// A name typed without ".sma" names the plugin beside it, which the dialog never asked about:
// the same question comes, in the dialog's own words, once.
void CreateSaveTest::typedNameOfAnExistingPlugin()
{
    QFETCH(bool, replace);
    writeFile(path(u"plug.sma"_s), "earlier");
    driver->click("Button1");
    QStringList questions;
    onNextModal<QFileDialog>([&](QFileDialog *dialog) {
        const QString title = dialog->windowTitle();
        // The title is copied into the inner handler because the question can come after the outer
        // one has returned, when a reference to its local would dangle. No reject follows a No
        // here, unlike in existingPluginChosen.
        onNextModal<QMessageBox>([&, title](QMessageBox *box) {
            questions << box->text();
            QCOMPARE(box->windowTitle(), title);
            QCOMPARE(box->icon(), QMessageBox::Warning);
            box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        dialog->setDirectory(folder->path());
        dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(u"plug"_s);
        static_cast<QDialog *>(dialog)->accept();
    });
    driver->trigger("N5");
    // Comparing the whole list also proves that the question came exactly once. Going through
    // QFileDialog::tr keeps the wording equal to Qt's in any loaded translation, and the file is
    // named with its ".sma" but without its folder.
    QCOMPARE(questions, QStringList{QFileDialog::tr("%1 already exists.\nDo you want to replace "
                                                    "it?")
                                        .arg(u"plug.sma"_s)});
    QCOMPARE(files(), QStringList{u"plug.sma"_s});
    QCOMPARE(readAll(path(u"plug.sma"_s)),
             replace ? PluginOutputText(windowDefaults()) : QByteArray("earlier"));
}

void CreateSaveTest::saveIntoMissingFolder()
{
    driver->click("Button1");
    auto *memo = driver->get<QPlainTextEdit>("Memo1");
    const QString before = memo->toPlainText();

    Shown error;
    onNextModal<QFileDialog>([&](QFileDialog *dialog) {
        // Registered before accept, so the error message finds an answer waiting whenever the
        // failed save brings it up.
        answerNextMessage(error);
        dialog->setDirectory(folder->path());
        // The folder "missing" is never created, so opening the file for writing must fail.
        dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(u"missing/p"_s);
        static_cast<QDialog *>(dialog)->accept();
    });
    driver->trigger("N5");

#ifdef Q_OS_WIN
    // The reason is the system's own text, so the expected one differs by platform.
    const QString reason = systemText(ERROR_PATH_NOT_FOUND);
#else
    const QString reason = u"No such file or directory"_s;
#endif
    // The message names the full path with ".sma" already added, so the suffix is settled before
    // the file is opened.
    QCOMPARE(error.text, cannotCreate(path(u"missing/p.sma"_s), reason) + u'.');
    QCOMPARE(error.icon, QMessageBox::Critical);
    QCOMPARE(error.title, u"ZOLVYR"_s);
    QCOMPARE(memo->toPlainText(), before);
    QVERIFY(driver->form->isVisible());

    // A failed save must leave the form usable: the same memo now goes into the existing folder.
    saveAs(u"p"_s);
    QCOMPARE(readAll(path(u"p.sma"_s)), PluginOutputText(windowDefaults()));
}

// Qt's edit boxes stop at 32767 characters unless told otherwise; a pasted text must not be cut.
void CreateSaveTest::longTextsAreKept()
{
    // About three times Qt's default limit, so a box left at that limit would cut the text
    // visibly.
    const QString longText(100'000, u'ж');
    driver->get<QLineEdit>("Edit1")->setText(longText);
    // Edit4 supplies the first text of the new row. The other two are left alone, which is why the
    // expected row holds "Права" and "Функция".
    driver->get<QLineEdit>("Edit4")->setText(longText);
    driver->trigger("N1");
    driver->click("Button3");
    driver->click("Button1");
    PluginMenuInput expected = windowDefaults({{longText, u"Права"_s, u"Функция"_s}});
    expected.pluginName = longText;
    QCOMPARE(driver->form->memoContent(), PluginOutputText(expected));
}

void CreateSaveTest::bytesSurviveTheWindow_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("Cyrillic") << u"Меню сервера"_s;
    QTest::newRow("tab") << u"a\tb"_s;
    // One no-break space stands inside and one at the end, so both replacing and trimming it would
    // be caught.
    QTest::newRow("no-break space") << u"a\u00a0b\u00a0"_s;
    QTest::newRow("typographic") << u"„кавычки“ – … • € ™ №"_s;
    // This character takes two UTF-16 units, a surrogate pair, so code that handles the units one
    // by one would break it.
    QTest::newRow("outside the BMP") << u"\U0001F3AE игра"_s;
    // The value ends in a backslash followed by a quote, both of which have a meaning inside a
    // quoted string.
    QTest::newRow("quotes and backslash") << u"say \"hi\\\""_s;
}

// A memo left as Create filled it saves exactly the generated bytes, whatever the boxes held.
void CreateSaveTest::bytesSurviveTheWindow()
{
    QFETCH(QString, value);
    // Eleven boxes for the eleven texts set below, eight in the plugin's fields and three in the
    // row, so a box that loses its value cannot go unnoticed.
    for (const char *edit : {"Edit1", "Edit2", "Edit3", "Edit10", "Edit11", "Edit4", "Edit5",
                             "Edit6", "Edit12", "Edit13", "Edit14"})
        driver->get<QLineEdit>(edit)->setText(value);
    // The row is added after the boxes are filled, since it takes its three texts from them, and
    // before Create, which would otherwise generate a plugin without it.
    driver->trigger("N1");
    driver->click("Button3");
    driver->click("Button1");
    saveAs(u"exact"_s);

    PluginMenuInput expected = windowDefaults({{value, value, value}});
    expected.pluginName = expected.version = expected.author = value;
    expected.menuTitle = expected.openCommand = value;
    expected.nextName = expected.backName = expected.exitName = value;
    QCOMPARE(readAll(path(u"exact.sma"_s)), PluginOutputText(expected));
}

// Supplies main with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(CreateSaveTest)
#include "tst_createsave.moc"

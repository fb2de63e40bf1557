// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own dialogs speak the user's language once its translations are loaded; the window's own
// texts stay exactly as written in every locale.
#include "FileHelpers.h"
#include "FormDriver.h"
#include "QtTranslations.h"
#include "RconDialog.h"
#include "Tell.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace
{

// Every text the window shows of its own (not those of the save dialog it owns).
QStringList windowTexts(const TForm1 &form)
{
    // The result is compared as a whole list, so the order of collection counts: title, labels,
    // line edits, buttons, then menu actions, each group in the order Qt finds the children.
    QStringList texts{form.windowTitle()};
    const QWidget *client = form.centralWidget();
    for (const QLabel *label : client->findChildren<QLabel *>())
        texts << label->text();
    // A line edit adds two entries, its text and the name given to screen readers, so a translated
    // accessible name would show up as well.
    for (const QLineEdit *edit : client->findChildren<QLineEdit *>())
        texts << edit->text() << edit->accessibleName();
    for (const QPushButton *button : client->findChildren<QPushButton *>())
        texts << button->text();
    // The menus are searched for from the form, not from the central widget. findChild gives null
    // for an unknown name, so these must match the form's object names.
    for (const char *name : {"N4", "PopupMenu1", "PopupMenu2", "PopupMenu3"})
        for (const QAction *action : form.findChild<QMenu *>(QLatin1StringView(name))->actions())
            texts << action->text();
    return texts;
}

// Filled by the handlers while the dialogs are open and compared after they close; a field that no
// handler reached stays empty.
struct DialogTexts {
    QString title, accept, cancel, fileName, question, yes;
};

} // namespace

class TranslationsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setApplicationDisplayName(u"ZOLVYR"_s); }
    void cleanup();
    void qtSpeaksTheLocale_data();
    void qtSpeaksTheLocale();
    void ownBoxesSpeakRussian();

private:
    // Null while no translation is loaded; otherwise cleanup() takes it out of the application and
    // deletes it.
    QTranslator *translator = nullptr;
};

// Runs after each data row, even one that failed halfway. A translator left installed would colour
// the untranslated texts that the next row takes as its reference.
void TranslationsTest::cleanup()
{
    if (translator)
        QCoreApplication::removeTranslator(translator);
    delete translator;
    translator = nullptr;
}

void TranslationsTest::qtSpeaksTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("translated");
    QTest::addColumn<QStringList>("expected"); // title, accept, cancel, name label, question, yes
    QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << true
                             << QStringList{u"Сохранить как"_s,
                                            u"&Сохранить"_s,
                                            u"Отмена"_s,
                                            u"&Имя файла:"_s,
                                            u"%1 уже существует.\nЗаменить его?"_s,
                                            u"&Да"_s};
    QTest::newRow("C") << QLocale::c() << false
                       << QStringList{u"Save As"_s,
                                      u"&Save"_s,
                                      u"Cancel"_s,
                                      u"File &name:"_s,
                                      u"%1 already exists.\nDo you want to replace it?"_s,
                                      u"&Yes"_s};
}

void TranslationsTest::qtSpeaksTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, translated);
    QFETCH(QStringList, expected);
    // Must come before the translator is installed: this temporary form gives the reference and is
    // gone by the end of the statement.
    const QStringList untranslated = windowTexts(*FormDriver().form);

    translator = InstallQtTranslations(*qApp, locale);
    QCOMPARE(translator != nullptr, translated);
    FormDriver driver;
    QCOMPARE(windowTexts(*driver.form), untranslated);

    QTemporaryDir folder;
    // An empty file is enough: its existence alone makes the save dialog ask about replacing it.
    writeFile(QDir(folder.path()).filePath(u"old.sma"_s), QByteArray());
    driver.click("Button1");

    DialogTexts seen;
    // Set up before N5 is triggered, because the trigger does not return until the dialog closes.
    onNextModal<QFileDialog>([&](QFileDialog *dialog) {
        seen.title = dialog->windowTitle();
        const auto *buttons = dialog->findChild<QDialogButtonBox *>();
        // Without a standard Save button in the box, its first button is taken as the accepting
        // one.
        seen.accept = buttons->button(QDialogButtonBox::Save)
                          ? buttons->button(QDialogButtonBox::Save)->text()
                          : buttons->buttons().value(0)->text();
        seen.cancel = buttons->button(QDialogButtonBox::Cancel)->text();
        seen.fileName = dialog->findChild<QLabel *>(u"fileNameLabel"_s)->text();
        // Registered before accept() below, which opens this question and waits for the answer.
        onNextModal<QMessageBox>([&, dialog](QMessageBox *question) {
            seen.question = question->text();
            seen.yes = question->button(QMessageBox::Yes)->text();
            question->button(QMessageBox::No)->click();
            // After No the file dialog stays open, so it has to be rejected too. The zero timer
            // puts that off until control is back in an event loop.
            QTimer::singleShot(0, dialog, &QFileDialog::reject);
        });
        dialog->setDirectory(folder.path());
        dialog->findChild<QLineEdit *>(u"fileNameEdit"_s)->setText(u"old.sma"_s);
        // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the
        // file dialog's own check for an existing file still runs.
        static_cast<QDialog *>(dialog)->accept();
    });
    driver.trigger("N5");

    QCOMPARE(seen.title, expected[0]);
    QCOMPARE(seen.accept, expected[1]);
    QCOMPARE(seen.cancel, expected[2]);
    QCOMPARE(seen.fileName, expected[3]);
    // The placeholder takes the bare file name: "%1 already exists." becomes "old.sma already
    // exists."
    QCOMPARE(seen.question, expected[4].arg(u"old.sma"_s));
    QCOMPARE(seen.yes, expected[5]);
}

// Whatever language Qt's own dialogs speak (English here: no translation loaded, as in
// C.UTF-8), the program's own boxes have Russian buttons, as their texts are.
void TranslationsTest::ownBoxesSpeakRussian()
{
    QVERIFY(!InstallQtTranslations(*qApp, QLocale::c()));
    QStringList seen;
    const auto buttonsOf = [&seen](QWidget *modal) {
        // Check boxes are abstract buttons too, so their texts are collected along with the push
        // buttons.
        for (const QAbstractButton *button : modal->findChildren<QAbstractButton *>())
            seen << button->text();
    };
    onNextModal<QMessageBox>([&](QMessageBox *box) {
        buttonsOf(box);
        box->accept();
    });
    Tell(nullptr, QMessageBox::Information, u"Сказано"_s);
    onNextModal<QMessageBox>([&](QMessageBox *box) {
        buttonsOf(box);
        box->button(QMessageBox::No)->click();
    });
    QVERIFY(!Ask(nullptr, u"Спросить?"_s));
    onNextModal<QInputDialog>([&](QInputDialog *dialog) {
        buttonsOf(dialog);
        dialog->reject();
    });
    QCOMPARE(AskPassword(nullptr, u"Пароль"_s, u"Пароль:"_s), QString());
    onNextModal<RconDialog>([&](RconDialog *dialog) {
        buttonsOf(dialog);
        dialog->reject();
    });
    RconDialog(nullptr, u"в папку"_s, std::nullopt, u"127.0.0.1"_s).exec();
    seen.removeAll(u"Спрашивать сервер по RCON"_s); // the dialog's check box
    // In order of opening: OK from Tell, Yes and No from Ask, then OK and Cancel from the password
    // box and again from RconDialog, seven texts in all.
    QCOMPARE(seen, (QStringList{u"OK"_s, u"&Да"_s, u"&Нет"_s, u"OK"_s, u"Отмена"_s, u"OK"_s,
                                u"Отмена"_s}));
}

QTEST_MAIN(TranslationsTest)
#include "tst_translations.moc"

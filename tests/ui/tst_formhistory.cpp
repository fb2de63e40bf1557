// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo through «Правка»: each kind of change undone gives back the very form before it,
// redone the form after it, the same bytes both ways; the entries name the step; typing into one
// box is one step.
#include "FileHelpers.h"
#include "FormDriver.h"
#include "PluginSource.h"
#include "WindowDefaults.h"

#include <QSettings>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace
{

// Drives the form through its own widgets to make one change per data row, then undoes, redoes and
// undoes it again. The form is compared as the plugin text generated from it, taken once before
// the change and once after. Each Change value picks the preparation and the action in
// undoAndRedo(), and its data row gives the text the undo entry must then carry. A fresh form and
// settings folder are made for each run, so no history passes from one data row to the next.
enum class Change {
    Add,
    Edit,
    Delete,
    MoveDown,
    Place,
    Typing,
    Open,
    MakeSubmenu,
    InsideSubmenu,
    DeleteSubmenu,
};

} // namespace

// Lets QTest carry Change in a data column and QFETCH read it back. The macro has to stand at
// global scope, outside the namespace above.
Q_DECLARE_METATYPE(Change)

class FormHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void undoAndRedo_data();
    void undoAndRedo();
    void nothingToUndoAtStart();

private:
    QByteArray formBytes() const { return PluginOutputText(driver->form->formInput()); }
    // Runs the event loop briefly, so that work the form has queued is done before its state is
    // read.
    static void settle() { QTest::qWait(1); }
    QAction *undo() const { return driver->get<QAction>("N20"); }
    QAction *redo() const { return driver->get<QAction>("N21"); }

    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<FormDriver> driver;
};

void FormHistoryTest::init()
{
    folder = std::make_unique<QTemporaryDir>();
    // Set before the form is built, so that its INI settings come from this empty folder and not
    // from the user's own.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder->filePath(u"settings"_s));
    driver = std::make_unique<FormDriver>();
}

void FormHistoryTest::cleanup()
{
    // The form goes first, while the folder its settings point to still exists.
    driver.reset();
    folder.reset();
}

void FormHistoryTest::undoAndRedo_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("undoText");
    QTest::newRow("add") << Change::Add << u"Отменить добавление «Бан»"_s;
    // An edit is named by the row's new name, a deletion by the name the row had.
    QTest::newRow("edit") << Change::Edit << u"Отменить правку «Кикнуть»"_s;
    QTest::newRow("delete") << Change::Delete << u"Отменить удаление «Кик»"_s;
    QTest::newRow("move") << Change::MoveDown << u"Отменить перемещение «Кик»"_s;
    QTest::newRow("place") << Change::Place << u"Отменить выбор места команды"_s;
    QTest::newRow("typing") << Change::Typing << u"Отменить правку поля «Название меню»"_s;
    QTest::newRow("open") << Change::Open << u"Отменить открытие other.sma"_s;
    QTest::newRow("a submenu made") << Change::MakeSubmenu << u"Отменить изменение меню"_s;
    QTest::newRow("inside a submenu")
        << Change::InsideSubmenu << u"Отменить добавление «Глубоко»"_s;
    // The row and its submenu with its rows come back: nothing is lost.
    QTest::newRow("a row with a submenu deleted")
        << Change::DeleteSubmenu << u"Отменить удаление «Карты»"_s;
}

void FormHistoryTest::undoAndRedo()
{
    QFETCH(Change, change);
    QFETCH(QString, undoText);
    // The cases below count on this order: row 0 is «Кик», row 1 is «Карты». clickRow() takes the
    // column first, then the row.
    driver->addRow(u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s);
    driver->addRow(u"Карты"_s, u"ADMIN_MAP"_s, u"amx_mapmenu"_s);
    driver->click("Button4");
    // The submenu is made and entered before the first snapshot, so this is not part of the change
    // under test.
    if (change == Change::InsideSubmenu || change == Change::DeleteSubmenu) {
        driver->clickRow(2, 1);
        driver->trigger("MenuItem12");
        driver->trigger("MenuItem13");
    }
    // Gives the submenu a row of its own, so that the deletion has nested content to bring back,
    // then returns to the top menu.
    if (change == Change::DeleteSubmenu) {
        driver->addRow(u"Дальше"_s, u"0"_s, u"say next"_s);
        driver->click("Button4");
        driver->trigger("MenuItem14");
    }
    settle();
    const QByteArray before = formBytes();
    const QString title = driver->get<QLineEdit>("Edit10")->text();
    switch (change) {
    case Change::Add:
        driver->addRow(u"Бан"_s, u"ADMIN_BAN"_s, u"amx_banmenu"_s);
        break;
    case Change::Edit:
        driver->clickRow(0, 0);
        driver->trigger("N2");
        driver->type("Edit7", u"Кикнуть"_s);
        driver->click("Button2");
        break;
    case Change::Delete:
        driver->clickRow(0, 0);
        driver->trigger("N3");
        break;
    case Change::MoveDown:
        driver->clickRow(0, 0);
        QTest::keyClick(driver->list(0), Qt::Key_Down, Qt::ControlModifier);
        break;
    case Change::Place:
        driver->clickRow(2, 0);
        driver->trigger("MenuItem9");
        break;
    case Change::Typing:
        // Were each letter a step, the one undo below would leave «Меню сервер» instead of the old
        // title.
        driver->get<QLineEdit>("Edit10")->setFocus();
        driver->type("Edit10", u"Меню сервера"_s);
        break;
    case Change::Open: {
        writeFile(folder->filePath(u"other.sma"_s), PluginOutputText(weatherTree()));
        // The answer is arranged before the call that raises the box, since a modal box holds up
        // the test until it is closed.
        onNextModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
        driver->form->openFromCommandLine(folder->filePath(u"other.sma"_s));
        break;
    }
    case Change::MakeSubmenu:
        driver->clickRow(2, 1);
        driver->trigger("MenuItem12");
        break;
    case Change::DeleteSubmenu:
        // Row 1 owns the submenu; unlike the plain deletion of row 0, this one asks for
        // confirmation.
        driver->clickRow(0, 1);
        onNextModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
        driver->trigger("N3");
        break;
    case Change::InsideSubmenu:
        driver->addRow(u"Глубоко"_s, u"0"_s, u"say deep"_s);
        driver->click("Button4");
        // Back to the top menu: the step undone shows the submenu it was made in.
        driver->trigger("MenuItem14");
        break;
    }
    settle();
    const QByteArray after = formBytes();
    // Without this, a change that did nothing would pass the byte comparisons below.
    QVERIFY(after != before);
    QCOMPARE(undo()->text(), undoText);

    undo()->trigger();
    settle();
    QCOMPARE(formBytes(), before);
    // Edit10 shows the title of the menu on display, so this catches an undo that restores the
    // content but shows the wrong menu.
    QCOMPARE(driver->get<QLineEdit>("Edit10")->text(), title);
    QVERIFY(redo()->isEnabled());
    redo()->trigger();
    settle();
    QCOMPARE(formBytes(), after);
    // The second undo proves that redo put the step back on the undo side.
    undo()->trigger();
    settle();
    QCOMPARE(formBytes(), before);
    // A step undone is no step of its own: what was before it can be undone too.
    QVERIFY(undo()->isEnabled());
}

void FormHistoryTest::nothingToUndoAtStart()
{
    QVERIFY(!undo()->isEnabled());
    QVERIFY(!redo()->isEnabled());
    // Showing another menu changes nothing to undo.
    driver->addRow(u"Кик"_s, u"0"_s, u"say kick"_s);
    driver->click("Button4");
    settle();
    undo()->trigger();
    settle();
    // One undo empties the list and the history, so adding the row was the only step recorded.
    QCOMPARE(driver->rows(0), QStringList());
    QVERIFY(!undo()->isEnabled());
}

QTEST_MAIN(FormHistoryTest)
#include "tst_formhistory.moc"

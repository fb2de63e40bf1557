// SPDX-License-Identifier: GPL-3.0-or-later
// Menus inside menus, through the window: a row made to open a submenu, going into it and back
// by the context menu, the keys and the path above the table; what the form writes is the tree
// it shows; a plugin with submenus opens as it was saved; deleting a row that opens a submenu
// with rows asks first, and nothing is lost when the answer is no.
#include "FileHelpers.h"
#include "FormDriver.h"
#include "PluginParse.h"
#include "PluginSource.h"
#include "WindowDefaults.h"

#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class SubmenusTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { driver = std::make_unique<FormDriver>(); }
    void cleanup() { driver.reset(); }
    void makeGoInAndBack();
    void keysLeadInAndOut();
    void writesTheTreeShown();
    void opensAsSaved();
    void deletingAsksFirst();
    void aRowRunsItsCommandAgain();
    void eightLevelsAndNoMore();

private:
    // Makes the selected row open a submenu and goes into it.
    void makeSubmenuOfRow(int row);
    QString title() const { return driver->get<QLineEdit>("Edit10")->text(); }

    std::unique_ptr<FormDriver> driver;
};

void SubmenusTest::makeSubmenuOfRow(int row)
{
    driver->clickRow(2, row);
    driver->trigger("MenuItem12");
    driver->trigger("MenuItem13");
}

void SubmenusTest::makeGoInAndBack()
{
    auto *path = driver->get<QLabel>("MenuPath1");
    QVERIFY(!path->isVisible());
    driver->addRow(u"Погода"_s, u"0"_s, u"say weather"_s);
    driver->addRow(u"Правила"_s, u"0"_s, u"say /rules"_s);
    driver->clickRow(2, 0);
    driver->trigger("MenuItem12");
    QCOMPARE(driver->rows(2), QStringList({u"→ Погода"_s, u"say /rules"_s}));
    QVERIFY(path->isVisible());

    driver->trigger("MenuItem13");
    QCOMPARE(title(), u"Погода"_s);
    QCOMPARE(driver->rows(0), QStringList());
    QCOMPARE(driver->get<QLineEdit>("Edit13")->text(), u"Назад"_s);
    QVERIFY2(path->text().contains(u"Мое первое меню"_s), qPrintable(path->text()));
    driver->addRow(u"Ясно"_s, u"0"_s, u"sv_weather 0"_s);
    driver->type("Edit10", u"Погода сейчас"_s);
    // Its key 0 is labelled as key 8, whichever label that gets.
    driver->type("Edit12", u"Обратно"_s);
    QCOMPARE(driver->get<QLineEdit>("Edit13")->text(), u"Обратно"_s);

    // Up again: the top menu as it was, its row showing the submenu's new title.
    driver->trigger("MenuItem14");
    QCOMPARE(title(), u"Мое первое меню представляет:"_s);
    QCOMPARE(driver->rows(0), QStringList({u"Погода"_s, u"Правила"_s}));
    QCOMPARE(driver->rows(2), QStringList({u"→ Погода сейчас"_s, u"say /rules"_s}));
    QCOMPARE(driver->get<QLineEdit>("Edit13")->text(), u"Выход"_s);
    QCOMPARE(driver->form->itemCount(), 2);

    // The path's link leads to the top menu from below, too.
    driver->trigger("MenuItem13");
    QCOMPARE(driver->rows(0), QStringList({u"Ясно"_s}));
    emit path->linkActivated(u"0"_s);
    QCOMPARE(title(), u"Мое первое меню представляет:"_s);
}

void SubmenusTest::keysLeadInAndOut()
{
    driver->addRow(u"Погода"_s, u"0"_s, u"say weather"_s);
    driver->clickRow(2, 0);
    driver->trigger("MenuItem12");
    // Alt+Down goes in from any list, Alt+Up back up.
    driver->clickRow(0, 0);
    QTest::keyClick(driver->list(0), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(title(), u"Погода"_s);
    QTest::keyClick(driver->list(0), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(title(), u"Мое первое меню представляет:"_s);
    // Enter on the row goes in too.
    driver->clickRow(1, 0);
    QTest::keyClick(driver->list(1), Qt::Key_Return);
    QCOMPARE(title(), u"Погода"_s);
}

void SubmenusTest::writesTheTreeShown()
{
    driver->addRow(u"Погода"_s, u"0"_s, u"say weather"_s);
    driver->addRow(u"Правила"_s, u"0"_s, u"say /rules"_s);
    makeSubmenuOfRow(0);
    driver->addRow(u"Ясно"_s, u"ADMIN_CVAR"_s, u"sv_weather 0"_s);
    driver->clickRow(2, 0);
    driver->trigger("MenuItem9"); // in the server's console
    driver->addRow(u"Дождь"_s, u"0"_s, u"say rain"_s);
    makeSubmenuOfRow(1);
    driver->addRow(u"Ливень"_s, u"0"_s, u"sv_rain 2"_s);
    // The file is the same from whichever menu «Создать» is pressed.
    driver->click("Button1");
    const QByteArray expected = PluginOutputText(weatherTree());
    QCOMPARE(driver->form->memoContent(), expected);
    driver->trigger("MenuItem14");
    driver->trigger("MenuItem14");
    driver->click("Button1");
    QCOMPARE(driver->form->memoContent(), expected);
}

void SubmenusTest::opensAsSaved()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(u"tree.sma"_s);
    const QByteArray bytes = PluginOutputText(weatherTree());
    writeFile(file, bytes);
    driver->form->openFromCommandLine(file);
    QCOMPARE(driver->rows(2), QStringList({u"→ Погода"_s, u"say /rules"_s}));
    QVERIFY(driver->get<QLabel>("MenuPath1")->isVisible());
    driver->clickRow(0, 0);
    driver->trigger("MenuItem13");
    QCOMPARE(driver->rows(0), QStringList({u"Ясно"_s, u"Дождь"_s}));
    QCOMPARE(driver->rows(2), QStringList({u"sv_weather 0"_s, u"→ Дождь"_s}));
    driver->click("Button1");
    QCOMPARE(driver->form->memoContent(), bytes);
}

void SubmenusTest::deletingAsksFirst()
{
    QTemporaryDir folder;
    const QString file = folder.filePath(u"tree.sma"_s);
    writeFile(file, PluginOutputText(weatherTree()));
    driver->form->openFromCommandLine(file);
    driver->clickRow(0, 0);
    for (const bool yes : {false, true}) {
        QString asked;
        onNextModal<QMessageBox>([&](QMessageBox *box) {
            asked = box->text();
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        driver->trigger("N3");
        // «Погода» holds two rows and «Дождь» one.
        QVERIFY2(asked.contains(u"«Погода»"_s) && asked.contains(u"3 пункта"_s), qPrintable(asked));
        QCOMPARE(driver->rows(0).size(), yes ? 1 : 2);
    }
    driver->click("Button1");
    PluginMenuInput left = windowDefaults({{u"Правила"_s, u"0"_s, u"say /rules"_s}});
    QCOMPARE(driver->form->memoContent(), PluginOutputText(left));
}

void SubmenusTest::aRowRunsItsCommandAgain()
{
    driver->addRow(u"Погода"_s, u"0"_s, u"say weather"_s);
    driver->clickRow(2, 0);
    driver->trigger("MenuItem12");
    driver->trigger("MenuItem12");
    QCOMPARE(driver->rows(2), QStringList({u"say weather"_s}));
    QVERIFY(!driver->get<QLabel>("MenuPath1")->isVisible());
    driver->click("Button1");
    QCOMPARE(driver->form->memoContent(),
             PluginOutputText(windowDefaults({{u"Погода"_s, u"0"_s, u"say weather"_s}})));
}

void SubmenusTest::eightLevelsAndNoMore()
{
    for (int level = 1; level <= 8; ++level) {
        driver->addRow(u"Вниз"_s, u"0"_s, u"say down"_s);
        makeSubmenuOfRow(0);
    }
    driver->addRow(u"Дно"_s, u"0"_s, u"say bottom"_s);
    driver->clickRow(2, 0);
    auto *menu = driver->get<QMenu>("PopupMenu3");
    emit menu->aboutToShow();
    QVERIFY(!driver->get<QAction>("MenuItem12")->isEnabled());
    emit menu->aboutToHide();
    driver->click("Button1");
    const PluginMenuInput written = ParsePluginSource(driver->form->memoContent());
    QCOMPARE(written.submenus.size(), 8);
    QCOMPARE(written.submenus.last().itemNames, QStringList({u"Дно"_s}));
}

QTEST_MAIN(SubmenusTest)
#include "tst_submenus.moc"

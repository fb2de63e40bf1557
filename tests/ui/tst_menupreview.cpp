// SPDX-License-Identifier: GPL-3.0-or-later
// The preview window and the red marks, driven through the real widgets as a user drives them.
#include "CommandPlaceMenu.h"
#include "FileHelpers.h"
#include "FormDriver.h"
#include "HudMenuView.h"
#include "MenuPage.h"
#include "MenuPreview.h"
#include "OffscreenScreens.h"
#include "ProgramSettings.h"
#include "RowHeights.h"
#include "ServerCopy.h"
#include "WindowDefaults.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace
{

// Whatever the form queued after a change has run.
void settle()
{
    // qWait() spins the event loop for at least a millisecond, so queued calls and zero-length
    // timers get to fire. The second pass takes what is still pending after that.
    QTest::qWait(1);
    QCoreApplication::processEvents();
}

} // namespace

class MenuPreviewTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void verdictFollowsTheForm();
    void pagesTurnWithEightAndNine();
    void greyForWhomTheAccessIsNot_data();
    void greyForWhomTheAccessIsNot();
    void pickedItemShowsItsCommand();
    void playerItemShowsThePlayers();
    void clickOnProblemSelectsItsRow();
    void messagesShownWhole();
    void refusedCellsAreRed();
    void textThatTurnsIntoCode();
    void commandPlacesInTheForm();
    void unsureWithoutACompiler();
    void theCompilerHasTheLastWord();
    void followsTypingWithoutCreate();
    void pastTheGamesLimitIsNotShown();
    void hudReadsTheCodes_data();
    void hudReadsTheCodes();
    void hudRightAlignsInReverse();
    void walksTheSubmenus();
    void followsTheFormsMenu();
    void submenuProblemLeadsThere();
    void opensBesideTheForm_data();
    void opensBesideTheForm();

private:
    MenuPreview *openPreview()
    {
        driver->trigger("N10");
        settle();
        auto *preview = driver->form->findChild<MenuPreview *>(u"MenuPreview"_s);
        if (!preview)
            qFatal("no preview");
        return preview;
    }
    template <typename T> T *part(MenuPreview *preview, const char *name)
    {
        T *child = preview->findChild<T *>(QLatin1StringView(name));
        if (!child)
            qFatal("no %s in the preview", name);
        return child;
    }
    // Opens a plugin with submenus into the form, as a file saved earlier.
    void openTree(const PluginMenuInput &tree)
    {
        const QString file = settingsFolder->filePath(u"tree.sma"_s);
        writeFile(file, PluginOutputText(tree));
        driver->form->openFromCommandLine(file);
    }
    HudMenuView *hud(MenuPreview *preview) { return part<HudMenuView>(preview, "menu"); }
    QString verdict(MenuPreview *preview) { return part<QLabel>(preview, "verdict")->text(); }
    void press(MenuPreview *preview, int key)
    {
        QTest::keyClick(hud(preview), Qt::Key(Qt::Key_0 + key));
    }
    void addNumberedRows(int count)
    {
        for (int row = 1; row <= count; ++row)
            driver->addRow(u"Пункт %1"_s.arg(row), u"0"_s, u"say %1"_s.arg(row));
        driver->click("Button4");
        settle();
    }

    // Rewrites the access of the first row through the edit strip: column 1 is the access list,
    // and its row 0 is clicked before N2 so that the strip works on that row. On return the form's
    // own checks have run; a compiler's answer may still be on its way.
    void changeAccess(const QString &access)
    {
        driver->clickRow(1, 0);
        driver->trigger("N2");
        driver->type("Edit8", access);
        driver->click("Button2");
        settle();
    }
    // Null stands for no problem as well as for several, so a QVERIFY on the result also checks
    // the count. Take the item anew after a change to the form rather than keep it, since the tree
    // owns it.
    QTreeWidgetItem *onlyProblem(MenuPreview *preview)
    {
        auto *problems = part<QTreeWidget>(preview, "problems");
        return problems->topLevelItemCount() == 1 ? problems->topLevelItem(0) : nullptr;
    }

    // Declared before driver, so that even without cleanup() the form is destroyed first and the
    // folder with its settings last.
    std::unique_ptr<QTemporaryDir> settingsFolder;
    std::unique_ptr<FormDriver> driver;
    // The screens as they stood before the first test. It stays empty off the offscreen platform,
    // where no test changes them.
    QJsonObject screens;
};

void MenuPreviewTest::initTestCase()
{
    if (offscreen::active())
        screens = offscreen::configuration();
}

// Puts the screens back after opensBesideTheForm(), which leaves the last one it made in place.
void MenuPreviewTest::cleanupTestCase()
{
    if (offscreen::active())
        offscreen::configure(screens);
}

void MenuPreviewTest::init()
{
    // The preview asks the compiler «Сборка» would use: none chosen, unless a test chooses one.
    settingsFolder = std::make_unique<QTemporaryDir>();
    // setPath() has no effect on QSettings objects that already exist, so it must come before the
    // form is made. The user's own settings are then neither read nor changed by a test.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       settingsFolder->filePath(u"settings"_s));
    driver = std::make_unique<FormDriver>();
}

void MenuPreviewTest::cleanup()
{
    // The form goes before the folder that its settings live in.
    driver.reset();
    settingsFolder.reset();
}

// Takes one open preview from an empty form, through a refused row, to the same row put right.
// Nothing reopens the window in between, so each new verdict must come from the form's changes
// alone.
void MenuPreviewTest::verdictFollowsTheForm()
{
    MenuPreview *preview = openPreview();
    // A warning does not touch the verdict: one problem is listed just below, and the plugin still
    // compiles.
    QCOMPARE(verdict(preview), u"Плагин скомпилируется"_s);
    auto *problems = part<QTreeWidget>(preview, "problems");
    QCOMPARE(problems->topLevelItemCount(), 1); // no rows yet: a warning
    QCOMPARE(problems->topLevelItem(0)->text(0), u"Меню"_s);

    // The add strip's untouched texts: "Права" is no access.
    driver->trigger("N1");
    driver->click("Button3");
    settle();
    QCOMPARE(verdict(preview), u"Компилятор не примет плагин:"_s);
    // Still one problem, but another one: with a row in the form the warning about the menu is
    // gone, and the row's access has taken its place.
    QCOMPARE(problems->topLevelItemCount(), 1);
    QCOMPARE(problems->topLevelItem(0)->text(0), u"Меню доступа"_s);
    // Problems number the rows from 1, while clickRow() below counts from 0, so this "1" is the
    // row clicked there as 0.
    QCOMPARE(problems->topLevelItem(0)->text(1), u"1"_s);
    QVERIFY(problems->topLevelItem(0)->text(2).contains(u"«Права»"_s));

    driver->clickRow(1, 0);
    driver->trigger("N2");
    driver->type("Edit8", u"ADMIN_KICK"_s);
    driver->click("Button2");
    settle();
    QCOMPARE(verdict(preview), u"Плагин скомпилируется"_s);
    QCOMPARE(problems->topLevelItemCount(), 0);
}

void MenuPreviewTest::pagesTurnWithEightAndNine()
{
    // Keys 8, 9 and 0 go back, go on and leave, which leaves 1 to 7 for items. Sixteen rows
    // therefore make pages of 7, 7 and 2, and «Пункт 8» is the first item of the second page.
    addNumberedRows(16);
    MenuPreview *preview = openPreview();
    QVERIFY(hud(preview)->page().startsWith("\\y"));
    // The title counts pages from 1 and currentPage() from 0, so "1/3" goes with 0 and "2/3" with
    // 1.
    QVERIFY(hud(preview)->page().contains(" 1/3\n"));
    press(preview, 8); // grey on the first page: nothing happens
    QCOMPARE(preview->currentPage(), 0);
    press(preview, 9);
    QCOMPARE(preview->currentPage(), 1);
    QVERIFY(hud(preview)->page().contains(" 2/3\n"));
    QVERIFY(hud(preview)->page().contains(u"Пункт 8\n"_s.toUtf8()));
    press(preview, 9);
    press(preview, 9); // the last page's 9 is grey
    // Two presses were made from index 1 and only the first counted. A menu that wrapped round
    // would be at 0 here, and one without a bound at 3.
    QCOMPARE(preview->currentPage(), 2);
    press(preview, 8);
    QCOMPARE(preview->currentPage(), 1);
}

// viewer is the index in the preview's viewer box, and letters are used for index 2 alone.
// ADMIN_KICK is the flag "c", so "bc" opens the second item and "abd" leaves it grey.
void MenuPreviewTest::greyForWhomTheAccessIsNot_data()
{
    QTest::addColumn<int>("viewer");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<bool>("grey");
    QTest::newRow("ordinary player") << 0 << QString() << true;
    QTest::newRow("full admin") << 1 << QString() << false;
    QTest::newRow("letters with c") << 2 << u"bc"_s << false;
    QTest::newRow("letters without c") << 2 << u"abd"_s << true;
}

void MenuPreviewTest::greyForWhomTheAccessIsNot()
{
    QFETCH(int, viewer);
    QFETCH(QString, letters);
    QFETCH(bool, grey);

    // Access 0 is open to everybody, so this row is the control: its number must stay red for each
    // viewer, while the second row's colour depends on who looks.
    driver->addRow(u"Правила"_s, u"0"_s, u"say /rules"_s);
    driver->addRow(u"Кикнуть"_s, u"ADMIN_KICK"_s, u"amx_kickmenu"_s);
    MenuPreview *preview = openPreview();
    part<QComboBox>(preview, "viewer")->setCurrentIndex(viewer);
    if (viewer == 2) {
        QVERIFY(part<QLineEdit>(preview, "viewerFlags")->isEnabled());
        // Selected first, so that the typing replaces whatever the box already holds.
        part<QLineEdit>(preview, "viewerFlags")->selectAll();
        FormDriver::typeInto(part<QLineEdit>(preview, "viewerFlags"), letters);
    }
    // An item's number is drawn as a run of its own colour. If no run starts with the number, the
    // colour stays invalid, equals neither red nor grey, and the comparison below fails.
    QColor second, first;
    for (const HudMenuView::Run &run : hud(preview)->runs()) {
        if (run.text.startsWith(u"1."_s))
            first = run.colour;
        if (run.text.startsWith(u"2."_s))
            second = run.colour;
    }
    QCOMPARE(first, HudMenuView::red());
    QCOMPARE(second, grey ? HudMenuView::grey() : HudMenuView::red());
    // A grey item's key does nothing: the menu stays open on its page.
    press(preview, 2);
    // For an item that is not grey the same key picks it and closes the menu, so "still open" and
    // "grey" must have the same value.
    QCOMPARE(preview->menuOpen(), grey);
}

// The menu has two states. While it is open a key picks an item or leaves; once it is closed, the
// next key or click only brings it back. That is why press(preview, 5) is used after a pick: it
// reopens the menu and picks nothing.
void MenuPreviewTest::pickedItemShowsItsCommand()
{
    // The caret is the escape character of AMX Mod X's Pawn. The form holds the text as it goes
    // into the source, with ^" for a quote, and the preview must show the command as it runs, with
    // plain quotes.
    driver->addRow(u"Правила"_s, u"0"_s, u"say ^\"правила^\""_s);
    MenuPreview *preview = openPreview();
    press(preview, 1);
    QVERIFY(!preview->menuOpen());
    QVERIFY(hud(preview)->page().isEmpty());
    QCOMPARE(part<QLabel>(preview, "action")->text(),
             u"Клавиша 1: «Правила» выполнит в консоли игрока: say \"правила\""_s);
    // Run elsewhere, the preview says where.
    press(preview, 5);
    // The list of places runs parallel to the rows, so one row takes one place.
    driver->form->findChild<CommandPlaceMenu *>()->setPlaces({CommandPlace::ServerConsole});
    driver->type("Edit1", u"again"_s); // any change checks the form again
    settle();
    press(preview, 1);
    QCOMPARE(part<QLabel>(preview, "action")->text(),
             u"Клавиша 1: «Правила» выполнит в консоли сервера: say \"правила\""_s);
    // The next key opens the menu again, at its first page.
    press(preview, 5);
    QVERIFY(preview->menuOpen());
    QVERIFY(!hud(preview)->page().isEmpty());
    press(preview, 0);
    QVERIFY(!preview->menuOpen());
    QTest::mouseClick(hud(preview), Qt::LeftButton);
    QVERIFY(preview->menuOpen());
    QCOMPARE(preview->currentPage(), 0);
}

// An item that acts on a player shows sample players first, as the plugin does (the page is the
// generator's, which tst_playermenu holds against the real server), and the picked one's command.
void MenuPreviewTest::playerItemShowsThePlayers()
{
    driver->addRow(u"Правила"_s, u"0"_s, u"say /rules"_s);
    driver->addRow(u"Кикнуть"_s, u"ADMIN_KICK"_s, u"amx_kick #%userid% ^\"пока^\""_s);
    settle();
    // The command column marks the row, and says what it does.
    QListWidget *commands = driver->list(2);
    QVERIFY(!commands->item(0)->data(Qt::DecorationRole).isValid());
    QVERIFY(commands->item(1)->data(Qt::DecorationRole).isValid());
    QVERIFY2(commands->item(1)->toolTip().contains(u"Сначала список игроков"_s),
             qPrintable(commands->item(1)->toolTip()));

    MenuPreview *preview = openPreview();
    part<QComboBox>(preview, "viewer")->setCurrentIndex(1); // a full admin
    press(preview, 2);
    QVERIFY(preview->menuOpen());
    const QByteArray page = hud(preview)->page();
    QVERIFY2(page.startsWith("\\yКикнуть\n"), page.constData());
    // One sample player is immune, grey; the admin himself is not.
    QVERIFY2(page.contains("\\d3. Петя (иммунитет)"), page.constData());
    QVERIFY2(page.contains("\\r2.\\w Вы"), page.constData());
    press(preview, 3);
    QVERIFY(preview->menuOpen());
    QCOMPARE(part<QLabel>(preview, "action")->text(), u"Клавиша 3 сейчас ничего не делает."_s);
    press(preview, 1);
    QVERIFY(!preview->menuOpen());
    QCOMPARE(part<QLabel>(preview, "action")->text(),
             u"Клавиша 1: «Кикнуть» для игрока «Вася» выполнит в консоли игрока: "
             u"amx_kick #12 \"пока\""_s);
    // Exit on the list closes the menu; the next key opens it at the menu itself.
    press(preview, 5);
    press(preview, 2);
    press(preview, 0);
    QVERIFY(!preview->menuOpen());
    press(preview, 5);
    QVERIFY(hud(preview)->page().startsWith("\\yМое первое меню"));
}

void MenuPreviewTest::clickOnProblemSelectsItsRow()
{
    driver->addRow(u"a"_s, u"0"_s, u"c"_s);
    driver->addRow(u"b"_s, u"0"_s, u"c"_s);
    driver->addRow(u"c"_s, u"ADMIN_KIK"_s, u"c"_s);
    MenuPreview *preview = openPreview();
    auto *problems = part<QTreeWidget>(preview, "problems");
    QCOMPARE(problems->topLevelItemCount(), 1);
    QTreeWidgetItem *item = problems->topLevelItem(0);
    // Counted from 1: the third row here is index 2 in each of the three lists once it is
    // selected.
    QCOMPARE(item->text(1), u"3"_s);
    QVERIFY(item->text(2).contains(u"ADMIN_KICK?"_s));
    // An item view takes mouse events on its viewport, and visualItemRect() gives viewport
    // coordinates. A click sent to the tree widget itself would not land on the item.
    QTest::mouseClick(problems->viewport(), Qt::LeftButton, {},
                      problems->visualItemRect(item).center());
    QCOMPARE(driver->selectedRows(), (QList<int>{2, 2, 2}));

    // A header field's problem leads to its box.
    driver->type("Edit10", u"Меню^"_s);
    settle();
    // Fetched again, because the earlier pointer need not outlive a new check of the form. The
    // title's problem has to come first, ahead of the third row's, which is still there.
    item = problems->topLevelItem(0);
    QCOMPARE(item->text(0), u"Название меню"_s);
    QTest::mouseClick(problems->viewport(), Qt::LeftButton, {},
                      problems->visualItemRect(item).center());
    // The focus may move only after the click has been handled, so this waits for it.
    QTRY_COMPARE(QApplication::focusWidget(), driver->get("Edit10"));
}

void MenuPreviewTest::walksTheSubmenus()
{
    const PluginMenuInput tree = weatherTree();
    openTree(tree);
    MenuPreview *preview = openPreview();
    const auto shows = [&](const PluginMenuInput &menu) {
        return hud(preview)->page() == MenuPageText(menu, 0, OrdinaryPlayerFlags);
    };
    QVERIFY(shows(tree));
    press(preview, 1);
    QVERIFY(shows(tree.submenus[0]));
    QCOMPARE(part<QLabel>(preview, "action")->text(),
             u"Клавиша 1: «Погода» открывает подменю «Погода»."_s);
    // Ясно is for admins with g: grey for an ordinary player.
    press(preview, 1);
    QCOMPARE(part<QLabel>(preview, "action")->text(), u"Клавиша 1 сейчас ничего не делает."_s);
    press(preview, 2);
    QVERIFY(shows(tree.submenus[1]));
    // Each exit goes back a level, the top menu's closes it; it opens again at the top.
    press(preview, 0);
    QVERIFY(shows(tree.submenus[0]));
    QCOMPARE(part<QLabel>(preview, "action")->text(), u"Клавиша 0: назад, в «Погода»."_s);
    press(preview, 0);
    QVERIFY(shows(tree));
    press(preview, 0);
    QVERIFY(!preview->menuOpen());
    press(preview, 1);
    press(preview, 1);
    QVERIFY(shows(tree.submenus[0]));
    press(preview, 0);
    press(preview, 0);
    press(preview, 5);
    QVERIFY(shows(tree));
}

// The form turned to a submenu: the preview shows it from its first page.
void MenuPreviewTest::followsTheFormsMenu()
{
    const PluginMenuInput tree = weatherTree();
    openTree(tree);
    MenuPreview *preview = openPreview();
    driver->clickRow(0, 0);
    driver->trigger("MenuItem13");
    settle();
    QCOMPARE(hud(preview)->page(), MenuPageText(tree.submenus[0], 0, OrdinaryPlayerFlags));
    driver->trigger("MenuItem14");
    settle();
    QCOMPARE(hud(preview)->page(), MenuPageText(tree, 0, OrdinaryPlayerFlags));
}

// A problem of a submenu names it, and a click on it shows that submenu in the form with the
// row selected; its cells are marked there, not in the top menu.
void MenuPreviewTest::submenuProblemLeadsThere()
{
    PluginMenuInput tree = weatherTree();
    tree.submenus[1].itemAccess[0] = u"ADMIN_KIK"_s;
    openTree(tree);
    MenuPreview *preview = openPreview();
    const QList<QTreeWidgetItem *> found =
        part<QTreeWidget>(preview, "problems")
            ->findItems(u"Меню доступа, «Дождь»"_s, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QTreeWidgetItem *item = found.first();
    QVERIFY(!driver->list(1)->item(0)->data(Qt::ForegroundRole).isValid());
    part<QTreeWidget>(preview, "problems")->scrollToItem(item);
    QTest::mouseClick(part<QTreeWidget>(preview, "problems")->viewport(), Qt::LeftButton, {},
                      part<QTreeWidget>(preview, "problems")->visualItemRect(item).center());
    settle();
    QCOMPARE(driver->get<QLineEdit>("Edit10")->text(), u"Дождь"_s);
    QCOMPARE(driver->selectedRows(), (QList<int>{0, 0, 0}));
    QVERIFY(driver->list(1)->item(0)->data(Qt::ForegroundRole).isValid());
}

// What to type instead comes at a message's end: it must not be cut off, in a window of the
// width it opens with or a narrower one.
void MenuPreviewTest::messagesShownWhole()
{
    driver->addRow(u"Кик"_s, u"Права"_s, u"amx_kickmenu"_s);
    driver->addRow(u"Бан"_s, u"ADMIN_KIK"_s, u"amx_banmenu"_s);
    MenuPreview *preview = openPreview();
    auto *problems = part<QTreeWidget>(preview, "problems");
    // Both widths are worked out before the loop resizes anything, so the second is two thirds of
    // the opening width: a window that opens 900 wide is checked at 900 and at 600.
    for (const int width : {preview->width(), preview->width() * 2 / 3}) {
        preview->resize(width, preview->height());
        settle();
        QCOMPARE(problems->topLevelItemCount(), 2);
        for (int row = 0; row < problems->topLevelItemCount(); ++row) {
            QTreeWidgetItem *item = problems->topLevelItem(row);
            // An empty string stands for nothing cut off. Comparing, rather than testing for
            // empty, prints the returned text when the check fails.
            QCOMPARE(textCutOff(problems, item), QString());
            QCOMPARE(item->toolTip(2), item->text(2));
        }
    }
    // The access «Права» names no flag, so its message ends with an example of what to write; that
    // end is what a narrow column would lose first.
    QVERIFY(problems->topLevelItem(0)->text(2).contains(u"ADMIN_KICK|ADMIN_BAN"_s));
}

// A quote of the name's own that closes the call and comments the rest out compiles: the cell
// is amber, not red, and the preview shows what the game shows, the name up to the quote, and
// the command as the server sends it.
void MenuPreviewTest::textThatTurnsIntoCode()
{
    driver->addRow(u"Меню\"); //"_s, u"0"_s, u"say hi\", 1 ) //"_s);
    MenuPreview *preview = openPreview();
    for (int column : {0, 2}) {
        QCOMPARE(driver->list(column)->item(0)->foreground().color(), QColor(170, 100, 0));
        QVERIFY(driver->list(column)->item(0)->toolTip().contains(u"станет кодом Pawn"_s));
    }
    QVERIFY2(hud(preview)->page().contains(u"\\r1.\\w Меню\n"_s.toUtf8()),
             hud(preview)->page().constData());
    press(preview, 1);
    QCOMPARE(part<QLabel>(preview, "action")->text(),
             u"Клавиша 1: «Меню» выполнит в консоли игрока: say hi"_s);
}

void MenuPreviewTest::refusedCellsAreRed()
{
    driver->addRow(u"Кик"_s, u"ADMIN_KICK"_s, u"amx_kick"_s);
    driver->addRow(u"Бан \"злой\""_s, u"true"_s, u"amx_ban"_s);
    driver->addRow(u"Карта"_s, u"Права"_s, u"amx_map^"_s);
    settle();
    const auto marked = [&](int column, int row) {
        // The role holds a value only where the form has set a colour, so this tells a marked cell
        // from an untouched one, but not red from amber. The colour itself is compared once,
        // further down.
        return driver->list(column)->item(row)->data(Qt::ForegroundRole).isValid();
    };
    // Row 2: the quote in its name; row 3: its access and its command. "true" only warns.
    const bool expected[3][3] = {{false, false, false}, {true, false, false}, {false, true, true}};
    // The table is indexed by row and then column, the lists by column and then row, hence the
    // swapped order.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            QVERIFY2(marked(column, row) == expected[row][column],
                     qPrintable(u"row %1, column %2"_s.arg(row).arg(column)));
    QCOMPARE(driver->list(1)->item(2)->foreground().color(), QColor(200, 0, 0));
    QVERIFY(driver->list(1)->item(2)->toolTip().contains(u"«Права»"_s));
    QVERIFY(driver->list(0)->item(1)->toolTip().contains(u"^\""_s));
    QVERIFY(driver->list(1)->item(1)->toolTip().isEmpty());
    // The marks lie beside the texts: the names must read as they were typed, with no escape added
    // to the quotes.
    QCOMPARE(driver->rows(0), (QStringList{u"Кик"_s, u"Бан \"злой\""_s, u"Карта"_s}));

    // Deleting the row with the quote moves the marked row up, marks and all.
    driver->clickRow(0, 1);
    driver->trigger("N3");
    settle();
    // Two rows are left, and the old third row is now at index 1. Its name must not inherit the
    // mark of the deleted row, whose place it took, while its access and command must still carry
    // their own.
    QVERIFY(!marked(0, 1));
    QVERIFY(marked(1, 1));
    QVERIFY(marked(2, 1));
    QVERIFY(!marked(1, 0));

    // Fixed, the marks go.
    driver->clickRow(0, 1);
    driver->trigger("N2");
    // Access and command were both refused, so both are replaced in a single edit before the marks
    // are looked at again.
    driver->type("Edit8", u"0"_s);
    driver->type("Edit9", u"amx_map"_s);
    driver->click("Button2");
    settle();
    for (int column = 0; column < 3; ++column)
        QVERIFY(!marked(column, 1));
    QVERIFY(driver->list(1)->item(1)->toolTip().isEmpty());
}

// The command list's menu sets where the selected row's command runs: a mark and its tooltip
// in the list, the line the plugin gets, the amber warning that goes with the fix; the place
// stays with its row through delete, edit and a plugin opened again.
void MenuPreviewTest::commandPlacesInTheForm()
{
    driver->addRow(u"Правила"_s, u"0"_s, u"amx_help"_s);
    driver->addRow(u"Голосование"_s, u"0"_s, u"say /rtv"_s);
    driver->addRow(u"Рестарт"_s, u"ADMIN_RCON"_s, u"sv_restart 1"_s);
    settle();
    QListWidget *commands = driver->list(2);
    // The mark is the item's decoration. A row that runs at the player's, the default, has none,
    // so an invalid value means the default place.
    const auto mark = [&](int row) { return commands->item(row)->data(Qt::DecorationRole); };
    // say at the player's: amber, with the offer.
    QCOMPARE(commands->item(1)->foreground().color(), QColor(170, 100, 0));
    QVERIFY(commands->item(1)->toolTip().contains(u"«Выполнять от имени игрока на сервере»"_s));
    // The warning belongs to the command alone; the name in the same row keeps its ordinary
    // colour.
    QVERIFY(!driver->list(0)->item(1)->data(Qt::ForegroundRole).isValid());

    auto *menu = driver->get<QMenu>("PopupMenu3");
    // The menu never really pops up, so aboutToShow is emitted by hand to let the form prepare the
    // entries as it would for a user. The row must be clicked first, since the entry acts on the
    // selected row.
    const auto choose = [&](int row, const char *entry) {
        driver->clickRow(2, row);
        emit menu->aboutToShow();
        driver->trigger(entry);
        settle();
    };
    choose(1, "MenuItem8");
    choose(2, "MenuItem9");
    QVERIFY(!mark(0).isValid());
    QVERIFY(mark(1).isValid() && mark(2).isValid());
    // The tooltip now tells the place instead of offering the fix, and the amber checked for below
    // has to go with the offer.
    QCOMPARE(commands->item(1)->toolTip(), u"Выполняется от имени игрока на сервере"_s);
    QCOMPARE(commands->item(2)->toolTip(), u"Выполняется в консоли сервера"_s);
    QVERIFY(!commands->item(1)->data(Qt::ForegroundRole).isValid());
    // The menu shows the selected row's place.
    driver->clickRow(2, 2);
    emit menu->aboutToShow();
    QVERIFY(driver->get<QAction>("MenuItem9")->isChecked());
    QVERIFY(!driver->get<QAction>("MenuItem7")->isChecked());

    driver->click("Button1");
    const QString memo = driver->get<QPlainTextEdit>("Memo1")->toPlainText();
    // Each place has its own call: client_cmd for the player's side, amxclient_cmd for the player
    // on the server, server_cmd for the server. The second takes the command apart from its
    // arguments, so "say /rtv" becomes "say" and "/rtv".
    QVERIFY(memo.contains(u"client_cmd(id, \"amx_help\" )"_s));
    QVERIFY(memo.contains(u"amxclient_cmd(id, \"say\", \"/rtv\" )"_s));
    QVERIFY(memo.contains(u"server_cmd(\"sv_restart 1\" )"_s));

    // Deleted above, edited, saved and opened: each row keeps its place.
    driver->clickRow(0, 0);
    driver->trigger("N3");
    // The first row is gone, so «Рестарт» has moved from index 2 to index 1.
    driver->clickRow(2, 1);
    driver->trigger("N2");
    driver->type("Edit9", u"sv_restart 5"_s);
    driver->click("Button2");
    settle();
    QVERIFY(mark(0).isValid() && mark(1).isValid());
    PluginMenuInput read = driver->form->formInput();
    QCOMPARE(read.itemPlaces,
             QList<CommandPlace>({CommandPlace::AsPlayerOnServer, CommandPlace::ServerConsole}));
    QCOMPARE(read.itemCommands[1], u"sv_restart 5"_s);

    QTemporaryDir folder;
    const QString file = folder.filePath(u"placed.sma"_s);
    // The file holds nothing but the plugin's text. With the form's places cleared next, the
    // places compared at the end can come only from the calls in that text.
    writeFile(file, PluginOutputText(read));
    driver->form->findChild<CommandPlaceMenu *>()->setPlaces({}); // as a fresh form has them
    // Set up before the opening, since the form still has rows and asks before replacing them, and
    // the question would otherwise wait for an answer.
    onNextModal<QMessageBox>([](QMessageBox *box) { box->button(QMessageBox::Yes)->click(); });
    driver->form->openFromCommandLine(file);
    QTRY_COMPARE(driver->form->formInput().itemPlaces, read.itemPlaces);
    QVERIFY(mark(0).isValid() && mark(1).isValid());
}

// A text that closes menu_additem and goes on: the checks cannot tell, and say so.
void MenuPreviewTest::unsureWithoutACompiler()
{
    // A compiler found on PATH might be asked, and the verdict would then be its answer.
    if (!QStandardPaths::findExecutable(CompilerFileName()).isEmpty())
        QSKIP("a compiler lies on PATH here");
    // Put into the call, the text closes its bracket after 0 and opens another before 1. The
    // brackets balance over the whole line, so the text cannot be refused for them.
    driver->addRow(u"Кик"_s, u"0) + (1"_s, u"amx_kick"_s);
    MenuPreview *preview = openPreview();
    QTRY_COMPARE(verdict(preview), u"Проверит только компилятор"_s);
    QVERIFY(part<QLabel>(preview, "verdict")->toolTip().contains(u"«Компилятор…»"_s));
    QTreeWidgetItem *problem = onlyProblem(preview);
    QVERIFY(problem);
    // This role is true on a problem that only the compiler can settle.
    QVERIFY(problem->data(0, Qt::UserRole + 2).toBool());
    QVERIFY(problem->text(2).contains(u"проверит только он сам"_s));
    // Not refused: no red in the form.
    QVERIFY(!driver->list(1)->item(0)->data(Qt::ForegroundRole).isValid());
    QVERIFY(driver->list(1)->item(0)->toolTip().isEmpty());
}

// Where a compiler is known (the one «Сборка» uses), it answers in the background for the text
// the form holds after typing pauses, and its answer is the verdict; the checks' verdict shows
// while it runs.
void MenuPreviewTest::theCompilerHasTheLastWord()
{
    ServerCopy server;
    REQUIRE_SERVER_COPY(server);
    ProgramSettings().setCompiler(server.compiler);
    driver->addRow(u"Кик"_s, u"0) + (1"_s, u"amx_kick"_s);
    MenuPreview *preview = openPreview();
    QCOMPARE(verdict(preview), u"Проверит только компилятор: спрашиваю его…"_s);
    QTRY_COMPARE_WITH_TIMEOUT(verdict(preview), u"Плагин скомпилируется — так ответил компилятор"_s,
                              60000);
    QVERIFY(onlyProblem(preview) && onlyProblem(preview)->data(0, Qt::UserRole + 2).toBool());

    changeAccess(u"0) + (foo"_s);
    QTRY_VERIFY2_WITH_TIMEOUT(
        verdict(preview).startsWith(u"Компилятор не примет плагин — так ответил он сам: error 017: "
                                    "undefined symbol \"foo\""_s),
        qPrintable(verdict(preview)), 60000);

    // Where the checks can tell, they speak at once, and the compiler still has the last word.
    changeAccess(u"ADMIN_KICK"_s);
    QCOMPARE(verdict(preview), u"Плагин скомпилируется (проверяю компилятором…)"_s);
    QTRY_COMPARE_WITH_TIMEOUT(verdict(preview), u"Плагин скомпилируется — так ответил компилятор"_s,
                              60000);
    changeAccess(u"ADMIN_KIK"_s);
    QCOMPARE(verdict(preview), u"Компилятор не примет плагин (проверяю компилятором…):"_s);
    QTRY_VERIFY2_WITH_TIMEOUT(
        verdict(preview).startsWith(u"Компилятор не примет плагин — так ответил он сам: error 017: "
                                    "undefined symbol \"ADMIN_KIK\""_s),
        qPrintable(verdict(preview)), 60000);
}

void MenuPreviewTest::followsTypingWithoutCreate()
{
    driver->addRow(u"Пункт"_s, u"0"_s, u"say 1"_s);
    MenuPreview *preview = openPreview();
    driver->type("Edit10", u"Моё меню^^"_s);
    settle();
    // Two carets in the source are one escaped caret, so the page shows a single one.
    QVERIFY(hud(preview)->page().startsWith(u"\\yМоё меню^\n"_s.toUtf8()));
    // Button1, which writes the memo, has not been pressed, so the preview can only have read the
    // boxes.
    QVERIFY(driver->get<QPlainTextEdit>("Memo1")->toPlainText().isEmpty());
    // Closed and opened again, it shows the form as it is now.
    preview->close();
    driver->type("Edit10", u"Другое"_s);
    settle();
    preview = openPreview();
    QVERIFY(hud(preview)->page().startsWith(u"\\yДругое\n"_s.toUtf8()));
    // The user must be able to go on typing in the form while the preview is open.
    QVERIFY(!preview->isModal());
}

void MenuPreviewTest::pastTheGamesLimitIsNotShown()
{
    // Each name is one Cyrillic letter repeated 60 times, two bytes apiece in UTF-8. Seven names
    // come to 7 * 60 * 2 = 840 bytes, well past 511, and still fit on a single page.
    for (int row = 1; row <= 7; ++row)
        driver->addRow(QString(60, QChar(u'а' + row)), u"0"_s, u"say %1"_s.arg(row));
    MenuPreview *preview = openPreview();
    // page() returns the whole text; the limit is applied when the page is split into runs, as the
    // drawn text below shows.
    QVERIFY(hud(preview)->page().size() > 511);
    QString drawn;
    for (const HudMenuView::Run &run : hud(preview)->runs())
        drawn += run.text;
    QVERIFY(!drawn.contains(u"Выход"_s)); // the exit line lies past the limit
    QVERIFY(part<QLabel>(preview, "notes")->text().contains(u"первые 511 байт"_s));
    QVERIFY(part<QLabel>(preview, "notes")->isVisibleTo(preview));
    press(preview, 0); // its key still works
    QVERIFY(!preview->menuOpen());
}

// How the game reads the codes in a page, colour by colour.
void MenuPreviewTest::hudReadsTheCodes_data()
{
    // texts and colours run in parallel, one entry for each run drawn. A page starts in white, and
    // a colour holds until the next code, across line ends too.
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<QColor>>("colours");

    const QColor white = HudMenuView::white(), yellow = HudMenuView::yellow(),
                 red = HudMenuView::red(), grey = HudMenuView::grey();
    // Four codes but three runs: nothing is drawn between the first \w and its line end, so it
    // leaves no run.
    QTest::newRow("title and item")
        << QByteArray("\\yTitle\n\\w\n\\r1.\\w Item\n")
        << QStringList{u"Title"_s, u"1."_s, u" Item"_s} << QList<QColor>{yellow, red, white};
    QTest::newRow("a colour lasts across lines")
        << QByteArray("\\dgrey\nstill grey") << QStringList{u"grey"_s, u"still grey"_s}
        << QList<QColor>{grey, grey};
    // Both \q and the doubled backslash are taken as codes and not drawn. Each still ends a run,
    // so three white runs come out instead of one.
    QTest::newRow("an unknown code vanishes with its letter")
        << QByteArray("a\\qb\\\\c") << QStringList{u"a"_s, u"b"_s, u"c"_s}
        << QList<QColor>{white, white, white};
    QTest::newRow("codes are case-sensitive")
        << QByteArray("\\Ya\\yb") << QStringList{u"a"_s, u"b"_s} << QList<QColor>{white, yellow};
    QTest::newRow("a backslash at the end ends the drawing")
        << QByteArray("a\\") << QStringList{u"a"_s} << QList<QColor>{white};
    // 600 bytes go in and 511 letters come out, as one run.
    QTest::newRow("the game keeps 511 bytes")
        << QByteArray(600, 'x') << QStringList{QString(511, u'x')} << QList<QColor>{white};
}

void MenuPreviewTest::hudReadsTheCodes()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, texts);
    QFETCH(QList<QColor>, colours);
    HudMenuView view;
    // The view is never shown, so no layout gives it a size; it takes the one it would ask for.
    view.resize(view.sizeHint());
    view.setPage(page);
    QStringList drawn;
    QList<QColor> drawnColours;
    for (const HudMenuView::Run &run : view.runs())
        drawn << run.text, drawnColours << run.colour;
    QCOMPARE(drawn, texts);
    QCOMPARE(drawnColours, colours);
}

// After \R each run is set right to left, so the later run lands left of the earlier one.
void MenuPreviewTest::hudRightAlignsInReverse()
{
    HudMenuView view;
    view.resize(1000, 300); // right-aligned runs end in the middle, wide of the left one
    // \R sends what follows to the right edge, and \r turns red, which splits "first" from
    // "second". The line end then closes the right-aligned part.
    view.setPage("left\\Rfirst\\rsecond\nnext");
    const QList<HudMenuView::Run> runs = view.runs();
    // The runs are "left", "first", "second" and "next", in the order of the text. On the screen
    // "second" stands between "left" and "first".
    QCOMPARE(runs.size(), 4);
    QCOMPARE(runs[1].text, u"first"_s);
    QCOMPARE(runs[2].text, u"second"_s);
    const auto places = [&] {
        QStringList all;
        for (const HudMenuView::Run &run : runs)
            all << u"%1: %2..%3"_s.arg(run.text).arg(run.place.left()).arg(run.place.right());
        return all.join(u", "_s);
    };
    QVERIFY2(runs[2].place.right() < runs[1].place.left(), qPrintable(places()));
    QVERIFY2(runs[0].place.right() < runs[2].place.left(), qPrintable(places()));
    QCOMPARE(runs[3].place.left(), runs[0].place.left()); // a new line starts at the left again
}

void MenuPreviewTest::opensBesideTheForm_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<bool>("roomBeside");
    QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1080) << true;
    // This screen starts at x 1920, so a position worked out from 0 instead of from the screen's
    // own corner would put the preview outside it.
    QTest::newRow("second screen") << QRect(1920, 0, 1600, 900) << true;
    QTest::newRow("800 x 600") << QRect(0, 0, 800, 600) << false;
}

void MenuPreviewTest::opensBesideTheForm()
{
    QFETCH(QRect, screen);
    QFETCH(bool, roomBeside);
    if (!offscreen::active())
        QSKIP("screens are made on the offscreen platform");
    // The form that init() made belongs to the old screen. It is destroyed before the screen is
    // replaced, and a new one is made afterwards so that it opens on the new screen.
    driver.reset();
    offscreen::setScreen(QString::fromLatin1(QTest::currentDataTag()), screen, 1);
    driver = std::make_unique<FormDriver>();

    MenuPreview *preview = openPreview();
    QVERIFY(preview->isWindow());
    const QRect form = driver->form->frameGeometry();
    const QRect beside = preview->frameGeometry();
    // Required in each case: where there is no room beside the form, the preview may cover it but
    // must not leave the screen.
    QVERIFY2(preview->screen()->availableGeometry().contains(beside),
             qPrintable(u"%1,%2 %3x%4"_s.arg(beside.x())
                            .arg(beside.y())
                            .arg(beside.width())
                            .arg(beside.height())));
    QCOMPARE(!beside.intersects(form), roomBeside);
    if (roomBeside) {
        // QRect::right() is left + width - 1, so a preview that starts in the very next pixel
        // column passes: a form at 0 and 700 wide ends at 699, and 700 is beside it.
        QVERIFY(beside.left() > form.right());
        QCOMPARE(beside.top(), form.top());
    }
}

QTEST_MAIN(MenuPreviewTest)
#include "tst_menupreview.moc"

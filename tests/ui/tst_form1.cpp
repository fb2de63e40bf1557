// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandPlaceMenu.h"
#include "FileHelpers.h"
#include "FormDriver.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QUrl>

using namespace Qt::StringLiterals;

// Drives the main window through a FormDriver and checks what a user would meet: the starting
// state, the layout, the menus, the Tab order, and adding, moving, editing and deleting rows. A
// row is spread over three parallel lists, so the editing tests compare rows(0), rows(1) and
// rows(2) and often selectedRows() to catch lists that drift apart. Qt Test calls init() and
// cleanup() around each test function and each of its data rows, so a test starts with a new form
// and has to add its own rows. A slot ending in _data fills a table, and its namesake then runs
// once per table row, reading the columns with QFETCH.
class Form1Test : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first init(), so the name is in place before a form is built. The
    // expected titles of message boxes further down use the same text.
    void initTestCase() { QApplication::setApplicationDisplayName(u"ZOLVYR"_s); }
    void init() { driver = std::make_unique<FormDriver>(); }
    // Qt Test calls this even when a failed QCOMPARE has returned early from a test, so a
    // half-finished test does not hand its window to the next one.
    void cleanup() { driver.reset(); }

    void startState();
    void placesAndSizes_data();
    void placesAndSizes();
    void menus_data();
    void menus();
    void focusOrder();
    void exitCloses();

    void addsRowsWithUntouchedBoxes();
    void deletesMiddleRow();
    void movesRows_data();
    void movesRows();
    void moveFollowsTheEditedRow();
    void dragMovesAllThree_data();
    void dragMovesAllThree();
    void userSelectionIsShared_data();
    void userSelectionIsShared();
    void rightClickKeepsSelection();
    void editThenApply_data();
    void editThenApply();
    void applyWritesRowsRecordedAtEdit();
    void applySkipsDeletedRow();
    void cancelChangesNothing();
    void editWithoutSelectionInOtherList();
    void panelClick_data();
    void panelClick();
    void panelClickThenDeleteKeepsRowsPaired();
    void accessHint();
    void helpFromOpenMenu_data();
    void helpFromOpenMenu();

private:
    std::unique_ptr<FormDriver> driver;
};

void Form1Test::startState()
{
    TForm1 &form = *driver->form;
    QCOMPARE(form.objectName(), u"Form1"_s);
    // Unsaved work marks the title where [*] stands.
    QCOMPARE(form.windowTitle(), u"ZOLVYR[*]"_s);
    // windowTitle() returns the raw text, marker included, whether or not there is unsaved work,
    // so the modified flag needs a check of its own.
    QVERIFY(!form.isWindowModified());
    QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    // Equal minimum and maximum sizes mean the window cannot be resized, which the fixed positions
    // in placesAndSizes_data() depend on.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    for (int column = 0; column < 3; ++column)
        QCOMPARE(driver->rows(column), QStringList());
    QVERIFY(driver->get<QPlainTextEdit>("Memo1")->document()->isEmpty());
    QVERIFY(!driver->get("Panel2")->isVisible());
    QVERIFY(!driver->get("Panel3")->isVisible());
    // focusWidget() is null while none of the application's windows is active, so this also
    // requires the form to be shown and activated by now.
    QCOMPARE(QApplication::focusWidget(), driver->get("Edit1"));
    QCOMPARE(form.itemCount(), 0);
}

// The name of a table row is also the object name of the control: placesAndSizes() reads it back
// with currentDataTag(). A renamed control therefore needs its row renamed too.
void Form1Test::placesAndSizes_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<QString>("text");
    // Positions are unscaled and relative to the parent, and an empty parent stands for the
    // central widget. A null text marks panels, lists and the memo, whose text is not compared; an
    // empty text, as for Edit7, demands an empty box.
    struct Row {
        const char *name, *parent;
        int left, top, width, height;
        const char16_t *text;
    };
    // Nested positions add up. Edit7 stands at 8, 4 in Panel3, which stands at 0, 304 in Panel1,
    // which stands at 8, 56 in the central widget, so its place there is 16, 364 before scaling.
    const Row rows[] = {
        {"Label1", "", 8, 0, 97, 13, u"Название плагина:"},
        {"Label2", "", 152, 0, 40, 13, u"Версия:"},
        {"Label3", "", 280, 0, 33, 13, u"Автор:"},
        {"Label4", "", 8, 40, 61, 13, u"Само меню:"},
        {"Edit1", "", 8, 16, 121, 21, u"Мой первый плагин!"},
        {"Edit2", "", 152, 16, 97, 21, u"0.1"},
        {"Edit3", "", 280, 16, 121, 21, u"Я"},
        {"Panel1", "", 8, 56, 401, 377, nullptr},
        {"Label5", "Panel1", 0, 0, 84, 13, u"Название меню:"},
        {"Label6", "Panel1", 240, 0, 120, 13, u"Команда вызова меню:"},
        {"Label7", "Panel1", 8, 40, 90, 13, u"Название пункта:"},
        {"Label8", "Panel1", 152, 40, 75, 13, u"Меню доступа:"},
        {"Label9", "Panel1", 264, 40, 49, 13, u"Функция:"},
        {"ListBox1", "Panel1", 8, 56, 137, 289, nullptr},
        {"ListBox2", "Panel1", 152, 56, 105, 289, nullptr},
        {"ListBox3", "Panel1", 264, 56, 129, 289, nullptr},
        {"Panel3", "Panel1", 0, 304, 401, 49, nullptr},
        {"Edit7", "Panel3", 8, 4, 137, 21, u""},
        {"Edit8", "Panel3", 152, 4, 105, 21, u""},
        {"Edit9", "Panel3", 264, 4, 129, 21, u""},
        {"Button2", "Panel3", 112, 24, 81, 25, u"Применить"},
        {"Button5", "Panel3", 208, 24, 75, 25, u"Отмена"},
        {"Edit10", "Panel1", 0, 16, 185, 21, u"Мое первое меню представляет:"},
        {"Edit11", "Panel1", 240, 16, 153, 21, u"say /servermenu"},
        {"Edit12", "Panel1", 8, 352, 137, 21, u"Назад"},
        {"Edit13", "Panel1", 152, 352, 105, 21, u"Выход"},
        {"Edit14", "Panel1", 264, 352, 129, 21, u"Вперед"},
        {"Panel2", "", 112, 168, 201, 97, nullptr},
        {"Button3", "Panel2", 8, 72, 75, 25, u"Добавить!"},
        {"Button4", "Panel2", 120, 72, 75, 25, u"Скрыть"},
        {"Edit4", "Panel2", 8, 0, 185, 21, u"Название пункта"},
        {"Edit5", "Panel2", 8, 24, 177, 21, u"Права"},
        {"Edit6", "Panel2", 8, 48, 185, 21, u"Функция"},
        {"Button10", "Panel2", 184, 24, 19, 17, u"!"},
        {"Memo1", "", 8, 472, 401, 177, nullptr},
        {"Button1", "", 168, 440, 81, 25, u"Создать"},
    };
    for (const Row &row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.parent)
                                << QRect(row.left, row.top, row.width, row.height)
                                << (row.text ? QString::fromUtf16(row.text) : QString());
}

void Form1Test::placesAndSizes()
{
    QFETCH(QString, parent);
    QFETCH(QRect, designed);
    QFETCH(QString, text);
    const qreal scale = driver->form->scale();
    // Left, top, width and height are rounded separately, as the form has to do as well. At a
    // scale of 1.25, a height of 21 becomes 26.25 and then 26.
    const auto scaled = [scale](int pixels) { return qRound(pixels * scale); };
    QWidget *control = driver->get(QTest::currentDataTag());
    QWidget *client = driver->form->centralWidget();

    // The central widget excludes the menu bar, so the height of the bar, which depends on the
    // system style, does not enter into the expected size.
    QCOMPARE(client->size(), QSize(scaled(417), scaled(656)));
    // Names are compared rather than pointers, so a failure prints which parent was found. For an
    // empty parent the expected name is that of the central widget itself.
    QCOMPARE(control->parentWidget()->objectName(),
             parent.isEmpty() ? client->objectName() : parent);
    QCOMPARE(control->pos(), QPoint(scaled(designed.left()), scaled(designed.top())));
    if (auto *label = qobject_cast<QLabel *>(control)) {
        // Labels size themselves to their text in the system's font.
        QCOMPARE(label->text(), text);
        // The designed width of a label is not used, since it holds for one font only. The return
        // below keeps labels away from the size check that follows.
        QCOMPARE(label->width(), label->fontMetrics().horizontalAdvance(text));
        QCOMPARE(label->height(), scaled(designed.height()));
        return;
    }
    QCOMPARE(control->size(), QSize(scaled(designed.width()), scaled(designed.height())));
    // The casts give null for other kinds of control, so panels, lists and the memo pass with
    // place and size alone.
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        QCOMPARE(edit->text(), text);
    if (auto *button = qobject_cast<QPushButton *>(control))
        QCOMPARE(button->text(), text);
}

// A table row names a menu and lists the object names and captions of its entries in display
// order. The two lists run in parallel, with an empty string in both where a separator stands.
void Form1Test::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("captions");
    // The three popup menus begin with the same three captions but have actions of their own, so
    // the names differ from menu to menu.
    const QStringList tableCommands{u"Добавить"_s, u"Редактировать"_s, u"Удалить"_s};
    // "Открыть…" comes right after the first entry, which stays first.
    QTest::newRow("main") << u"N4"_s << QStringList{u"N5"_s, u"N8"_s, u"N6"_s, u"N7"_s, u"N18"_s}
                          << QStringList{u"Сохранить как?"_s, u"Открыть…"_s, u"Выход"_s,
                                         u"Редактор(в след версии)"_s, u"Недавние"_s};
    QTest::newRow("edit") << u"N19"_s << QStringList{u"N20"_s, u"N21"_s}
                          << QStringList{u"Отменить"_s, u"Повторить"_s};
    // New menus come after "Файл".
    QTest::newRow("check") << u"N9"_s << QStringList{u"N10"_s} << QStringList{u"Меню в игре…"_s};
    // The game server's entries after the form's own.
    QTest::newRow("build") << u"N11"_s << QStringList{u"N12"_s, u"N13"_s, u"N14"_s,
                                                      u"N15"_s, u"N16"_s, u"N17"_s}
                           << QStringList{u"Скомпилировать"_s,       u"Установить на сервер"_s,
                                          u"Компилятор…"_s,          u"Папка сервера…"_s,
                                          u"Проверить на сервере"_s, u"RCON сервера…"_s};
    // Moving a row, after the entries before it and a separator, in each of the three.
    const QStringList moveNames{QString(), u"MoveUp"_s, u"MoveDown"_s};
    // The leading null string is the separator. It has to be in both lists, or the captions would
    // slip by one against the names.
    const QStringList moves{QString(), u"Выше"_s, u"Ниже"_s};
    // PopupMenu1, PopupMenu2 and PopupMenu3 belong to the first, second and third list;
    // movesRows() picks them by column in that order.
    QTest::newRow("item names") << u"PopupMenu1"_s
                                << QStringList{u"N1"_s, u"N2"_s, u"N3"_s} + moveNames
                                << tableCommands + moves;
    QTest::newRow("access") << u"PopupMenu2"_s
                            << QStringList{u"MenuItem1"_s, u"MenuItem2"_s, u"MenuItem3"_s} +
                                   moveNames
                            << tableCommands + moves;
    // Where the command runs, after the table's commands and a separator; the submenu entries
    // after everything else.
    QTest::newRow("commands") << u"PopupMenu3"_s
                              << QStringList{u"MenuItem4"_s, u"MenuItem5"_s, u"MenuItem6"_s,
                                             QString(),      u"MenuItem7"_s, u"MenuItem8"_s,
                                             u"MenuItem9"_s} +
                                     moveNames +
                                     QStringList{QString(), u"MenuItem12"_s, u"MenuItem13"_s,
                                                 u"MenuItem14"_s}
                              << tableCommands +
                                     QStringList{QString(), u"Выполнять у игрока"_s,
                                                 u"Выполнять от имени игрока на сервере"_s,
                                                 u"Выполнять в консоли сервера"_s} +
                                     moves +
                                     QStringList{QString(), u"Открывает подменю"_s,
                                                 u"Войти в подменю"_s, u"К меню выше"_s};
}

void Form1Test::menus()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    QFETCH(QStringList, captions);
    // actions() includes separators and keeps the display order, so an entry that is missing,
    // extra or out of place makes the comparisons fail.
    const QList<QAction *> actions = driver->get<QMenu>(qPrintable(menu))->actions();
    QStringList names, texts;
    for (const QAction *action : actions)
        names << action->objectName(), texts << action->text();
    QCOMPARE(names, items);
    QCOMPARE(texts, captions);
    // The menu bar is the same for all table rows, so it is checked with the row of the file menu
    // alone.
    if (menu == u"N4"_s) {
        QStringList bar;
        for (const QAction *action : driver->form->menuBar()->actions())
            bar << action->text();
        // «Правка» comes after «Файл», as in every editor.
        QCOMPARE(bar, (QStringList{u"Файл"_s, u"Правка"_s, u"Проверка"_s, u"Сборка"_s}));
    }
}

void Form1Test::focusOrder()
{
    // Tab skips hidden controls. This opens the panel for adding, and N2 below opens the edit
    // strip; without them the boxes and buttons of Panel2 and Panel3 would be missing from the
    // walk.
    driver->trigger("N1");
    driver->addRow(u"a"_s, u"0"_s, u"c"_s);
    // Editing needs a selected row, which is why a row is added and clicked before N2.
    driver->clickRow(0, 0);
    driver->trigger("N2");
    driver->get("Edit1")->setFocus();
    const QStringList expected{
        u"Edit1"_s,    u"Edit2"_s,    u"Edit3"_s,   u"ListBox1"_s, u"ListBox2"_s,
        u"ListBox3"_s, u"Edit7"_s,    u"Edit8"_s,   u"Edit9"_s,    u"Button2"_s,
        u"Button5"_s,  u"Edit10"_s,   u"Edit11"_s,  u"Edit12"_s,   u"Edit13"_s,
        u"Edit14"_s,   u"Button3"_s,  u"Button4"_s, u"Edit4"_s,    u"Edit5"_s,
        u"Edit6"_s,    u"Button10"_s, u"Memo1"_s,   u"Button1"_s,  u"Edit1"_s};
    QStringList visited{QApplication::focusWidget()->objectName()};
    // The first name is already recorded, so 25 expected names take 24 presses, and the last one
    // must come back to Edit1 to close the circle. Memo1 has to let Tab move on instead of taking
    // it as text, or the walk would stop there.
    for (qsizetype step = 1; step < expected.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    // Comparing the whole walk at the end shows the full path taken on a failure, not just the
    // first wrong step.
    QCOMPARE(visited, expected);
}

void Form1Test::exitCloses()
{
    driver->trigger("N6");
    // Closing hides the window but must not destroy the form at once, since the driver still reads
    // it here.
    QVERIFY(!driver->form->isVisible());
}

void Form1Test::addsRowsWithUntouchedBoxes()
{
    driver->trigger("MenuItem4");
    QVERIFY(driver->get("Panel2")->isVisible());
    // The boxes are left as they were, so their prompt texts become the row. Pressing three times
    // shows that identical rows are accepted and that the boxes keep their text between presses.
    for (int press = 0; press < 3; ++press)
        driver->click("Button3");
    const QStringList names(3, u"Название пункта"_s), access(3, u"Права"_s),
        commands(3, u"Функция"_s);
    QCOMPARE(driver->rows(0), names);
    QCOMPARE(driver->rows(1), access);
    QCOMPARE(driver->rows(2), commands);
    QCOMPARE(driver->form->itemCount(), 3);
    QVERIFY(driver->get("Panel2")->isVisible());
    QCOMPARE(driver->get<QLineEdit>("Edit4")->text(), u"Название пункта"_s);
    // Adding leaves all three lists without a selection, shown as -1, so a command that needs a
    // selected row has nothing to act on yet.
    QCOMPARE(driver->selectedRows(), QList<int>({-1, -1, -1}));
    driver->click("Button4");
    QVERIFY(!driver->get("Panel2")->isVisible());
}

void Form1Test::deletesMiddleRow()
{
    // The letter tells the list and the digit the original row, so a row whose three parts no
    // longer belong together shows up at once as, say, n1 beside a2.
    for (const char16_t *row : {u"1", u"2", u"3"})
        driver->addRow(u"n"_s + QString::fromUtf16(row), u"a"_s + QString::fromUtf16(row),
                       u"c"_s + QString::fromUtf16(row));
    // The selection is made in the second list and the command comes from that list's menu, yet
    // row 1 has to go from all three.
    driver->clickRow(1, 1);
    driver->trigger("MenuItem3");
    QCOMPARE(driver->rows(0), QStringList({u"n1"_s, u"n3"_s}));
    QCOMPARE(driver->rows(1), QStringList({u"a1"_s, u"a3"_s}));
    QCOMPARE(driver->rows(2), QStringList({u"c1"_s, u"c3"_s}));
    QCOMPARE(driver->form->itemCount(), 2);
    // The row that moves up into the gap is not selected, so a second delete cannot take it by
    // accident.
    QCOMPARE(driver->selectedRows(), QList<int>({-1, -1, -1}));

    driver->trigger("N3"); // nothing is selected: nothing happens
    QCOMPARE(driver->rows(0).size(), 2);
    QCOMPARE(driver->form->itemCount(), 2);
}

void Form1Test::movesRows_data()
{
    QTest::addColumn<int>("column"); // the list the keys or the menu are used in
    QTest::addColumn<QString>("how");
    for (int column = 0; column < 3; ++column) {
        // Six table rows come out of this loop, from "ListBox1 keys" to "ListBox3 menu".
        const QByteArray name = "ListBox" + QByteArray::number(column + 1);
        QTest::newRow(name + " keys") << column << u"keys"_s;
        QTest::newRow(name + " menu") << column << u"menu"_s;
    }
}

// The three lists move together, the place of a command with its row, and the selection with
// the row moved; the first row goes no higher and the last no lower.
void Form1Test::movesRows()
{
    QFETCH(int, column);
    QFETCH(QString, how);
    for (const char16_t *row : {u"1", u"2", u"3"})
        driver->addRow(u"n"_s + QString::fromUtf16(row), u"a"_s + QString::fromUtf16(row),
                       u"c"_s + QString::fromUtf16(row));
    // The places are given by row: the first command runs at the player and the second in the
    // server console. The third row gets none.
    driver->form->findChild<CommandPlaceMenu *>()->setPlaces(
        {CommandPlace::Player, CommandPlace::ServerConsole});
    QListWidget *list = driver->list(column);
    const char *menus[] = {"PopupMenu1", "PopupMenu2", "PopupMenu3"};
    // Moves the selected row by one of the two routes under test, Ctrl with an arrow key or the
    // popup menu, so the steps below are the same for both.
    const auto move = [&](bool up) {
        if (how == u"keys"_s) {
            list->setFocus();
            QTest::keyClick(list, up ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
        } else {
            // The menu is not really opened here, so the signal that goes before its showing is
            // sent by hand, for whatever the form does at that moment.
            emit driver->get<QMenu>(menus[column])->aboutToShow();
            driver->trigger(up ? "MoveUp" : "MoveDown");
        }
    };
    driver->clickRow(column, 1);
    move(true);
    QCOMPARE(driver->rows(0), QStringList({u"n2"_s, u"n1"_s, u"n3"_s}));
    QCOMPARE(driver->rows(1), QStringList({u"a2"_s, u"a1"_s, u"a3"_s}));
    QCOMPARE(driver->rows(2), QStringList({u"c2"_s, u"c1"_s, u"c3"_s}));
    QCOMPARE(driver->selectedRows(), QList<int>({0, 0, 0}));
    // The console place went up with n2, which leaves Player behind it. A trailing Player is not
    // listed, hence one entry for three rows.
    QCOMPARE(driver->form->findChild<CommandPlaceMenu *>()->places(),
             QList<CommandPlace>({CommandPlace::ServerConsole}));
    move(true); // the first row stays first
    QCOMPARE(driver->rows(0), QStringList({u"n2"_s, u"n1"_s, u"n3"_s}));
    // From n2, n1, n3 with the first row selected, the first step down gives n1, n2, n3 and the
    // second gives n1, n3, n2, with the selection now on row 2.
    move(false);
    move(false);
    QCOMPARE(driver->rows(2), QStringList({u"c1"_s, u"c3"_s, u"c2"_s}));
    QCOMPARE(driver->selectedRows(), QList<int>({2, 2, 2}));
    move(false); // the last stays last
    QCOMPARE(driver->rows(0), QStringList({u"n1"_s, u"n3"_s, u"n2"_s}));
    // The plugin numbers the rows as they stand now.
    driver->click("Button1");
    const QString memo = driver->get<QPlainTextEdit>("Memo1")->toPlainText();
    // The numbers written into the plugin start at 1, so n1 in the first row gets "1" and n2 in
    // the third gets "3".
    QVERIFY(memo.indexOf(u"\"n1\", \"1\""_s) >= 0);
    QVERIFY(memo.indexOf(u"\"n2\", \"3\""_s) >= 0);
    // c2 was given the server console before the moves. Finding it in server_cmd shows that the
    // place travelled with the row into the generated text.
    QVERIFY(memo.contains(u"server_cmd(\"c2\" )"_s));
}

void Form1Test::dragMovesAllThree_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("from");
    // Where the drop puts it, before the rows after it close up: 4 is after the last.
    QTest::addColumn<int>("drop");
    QTest::addColumn<QStringList>("order");
    // The row open in the edit strip, the second, after the move.
    QTest::addColumn<int>("edited");
    // Row 1 leaves the top and goes behind row 4, so the others close up and row 2, open in the
    // strip, goes from index 1 to 0.
    QTest::newRow("first to the end")
        << 0 << 0 << 4 << QStringList{u"2"_s, u"3"_s, u"4"_s, u"1"_s} << 0;
    QTest::newRow("last to the top")
        << 1 << 3 << 0 << QStringList{u"4"_s, u"1"_s, u"2"_s, u"3"_s} << 2;
    // The drop is counted with the dragged row still in its old place: from 1 with a drop at 3, it
    // ends at index 2, because its own departure shifts the rows after it by one.
    QTest::newRow("the edited one down")
        << 2 << 1 << 3 << QStringList{u"1"_s, u"3"_s, u"2"_s, u"4"_s} << 2;
    // Here the edited row is not the one dragged: row 3 goes in front of it and pushes it from
    // index 1 to 2.
    QTest::newRow("past the edited one up")
        << 0 << 2 << 0 << QStringList{u"3"_s, u"1"_s, u"2"_s, u"4"_s} << 2;
}

// A row dragged within any list: the other two follow, the place of its command with it, and
// the row open in the edit strip is written back where it went.
void Form1Test::dragMovesAllThree()
{
    QFETCH(int, column);
    QFETCH(int, from);
    QFETCH(int, drop);
    QFETCH(QStringList, order);
    QFETCH(int, edited);
    for (const char16_t *row : {u"1", u"2", u"3", u"4"})
        driver->addRow(u"n"_s + QString::fromUtf16(row), u"a"_s + QString::fromUtf16(row),
                       u"c"_s + QString::fromUtf16(row));
    // Just row 1 gets the server console, so its place can be followed by finding "1" in the
    // expected order.
    driver->form->findChild<CommandPlaceMenu *>()->setPlaces({CommandPlace::ServerConsole});
    driver->clickRow(0, 1);
    // The strip is opened before the move, so the form has to keep its record of the edited row up
    // to date while the rows shift.
    driver->trigger("N2");
    // What a drop within the list does to its model.
    QVERIFY(driver->list(column)->model()->moveRow(QModelIndex(), from, QModelIndex(), drop));
    // Builds the expected texts of one list: the prefix n and the order 2, 3, 4, 1 give n2, n3,
    // n4, n1.
    const auto with = [&](const QString &prefix) {
        QStringList texts;
        for (const QString &row : order)
            texts << prefix + row;
        return texts;
    };
    QCOMPARE(driver->rows(0), with(u"n"_s));
    QCOMPARE(driver->rows(1), with(u"a"_s));
    QCOMPARE(driver->rows(2), with(u"c"_s));
    const int placed = int(order.indexOf(u"1"_s));
    // value() is used because the list of places can be shorter than the number of rows, as
    // movesRows() shows, and an index past its end must not stop the program.
    QCOMPARE(driver->form->findChild<CommandPlaceMenu *>()->places().value(placed),
             CommandPlace::ServerConsole);
    // Typing comes after the move, so the new text can land in the right row only if the record
    // followed it.
    driver->type("Edit7", u"edited"_s);
    driver->click("Button2");
    QCOMPARE(driver->rows(0).value(edited), u"edited"_s);
}

// A row open in the edit strip, moved before «Применить», gets its new text where it went.
void Form1Test::moveFollowsTheEditedRow()
{
    for (const char16_t *row : {u"1", u"2"})
        driver->addRow(u"n"_s + QString::fromUtf16(row), u"a"_s + QString::fromUtf16(row),
                       u"c"_s + QString::fromUtf16(row));
    driver->clickRow(0, 0);
    driver->trigger("N2");
    driver->type("Edit7", u"edited"_s);
    // Typing left the focus in the strip, and the move keys are meant for the list.
    driver->list(0)->setFocus();
    // The edited row goes from index 0 to 1. If the form kept the index it had when the strip
    // opened, the new text would overwrite n2.
    QTest::keyClick(driver->list(0), Qt::Key_Down, Qt::ControlModifier);
    driver->click("Button2");
    QCOMPARE(driver->rows(0), QStringList({u"n2"_s, u"edited"_s}));
}

void Form1Test::userSelectionIsShared_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("expected");
    // The test begins on row 0. The mouse then goes to row 2, while the arrow key and the typed
    // letters each lead to row 1, so a selection that did not move cannot pass.
    for (int column = 0; column < 3; ++column) {
        const QByteArray name = "ListBox" + QByteArray::number(column + 1);
        QTest::newRow(name + " mouse") << column << u"mouse"_s << 2;
        QTest::newRow(name + " arrow key") << column << u"down"_s << 1;
        QTest::newRow(name + " type-ahead") << column << u"type"_s << 1;
    }
}

void Form1Test::userSelectionIsShared()
{
    QFETCH(int, column);
    QFETCH(QString, how);
    QFETCH(int, expected);
    driver->addRow(u"alpha"_s, u"0"_s, u"amx_a"_s);
    driver->addRow(u"beta"_s, u"ADMIN_BAN"_s, u"bmx_b"_s);
    driver->addRow(u"gamma"_s, u"ADMIN_KICK"_s, u"gmx_c"_s);
    // This click gives the list a current row to start from; the arrow key and type-ahead both
    // work from there.
    driver->clickRow(column, 0);
    QCOMPARE(driver->selectedRows(), QList<int>({0, 0, 0}));

    QListWidget *list = driver->list(column);
    // The typed letters have to single out row 1. A "b" is enough for beta and bmx_b, but in the
    // second list ADMIN_B is needed to tell ADMIN_BAN from ADMIN_KICK.
    if (how == u"mouse"_s)
        driver->clickRow(column, 2);
    else if (how == u"down"_s)
        QTest::keyClick(list, Qt::Key_Down);
    else
        QTest::keyClicks(list, column == 1 ? u"ADMIN_B"_s : u"b"_s);
    QCOMPARE(driver->selectedRows(), QList<int>({expected, expected, expected}));
}

void Form1Test::rightClickKeepsSelection()
{
    driver->addRow(u"a"_s, u"0"_s, u"c"_s);
    driver->addRow(u"b"_s, u"0"_s, u"d"_s);
    driver->clickRow(0, 0);
    QListWidget *list = driver->list(1);
    // Item rectangles are in the coordinates of the viewport, so the click goes there and not to
    // the list. It lands on row 1 while row 0 is selected, and row 0 has to stay selected in all
    // three lists.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {},
                      list->visualItemRect(list->item(1)).center());
    QCOMPARE(driver->selectedRows(), QList<int>({0, 0, 0}));
}

void Form1Test::editThenApply_data()
{
    QTest::addColumn<QString>("access");
    QTest::addColumn<QStringList>("expectedAccess");
    // Applying without a change has to write the same texts back and leave the row as it was.
    QTest::newRow("unchanged") << u"a2"_s << QStringList({u"a1"_s, u"a2"_s, u"a3"_s});
    QTest::newRow("access changed")
        << u"ADMIN_RCON"_s << QStringList({u"a1"_s, u"ADMIN_RCON"_s, u"a3"_s});
}

void Form1Test::editThenApply()
{
    QFETCH(QString, access);
    QFETCH(QStringList, expectedAccess);
    for (const char16_t *row : {u"1", u"2", u"3"})
        driver->addRow(u"n"_s + QString::fromUtf16(row), u"a"_s + QString::fromUtf16(row),
                       u"c"_s + QString::fromUtf16(row));
    // The row is selected and edited through the third list, but the strip has to be filled from
    // all three.
    driver->clickRow(2, 1);
    driver->trigger("MenuItem5");
    QVERIFY(driver->get("Panel3")->isVisible());
    QCOMPARE(driver->get<QLineEdit>("Edit7")->text(), u"n2"_s);
    QCOMPARE(driver->get<QLineEdit>("Edit8")->text(), u"a2"_s);
    QCOMPARE(driver->get<QLineEdit>("Edit9")->text(), u"c2"_s);
    // The typed text has to replace what the box holds. If it were added to it, the unchanged case
    // would end with a2a2.
    driver->type("Edit8", access);
    driver->click("Button2");

    QVERIFY(!driver->get("Panel3")->isVisible());
    QCOMPARE(driver->rows(0), QStringList({u"n1"_s, u"n2"_s, u"n3"_s}));
    QCOMPARE(driver->rows(1), expectedAccess);
    QCOMPARE(driver->rows(2), QStringList({u"c1"_s, u"c2"_s, u"c3"_s}));
    // The edited row stays selected after applying, unlike after deleting, where the selection is
    // cleared.
    QCOMPARE(driver->selectedRows(), QList<int>({1, 1, 1}));
    QCOMPARE(driver->form->itemCount(), 3);
}

void Form1Test::applyWritesRowsRecordedAtEdit()
{
    driver->addRow(u"n1"_s, u"a1"_s, u"c1"_s);
    driver->addRow(u"n2"_s, u"a2"_s, u"c2"_s);
    driver->clickRow(0, 0);
    driver->trigger("N2");
    // The selection leaves the row that is open in the strip. Applying must still write to row 0,
    // recorded when editing began, and must leave the selection on row 1.
    driver->clickRow(0, 1);
    driver->type("Edit7", u"renamed"_s);
    driver->click("Button2");
    QCOMPARE(driver->rows(0), QStringList({u"renamed"_s, u"n2"_s}));
    QCOMPARE(driver->selectedRows(), QList<int>({1, 1, 1}));
}

void Form1Test::applySkipsDeletedRow()
{
    driver->addRow(u"n1"_s, u"a1"_s, u"c1"_s);
    driver->addRow(u"n2"_s, u"a2"_s, u"c2"_s);
    driver->clickRow(0, 1);
    driver->trigger("N2");
    driver->trigger("N3"); // the recorded row goes while the strip is open
    driver->type("Edit7", u"lost"_s);
    // The recorded index was 1 and one row is left, so there is nothing to write to. The text must
    // neither land in n1 nor come back as a new row.
    driver->click("Button2");
    QCOMPARE(driver->rows(0), QStringList{u"n1"_s});
    QCOMPARE(driver->rows(1), QStringList{u"a1"_s});
    QCOMPARE(driver->rows(2), QStringList{u"c1"_s});
    QCOMPARE(driver->form->itemCount(), 1);
}

void Form1Test::cancelChangesNothing()
{
    driver->addRow(u"n1"_s, u"a1"_s, u"c1"_s);
    driver->clickRow(0, 0);
    driver->trigger("N2");
    // Without a change in the box, cancelling and applying would give the same lists and the test
    // would prove nothing.
    driver->type("Edit9", u"changed"_s);
    driver->click("Button5");
    QVERIFY(!driver->get("Panel3")->isVisible());
    QCOMPARE(driver->rows(2), QStringList{u"c1"_s});
    QCOMPARE(driver->selectedRows(), QList<int>({0, 0, 0}));
}

// The lists always share their selection now, but if one ever lacks it, editing refuses with the
// message it always had rather than editing a row of another column.
void Form1Test::editWithoutSelectionInOtherList()
{
    driver->addRow(u"n1"_s, u"a1"_s, u"c1"_s);
    driver->clickRow(0, 0);
    {
        // With the list's signals blocked, the form does not hear from it that the selection went,
        // so the other two lists keep row 0. The inner braces end the blocking before the command
        // runs.
        const QSignalBlocker notTheUser(driver->list(2));
        driver->list(2)->clearSelection();
    }
    Shown shown;
    // The answer has to be arranged before the command, because a modal message box would hold
    // trigger() until someone closed it.
    answerNextMessage(shown);
    driver->trigger("N2");
    // The -1 is the row of the list that has no selection.
    QCOMPARE(shown.text, u"List index out of bounds (-1)"_s);
    QCOMPARE(shown.title, u"ZOLVYR"_s);
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QCOMPARE(shown.buttons, QStringList{u"OK"_s});
    // The refusal has to come before the strip opens, and it must not close the window.
    QVERIFY(!driver->get("Panel3")->isVisible());
    QVERIFY(driver->form->isVisible());
}

void Form1Test::panelClick_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("selected");
    // A click on the bare panel selects the third row, index 2. With two rows there is no such
    // row, so the selection stays on row 0, where the test put it.
    QTest::newRow("two rows: nothing changes") << 2 << 0;
    QTest::newRow("three rows: the third") << 3 << 2;
    QTest::newRow("five rows: the third") << 5 << 2;
}

void Form1Test::panelClick()
{
    QFETCH(int, rows);
    QFETCH(int, selected);
    for (int row = 0; row < rows; ++row)
        driver->addRow(QString::number(row), u"0"_s, u"c"_s);
    driver->clickRow(0, 0);
    QWidget *panel = driver->get("Panel1");
    // The lists start 8 unscaled pixels from the left edge, so a point 3 pixels in lies beside
    // them. Half the height keeps it clear of Edit10, which touches the edge near the top.
    const QPoint bareBackground(qRound(3 * driver->form->scale()), panel->height() / 2);
    // Makes sure that the point really is bare; if a control were moved there, the click would
    // test something else.
    QCOMPARE(panel->childAt(bareBackground), nullptr);
    QTest::mouseClick(panel, Qt::LeftButton, {}, bareBackground);
    QCOMPARE(driver->selectedRows(), QList<int>({selected, selected, selected}));

    // A click on a label of the panel is not a click on the panel.
    driver->clickRow(0, 0);
    // Qt hands a mouse press that a widget does not accept on to its parent, so a click on a label
    // can reach the panel, and the form has to tell the two apart.
    QTest::mouseClick(driver->get("Label7"), Qt::LeftButton);
    QCOMPARE(driver->selectedRows(), QList<int>({0, 0, 0}));
}

void Form1Test::panelClickThenDeleteKeepsRowsPaired()
{
    for (const char16_t *row : {u"1", u"2", u"3", u"4"})
        driver->addRow(u"n"_s + QString::fromUtf16(row), u"a"_s + QString::fromUtf16(row),
                       u"c"_s + QString::fromUtf16(row));
    QWidget *panel = driver->get("Panel1");
    // Here the selection is made by the form itself and not by a click in a list, and all three
    // lists have to take it over before the delete.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(2, panel->height() / 2));
    // The panel click chose index 2, so n3, a3 and c3 have to go together.
    driver->trigger("N3");
    QCOMPARE(driver->rows(0), QStringList({u"n1"_s, u"n2"_s, u"n4"_s}));
    QCOMPARE(driver->rows(1), QStringList({u"a1"_s, u"a2"_s, u"a4"_s}));
    QCOMPARE(driver->rows(2), QStringList({u"c1"_s, u"c2"_s, u"c4"_s}));
    QCOMPARE(driver->form->itemCount(), 3);
}

void Form1Test::accessHint()
{
    // Button10 is in the panel for adding, which is hidden until this command shows it.
    driver->trigger("N1");
    Shown shown;
    answerNextMessage(shown);
    driver->click("Button10");
    QCOMPARE(shown.text,
             u"В файле help.txt пишет инфа об это если не знаете что это ставьте 0 и все"_s);
    QCOMPARE(shown.title, u"ZOLVYR"_s);
    QCOMPARE(shown.icon, QMessageBox::NoIcon);
    QCOMPARE(shown.buttons, QStringList{u"OK"_s});
}

// Catches what the window asks the desktop to open.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    // While this object exists, file addresses given to QDesktopServices::openUrl() come to the
    // slot below, and no program is started. The slot is looked up by the name in the string, so
    // renaming it would still compile but no longer work.
    OpenedUrls() { QDesktopServices::setUrlHandler(u"file"_s, this, "open"); }
    // The handler is registered for the whole application and would otherwise remain after this
    // object is gone.
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(u"file"_s); }
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

// The user's own file is preferred where both exist, the installed one is the fallback, and with
// neither nothing is opened, which an empty name stands for.
void Form1Test::helpFromOpenMenu_data()
{
    QTest::addColumn<bool>("ownHelp");
    QTest::addColumn<bool>("installedHelp");
    QTest::addColumn<QString>("opened");
    QTest::newRow("the user's own") << true << true << u"own.txt"_s;
    QTest::newRow("the installed one") << false << true << u"installed.txt"_s;
    QTest::newRow("none") << false << false << QString();
}

void Form1Test::helpFromOpenMenu()
{
    QFETCH(bool, ownHelp);
    QFETCH(bool, installedHelp);
    QFETCH(QString, opened);
    QTemporaryDir folder;
    const QString own = folder.filePath(u"own.txt"_s),
                  installed = folder.filePath(u"installed.txt"_s);
    // Both paths are known to the application in all cases, but a file is made just where the
    // table says so; the form has to look at whether it exists. Its content does not matter, so it
    // is empty.
    for (const auto &[path, exists] :
         {std::pair{own, ownHelp}, std::pair{installed, installedHelp}})
        if (exists)
            writeFile(path, QByteArray());
    // The form was already built in init(), so it has to read these properties when help is asked
    // for, not when it is created.
    qApp->setProperty(HelpFileProperty, own);
    qApp->setProperty(InstalledHelpFileProperty, installed);
    OpenedUrls desktop;

    QTest::keyClick(driver->get("Edit1"), Qt::Key_F1); // outside a menu F1 does nothing
    auto *menu = driver->get<QMenu>("PopupMenu2");
    menu->popup(driver->list(1)->mapToGlobal(QPoint(5, 5)));
    // The key goes to the menu once it is really on the screen, as it would for a user who presses
    // F1 with the menu open.
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QTest::keyClick(menu, Qt::Key_F1);
    menu->close();

    const QList<QUrl> expected = opened.isEmpty()
                                     ? QList<QUrl>()
                                     : QList<QUrl>{QUrl::fromLocalFile(folder.filePath(opened))};
    // The whole list is compared, so a file opened twice, or by the first F1 outside the menu,
    // fails as well.
    QCOMPARE(desktop.urls, expected);
}

// QTEST_MAIN supplies main() with a QApplication, which the widgets need. The include after it
// brings in the meta-object code for the two Q_OBJECT classes defined in this source file.
QTEST_MAIN(Form1Test)
#include "tst_form1.moc"

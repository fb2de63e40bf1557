// SPDX-License-Identifier: GPL-3.0-or-later
// The second floor for start-up: a bare QMainWindow holding the form's controls, with the same
// classes, texts, places, sizes, font and menus, and none of the program's own code: what Qt
// alone costs for the window the form asks for.
#include "StartUntilPainted.h"

#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace
{

// Builds a window from a table of controls and times nothing itself: it runs until the first paint
// and quits. main walks the table in order, make() turns a row into a widget, and the row's parent
// index picks an earlier widget to hold it. Row numbers therefore tie the table to itself and to
// the two panels main hides by index. The menus follow, then the window's size is fixed and
// showUntilPainted takes over.
enum Kind { Label, Edit, Panel, List, Button, Memo };

struct Control {
    Kind kind;
    int parent; // index of an earlier panel, -1 for the client area
    // Relative to the parent, not the window: the button at 112, 24 in panel 16 lies at 8 + 0 +
    // 112 = 120, 56 + 304 + 24 = 384 in the client area.
    int left, top, width, height;
    const char16_t *text;
};

// The form at 96 dots per inch, in creation order.
const Control controls[] = {
    {Label, -1, 8, 0, 97, 13, u"Название плагина:"},
    {Label, -1, 152, 0, 40, 13, u"Версия:"},
    {Label, -1, 280, 0, 33, 13, u"Автор:"},
    {Label, -1, 8, 40, 61, 13, u"Само меню:"},
    {Edit, -1, 8, 16, 121, 21, u"Мой первый плагин!"},
    {Edit, -1, 152, 16, 97, 21, u"0.1"},
    {Edit, -1, 280, 16, 121, 21, u"Я"},
    {Panel, -1, 8, 56, 401, 377, u""}, // 7
    {Label, 7, 0, 0, 84, 13, u"Название меню:"},
    {Label, 7, 240, 0, 120, 13, u"Команда вызова меню:"},
    {Label, 7, 8, 40, 90, 13, u"Название пункта:"},
    {Label, 7, 152, 40, 75, 13, u"Меню доступа:"},
    {Label, 7, 264, 40, 49, 13, u"Функция:"},
    {List, 7, 8, 56, 137, 289, u""},
    {List, 7, 152, 56, 105, 289, u""},
    {List, 7, 264, 56, 129, 289, u""},
    {Panel, 7, 0, 304, 401, 49, u""}, // 16, hidden
    {Edit, 16, 8, 4, 137, 21, u""},
    {Edit, 16, 152, 4, 105, 21, u""},
    {Edit, 16, 264, 4, 129, 21, u""},
    {Button, 16, 112, 24, 81, 25, u"Применить"},
    {Button, 16, 208, 24, 75, 25, u"Отмена"},
    {Edit, 7, 0, 16, 185, 21, u"Мое первое меню представляет:"},
    {Edit, 7, 240, 16, 153, 21, u"say /servermenu"},
    {Edit, 7, 8, 352, 137, 21, u"Назад"},
    {Edit, 7, 152, 352, 105, 21, u"Выход"},
    {Edit, 7, 264, 352, 129, 21, u"Вперед"},
    {Panel, -1, 112, 168, 201, 97, u""}, // 27, hidden
    {Button, 27, 8, 72, 75, 25, u"Добавить!"},
    {Button, 27, 120, 72, 75, 25, u"Скрыть"},
    {Edit, 27, 8, 0, 185, 21, u"Название пункта"},
    {Edit, 27, 8, 24, 177, 21, u"Права"},
    {Edit, 27, 8, 48, 185, 21, u"Функция"},
    {Button, 27, 184, 24, 19, 17, u"!"},
    {Memo, -1, 8, 472, 401, 177, u""},
    {Button, -1, 168, 440, 81, 25, u"Создать"},
};

// The parent owns the widget returned. Panels, lists and the memo ignore the text, which their
// rows leave empty.
QWidget *make(const Control &control, QWidget *parent)
{
    const QString text = QString::fromUtf16(control.text);
    switch (control.kind) {
    case Label:
        return new QLabel(text, parent);
    case Edit:
        return new QLineEdit(text, parent);
    case Panel: {
        auto *panel = new QFrame(parent);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        return panel;
    }
    case List:
        return new QListWidget(parent);
    case Button:
        return new QPushButton(text, parent);
    case Memo: {
        auto *memo = new QPlainTextEdit(parent);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        // Both bars are shown even though the memo is empty, so their layout and painting are part
        // of the cost.
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        return memo;
    }
    }
    // Every Kind returns above; main uses the result without a null check, so a new Kind needs its
    // own case.
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The font database needs the application object, and the font is set before any widget exists
    // so that all are created with it. A size in pixels does not vary with the screen's dots per
    // inch.
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(11);
    QApplication::setFont(font);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("ZOLVYR"));
    auto *client = new QWidget(&window);
    // The widest controls end at 8 + 401 = 409, which leaves 8 pixels on the right; the memo ends
    // at 472 + 177 = 649, which leaves 7 below.
    client->setFixedSize(417, 656);
    window.setCentralWidget(client);
    QWidget *made[std::size(controls)] = {};
    for (size_t i = 0; i < std::size(controls); ++i) {
        const Control &control = controls[i];
        // A parent's row must come before its children's: row 17 needs made[16], which needed
        // made[7]. A slot not yet filled is null and would make the control a separate top-level
        // window.
        made[i] = make(control, control.parent < 0 ? client : made[control.parent]);
        made[i]->setGeometry(control.left, control.top, control.width, control.height);
    }
    // Hidden explicitly before the window is shown, so showing it does not bring them up, while
    // their children are still created and paid for. A row inserted earlier in the table shifts
    // these indexes and the parent numbers.
    made[16]->hide();
    made[27]->hide();

    QMenu *file = window.menuBar()->addMenu(QStringLiteral("Файл"));
    for (const char16_t *item :
         {u"Сохранить как?", u"Открыть…", u"Выход", u"Редактор(в след версии)"})
        file->addAction(QString::fromUtf16(item));
    window.menuBar()
        ->addMenu(QStringLiteral("Проверка"))
        ->addAction(QStringLiteral("Меню в игре…"));
    QMenu *build = window.menuBar()->addMenu(QStringLiteral("Сборка"));
    build->addAction(QStringLiteral("Скомпилировать"))->setShortcut(Qt::Key_F9);
    build->addAction(QStringLiteral("Установить на сервер"))->setShortcut(Qt::CTRL | Qt::Key_F9);
    for (const char16_t *item : {u"Компилятор…", u"Папка сервера…"})
        build->addAction(QString::fromUtf16(item));
    // One menu for each list, owned by the window and built without being opened. The first two
    // hold three actions; the third goes on to a separator and three checkable ones.
    for (int list = 0; list < 3; ++list) {
        auto *menu = new QMenu(&window);
        for (const char16_t *item : {u"Добавить", u"Редактировать", u"Удалить"})
            menu->addAction(QString::fromUtf16(item));
        if (list < 2)
            continue;
        // The command list's places.
        menu->addSeparator();
        for (const char16_t *item : {u"Выполнять у игрока", u"Выполнять от имени игрока на сервере",
                                     u"Выполнять в консоли сервера"})
            menu->addAction(QString::fromUtf16(item))->setCheckable(true);
    }
    // The layout holds the window at its size hint, the fixed client area plus the menu bar, so it
    // cannot be resized.
    window.layout()->setSizeConstraint(QLayout::SetFixedSize);
    window.move(192, 124);
    return showUntilPainted(app, window);
}

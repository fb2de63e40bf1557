// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "CommandPlaceMenu.h"
#include "FormHistory.h"
#include "FormScale.h"
#include "MenuPreview.h"
#include "NativePath.h"
#include "Platform.h"
#include "PlayerCommand.h"
#include "PluginBuild.h"
#include "PluginCheck.h"
#include "PluginError.h"
#include "PluginFile.h"
#include "PluginParse.h"
#include "PluginSource.h"
#include "RecentFiles.h"
#include "RecoveryCopy.h"
#include "RowMoves.h"
#include "RunningWindow.h"
#include "SideWindows.h"
#include "SubmenuTree.h"
#include "TPanel.h"
#include "Tell.h"
#include "UnsavedWork.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QUrl>

#include <limits>
#include <variant>

namespace
{

// The form as designed at 96 dots per inch.
constexpr int ClientWidth = 417;
constexpr int ClientHeight = 656;
constexpr int WindowLeft = 192;
constexpr int WindowTop = 124;
constexpr int ListRowHeight = 13;

// Lists keep the form's row height whatever the style would make of the font.
class FixedRowHeight : public QStyledItemDelegate
{
public:
    FixedRowHeight(int height, QObject *parent) : QStyledItemDelegate(parent), height(height) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height};
    }

private:
    int height;
};

int selectedRow(const QListWidget *list)
{
    const QModelIndexList rows = list->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// A selection made by a handler is not the user's, so it must not set off another handler.
void selectRow(QListWidget *list, int row)
{
    const QSignalBlocker blocker(list);
    list->setCurrentRow(row);
    if (row < 0)
        list->clearSelection();
}

bool rowExists(const QListWidget *list, int row)
{
    return row >= 0 && row < list->count();
}

QString rowText(const QListWidget *list, int row)
{
    if (!rowExists(list, row))
        throw PluginError(QStringLiteral("List index out of bounds (%1)").arg(row));
    return list->item(row)->text();
}

// The list holds `texts` afterwards. Only the rows between the two ends they share are taken out
// and put in: undoing a step that changed one row of a long table costs that row.
void replaceRows(QListWidget *list, const QStringList &texts)
{
    const int count = list->count();
    const int wanted = int(texts.size());
    int first = 0;
    while (first < count && first < wanted && list->item(first)->text() == texts[first])
        ++first;
    int last = 0;
    while (last < count - first && last < wanted - first &&
           list->item(count - 1 - last)->text() == texts[wanted - 1 - last])
        ++last;
    for (int row = count - last - 1; row >= first; --row)
        delete list->takeItem(row);
    list->insertItems(first, texts.mid(first, wanted - last - first));
}

QString memoCharacters(const QPlainTextEdit *memo)
{
    // toPlainText() would turn no-break spaces into blanks; the raw text keeps every character and
    // marks line breaks with the two Unicode separators instead.
    QString text = memo->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1StringView("\r\n"));
    text.replace(QChar::LineSeparator, QLatin1StringView("\r\n"));
    return text;
}

void ShowMessage(QWidget *parent, const QString &text)
{
    Tell(parent, QMessageBox::NoIcon, text);
}

} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent), scaleFactor(ScreenScale())
{
    setObjectName(QStringLiteral("Form1"));
    // The platform's mark of unsaved work goes where [*] stands.
    setWindowTitle(QStringLiteral("ZOLVYR[*]"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(FormFont());

    createControls();
    sideWindows = new SideWindows(this, Memo1);
    createMenus();
    setTabOrder();
    connectHandlers();
    Unsaved1 = new UnsavedWork(this);
    Recovery1 = new RecoveryCopy(this);
    watchForChanges();

    setAcceptDrops(true);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(WindowLeft, WindowTop);
    Edit1->setFocus();
    FormCreate();
    Unsaved1->saved(work());
    const PluginMenuInput input = formInput();
    History1->start(snapshot(input, PluginOutputText(input)));
}

// The lists' models announce their end while the window's own part is already gone; no check
// may answer them.
TForm1::~TForm1()
{
    for (QListWidget *list : {ListBox1, ListBox2, ListBox3})
        list->model()->disconnect(this);
}

void TForm1::createControls()
{
    clientArea = new QWidget(this);
    clientArea->setFixedSize(qRound(ClientWidth * scaleFactor), qRound(ClientHeight * scaleFactor));
    setCentralWidget(clientArea);

    using Slot = std::variant<QLabel **, QLineEdit **, TPanel **, QListWidget **, QPushButton **,
                              QPlainTextEdit **>;
    struct Control {
        Slot slot;
        const char *name;
        TPanel **parent; // nullptr: the window
        int left, top, width, height;
        const char16_t *text;
    };
    // In creation order within each parent: a later control lies above an earlier sibling.
    const Control controls[] = {
        {&Label1, "Label1", nullptr, 8, 0, 97, 13, u"Название плагина:"},
        {&Label2, "Label2", nullptr, 152, 0, 40, 13, u"Версия:"},
        {&Label3, "Label3", nullptr, 280, 0, 33, 13, u"Автор:"},
        {&Label4, "Label4", nullptr, 8, 40, 61, 13, u"Само меню:"},
        {&Edit1, "Edit1", nullptr, 8, 16, 121, 21, u"Мой первый плагин!"},
        {&Edit2, "Edit2", nullptr, 152, 16, 97, 21, u"0.1"},
        {&Edit3, "Edit3", nullptr, 280, 16, 121, 21, u"Я"},
        {&Panel1, "Panel1", nullptr, 8, 56, 401, 377, u""},
        {&Label5, "Label5", &Panel1, 0, 0, 84, 13, u"Название меню:"},
        {&Label6, "Label6", &Panel1, 240, 0, 120, 13, u"Команда вызова меню:"},
        {&Label7, "Label7", &Panel1, 8, 40, 90, 13, u"Название пункта:"},
        {&Label8, "Label8", &Panel1, 152, 40, 75, 13, u"Меню доступа:"},
        {&Label9, "Label9", &Panel1, 264, 40, 49, 13, u"Функция:"},
        {&ListBox1, "ListBox1", &Panel1, 8, 56, 137, 289, u""},
        {&ListBox2, "ListBox2", &Panel1, 152, 56, 105, 289, u""},
        {&ListBox3, "ListBox3", &Panel1, 264, 56, 129, 289, u""},
        {&Panel3, "Panel3", &Panel1, 0, 304, 401, 49, u""},
        {&Edit7, "Edit7", &Panel3, 8, 4, 137, 21, u""},
        {&Edit8, "Edit8", &Panel3, 152, 4, 105, 21, u""},
        {&Edit9, "Edit9", &Panel3, 264, 4, 129, 21, u""},
        {&Button2, "Button2", &Panel3, 112, 24, 81, 25, u"Применить"},
        {&Button5, "Button5", &Panel3, 208, 24, 75, 25, u"Отмена"},
        {&Edit10, "Edit10", &Panel1, 0, 16, 185, 21, u"Мое первое меню представляет:"},
        {&Edit11, "Edit11", &Panel1, 240, 16, 153, 21, u"say /servermenu"},
        {&Edit12, "Edit12", &Panel1, 8, 352, 137, 21, u"Назад"},
        {&Edit13, "Edit13", &Panel1, 152, 352, 105, 21, u"Выход"},
        {&Edit14, "Edit14", &Panel1, 264, 352, 129, 21, u"Вперед"},
        {&Panel2, "Panel2", nullptr, 112, 168, 201, 97, u""},
        {&Button3, "Button3", &Panel2, 8, 72, 75, 25, u"Добавить!"},
        {&Button4, "Button4", &Panel2, 120, 72, 75, 25, u"Скрыть"},
        {&Edit4, "Edit4", &Panel2, 8, 0, 185, 21, u"Название пункта"},
        {&Edit5, "Edit5", &Panel2, 8, 24, 177, 21, u"Права"},
        {&Edit6, "Edit6", &Panel2, 8, 48, 185, 21, u"Функция"},
        {&Button10, "Button10", &Panel2, 184, 24, 19, 17, u"!"},
        {&Memo1, "Memo1", nullptr, 8, 472, 401, 177, u""},
        {&Button1, "Button1", nullptr, 168, 440, 81, 25, u"Создать"},
    };
    for (const Control &control : controls) {
        QWidget *const parent = control.parent ? *control.parent : clientArea;
        const QString text = QString::fromUtf16(control.text);
        QWidget *widget = std::visit(
            [&](auto **slot) -> QWidget * {
                using Widget = std::remove_pointer_t<std::remove_pointer_t<decltype(slot)>>;
                *slot = new Widget(parent);
                if constexpr (requires { (*slot)->setText(text); })
                    (*slot)->setText(text);
                if constexpr (std::is_same_v<Widget, QLineEdit>) {
                    // Qt would cut a text at 32767 characters without a word.
                    (*slot)->setMaxLength(std::numeric_limits<int>::max());
                    (*slot)->setCursorPosition(0); // show a long text from its start
                }
                return *slot;
            },
            control.slot);
        widget->setObjectName(QLatin1StringView(control.name));
        widget->setGeometry(qRound(control.left * scaleFactor), qRound(control.top * scaleFactor),
                            qRound(control.width * scaleFactor),
                            qRound(control.height * scaleFactor));
        // A label is as wide as its text, in whatever font the system has.
        if (qobject_cast<QLabel *>(widget))
            widget->resize(widget->fontMetrics().horizontalAdvance(text), widget->height());
    }

    // A box is announced by its heading, and the heading's mnemonic leads to it; the boxes of the
    // strips and the navigation labels are announced by the column they belong to.
    for (const auto &[edit, heading] :
         {std::pair{Edit1, Label1}, std::pair{Edit2, Label2}, std::pair{Edit3, Label3},
          std::pair{Edit10, Label5}, std::pair{Edit11, Label6}}) {
        edit->setAccessibleName(heading->text());
        heading->setBuddy(edit);
    }
    const std::pair<QLineEdit *, QLabel *> columns[] = {
        {Edit4, Label7}, {Edit5, Label8},  {Edit6, Label9},  {Edit7, Label7}, {Edit8, Label8},
        {Edit9, Label9}, {Edit12, Label7}, {Edit13, Label8}, {Edit14, Label9}};
    for (const auto &[edit, column] : columns)
        edit->setAccessibleName(column->text());

    for (QListWidget *list : {ListBox1, ListBox2, ListBox3}) {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSortingEnabled(false);
        list->setUniformItemSizes(true);
        list->setItemDelegate(new FixedRowHeight(qRound(ListRowHeight * scaleFactor), list));
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        list->viewport()->installEventFilter(this);
    }
    // Beside «Само меню:», where nothing stands: which menu of the plugin the form shows.
    MenuPath1 = new QLabel(clientArea);
    MenuPath1->setObjectName(QStringLiteral("MenuPath1"));
    const int pathLeft = Label4->x() + Label4->width() + qRound(6 * scaleFactor);
    MenuPath1->setGeometry(pathLeft, qRound(40 * scaleFactor),
                           qRound((ClientWidth - 8) * scaleFactor) - pathLeft,
                           qRound(16 * scaleFactor));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setTabChangesFocus(true);
    Panel2->hide();
    Panel3->hide();
}

namespace
{

// The save and the open dialog: one filter shown as ".sma", the system's own dialog where the
// program uses it.
QFileDialog *pluginFileDialog(QWidget *parent, const char *name, QFileDialog::AcceptMode mode)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(QLatin1StringView(name));
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                        : QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral(".sma (*.sma)"));
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setOption(QFileDialog::DontUseNativeDialog, !UsesSystemFileDialog());
    return dialog;
}

} // namespace

// Made on first use, not at start-up, where a file dialog costs more than the whole window; then
// kept, so that it remembers its folder.
QFileDialog *TForm1::saveDialog()
{
    if (!SaveDialog1)
        SaveDialog1 = pluginFileDialog(this, "SaveDialog1", QFileDialog::AcceptSave);
    return SaveDialog1;
}

QFileDialog *TForm1::openDialog()
{
    if (!OpenDialog1)
        OpenDialog1 = pluginFileDialog(this, "OpenDialog1", QFileDialog::AcceptOpen);
    return OpenDialog1;
}

void TForm1::createMenus()
{
    const auto action = [](QMenu *menu, const char *name, const QString &text) {
        QAction *item = menu->addAction(text);
        item->setObjectName(QLatin1StringView(name));
        return item;
    };
    N4 = menuBar()->addMenu(QStringLiteral("Файл"));
    N4->setObjectName(QStringLiteral("N4"));
    N5 = action(N4, "N5", QStringLiteral("Сохранить как?"));
    N8 = action(N4, "N8", QStringLiteral("Открыть…"));
    N6 = action(N4, "N6", QStringLiteral("Выход"));
    N7 = action(N4, "N7", QStringLiteral("Редактор(в след версии)"));
    RecentFiles1 = new RecentFiles(N4);
    N19 = menuBar()->addMenu(QStringLiteral("Правка"));
    N19->setObjectName(QStringLiteral("N19"));
    History1 = new FormHistory(N19, [this](const FormSnapshot &state) { restoreSnapshot(state); });
    N9 = menuBar()->addMenu(QStringLiteral("Проверка"));
    N9->setObjectName(QStringLiteral("N9"));
    N10 = action(N9, "N10", QStringLiteral("Меню в игре…"));
    N11 = menuBar()->addMenu(QStringLiteral("Сборка"));
    N11->setObjectName(QStringLiteral("N11"));
    N12 = action(N11, "N12", QStringLiteral("Скомпилировать"));
    N12->setShortcut(Qt::Key_F9);
    N13 = action(N11, "N13", QStringLiteral("Установить на сервер"));
    N13->setShortcut(Qt::CTRL | Qt::Key_F9);
    N14 = action(N11, "N14", QStringLiteral("Компилятор…"));
    N15 = action(N11, "N15", QStringLiteral("Папка сервера…"));
    N16 = action(N11, "N16", QStringLiteral("Проверить на сервере"));
    N17 = action(N11, "N17", QStringLiteral("RCON сервера…"));

    const auto popup = [&](const char *name, QAction *&add, const char *addName, QAction *&edit,
                           const char *editName, QAction *&remove, const char *removeName) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QLatin1StringView(name));
        add = action(menu, addName, QStringLiteral("Добавить"));
        edit = action(menu, editName, QStringLiteral("Редактировать"));
        remove = action(menu, removeName, QStringLiteral("Удалить"));
        return menu;
    };
    PopupMenu1 = popup("PopupMenu1", N1, "N1", N2, "N2", N3, "N3");
    PopupMenu2 =
        popup("PopupMenu2", MenuItem1, "MenuItem1", MenuItem2, "MenuItem2", MenuItem3, "MenuItem3");
    PopupMenu3 =
        popup("PopupMenu3", MenuItem4, "MenuItem4", MenuItem5, "MenuItem5", MenuItem6, "MenuItem6");
    CommandPlaces1 = new CommandPlaceMenu(PopupMenu3, ListBox3);
    RowMoves1 =
        new RowMoves({ListBox1, ListBox2, ListBox3}, {PopupMenu1, PopupMenu2, PopupMenu3}, this);
    Submenus1 = new SubmenuTree(PopupMenu3, {ListBox1, ListBox2, ListBox3}, MenuPath1, Panel1);
    Submenus1->followBackLabel(Edit12, Edit13);
    for (QMenu *menu : {N4, N19, N9, N11, PopupMenu1, PopupMenu2, PopupMenu3})
        menu->installEventFilter(this);
}

void TForm1::setTabOrder()
{
    // Panels pass focus on to their controls, so the chain runs through them.
    QWidget *const order[] = {Edit1,  Edit2,  Edit3,  ListBox1, ListBox2, ListBox3,
                              Edit7,  Edit8,  Edit9,  Button2,  Button5,  Edit10,
                              Edit11, Edit12, Edit13, Edit14,   Button3,  Button4,
                              Edit4,  Edit5,  Edit6,  Button10, Memo1,    Button1};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

template <typename Sender, typename Signal>
void TForm1::on(Sender *sender, Signal signal, void (TForm1::*handler)())
{
    connect(sender, signal, this, [this, handler] { run(handler); });
}

void TForm1::connectHandlers()
{
    on(N1, &QAction::triggered, &TForm1::N1Click);
    on(N2, &QAction::triggered, &TForm1::N2Click);
    on(N3, &QAction::triggered, &TForm1::N3Click);
    on(MenuItem1, &QAction::triggered, &TForm1::N1Click);
    on(MenuItem2, &QAction::triggered, &TForm1::N2Click);
    on(MenuItem3, &QAction::triggered, &TForm1::N3Click);
    on(MenuItem4, &QAction::triggered, &TForm1::N1Click);
    on(MenuItem5, &QAction::triggered, &TForm1::N2Click);
    on(MenuItem6, &QAction::triggered, &TForm1::N3Click);
    on(N5, &QAction::triggered, &TForm1::N5Click);
    on(N6, &QAction::triggered, &TForm1::N6Click);
    on(N8, &QAction::triggered, &TForm1::N8Click);
    on(N10, &QAction::triggered, &TForm1::N10Click);
    on(N12, &QAction::triggered, &TForm1::N12Click);
    on(N13, &QAction::triggered, &TForm1::N13Click);
    on(N14, &QAction::triggered, &TForm1::N14Click);
    on(N15, &QAction::triggered, &TForm1::N15Click);
    on(N16, &QAction::triggered, &TForm1::N16Click);
    on(N17, &QAction::triggered, &TForm1::N17Click);
    on(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    on(Button2, &QPushButton::clicked, &TForm1::Button2Click);
    on(Button3, &QPushButton::clicked, &TForm1::Button3Click);
    on(Button4, &QPushButton::clicked, &TForm1::Button4Click);
    on(Button5, &QPushButton::clicked, &TForm1::Button5Click);
    on(Button10, &QPushButton::clicked, &TForm1::Button10Click);
    on(ListBox1, &QListWidget::itemSelectionChanged, &TForm1::ListBox1Click);
    on(ListBox2, &QListWidget::itemSelectionChanged, &TForm1::ListBox2Click);
    on(ListBox3, &QListWidget::itemSelectionChanged, &TForm1::ListBox3Click);
    on(Panel1, &TPanel::clicked, &TForm1::Panel1Click);
    connect(RowMoves1, &RowMoves::moved, this, &TForm1::rowMoved);
    connect(RecentFiles1, &RecentFiles::chosen, this, [this](const QString &fileName) {
        runCommand([this, fileName] { openRecent(fileName); });
    });
    connect(Submenus1, &SubmenuTree::menuRequested, this,
            [this](qint32 target) { runCommand([this, target] { goToMenu(target); }); });

    const std::pair<QListWidget *, QMenu *> contextMenus[] = {
        {ListBox1, PopupMenu1}, {ListBox2, PopupMenu2}, {ListBox3, PopupMenu3}};
    for (const auto &[list, menu] : contextMenus)
        connect(list, &QWidget::customContextMenuRequested, menu,
                [list, menu](const QPoint &at) { menu->popup(list->viewport()->mapToGlobal(at)); });
}

void TForm1::run(void (TForm1::*handler)())
{
    runCommand([this, handler] { (this->*handler)(); });
}

// The one place where a failed command is reported; the command's earlier steps stay done.
void TForm1::runCommand(const std::function<void()> &step)
{
    try {
        step();
    } catch (const PluginError &error) {
        showError(error.message());
    } catch (const std::exception &error) {
        showError(QString::fromLocal8Bit(error.what()));
    }
}

void TForm1::showError(const QString &message)
{
    const bool endsAfterFullStop = !message.isEmpty() && message.back() > u'.';
    // Errors carry outside text (server replies, compiler output, names of files and folders),
    // which Tell never reads as markup: a reply with <a href=…> makes no link here.
    Tell(this, QMessageBox::Critical, endsAfterFullStop ? message + u'.' : message);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // The context menu acts on the selected rows, so a right click must not select the row under
    // the pointer.
    if (const auto *mouse = dynamic_cast<QMouseEvent *>(event);
        mouse && mouse->button() == Qt::RightButton &&
        (watched == ListBox1->viewport() || watched == ListBox2->viewport() ||
         watched == ListBox3->viewport()))
        return true;

    if (event->type() == QEvent::KeyPress && qobject_cast<QMenu *>(watched) &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        openHelp();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    keepInsideScreen();
}

// The window cannot be resized, so a part of it beyond the screen's edge could never be reached:
// at 150 % on a 1920 x 1080 screen the designed place puts the output box below the task bar.
// It moves up and left only as far as it must; where it fits, it keeps its designed place.
void TForm1::keepInsideScreen()
{
    const QRect available = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    const auto inside = [](int start, int length, int first, int room) {
        return std::max(first, std::min(start, first + room - length));
    };
    const QPoint place(inside(frame.left(), frame.width(), available.left(), available.width()),
                       inside(frame.top(), frame.height(), available.top(), available.height()));
    if (place != frame.topLeft())
        move(place);
}

void TForm1::openHelp()
{
    for (const char *property : {HelpFileProperty, InstalledHelpFileProperty}) {
        const QString helpFile = qApp->property(property).toString();
        if (!helpFile.isEmpty() && QFile::exists(helpFile)) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
            return;
        }
    }
}

PluginMenuInput TForm1::formInput() const
{
    return Submenus1->plugin(shownMenu());
}

PluginMenuInput TForm1::shownMenu() const
{
    PluginMenuInput input;
    input.pluginName = Edit1->text();
    input.version = Edit2->text();
    input.author = Edit3->text();
    input.menuTitle = Edit10->text();
    input.openCommand = Edit11->text();
    const auto rows = [](const QListWidget *list) {
        QStringList texts;
        texts.reserve(list->count());
        for (int row = 0; row < list->count(); ++row)
            texts << list->item(row)->text();
        return texts;
    };
    input.itemNames = rows(ListBox1);
    input.itemAccess = rows(ListBox2);
    input.itemCommands = rows(ListBox3);
    input.rowCount = ItemCount;
    input.nextName = Edit14->text();
    input.backName = Edit12->text();
    input.exitName = Edit13->text();
    input.itemPlaces = CommandPlaces1->places();
    return input;
}

QByteArray TForm1::memoContent() const
{
    if (!Memo1->document()->isModified())
        return outputText;
    return PluginOutputText(memoCharacters(Memo1));
}

void TForm1::selectRowInAllLists(int row)
{
    for (QListWidget *list : {ListBox1, ListBox2, ListBox3})
        selectRow(list, row);
}

void TForm1::FormCreate()
{
    ItemCount = 0;
}

void TForm1::N1Click()
{
    Panel2->show();
}

void TForm1::Button3Click()
{
    History1->name(QStringLiteral("добавление «%1»").arg(Edit4->text()));
    ++ItemCount;
    ListBox1->addItem(Edit4->text());
    ListBox2->addItem(Edit5->text());
    ListBox3->addItem(Edit6->text());
}

void TForm1::Button4Click()
{
    Panel2->hide();
}

void TForm1::Button10Click()
{
    ShowMessage(this, QStringLiteral("В файле help.txt пишет инфа об это если не знаете что это "
                                     "ставьте 0 и все"));
}

void TForm1::N3Click()
{
    if (selectedRow(ListBox1) < 0 || !Submenus1->mayDelete(selectedRow(ListBox1)))
        return;
    History1->name(
        QStringLiteral("удаление «%1»").arg(ListBox1->item(selectedRow(ListBox1))->text()));
    --ItemCount;
    for (QListWidget *list : {ListBox1, ListBox2, ListBox3}) {
        const int row = selectedRow(list);
        const QSignalBlocker blocker(list);
        delete list->takeItem(row);
        selectRow(list, -1);
    }
}

void TForm1::N2Click()
{
    if (selectedRow(ListBox1) < 0)
        return;
    // Each row is recorded before its text is read: a list without a selection fails with its
    // row recorded as -1 and its earlier text kept.
    EditRow1 = selectedRow(ListBox1);
    EditText1 = rowText(ListBox1, EditRow1);
    EditRow2 = selectedRow(ListBox2);
    EditText2 = rowText(ListBox2, EditRow2);
    EditRow3 = selectedRow(ListBox3);
    EditText3 = rowText(ListBox3, EditRow3);
    Panel3->show();
    Edit7->setText(EditText1);
    Edit8->setText(EditText2);
    Edit9->setText(EditText3);
}

void TForm1::Button2Click()
{
    History1->name(QStringLiteral("правку «%1»").arg(Edit7->text()));
    Panel3->hide();
    // A recorded row may have been deleted since; then there is nothing left to write back to.
    const std::tuple<QListWidget *, int, QLineEdit *> rows[] = {
        {ListBox1, EditRow1, Edit7}, {ListBox2, EditRow2, Edit8}, {ListBox3, EditRow3, Edit9}};
    for (const auto &[list, row, edit] : rows)
        if (rowExists(list, row))
            list->item(row)->setText(edit->text());
}

void TForm1::Button5Click()
{
    Panel3->hide();
}

void TForm1::ListBox1Click()
{
    selectRowInAllLists(selectedRow(ListBox1));
}

void TForm1::ListBox2Click()
{
    selectRowInAllLists(selectedRow(ListBox2));
}

void TForm1::ListBox3Click()
{
    selectRowInAllLists(selectedRow(ListBox3));
}

// A row open in the edit strip is written back to where it went.
void TForm1::rowMoved(int from, int to)
{
    History1->name(QStringLiteral("перемещение «%1»").arg(ListBox1->item(to)->text()));
    for (qint32 *row : {&EditRow1, &EditRow2, &EditRow3})
        *row = *row == from                             ? to
               : from<to && * row> from && *row <= to   ? *row - 1
               : to < from && *row >= to && *row < from ? *row + 1
                                                        : *row;
}

void TForm1::Panel1Click()
{
    constexpr int ThirdRow = 2;
    if (ListBox1->count() > ThirdRow)
        selectRowInAllLists(ThirdRow);
}

void TForm1::Button1Click()
{
    outputText = PluginOutputText(formInput());
    Memo1->setPlainText(QString::fromUtf8(outputText));
}

void TForm1::N5Click()
{
    saveWithDialog();
}

bool TForm1::saveWithDialog()
{
    QFileDialog *dialog = saveDialog();
    if (!lastSaveName.isEmpty()) {
        // The folder apart from the name: Windows' own dialog takes only a name from selectFile.
        const QFileInfo last(lastSaveName);
        dialog->setDirectory(last.absolutePath());
        dialog->selectFile(last.fileName());
    }
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog->selectedFiles().constFirst();
    // The dialog asks before replacing the file it was given; a name that gains ".sma" is
    // another file, which it never saw.
    const QString fileName = PluginFileName(chosen);
    if (fileName != chosen && QFileInfo(fileName).isFile() &&
        QMessageBox::warning(this, dialog->windowTitle(),
                             QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                                 .arg(QFileInfo(fileName).fileName()),
                             QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) != QMessageBox::Yes)
        return false;
    lastSaveName = chosen;
    SavePluginFile(lastSaveName, memoContent());
    pluginFile = fileName;
    RecentFiles1->add(fileName);
    workSaved();
    return true;
}

bool TForm1::savePluginAs(const QString &fileName)
{
    const QByteArray content = memoContent();
    QFile there(fileName);
    if (there.open(QIODevice::ReadOnly) && there.readAll() != content &&
        !Ask(this,
             QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                 .arg(QFileInfo(fileName).fileName()),
             QMessageBox::Warning))
        return false;
    there.close();
    SavePluginFile(fileName, content);
    lastSaveName = fileName;
    pluginFile = fileName;
    RecentFiles1->add(fileName);
    workSaved();
    return true;
}

QString TForm1::pluginFileToBuild()
{
    if (Memo1->document()->isEmpty())
        Button1Click();
    if (pluginFile.isEmpty())
        return saveWithDialog() ? pluginFile : QString();
    const QByteArray content = memoContent();
    QFile saved(pluginFile);
    if (!saved.open(QIODevice::ReadOnly) || saved.readAll() != content) {
        saved.close();
        SavePluginFile(pluginFile, content);
        workSaved();
    }
    return pluginFile;
}

void TForm1::N6Click()
{
    close();
}

void TForm1::N8Click()
{
    if (!mayReplaceForm())
        return;
    QFileDialog *dialog = openDialog();
    if (!lastSaveName.isEmpty())
        dialog->setDirectory(QFileInfo(lastSaveName).absolutePath());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    openPlugin(dialog->selectedFiles().constFirst());
}

// Rows or an edited memo are the user's work, which opening a file replaces.
bool TForm1::mayReplaceForm()
{
    if (ListBox1->count() == 0 && Submenus1->shownIndex() < 0 && !Memo1->document()->isModified())
        return true;
    return Ask(this, QStringLiteral("Открыть файл? Текущая таблица и текст будут заменены."));
}

// The whole file is read and understood before anything of the form changes, so a file that
// cannot be opened leaves the form as it was.
void TForm1::openPlugin(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw PluginError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(NativePath(fileName), file.errorString()));
    // A larger file is refused unread.
    const QByteArray bytes = file.read(MaxPluginFileSize + 1);
    const PluginMenuInput input = ParsePluginSource(bytes);
    History1->name(QStringLiteral("открытие %1").arg(QFileInfo(fileName).fileName()));

    // Each box shows its text from the start, as at start-up; a narrow box would show the end.
    for (const auto &[box, text] :
         {std::pair{Edit1, &input.pluginName}, std::pair{Edit2, &input.version},
          std::pair{Edit3, &input.author}, std::pair{Edit11, &input.openCommand},
          std::pair{Edit14, &input.nextName}, std::pair{Edit12, &input.backName}}) {
        box->setText(*text);
        box->setCursorPosition(0);
    }
    showMenu(Submenus1->takePlugin(input));
    Panel2->hide();
    outputText = bytes;
    Memo1->setPlainText(QString::fromUtf8(bytes));
    lastSaveName = fileName;
    pluginFile = PluginFileName(fileName);
    RecentFiles1->add(fileName);
    workSaved();
}

FormSnapshot TForm1::snapshot(const PluginMenuInput &input, const QByteArray &bytes) const
{
    return {input,
            bytes,
            Submenus1->shownIndex(),
            Memo1->toPlainText(),
            Memo1->document()->isModified(),
            outputText};
}

// The form as a step left it: the boxes, the menus, the one shown, the output box.
void TForm1::restoreSnapshot(const FormSnapshot &state)
{
    const PluginMenuInput &input = state.plugin;
    for (const auto &[box, text] :
         {std::pair{Edit1, &input.pluginName}, std::pair{Edit2, &input.version},
          std::pair{Edit3, &input.author}, std::pair{Edit11, &input.openCommand},
          std::pair{Edit14, &input.nextName}, std::pair{Edit12, &input.backName}})
        if (box->text() != *text) {
            box->setText(*text);
            box->setCursorPosition(0);
        }
    showMenu(Submenus1->takePlugin(input));
    if (state.shownMenu >= 0)
        showMenu(Submenus1->switchToIndex(shownMenu(), state.shownMenu));
    if (Memo1->toPlainText() != state.memo)
        Memo1->setPlainText(state.memo);
    Memo1->document()->setModified(state.memoEdited);
    outputText = state.createdBytes;
}

void TForm1::workSaved()
{
    Unsaved1->saved(work());
    Recovery1->drop();
}

FormWork TForm1::work() const
{
    return {PluginOutputText(formInput()),
            Memo1->document()->isModified() ? memoContent() : QByteArray()};
}

bool TForm1::saveWork()
{
    if (!Memo1->document()->isModified())
        Button1Click();
    if (pluginFile.isEmpty())
        return saveWithDialog();
    SavePluginFile(pluginFile, memoContent());
    RecentFiles1->add(pluginFile);
    workSaved();
    return true;
}

void TForm1::endSession()
{
    // A change the checks have not looked at yet is work too.
    checkForm();
    if (Unsaved1->unsaved()) {
        Recovery1->keepNow();
        Unsaved1->saved(work());
        // Kept for the next start: the window closes without dropping it.
        Recovery1->disown();
    }
    close();
}

void TForm1::listenForLaterStarts()
{
    auto *running = new RunningWindow(this);
    connect(running, &RunningWindow::asked, this, [this](const QString &fileName) {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
        if (!fileName.isEmpty())
            openFromCommandLine(fileName);
    });
}

void TForm1::offerRecovery()
{
    const std::optional<QDateTime> left = RecoveryCopy::left();
    if (!left)
        return;
    if (!Ask(this, QStringLiteral("Восстановить несохранённое меню от %1?")
                       .arg(left->toString(QStringLiteral("dd.MM.yyyy HH:mm"))))) {
        RecoveryCopy::discardLeft();
        return;
    }
    QFile copy(RecoveryCopy::fileName());
    if (!copy.open(QIODevice::ReadOnly))
        throw PluginError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(NativePath(copy.fileName()), copy.errorString()));
    const PluginMenuInput input = ParsePluginSource(copy.read(MaxPluginFileSize + 1));
    Recovery1->adopt();
    History1->name(QStringLiteral("восстановление несохранённого меню"));
    // The work comes back unsaved, as it was: no file is its own yet.
    restoreSnapshot(
        {input, {}, -1, Memo1->toPlainText(), Memo1->document()->isModified(), outputText});
    scheduleCheck();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    bool mayClose = true;
    if (Unsaved1->unsaved())
        switch (Unsaved1->ask(pluginFile)) {
        case UnsavedWork::Answer::Save:
            // A save that fails says why, and the window stays with the work.
            mayClose = false;
            runCommand([this, &mayClose] { mayClose = saveWork(); });
            break;
        case UnsavedWork::Answer::DontSave:
            break;
        case UnsavedWork::Answer::Cancel:
            mayClose = false;
            break;
        }
    if (!mayClose) {
        event->ignore();
        return;
    }
    // Saved, or declined.
    Recovery1->drop();
    QMainWindow::closeEvent(event);
}

void TForm1::openRecent(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile()) {
        RecentFiles1->remove(fileName);
        throw PluginError(QStringLiteral("Файла «%1» больше нет: он убран из недавних")
                              .arg(NativePath(fileName)));
    }
    if (mayReplaceForm())
        openPlugin(fileName);
}

// The form's boxes and lists take `menu`'s title, exit label and rows; the edit strip, which
// held a row of the menu shown before, closes.
void TForm1::showMenu(const PluginMenuInput &menu)
{
    for (const auto &[box, text] :
         {std::pair{Edit10, &menu.menuTitle}, std::pair{Edit13, &menu.exitName}}) {
        box->setText(*text);
        box->setCursorPosition(0);
    }
    for (const auto &[list, texts] :
         {std::pair{ListBox1, &menu.itemNames}, std::pair{ListBox2, &menu.itemAccess},
          std::pair{ListBox3, &menu.itemCommands}}) {
        const QSignalBlocker blocker(list);
        replaceRows(list, texts->first(std::min<qsizetype>(texts->size(), menu.rowCount)));
    }
    // As a fresh table, with nothing selected.
    selectRowInAllLists(-1);
    CommandPlaces1->setPlaces(menu.itemPlaces);
    Submenus1->markRows();
    ItemCount = menu.rowCount;
    Panel3->hide();
    EditRow1 = EditRow2 = EditRow3 = -1;
    scheduleCheck();
}

void TForm1::goToMenu(qint32 target)
{
    showMenu(Submenus1->switchTo(shownMenu(), target));
    if (ListBox1->count() > 0)
        selectRowInAllLists(0);
    ListBox1->setFocus();
}

void TForm1::N10Click()
{
    MenuPreview *preview = menuPreview();
    sideWindows->show(preview, {});
    checkForm();
    preview->raise();
    preview->activateWindow();
    preview->setFocus();
}

PluginBuild *TForm1::pluginBuild()
{
    if (!PluginBuild1) {
        PluginBuild1 = new PluginBuild(
            this, sideWindows, [this](const std::function<void()> &step) { runCommand(step); },
            {N12, N13});
        connect(PluginBuild1, &PluginBuild::messagePlaceChosen, this,
                &TForm1::showCompilerMessagePlace);
    }
    return PluginBuild1;
}

BuildRequest TForm1::buildRequest()
{
    BuildRequest request;
    request.pluginFile = pluginFileToBuild();
    request.input = formInput();
    request.bytes = memoContent();
    request.saveAs = [this](const QString &fileName) { return savePluginAs(fileName); };
    return request;
}

void TForm1::N12Click()
{
    pluginBuild()->compile(buildRequest());
}

void TForm1::N13Click()
{
    pluginBuild()->compileAndInstall(buildRequest());
}

void TForm1::N14Click()
{
    pluginBuild()->chooseCompiler(pluginFile);
}

void TForm1::N15Click()
{
    pluginBuild()->chooseServerFolder();
}

void TForm1::N16Click()
{
    pluginBuild()->checkOnServer(pluginFile, formInput());
}

void TForm1::N17Click()
{
    pluginBuild()->chooseGameServer(pluginFile);
}

void TForm1::showCompilerMessagePlace(const QList<PluginField> &fields, qint32 row, qint32 line,
                                      qint32 menu)
{
    if (const QTextBlock block = Memo1->document()->findBlockByNumber(line - 1); block.isValid()) {
        Memo1->setTextCursor(QTextCursor(block));
        Memo1->ensureCursorVisible();
    }
    if (fields.isEmpty()) {
        activateWindow();
        Memo1->setFocus();
        return;
    }
    showProblemPlace(fields.constFirst(), row, menu);
}

MenuPreview *TForm1::menuPreview()
{
    if (!MenuPreview1) {
        MenuPreview1 = new MenuPreview(this);
        connect(MenuPreview1, &MenuPreview::problemActivated, this, &TForm1::showProblemPlace);
    }
    return MenuPreview1;
}

// Every change of a text the plugin is made of; the checks run once the change is over, so that
// a command that touches three lists checks once.
void TForm1::watchForChanges()
{
    checkTimer = new QTimer(this);
    checkTimer->setSingleShot(true);
    checkTimer->setInterval(0);
    connect(checkTimer, &QTimer::timeout, this, &TForm1::checkForm);
    connect(CommandPlaces1, &CommandPlaceMenu::placeChosen, this, [this] {
        History1->name(QStringLiteral("выбор места команды"));
        scheduleCheck();
    });
    // Typing into a box is one step until the box is left.
    const std::pair<QLineEdit *, PluginField> boxes[] = {
        {Edit1, PluginField::PluginName},   {Edit2, PluginField::Version},
        {Edit3, PluginField::Author},       {Edit10, PluginField::MenuTitle},
        {Edit11, PluginField::OpenCommand}, {Edit12, PluginField::BackName},
        {Edit13, PluginField::ExitName},    {Edit14, PluginField::NextName}};
    // The history, not the window, hears them: a box loses its focus while the window is
    // being destroyed.
    for (const auto &[box, field] : boxes) {
        connect(box, &QLineEdit::textEdited, History1,
                [history = History1, box = box, field = field] {
                    history->typing(box,
                                    QStringLiteral("правку поля «%1»").arg(PluginFieldName(field)));
                });
        connect(box, &QLineEdit::editingFinished, History1, &FormHistory::leftBox);
    }
    // The box's own edits are work too; told once «Создать» has filled it, which is none.
    connect(Memo1, &QPlainTextEdit::textChanged, this, &TForm1::scheduleCheck);
    for (QLineEdit *edit : {Edit1, Edit2, Edit3, Edit10, Edit11, Edit12, Edit13, Edit14})
        connect(edit, &QLineEdit::textChanged, this, &TForm1::scheduleCheck);
    for (QListWidget *list : {ListBox1, ListBox2, ListBox3}) {
        const QAbstractItemModel *rows = list->model();
        connect(rows, &QAbstractItemModel::rowsInserted, this, &TForm1::scheduleCheck);
        connect(rows, &QAbstractItemModel::rowsRemoved, this, &TForm1::scheduleCheck);
        connect(rows, &QAbstractItemModel::rowsMoved, this, &TForm1::scheduleCheck);
        connect(rows, &QAbstractItemModel::modelReset, this, &TForm1::scheduleCheck);
        // The red marks are item data too; only a changed text calls for a check.
        connect(rows, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                    if (roles.isEmpty() || roles.contains(Qt::DisplayRole))
                        scheduleCheck();
                });
    }
}

void TForm1::scheduleCheck()
{
    checkTimer->start();
}

void TForm1::checkForm()
{
    checkTimer->stop();
    const PluginMenuInput input = formInput();
    const QList<PluginProblem> problems = CheckPluginInput(input);
    const qint32 shown = Submenus1->shownIndex();
    CommandPlaces1->markPlayerRows();
    // The cells are those of the menu shown; the other menus' problems are the preview's.
    QList<PluginProblem> shownProblems;
    for (const PluginProblem &problem : problems)
        if (problem.menu == shown)
            shownProblems << problem;
    markCells(shownProblems,
              !input.itemPlaces.isEmpty() || MenuNamesPlayers(input) || !input.submenus.isEmpty());
    if (MenuPreview1 && MenuPreview1->isVisible())
        MenuPreview1->showInput(input, problems, pluginFile, shown);
    const QByteArray bytes = PluginOutputText(input);
    Unsaved1->follow({bytes, Memo1->document()->isModified() ? memoContent() : QByteArray()});
    if (Unsaved1->unsaved())
        Recovery1->keep(bytes);
    else
        Recovery1->drop();
    History1->follow(snapshot(input, bytes));
}

// What the compiler refuses is red, in the column it is in; of the warnings, those about what a
// command will do on the player's game or the server are marked, amber, in the command column,
// and those that say the game gets another text than the one typed in the text's column: no
// other window says them while the form is edited. The rest are the preview's.
void TForm1::markCells(const QList<PluginProblem> &problems, bool anyPlaced)
{
    QListWidget *const lists[] = {ListBox1, ListBox2, ListBox3};
    QList<QString> reasons[3];
    QList<bool> refusedCells[3];
    bool anyMarked = false;
    for (const PluginProblem &problem : problems) {
        const int column = problem.field == PluginField::ItemName      ? 0
                           : problem.field == PluginField::ItemAccess  ? 1
                           : problem.field == PluginField::ItemCommand ? 2
                                                                       : -1;
        if (column < 0 || problem.row >= lists[column]->count() ||
            (!problem.refused && !problem.notAsTyped && column < 2))
            continue;
        QList<QString> &columnReasons = reasons[column];
        if (columnReasons.isEmpty())
            columnReasons.resize(lists[column]->count());
        QString &reason = columnReasons[problem.row];
        reason = reason.isEmpty() ? problem.message : reason + u'\n' + problem.message;
        if (problem.refused) {
            refusedCells[column].resize(lists[column]->count());
            refusedCells[column][problem.row] = true;
        }
        anyMarked = true;
    }
    if (!anyMarked && !cellsMarked && !anyPlaced && !placesMarked)
        return;
    // Rows move when one above them is deleted, so every row is looked at, not only those marked
    // before.
    const QBrush refusedText(QColor(200, 0, 0)), warnedText(QColor(170, 100, 0));
    for (int column = 0; column < 3; ++column) {
        QListWidget *list = lists[column];
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem *item = list->item(row);
            const QString reason = row < reasons[column].size() ? reasons[column][row] : QString();
            const QString place = column == 2 ? CommandPlaceMenu::placeTip(item) : QString();
            const QString tip =
                place.isEmpty() || reason.isEmpty() ? place + reason : place + u'\n' + reason;
            if (item->toolTip() == tip)
                continue;
            item->setToolTip(tip);
            const bool refused = refusedCells[column].value(row);
            item->setData(Qt::ForegroundRole, reason.isEmpty() ? QVariant()
                                              : refused        ? refusedText
                                                               : warnedText);
        }
    }
    cellsMarked = anyMarked;
    placesMarked = anyPlaced;
}

void TForm1::showProblemPlace(PluginField field, qint32 row, qint32 menu)
{
    // A text of another menu is shown there; the header fields and the form's labels are the
    // plugin's, shown whatever the menu.
    const bool menuText = field == PluginField::MenuTitle || field == PluginField::ItemName ||
                          field == PluginField::ItemAccess || field == PluginField::ItemCommand ||
                          field == PluginField::MenuItems || field == PluginField::ExitName;
    if (menuText && menu != Submenus1->shownIndex()) {
        showMenu(Submenus1->switchToIndex(shownMenu(), menu));
        checkForm();
    }
    if (row >= 0 && row < ListBox1->count()) {
        selectRowInAllLists(row);
        return;
    }
    const std::pair<PluginField, QLineEdit *> boxes[] = {
        {PluginField::PluginName, Edit1},   {PluginField::Version, Edit2},
        {PluginField::Author, Edit3},       {PluginField::MenuTitle, Edit10},
        {PluginField::OpenCommand, Edit11}, {PluginField::NextName, Edit14},
        {PluginField::BackName, Edit12},    {PluginField::ExitName, Edit13}};
    for (const auto &[boxField, box] : boxes)
        if (boxField == field) {
            activateWindow();
            box->setFocus();
        }
}

void TForm1::openFromCommandLine(const QString &fileName)
{
    droppedFile = fileName;
    run(&TForm1::openDroppedFile);
}

void TForm1::openDroppedFile()
{
    if (mayReplaceForm())
        openPlugin(droppedFile);
}

namespace
{

// The one local .sma file being dragged, or an empty text.
QString draggedPlugin(const QMimeData *data)
{
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return QString();
    const QString file = urls.first().toLocalFile();
    return file.endsWith(QLatin1StringView(".sma"), Qt::CaseInsensitive) ? file : QString();
}

} // namespace

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (!draggedPlugin(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    droppedFile = draggedPlugin(event->mimeData());
    if (droppedFile.isEmpty())
        return;
    event->acceptProposedAction();
    // The drag source waits for the drop to end; the question and the file come after it.
    QMetaObject::invokeMethod(
        this, [this] { run(&TForm1::openDroppedFile); }, Qt::QueuedConnection);
}

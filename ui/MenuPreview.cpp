// SPDX-License-Identifier: GPL-3.0-or-later
#include "MenuPreview.h"

#include "CompilerCheck.h"
#include "HudMenuView.h"
#include "MenuPage.h"
#include "PawnAccess.h"
#include "PawnLiteral.h"
#include "PlayerCommand.h"
#include "ProgramSettings.h"
#include "WrappedRows.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Shows a plugin's menu as a player would see it and acts out key presses on it, with no server
// involved. What is on screen follows from four members: shownMenu, page, playerRow and open. Key
// presses, clicks and new input change these, and redraw() then builds the picture and its notes
// from them afresh. showInput() has to bring them back within the bounds of the new input before
// anything is drawn. Above the picture, the verdict joins the problems found by the checks with
// the answer of compilerCheck, which may arrive later.
enum Viewer { OrdinaryPlayer, FullAdmin, TypedFlags };

// The roles keep a problem's numbers on column 0 of its row, where problemClicked() reads them
// back.
constexpr int FieldRole = Qt::UserRole;
constexpr int RowRole = Qt::UserRole + 1;
// Whether only the compiler can tell, which the row's question mark shows.
constexpr int UnsureRole = Qt::UserRole + 2;
constexpr int MenuRole = Qt::UserRole + 3;

// Names are held as Pawn literals, so they are decoded to the bytes the plugin would have and read
// as UTF-8. `row` must be a valid index of itemNames.
QString itemName(const PluginMenuInput &input, qint32 row)
{
    return QString::fromUtf8(PawnLiteralValue(input.itemNames[row]));
}

// The players the preview's player list shows: the admin himself, one with immunity, and others.
// The admin's own flags are the viewer's.
constexpr qint32 SampleAdmin = 1;
// The order matters: SampleAdmin is the index of «Вы», and the key that picks a player is his
// index plus one, so key 2 picks «Вы».
QList<ServerPlayer> samplePlayers(qint32 adminFlags)
{
    return {{"Вася", 12, "STEAM_0:1:20482", OrdinaryPlayerFlags},
            {"Вы", 3, "STEAM_0:0:73210", adminFlags},
            {"Петя (иммунитет)", 17, "STEAM_0:1:55301", ImmunityFlag | OrdinaryPlayerFlags},
            {"Коля;)", 23, "STEAM_0:0:91377", OrdinaryPlayerFlags}};
}

QString placeWords(CommandPlace place)
{
    return place == CommandPlace::Player ? QStringLiteral("в консоли игрока")
           : place == CommandPlace::AsPlayerOnServer ? QStringLiteral("на сервере от имени игрока")
                                                     : QStringLiteral("в консоли сервера");
}

} // namespace

MenuPreview::MenuPreview(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("MenuPreview"));
    setWindowTitle(QStringLiteral("Меню в игре"));

    verdict = new QLabel(this);
    verdict->setObjectName(QStringLiteral("verdict"));
    // The form's texts and the compiler's words, never markup.
    verdict->setTextFormat(Qt::PlainText);
    QFont bold = verdict->font();
    bold.setBold(true);
    verdict->setFont(bold);
    verdict->setWordWrap(true);
    verdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
    compilerCheck = new CompilerCheck([] { return ProgramSettings().compiler(); }, this);
    connect(compilerCheck, &CompilerCheck::changed, this, &MenuPreview::showVerdict);

    problemList = new QTreeWidget(this);
    problemList->setObjectName(QStringLiteral("problems"));
    problemList->setHeaderLabels(
        {QStringLiteral("Поле"), QStringLiteral("Строка"), QStringLiteral("Что не так")});
    problemList->setRootIsDecorated(false);
    // A message says what to type instead: it is shown whole, its row as high as it needs.
    problemList->setItemDelegate(new WrappedRows(problemList));
    problemList->header()->setStretchLastSection(true);
    // The widths are measured on sample texts in the current font, the underscores standing for
    // spare room.
    problemList->setColumnWidth(
        0, problemList->fontMetrics().horizontalAdvance(QStringLiteral("Команда вызова меню____")));
    problemList->setColumnWidth(
        1, problemList->fontMetrics().horizontalAdvance(QStringLiteral("Строка__")));
    problemList->setMaximumHeight(problemList->fontMetrics().height() * 9);
    // Room for the messages' longest words, whatever the first two columns take in this font.
    problemList->setMinimumWidth(problemList->columnWidth(0) + problemList->columnWidth(1) +
                                 problemList->fontMetrics().averageCharWidth() * 32);

    auto *viewerLabel = new QLabel(QStringLiteral("Чьими глазами:"), this);
    viewer = new QComboBox(this);
    viewer->setObjectName(QStringLiteral("viewer"));
    // The order must match the Viewer enum, since playerFlags() compares the chosen index with its
    // values. Filling the box already changes its index from -1 to 0; the signal is connected
    // further down, when the widgets that redraw() uses exist.
    viewer->addItems({QStringLiteral("обычный игрок (z)"), QStringLiteral("полный админ (a–u)"),
                      QStringLiteral("флаги буквами:")});
    viewerLabel->setBuddy(viewer);
    viewerFlags = new QLineEdit(QStringLiteral("abcde"), this);
    viewerFlags->setObjectName(QStringLiteral("viewerFlags"));
    viewerFlags->setPlaceholderText(QStringLiteral("abcd…"));
    viewerFlags->setAccessibleName(QStringLiteral("Флаги игрока"));
    // The box starts on the ordinary player, so the letters don't count yet; choosing TypedFlags
    // enables the field.
    viewerFlags->setEnabled(false);

    menu = new HudMenuView(this);
    menu->setObjectName(QStringLiteral("menu"));

    notes = new QLabel(this);
    notes->setObjectName(QStringLiteral("notes"));
    notes->setTextFormat(Qt::PlainText);
    notes->setWordWrap(true);
    action = new QLabel(this);
    action->setObjectName(QStringLiteral("action"));
    action->setTextFormat(Qt::PlainText);
    action->setWordWrap(true);
    action->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *viewerRow = new QHBoxLayout;
    viewerRow->addWidget(viewerLabel);
    viewerRow->addWidget(viewer);
    viewerRow->addWidget(viewerFlags, 1);
    auto *column = new QVBoxLayout(this);
    column->addWidget(verdict);
    column->addWidget(problemList);
    column->addLayout(viewerRow);
    column->addWidget(menu, 1);
    column->addWidget(notes);
    column->addWidget(action);

    connect(problemList, &QTreeWidget::itemClicked, this, &MenuPreview::problemClicked);
    connect(problemList, &QTreeWidget::itemActivated, this, &MenuPreview::problemClicked);
    connect(viewer, &QComboBox::currentIndexChanged, this, [this](int choice) {
        viewerFlags->setEnabled(choice == TypedFlags);
        redraw();
    });
    connect(viewerFlags, &QLineEdit::textChanged, this, &MenuPreview::redraw);
    connect(menu, &HudMenuView::keyPressed, this, &MenuPreview::pressKey);
    connect(menu, &HudMenuView::clicked, this, &MenuPreview::reopen);
    // Focus given to the window goes to the picture, so number keys work without clicking it
    // first.
    setFocusProxy(menu);
}

qint32 MenuPreview::playerFlags() const
{
    switch (viewer->currentIndex()) {
    case FullAdmin:
        return FullAdminFlags;
    case TypedFlags:
        // Read from the field on each call, so every letter typed takes effect at the next redraw.
        return AccessFlagsFromLetters(viewerFlags->text());
    default:
        return OrdinaryPlayerFlags;
    }
}

// A negative shownMenu means the top menu. Otherwise it must be a valid index of submenus, which
// isn't checked here. The result refers into `input` and follows shownMenu, so after showSubmenu()
// the same call gives another menu.
const PluginMenuInput &MenuPreview::shown() const
{
    return shownMenu < 0 ? input : input.submenus[shownMenu];
}

// The player list's labels are the top menu's, whichever menu its item is in.
PluginMenuInput MenuPreview::playerMenu() const
{
    // Works on a copy, so the labels of the submenu in `input` stay as they are.
    PluginMenuInput menu = shown();
    menu.nextName = input.nextName;
    menu.backName = input.backName;
    menu.exitName = input.exitName;
    return menu;
}

void MenuPreview::showSubmenu(qint32 index)
{
    shownMenu = index;
    // A page number means nothing in another menu, so each change of menu starts at its first
    // page.
    page = 0;
}

void MenuPreview::showInput(const PluginMenuInput &newInput, const QList<PluginProblem> &problems,
                            const QString &pluginFile, qint32 formMenu)
{
    // Stored first, because shown() and the bounds checks below must see the new menus.
    input = newInput;
    // The menu the form turned to is shown from its first page; a submenu gone, the top menu.
    if (formMenu != lastFormMenu) {
        // Remembered so that edits within one menu keep the page and the submenu the user has
        // moved to; only a turn to another menu in the form resets them.
        lastFormMenu = formMenu;
        shownMenu = formMenu;
        page = 0;
        playerRow = -1;
        open = true;
        action->clear();
    }
    // Must come before the page is limited, because shown() uses shownMenu as an index.
    if (shownMenu >= input.submenus.size())
        shownMenu = -1;
    // With page 2 open and only one page left, this gives 0. A menu without items has 0 pages, and
    // the inner max keeps the upper bound at 0 instead of -1, as std::clamp needs a range that
    // isn't reversed.
    page = std::clamp(page, 0, std::max(MenuPageCount(shown()) - 1, 0));
    // A player list stays only while its item still acts on a player.
    if (playerRow >= MenuItemCount(shown()) ||
        (playerRow >= 0 &&
         (shown().opensOf(playerRow) >= 0 ||
          !CommandNamesPlayer(shown().itemCommands[playerRow], shown().placeOf(playerRow)))))
        playerRow = -1;
    // Goes before showVerdict(), which reads the shownProblems stored here.
    showProblems(problems);
    compilerCheck->follow(input, pluginFile);
    showVerdict();
    redraw();
}

void MenuPreview::showVerdict()
{
    // The checks speak first; where a compiler is known, its answer is the verdict.
    const bool unsure = PluginIsUnsure(shownProblems);
    const bool refused = PluginIsRefused(shownProblems);
    const QString checks = refused ? QStringLiteral("Компилятор не примет плагин")
                                   : QStringLiteral("Плагин скомпилируется");
    // The colon leads on to the problem list below. A refused plugin whose compiler is still at
    // work reads «Компилятор не примет плагин (проверяю компилятором…):».
    const QString list = refused ? QStringLiteral(":") : QString();
    QString text;
    QString tip;
    switch (compilerCheck->state()) {
    case CompilerCheck::State::Idle:
    case CompilerCheck::State::NoCompiler:
        // Without a compiler's answer the checks decide alone, and an unsure result is said as
        // such rather than turned into a yes or no.
        text = unsure ? QStringLiteral("Проверит только компилятор") : checks + list;
        if (unsure)
            tip = QStringLiteral("Компилятор не найден. Укажите его в «Сборка» → «Компилятор…», и "
                                 "превью будет спрашивать его само.");
        break;
    case CompilerCheck::State::Asking:
        text = unsure ? QStringLiteral("Проверит только компилятор: спрашиваю его…")
                      : checks + QStringLiteral(" (проверяю компилятором…)") + list;
        break;
    case CompilerCheck::State::Compiled:
        // The compiler outranks the checks. If they had refused the plugin, their problems stay
        // listed, so the text says that the two disagree.
        text = QStringLiteral("Плагин скомпилируется — так ответил компилятор");
        if (refused)
            text += QStringLiteral(", хотя проверки ZOLVYR ниже сочли иначе");
        break;
    case CompilerCheck::State::Refused:
        text = QStringLiteral("Компилятор не примет плагин — так ответил он сам: ") +
               compilerCheck->detail();
        break;
    case CompilerCheck::State::NoVerdict:
        // No answer about the plugin came, so the checks' verdict stands and the reason is added
        // to it.
        text =
            unsure
                ? QStringLiteral("Проверит только компилятор: ") + compilerCheck->detail()
                : checks +
                      QStringLiteral(" (компилятор не ответил: %1)").arg(compilerCheck->detail()) +
                      list;
        break;
    }
    verdict->setText(text);
    // Set in every state, so an empty tip also clears the one left from before.
    verdict->setToolTip(tip);
}

void MenuPreview::hideEvent(QHideEvent *event)
{
    // Ends the checking while the window is hidden; the next showInput() takes it up again through
    // follow().
    compilerCheck->stop();
    QWidget::hideEvent(event);
}

void MenuPreview::showProblems(const QList<PluginProblem> &problems)
{
    // Typing into a field rarely changes the problems; the list is rebuilt only when they do.
    if (problems == shownProblems && problemList->topLevelItemCount() == problems.size())
        return;
    shownProblems = problems;
    const QIcon refusedIcon = style()->standardIcon(QStyle::SP_MessageBoxCritical);
    const QIcon warningIcon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    const QIcon unsureIcon = style()->standardIcon(QStyle::SP_MessageBoxQuestion);
    QList<QTreeWidgetItem *> items;
    items.reserve(problems.size());
    for (const PluginProblem &problem : problems) {
        // A submenu's texts are told apart by its title.
        const QString field =
            problem.menu >= 0 && problem.menu < input.submenus.size()
                ? QStringLiteral("%1, «%2»")
                      .arg(PluginFieldName(problem.field), input.submenus[problem.menu].menuTitle)
                : PluginFieldName(problem.field);
        // Rows count from zero inside and from one on screen: row 0 shows as 1. A negative row
        // belongs to no line and leaves the cell empty.
        auto *item = new QTreeWidgetItem(
            {field, problem.row >= 0 ? QString::number(problem.row + 1) : QString(),
             problem.message});
        // A refusal outranks doubt, so a problem marked as both gets the refusal icon.
        item->setIcon(0, problem.refused ? refusedIcon : problem.unsure ? unsureIcon : warningIcon);
        item->setData(0, UnsureRole, problem.unsure);
        item->setToolTip(2, problem.message);
        item->setData(0, FieldRole, int(problem.field));
        item->setData(0, RowRole, problem.row);
        item->setData(0, MenuRole, problem.menu);
        items << item;
    }
    // clear() deletes the old items; the tree takes ownership of the new ones.
    problemList->clear();
    problemList->addTopLevelItems(items);
}

void MenuPreview::problemClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    // Passes on the numbers as the problem had them, counted from zero, not the texts of the
    // columns.
    emit problemActivated(PluginField(item->data(0, FieldRole).toInt()),
                          item->data(0, RowRole).toInt(), item->data(0, MenuRole).toInt());
}

void MenuPreview::redraw()
{
    const qint32 pages = MenuPageCount(shown());
    const qint32 flags = playerFlags();
    // The order of the tests sets what wins: a closed menu gives an empty page whatever else is
    // set, and an open player list hides the menu it was called from.
    const QByteArray text = !open            ? QByteArray()
                            : playerRow >= 0 ? PlayerPageText(playerMenu(), playerRow,
                                                              samplePlayers(flags), SampleAdmin, 0)
                                             : MenuPageText(shown(), page, flags);
    menu->setPage(text);

    QStringList lines;
    if (open && playerRow >= 0)
        lines << QStringLiteral("Список игроков пункта «%1»: здесь игроки для примера, на сервере "
                                "— те, кто на нём сейчас. Серым — игрок с иммунитетом: его "
                                "выбрать нельзя, если это не вы сами.")
                     .arg(itemName(shown(), playerRow));
    // Tested before `open`, so a menu without items isn't described as merely closed.
    if (pages == 0)
        lines << QStringLiteral("В меню нет пунктов: в игре оно не откроется.");
    else if (!open)
        lines << QStringLiteral("Меню закрыто. Нажмите любую клавишу или щёлкните по картинке, "
                                "чтобы открыть его с первой страницы.");
    // The size is in bytes, not letters: a Cyrillic letter takes two in UTF-8, so 100 of them
    // count as 200.
    if (text.size() > MenuDisplayBytes)
        lines << QStringLiteral("Игра показывает только первые %1 байт страницы из %2: конец "
                                "страницы не виден, хотя его клавиши работают.")
                     .arg(MenuDisplayBytes)
                     .arg(text.size());
    if (open && playerRow < 0) {
        QStringList unknown;
        // `first` is the index of the page's first item and `last` the one after its end, cut
        // short on a page that isn't full. Adding one to the distance from `first` gives the
        // number on the page, so the second page counts from 1 again.
        const qint32 first = page * MenuItemsPerPage;
        const qint32 last = std::min(first + MenuItemsPerPage, MenuItemCount(shown()));
        for (qint32 row = first; row < last; ++row)
            if (!MenuItemAccess(shown(), row))
                unknown << QString::number(row - first + 1);
        if (!unknown.isEmpty())
            lines << QStringLiteral("Права пункта %1 здесь не вычислить: он показан доступным "
                                    "всем.")
                         .arg(unknown.join(QStringLiteral(", ")));
    }
    notes->setText(lines.join(u'\n'));
    // Hidden when there is nothing to say, so the empty label takes no room from the picture.
    notes->setVisible(!lines.isEmpty());
}

void MenuPreview::pressKey(int key)
{
    // The key that opens a closed menu does only that; it isn't also applied to the page that
    // appears.
    if (!open)
        return reopen();
    // The player list has its own keys, so none of the menu's rules below apply while it is shown.
    if (playerRow >= 0)
        return pickPlayer(key);
    const qint32 keys = MenuPageKeys(shown(), page, playerFlags());
    // Bit 0 stands for key 1 and so on up to bit 8 for key 9; key 0 comes last, as bit 9. Key 8
    // thus tests 1 << 7, which is 128.
    const int bit = key == 0 ? 9 : key - 1;
    // Everything below relies on this test: the page is changed and the item's row is used as an
    // index with no further check.
    if (!(keys & (1 << bit))) {
        action->setText(QStringLiteral("Клавиша %1 сейчас ничего не делает.").arg(key));
        return;
    }
    if (key == 8 || key == 9) {
        // The text after it uses the new page, counted from one: key 9 on page 0 moves to page 1
        // and says «страница 2».
        page += key == 9 ? 1 : -1;
        action->setText(QStringLiteral("Клавиша %1: страница %2.").arg(key).arg(page + 1));
    } else if (key == 0 && shownMenu >= 0) {
        // Goes up one level; a submenu with no known parent leads to the top menu, -1.
        showSubmenu(SubmenuParents(input).value(shownMenu, -1));
        // Built after the move, so shown() is already the menu gone back to and gives its title.
        action->setText(QStringLiteral("Клавиша 0: назад, в «%1».")
                            .arg(QString::fromUtf8(PawnLiteralValue(shown().menuTitle))));
    } else if (key == 0) {
        open = false;
        action->setText(QStringLiteral("Клавиша 0: меню закрыто."));
    } else if (const qint32 row = page * MenuItemsPerPage + key - 1; shown().opensOf(row) >= 0) {
        // Taken before showSubmenu(), after which shown() would look the row up in the wrong menu.
        const QString name = itemName(shown(), row);
        // An item may point past the last submenu; that ends in a message and a closed menu, so
        // shown() never gets such an index.
        if (shown().opensOf(row) >= input.submenus.size()) {
            open = false;
            action->setText(QStringLiteral("Клавиша %1: «%2» открывает подменю, которого нет в "
                                           "плагине.")
                                .arg(key)
                                .arg(name));
        } else {
            showSubmenu(shown().opensOf(row));
            action->setText(QStringLiteral("Клавиша %1: «%2» открывает подменю «%3».")
                                .arg(key)
                                .arg(name, QString::fromUtf8(PawnLiteralValue(shown().menuTitle))));
        }
    } else {
        // `row` comes from the condition above and is still in scope here. Such a command can't
        // run until a player is known, so the item opens the list instead, and the return keeps
        // the menu from being closed below.
        if (CommandNamesPlayer(shown().itemCommands[row], shown().placeOf(row))) {
            playerRow = row;
            action->setText(QStringLiteral("Клавиша %1: «%2» показывает список игроков; "
                                           "выберите игрока")
                                .arg(key)
                                .arg(itemName(shown(), row)));
            return redraw();
        }
        // Running a command closes the menu; the next key or click opens the top menu again.
        open = false;
        action->setText(QStringLiteral("Клавиша %1: «%2» выполнит %3: %4")
                            .arg(key)
                            .arg(itemName(shown(), row), placeWords(shown().placeOf(row)),
                                 MenuItemCommand(shown(), row)));
    }
    redraw();
}

// A key on the player list: the picked player put into the item's command, as the plugin does.
void MenuPreview::pickPlayer(int key)
{
    // Built with the same flags as the list redraw() shows, so the keys tested here belong to the
    // players on screen.
    const QList<ServerPlayer> players = samplePlayers(playerFlags());
    const int bit = key == 0 ? 9 : key - 1;
    // Besides turning down dead keys, this guards players[key - 1] below, which has no bounds
    // check of its own.
    if (!(PlayerPageKeys(players, SampleAdmin, 0) & (1 << bit))) {
        action->setText(QStringLiteral("Клавиша %1 сейчас ничего не делает.").arg(key));
        return;
    }
    // Takes the row and leaves the player list in one step. From here on each way out redraws a
    // closed menu, even when the command can't be built.
    const qint32 row = std::exchange(playerRow, -1);
    open = false;
    if (key == 0) {
        action->setText(QStringLiteral("Клавиша 0: меню закрыто."));
        return redraw();
    }
    const ServerPlayer &picked = players[key - 1];
    const CommandPlace place = shown().placeOf(row);
    QString command;
    if (place == CommandPlace::AsPlayerOnServer) {
        // Each word is a text of its own, as the plugin passes it.
        const CommandWords words = SplitCommandWords(shown().itemCommands[row]);
        // The command word comes first, then its arguments, so index 0 always exists and
        // argumentCount is the index of the last piece used. With one argument the loop takes
        // pieces 0 and 1.
        const QStringView pieces[] = {words.word, words.arguments[0], words.arguments[1]};
        QStringList put;
        for (qsizetype i = 0; i <= words.argumentCount; ++i)
            put << QString::fromUtf8(
                *PutPlayerIn(PawnLiteralValue(pieces[i]), picked, false, PlayerArgumentBytes));
        command = put.join(u' ');
    } else if (const std::optional<QByteArray> line =
                   PutPlayerIn(PawnLiteralValue(shown().itemCommands[row]), picked, true,
                               PlayerConsoleLineBytes)) {
        command = QString::fromUtf8(*line);
    } else {
        // No line came back for this name, so the text says why instead of showing a command.
        action->setText(QStringLiteral("Клавиша %1: имя «%2» не передать в консоль (в нём кавычка "
                                       "или управляющий символ): плагин ничего не выполнит")
                            .arg(key)
                            .arg(QString::fromUtf8(picked.name)));
        return redraw();
    }
    // After the key, the four texts go into one arg() call, which fills all places in a single
    // pass; filled one by one, a "%4" inside a name would be taken for a place.
    action->setText(QStringLiteral("Клавиша %1: «%2» для игрока «%3» выполнит %4: %5")
                        .arg(key)
                        .arg(itemName(shown(), row), QString::fromUtf8(picked.name),
                             placeWords(place), command));
    redraw();
}

void MenuPreview::reopen()
{
    // Clicks arrive here whether or not the menu is open; on an open one they must not lose the
    // page or the player list.
    if (open)
        return;
    open = true;
    // The open command shows the top menu.
    shownMenu = -1;
    page = 0;
    playerRow = -1;
    action->clear();
    redraw();
}

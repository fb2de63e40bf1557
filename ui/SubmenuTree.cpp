// SPDX-License-Identifier: GPL-3.0-or-later
#include "SubmenuTree.h"

#include "RussianCount.h"
#include "Tell.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

#include <functional>

namespace
{

// The number of the submenu the row opens, and the command the row held before it did.
constexpr int SubmenuRole = Qt::UserRole + 3;
constexpr int CommandRole = Qt::UserRole + 4;

QString opensText(const QString &title)
{
    return QStringLiteral("→ ") + title;
}

// Null when nothing is selected; submenuOf() accepts that, so callers can chain the two without a
// test between them.
QListWidgetItem *selectedItem(const QListWidget *list)
{
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

// Gives -1 for a null item or a row that runs a command. The validity test matters because an
// unset QVariant converts to 0, which is the top menu's number.
qint32 submenuOf(const QListWidgetItem *item)
{
    const QVariant number = item ? item->data(SubmenuRole) : QVariant();
    return number.isValid() ? number.toInt() : -1;
}

QString rowsWord(qint32 rows)
{
    return RussianCount(
        rows, {QStringLiteral("пункт"), QStringLiteral("пункта"), QStringLiteral("пунктов")});
}

// A title as the path shows it: short, and never markup.
QString pathTitle(const QString &title)
{
    // A title of 30 characters becomes its first 23 and the ellipsis, 24 in all; one of exactly 24
    // stays whole.
    constexpr qsizetype longest = 24;
    const QString shown = title.size() > longest ? title.first(longest - 1) + u'…' : title;
    // Escaping comes after the cut, so that an entity such as &amp; is never split in the middle.
    return (shown.trimmed().isEmpty() ? QStringLiteral("(без названия)") : shown).toHtmlEscaped();
}

} // namespace

SubmenuTree::SubmenuTree(QMenu *commandMenu, const QList<QListWidget *> &lists, QLabel *menuPath,
                         QWidget *keys)
    : QObject(commandMenu), lists(lists), pathLabel(menuPath)
{
    commandMenu->addSeparator();
    opensSubmenu = commandMenu->addAction(QStringLiteral("Открывает подменю"));
    opensSubmenu->setObjectName(QStringLiteral("MenuItem12"));
    opensSubmenu->setCheckable(true);
    enter = commandMenu->addAction(QStringLiteral("Войти в подменю"));
    enter->setObjectName(QStringLiteral("MenuItem13"));
    enter->setShortcut(Qt::ALT | Qt::Key_Down);
    up = commandMenu->addAction(QStringLiteral("К меню выше"));
    up->setObjectName(QStringLiteral("MenuItem14"));
    up->setShortcut(Qt::ALT | Qt::Key_Up);
    for (QAction *entry : {enter, up}) {
        // With this context the shortcut works while the focus is in `keys` or in one of its
        // children, which is why the action is added to that widget as well as to the menu.
        entry->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        keys->addAction(entry);
    }
    connect(opensSubmenu, &QAction::triggered, this, &SubmenuTree::toggleSubmenu);
    connect(enter, &QAction::triggered, this, &SubmenuTree::enterSelected);
    // The last entry of the path is the menu shown and the one before it is its parent: with the
    // path 0, 3, 5 this asks for 3. The top menu has none above it.
    connect(up, &QAction::triggered, this, [this] {
        if (path.size() > 1)
            emit menuRequested(path[path.size() - 2]);
    });
    connect(commandMenu, &QMenu::aboutToShow, this, &SubmenuTree::showSelected);
    // The keys work whatever the menu last showed.
    connect(commandMenu, &QMenu::aboutToHide, this, [this] {
        // A disabled action ignores its shortcut, so the state showSelected() sets for the open
        // menu must not outlast it. The handlers test the path and the selected row themselves.
        enter->setEnabled(true);
        up->setEnabled(true);
    });
    for (QListWidget *list : lists)
        connect(list, &QListWidget::itemActivated, this, [this, list](QListWidgetItem *item) {
            // Only items of the command list carry a submenu's number, so an activation in any of
            // the three lists is looked up there by row.
            if (const qint32 number = submenuOf(this->lists[2]->item(list->row(item))); number >= 0)
                emit menuRequested(number);
        });
    pathLabel->setTextFormat(Qt::RichText);
    pathLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    pathLabel->setToolTip(QStringLiteral("Меню, которое сейчас в форме, и меню над ним: щелчок "
                                         "по названию открывает его"));
    pathLabel->hide();
    connect(pathLabel, &QLabel::linkActivated, this,
            [this](const QString &number) { emit menuRequested(number.toInt()); });
}

// The result ends at the last row that opens a submenu: if row 1 opens 3 and row 3 opens 7, it is
// -1, 3, -1, 7, however many rows follow. It is empty when no row opens one.
QList<qint32> SubmenuTree::rowSubmenus() const
{
    QList<qint32> opens;
    const QListWidget *commands = lists[2];
    for (int row = 0; row < commands->count(); ++row)
        if (const qint32 number = submenuOf(commands->item(row)); number >= 0) {
            // The list is never longer than `row` here, so this only pads the command rows skipped
            // since the last entry.
            opens.resize(row, -1);
            opens << number;
        }
    return opens;
}

// Turns the form's view of the shown menu into the kept form: cells with the arrow and title get
// back the command stored under CommandRole, and the numbers are read from the items. The top
// menu's exit label never follows «Назад», even where the two texts are equal.
SubmenuTree::Kept SubmenuTree::keptShown(const PluginMenuInput &shown) const
{
    Kept kept;
    kept.menu = shown;
    kept.menu.itemOpens = rowSubmenus();
    const QListWidget *commands = lists[2];
    for (qsizetype row = 0; row < kept.menu.itemOpens.size(); ++row)
        if (kept.menu.itemOpens[row] >= 0 && row < kept.menu.itemCommands.size())
            kept.menu.itemCommands[row] = commands->item(int(row))->data(CommandRole).toString();
    kept.exitFollowsBack = shownNumber() != 0 && shown.exitName == shown.backName;
    return kept;
}

// Flattens the tree, turning its numbers into indexes. If the top menu opens 2 and 5, and 2 opens
// 7, the submenus come out as 2, 7, 5: the top menu's rows then hold 0 and 2, the row in menu 2
// holds 1, and indexNumbers is 2, 7, 5.
PluginMenuInput SubmenuTree::plugin(const PluginMenuInput &shown)
{
    shownAt = -1;
    indexNumbers.clear();
    const QList<qint32> shownOpens = rowSubmenus();
    if (path.size() == 1 && shownOpens.isEmpty()) {
        showPath(shown.menuTitle);
        return shown;
    }
    const Kept shownKept = keptShown(shown);
    // The shown menu comes from the form, since its entry in `menus` may be older or missing. The
    // pointers stay valid because nothing here changes `menus`.
    const auto keptOf = [&](qint32 number) -> const Kept * {
        if (number == shownNumber())
            return &shownKept;
        const auto found = menus.constFind(number);
        return found == menus.constEnd() ? nullptr : &*found;
    };
    // Never null: either the top menu is the one shown, or switchTo() stored it when the form left
    // it.
    PluginMenuInput out = keptOf(0)->menu;
    for (const auto &[field, text] :
         {std::pair{&out.pluginName, &shown.pluginName}, std::pair{&out.version, &shown.version},
          std::pair{&out.author, &shown.author}, std::pair{&out.openCommand, &shown.openCommand},
          std::pair{&out.nextName, &shown.nextName}, std::pair{&out.backName, &shown.backName}})
        *field = *text;
    out.submenus.clear();
    // Each submenu after the menu that opens it, its own submenus right after it; one that no
    // row opens any more is left out.
    QSet<qint32> placed{0};
    const std::function<void(qint32)> addSubmenusOf = [&](qint32 index) {
        // A copy, because the recursion appends to out.submenus, which can move its elements and
        // leave a reference dangling.
        const QList<qint32> opens = (index < 0 ? out : out.submenus[index]).itemOpens;
        for (qsizetype row = 0; row < opens.size(); ++row) {
            const qint32 number = opens[row];
            if (number < 0)
                continue;
            const Kept *kept = keptOf(number);
            // Looked up again for each row for the same reason, and written before the append
            // below.
            qint32 &opened = (index < 0 ? out : out.submenus[index]).itemOpens[row];
            // A submenu is placed once. A second row with the same number, or a row leading back
            // to a menu already placed, gets -1 and runs a command; this also ends the recursion
            // on a cycle.
            if (!kept || placed.contains(number)) {
                opened = -1;
                continue;
            }
            placed.insert(number);
            PluginMenuInput submenu = kept->menu;
            submenu.nextName = shown.nextName;
            submenu.backName = shown.backName;
            // The shown menu is left out because its exit label was just read from the form.
            if (kept->exitFollowsBack && number != shownNumber())
                submenu.exitName = shown.backName;
            const qint32 at = qint32(out.submenus.size());
            opened = at;
            out.submenus << submenu;
            indexNumbers << number;
            if (number == shownNumber())
                shownAt = at;
            addSubmenusOf(at);
        }
    };
    addSubmenusOf(-1);
    showPath(shown.menuTitle);
    return out;
}

// Submenu index i gets number i + 1, as 0 is the top menu. With three submenus, a row's index 2
// becomes 3, while 5 is out of range and becomes -1; the next submenu made gets number 4. Whatever
// the tree held before is dropped.
PluginMenuInput SubmenuTree::takePlugin(const PluginMenuInput &plugin)
{
    menus.clear();
    path = {0};
    const qint32 count = qint32(plugin.submenus.size());
    nextNumber = count + 1;
    const auto numbered = [count](QList<qint32> opens) {
        for (qint32 &opened : opens)
            opened = opened >= 0 && opened < count ? opened + 1 : -1;
        return opens;
    };
    Kept top;
    top.menu = plugin;
    top.menu.submenus.clear();
    top.menu.itemOpens = numbered(plugin.itemOpens);
    menus.insert(0, top);
    for (qint32 k = 0; k < count; ++k) {
        Kept kept;
        kept.menu = plugin.submenus[k];
        kept.menu.itemOpens = numbered(kept.menu.itemOpens);
        kept.exitFollowsBack = kept.menu.exitName == plugin.backName;
        menus.insert(k + 1, kept);
    }
    return asShown(0, plugin);
}

// The opposite of keptShown(): rows that open a known submenu show its title instead of their
// command. The commands themselves stay in `menus`, where markRows() fetches them.
PluginMenuInput SubmenuTree::asShown(qint32 number, const PluginMenuInput &labels) const
{
    const Kept kept = menus.value(number);
    PluginMenuInput menu = kept.menu;
    for (qsizetype row = 0; row < menu.itemOpens.size() && row < menu.itemCommands.size(); ++row)
        if (const auto child = menus.constFind(menu.itemOpens[row]); child != menus.constEnd())
            menu.itemCommands[row] = opensText(child->menu.menuTitle);
    menu.nextName = labels.nextName;
    menu.backName = labels.backName;
    if (kept.exitFollowsBack)
        menu.exitName = labels.backName;
    return menu;
}

// The shown menu is stored first, because pathTo() reads only `menus` and must see submenus
// created in the form since. If no row leads to `target`, the path stays and the same menu is
// returned.
PluginMenuInput SubmenuTree::switchTo(const PluginMenuInput &shown, qint32 target)
{
    menus.insert(shownNumber(), keptShown(shown));
    const QList<qint32> trail = pathTo(target);
    if (!trail.isEmpty())
        path = trail;
    const PluginMenuInput menu = asShown(shownNumber(), shown);
    showPath(menu.menuTitle);
    return menu;
}

PluginMenuInput SubmenuTree::switchToIndex(const PluginMenuInput &shown, qint32 index)
{
    // Called for its side effect: it rebuilds indexNumbers for the form as it is now. An index not
    // found there falls back to the menu already shown.
    plugin(shown);
    return switchTo(shown, index < 0 ? 0 : indexNumbers.value(index, shownNumber()));
}

// The numbers from the top menu down to `number`, through the rows that open each; empty where
// no row leads there.
QList<qint32> SubmenuTree::pathTo(qint32 number) const
{
    QList<qint32> trail{0};
    const std::function<bool()> found = [&]() {
        if (trail.constLast() == number)
            return true;
        for (const qint32 child : menus.value(trail.constLast()).menu.itemOpens) {
            // Skipping menus already on the trail keeps a cycle from recursing forever.
            if (child < 0 || !menus.contains(child) || trail.contains(child))
                continue;
            trail << child;
            if (found())
                return true;
            trail.removeLast();
        }
        return false;
    };
    return found() ? trail : QList<qint32>();
}

// Counts the menu's own rows and those of the submenus under it: 4 rows, one of which opens a
// submenu of 3, make 7.
qint32 SubmenuTree::rowsBelow(qint32 number) const
{
    const Kept kept = menus.value(number);
    qint32 rows = std::max(kept.menu.rowCount, 0);
    for (const qint32 child : kept.menu.itemOpens)
        if (child >= 0 && child != number && !path.contains(child))
            rows += rowsBelow(child);
    return rows;
}

void SubmenuTree::markRows()
{
    // Read from `menus` and not from the form, whose cells already show titles in place of
    // commands.
    const PluginMenuInput &menu = menus.value(shownNumber()).menu;
    QListWidget *commands = lists[2];
    for (int row = 0; row < commands->count(); ++row) {
        QListWidgetItem *item = commands->item(row);
        const qint32 number = menu.opensOf(row);
        if (number < 0 && !item->data(SubmenuRole).isValid())
            continue; // most rows run a command, and telling the views of nothing costs
        // The form may reuse an item whose text did not change, so a mark from the menu shown
        // before has to be cleared here.
        item->setData(SubmenuRole, number >= 0 ? QVariant(number) : QVariant());
        item->setData(CommandRole,
                      number >= 0 ? QVariant(menu.itemCommands.value(row)) : QVariant());
    }
    showPath(menu.menuTitle);
}

// Only asks. After the deletion the submenu's entry stays in `menus`, but plugin() leaves it out
// once no row leads to it.
bool SubmenuTree::mayDelete(int row)
{
    const QListWidgetItem *item = lists[2]->item(row);
    const qint32 number = submenuOf(item);
    if (number < 0)
        return true;
    const qint32 rows = rowsBelow(number);
    return rows == 0 ||
           Ask(pathLabel->window(),
               QStringLiteral("Пункт «%1» открывает подменю «%2»: вместе с ним удалятся %3 "
                              "в нём и глубже. Удалить?")
                   .arg(lists[0]->item(row)->text(), menus.value(number).menu.menuTitle,
                        rowsWord(rows)));
}

void SubmenuTree::followBackLabel(QLineEdit *back, QLineEdit *exit)
{
    backLabel = back->text();
    connect(back, &QLineEdit::textChanged, this, [this, exit](const QString &now) {
        // textChanged gives only the new text, so the old one is remembered for this comparison.
        // An exit label that differs from the old text was typed separately and is left alone.
        if (path.size() > 1 && exit->text() == backLabel)
            exit->setText(now);
        backLabel = now;
    });
}

void SubmenuTree::showSelected()
{
    const QListWidgetItem *item = selectedItem(lists[2]);
    const bool opens = submenuOf(item) >= 0;
    // path.size() - 1 is the depth of the shown menu, 0 for the top one. At the limit no new
    // submenu can be made, but a row that already opens one can still be turned back.
    opensSubmenu->setEnabled(item && (opens || path.size() - 1 < MaxSubmenuDepth));
    opensSubmenu->setChecked(opens);
    enter->setEnabled(opens);
    up->setEnabled(path.size() > 1);
}

void SubmenuTree::toggleSubmenu()
{
    QListWidgetItem *item = selectedItem(lists[2]);
    if (!item)
        return;
    const int row = lists[2]->row(item);
    if (const qint32 number = submenuOf(item); number >= 0) {
        const qint32 rows = rowsBelow(number);
        if (rows > 0 &&
            !Ask(pathLabel->window(),
                 QStringLiteral("Пункт «%1» больше не будет открывать подменю «%2»: пропадут %3 "
                                "в нём и глубже. Продолжить?")
                     .arg(lists[0]->item(row)->text(), menus.value(number).menu.menuTitle,
                          rowsWord(rows))))
            return;
        const QString command = item->data(CommandRole).toString();
        item->setData(SubmenuRole, QVariant());
        item->setData(CommandRole, QVariant());
        item->setText(command);
    } else {
        if (path.size() - 1 >= MaxSubmenuDepth)
            return;
        Kept kept;
        kept.menu.menuTitle = lists[0]->item(row)->text();
        kept.exitFollowsBack = true;
        // Numbers are not reused until takePlugin() empties the tree, so a new submenu cannot pick
        // up the entry of one that was detached.
        const qint32 made = nextNumber++;
        menus.insert(made, kept);
        // The command has to be saved before setText() overwrites the cell.
        item->setData(CommandRole, item->text());
        item->setData(SubmenuRole, made);
        item->setText(opensText(kept.menu.menuTitle));
    }
    // The first submenu made, or the last one removed, makes the path appear or disappear.
    showPath(lastShownTitle);
}

void SubmenuTree::enterSelected()
{
    if (const qint32 number = submenuOf(selectedItem(lists[2])); number >= 0)
        emit menuRequested(number);
}

void SubmenuTree::showPath(const QString &shownTitle)
{
    lastShownTitle = shownTitle;
    // The menu shown is the one whose rows are the form's; the others are kept as they were.
    const bool any = path.size() > 1 || !rowSubmenus().isEmpty();
    QString text;
    if (any) {
        QStringList steps;
        // Each menu above the shown one becomes a link whose target is its number, which
        // linkActivated hands back. The title is filled in last, so a «%1» inside it is not
        // replaced.
        for (qsizetype i = 0; i + 1 < path.size(); ++i)
            steps << QStringLiteral("<a href=\"%1\">%2</a>")
                         .arg(path[i])
                         .arg(pathTitle(menus.value(path[i]).menu.menuTitle));
        steps << QStringLiteral("<b>%1</b>").arg(pathTitle(shownTitle));
        text = steps.join(QStringLiteral(" › "));
    }
    // The path is shown exactly when its text is not empty, so equal text means equal visibility
    // too. The first call relies on the label having been hidden at construction.
    if (text == shownPath)
        return;
    shownPath = text;
    pathLabel->setText(text);
    pathLabel->setVisible(any);
}

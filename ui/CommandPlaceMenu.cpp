// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandPlaceMenu.h"

#include <QActionGroup>
#include <QListWidget>
#include <QMenu>
#include <QPainter>

namespace
{

// Stores the place in a data role of the row's list item and shows it as the item's icon. Opening
// the menu checks the entry that matches the selected item; clicking an entry writes its place to
// that item and then emits `placeChosen`. `places` and `setPlaces` turn the items into a list by
// row and back, the latter without emitting.
constexpr int PlaceRole = Qt::UserRole + 1;

// An item with no stored place reads as 0, so `CommandPlace::Player` has to be 0.
CommandPlace placeOf(const QListWidgetItem *item)
{
    return CommandPlace(item->data(PlaceRole).toInt());
}

// A dot for the player's command run on the server, a square for the server's console: told
// apart by shape as well as colour.
QIcon markOf(CommandPlace place)
{
    QPixmap mark(10, 10);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (place == CommandPlace::AsPlayerOnServer) {
        painter.setBrush(QColor(30, 100, 200));
        painter.drawEllipse(1, 1, 8, 8);
    } else {
        painter.setBrush(QColor(200, 110, 0));
        painter.drawRect(1, 1, 8, 8);
    }
    return QIcon(mark);
}

// The default place is stored as nothing at all, which also takes the mark away.
void setPlace(QListWidgetItem *item, CommandPlace place)
{
    if (place == CommandPlace::Player) {
        item->setData(PlaceRole, QVariant());
        item->setData(Qt::DecorationRole, QVariant());
        return;
    }
    item->setData(PlaceRole, int(place));
    item->setData(Qt::DecorationRole, markOf(place));
}

} // namespace

CommandPlaceMenu::CommandPlaceMenu(QMenu *menu, QListWidget *commands)
    : QObject(menu), commands(commands)
{
    menu->addSeparator();
    auto *group = new QActionGroup(this);
    // The order must follow the numbers of `CommandPlace`, because `showSelectedPlace` uses the
    // place as an index into `entries`.
    const std::tuple<const char *, QString, CommandPlace> places[] = {
        {"MenuItem7", QStringLiteral("Выполнять у игрока"), CommandPlace::Player},
        {"MenuItem8", QStringLiteral("Выполнять от имени игрока на сервере"),
         CommandPlace::AsPlayerOnServer},
        {"MenuItem9", QStringLiteral("Выполнять в консоли сервера"), CommandPlace::ServerConsole}};
    int index = 0;
    for (const auto &[name, text, place] : places) {
        QAction *entry = menu->addAction(text);
        entry->setObjectName(QLatin1StringView(name));
        entry->setCheckable(true);
        group->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, place = place] { choose(place); });
        entries[index++] = entry;
    }
    connect(menu, &QMenu::aboutToShow, this, &CommandPlaceMenu::showSelectedPlace);
}

QList<CommandPlace> CommandPlaceMenu::places() const
{
    QList<CommandPlace> found;
    for (int row = 0; row < commands->count(); ++row)
        if (const CommandPlace place = placeOf(commands->item(row));
            place != CommandPlace::Player) {
            // Fills the rows skipped since the last entry: if only row 2 of five runs on the
            // server's console, the list is Player, Player, ServerConsole. Rows after the last
            // marked one are left out.
            found.resize(row, CommandPlace::Player);
            found << place;
        }
    return found;
}

void CommandPlaceMenu::setPlaces(const QList<CommandPlace> &places)
{
    // A list shorter than the rows gives the remaining ones the default place, which fits what
    // `places` returns.
    for (int row = 0; row < commands->count(); ++row)
        setPlace(commands->item(row), places.value(row, CommandPlace::Player));
}

QString CommandPlaceMenu::placeTip(const QListWidgetItem *item)
{
    switch (placeOf(item)) {
    case CommandPlace::Player:
        break;
    case CommandPlace::AsPlayerOnServer:
        return QStringLiteral("Выполняется от имени игрока на сервере");
    case CommandPlace::ServerConsole:
        return QStringLiteral("Выполняется в консоли сервера");
    }
    return QString();
}

// Sets the checks from code, which does not fire `triggered`, so opening the menu never stores a
// place.
void CommandPlaceMenu::showSelectedPlace()
{
    const QList<QListWidgetItem *> selected = commands->selectedItems();
    const CommandPlace place =
        selected.isEmpty() ? CommandPlace::Player : placeOf(selected.constFirst());
    for (QAction *entry : entries) {
        entry->setEnabled(!selected.isEmpty());
        entry->setChecked(false);
    }
    if (!selected.isEmpty())
        entries[int(place)]->setChecked(true);
}

void CommandPlaceMenu::choose(CommandPlace place)
{
    const QList<QListWidgetItem *> selected = commands->selectedItems();
    if (selected.isEmpty())
        return;
    setPlace(selected.constFirst(), place);
    // Sent after the item is changed, so a receiver that calls `places` gets the new choice. It is
    // sent even when the same place is chosen again.
    emit placeChosen();
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandPlaceMenu.h"

#include "PlayerCommand.h"

#include <QActionGroup>
#include <QListWidget>
#include <QMenu>
#include <QPainter>

namespace
{

// Keeps with each row of the command list the place where its command runs, and shows it as an
// icon and a tip. The row's own data holds the place, so it moves with the item and there is no
// second list to keep in step. The menu entries are set from the selected row when the menu opens,
// and choosing one writes the place back, redraws the mark and emits placeChosen. places and
// setPlaces carry the whole list out and in. After a command's text changes, markPlayerRows has to
// be called to bring its mark up to date.
constexpr int PlaceRole = Qt::UserRole + 1;

CommandPlace placeOf(const QListWidgetItem *item)
{
    // A row with nothing stored reads as 0, so CommandPlace::Player has to keep the value 0.
    return CommandPlace(item->data(PlaceRole).toInt());
}

// Whether the row's command acts on a player the admin picks (its last mark, kept so that the
// mark is drawn again only when that changes).
constexpr int PlayerRole = Qt::UserRole + 2;

bool actsOnPlayer(const QListWidgetItem *item)
{
    return CommandNamesPlayer(item->text(), placeOf(item));
}

// A dot for the player's command run on the server, a square for the server's console: told
// apart by shape as well as colour. A command that acts on a player has a figure of a person
// instead, in the place's colour (grey at the player's own).
QIcon markOf(CommandPlace place, bool player)
{
    QPixmap mark(10, 10);
    // A new pixmap's contents are undefined until filled.
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(place == CommandPlace::AsPlayerOnServer ? QColor(30, 100, 200)
                     : place == CommandPlace::ServerConsole  ? QColor(200, 110, 0)
                                                             : QColor(110, 110, 110));
    if (player) {
        painter.drawEllipse(3, 0, 4, 4);
        // Angles are in sixteenths of a degree, so 180 * 16 is the upper half of the ellipse: the
        // shoulders. Its box reaches down to 14, but the drawn half ends near 9.5, inside the 10
        // pixels.
        painter.drawChord(1, 5, 8, 9, 0, 180 * 16);
    } else if (place == CommandPlace::AsPlayerOnServer) {
        painter.drawEllipse(1, 1, 8, 8);
    } else {
        // A row at the player's own place gets here only if it acts on no player, and showMark
        // clears the icon of such a row instead of asking for one.
        painter.drawRect(1, 1, 8, 8);
    }
    return QIcon(mark);
}

// Each change of an item's data is told to the views; a row as it was costs none.
void setDataOf(QListWidgetItem *item, int role, const QVariant &value)
{
    if (item->data(role) != value)
        item->setData(role, value);
}

void showMark(QListWidgetItem *item)
{
    const CommandPlace place = placeOf(item);
    const bool player = actsOnPlayer(item);
    // Stored as true or not at all; a missing value reads as false.
    setDataOf(item, PlayerRole, player ? QVariant(true) : QVariant());
    if (place == CommandPlace::Player && !player)
        setDataOf(item, Qt::DecorationRole, QVariant());
    else
        item->setData(Qt::DecorationRole, QVariant(markOf(place, player)));
}

void setPlace(QListWidgetItem *item, CommandPlace place)
{
    // The default place is stored as no data. The mark comes after, since showMark reads the place
    // back from the item.
    setDataOf(item, PlaceRole, place == CommandPlace::Player ? QVariant() : QVariant(int(place)));
    showMark(item);
}

} // namespace

CommandPlaceMenu::CommandPlaceMenu(QMenu *menu, QListWidget *commands)
    : QObject(menu), commands(commands)
{
    menu->addSeparator();
    auto *group = new QActionGroup(this);
    // The order has to follow the values of CommandPlace, because showSelectedPlace uses the place
    // as an index into entries.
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
        // triggered comes from the user's choice and not from setChecked, so ticking an entry as
        // the menu opens does not call choose.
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
            // Fills the rows skipped since the last find with Player. For Player, ServerConsole,
            // Player the result is Player, ServerConsole: trailing defaults are left out, and a
            // list of defaults alone gives an empty result.
            found.resize(row, CommandPlace::Player);
            found << place;
        }
    return found;
}

void CommandPlaceMenu::setPlaces(const QList<CommandPlace> &places)
{
    // Rows beyond the end of the list get Player, which restores what places leaves out; surplus
    // entries are ignored.
    for (int row = 0; row < commands->count(); ++row)
        setPlace(commands->item(row), places.value(row, CommandPlace::Player));
}

void CommandPlaceMenu::markPlayerRows()
{
    for (int row = 0; row < commands->count(); ++row)
        if (QListWidgetItem *item = commands->item(row);
            item->data(PlayerRole).toBool() != actsOnPlayer(item))
            showMark(item);
}

QString CommandPlaceMenu::placeTip(const QListWidgetItem *item)
{
    QString tip;
    switch (placeOf(item)) {
    case CommandPlace::Player:
        break;
    case CommandPlace::AsPlayerOnServer:
        tip = QStringLiteral("Выполняется от имени игрока на сервере");
        break;
    case CommandPlace::ServerConsole:
        tip = QStringLiteral("Выполняется в консоли сервера");
        break;
    }
    // Reads the stored mark rather than the text, so the tip agrees with the icon on show.
    if (item->data(PlayerRole).toBool())
        tip += (tip.isEmpty() ? QString() : QStringLiteral("\n")) +
               QStringLiteral("Сначала список игроков: выбранный игрок встанет на место "
                              "%userid%, %name% и %authid%");
    return tip;
}

void CommandPlaceMenu::showSelectedPlace()
{
    const QList<QListWidgetItem *> selected = commands->selectedItems();
    const CommandPlace place =
        selected.isEmpty() ? CommandPlace::Player : placeOf(selected.constFirst());
    // Ticks are cleared first, so with no row selected the entries stay disabled and unticked.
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
    // Stored before the signal, so a slot that calls places already gets the new choice.
    setPlace(selected.constFirst(), place);
    emit placeChosen();
}

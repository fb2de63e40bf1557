// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormJson.h"
#include "PluginError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace
{

// Converts the plugin form between JSON and the program's own structure. JSON nests a submenu
// inside the row that opens it; the structure keeps the submenus of all levels in one flat list at
// the top, and a row holds an index into it. Reading therefore walks down recursively and appends
// to that list, while writing follows the indexes and nests again. Reading is strict: an unknown
// key, a wrong type or a missing required text ends it with a PluginError that names the path to
// the spot.
const QStringList PlaceNames{QStringLiteral("player"), QStringLiteral("player-on-server"),
                             QStringLiteral("server")};

// Does not return, so the code after a call may rely on the condition that was tested.
[[noreturn]] void refuse(const QString &where, const QString &what)
{
    throw PluginError(where.isEmpty() ? what : QStringLiteral("%1: %2").arg(where, what));
}

// Builds the path shown in errors: "items[2].submenu" and "exitName" give
// "items[2].submenu.exitName". At the top of the form `where` is empty and the key stands alone.
QString placeOf(const QString &where, const QString &key)
{
    return where.isEmpty() ? key : where + u'.' + key;
}

// A misspelt optional key would otherwise go unnoticed and its default be used: "plase" for
// "place" would quietly give "player".
void onlyKnownKeys(const QJsonObject &object, const QString &where, const QSet<QString> &known)
{
    for (auto key = object.begin(); key != object.end(); ++key)
        if (!known.contains(key.key()))
            refuse(placeOf(where, key.key()), QStringLiteral("такого поля в форме нет"));
}

// Without `otherwise` the key is required. An empty string is accepted as a text.
QString text(const QJsonObject &object, const QString &where, const QString &key,
             const std::optional<QString> &otherwise = std::nullopt)
{
    const QJsonValue value = object.value(key);
    // Undefined means that the key is absent. An explicit null is a value, so it does not get the
    // default and is refused below as not a string.
    if (value.isUndefined()) {
        if (!otherwise)
            refuse(placeOf(where, key), QStringLiteral("поле обязательно"));
        return *otherwise;
    }
    if (!value.isString())
        refuse(placeOf(where, key), QStringLiteral("ожидается строка"));
    return value.toString();
}

// `top` collects the submenus of every level and lends them its nextName and backName, so these
// must be set before the first row is read.
struct Reader {
    PluginMenuInput top;

    // Reads the rows of `menu` (the top menu, or submenu `depth` levels down) from `object`.
    void readItems(PluginMenuInput &menu, const QJsonObject &object, const QString &where,
                   int depth)
    {
        // A missing "items" is a menu without rows, not an error.
        const QJsonValue items = object.value(QStringLiteral("items"));
        if (items.isUndefined())
            return;
        if (!items.isArray())
            refuse(placeOf(where, QStringLiteral("items")), QStringLiteral("ожидается массив"));
        const QJsonArray rows = items.toArray();
        // The index in the path counts from 0, as in JSON: "items[2]" is the third row.
        for (qsizetype k = 0; k < rows.size(); ++k) {
            const QString row =
                QStringLiteral("%1[%2]").arg(placeOf(where, QStringLiteral("items"))).arg(k);
            if (!rows[k].isObject())
                refuse(row, QStringLiteral("ожидается объект пункта"));
            readItem(menu, rows[k].toObject(), row, depth);
        }
    }

    // The row lists of a menu run in parallel: one entry goes to each of them for a row, and
    // rowCount grows by one. A new row field needs its own append here, or later rows would shift
    // against each other.
    void readItem(PluginMenuInput &menu, const QJsonObject &item, const QString &where, int depth)
    {
        onlyKnownKeys(item, where,
                      {QStringLiteral("name"), QStringLiteral("access"), QStringLiteral("command"),
                       QStringLiteral("place"), QStringLiteral("submenu")});
        const QJsonValue submenu = item.value(QStringLiteral("submenu"));
        const bool opens = !submenu.isUndefined();
        menu.itemNames << text(item, where, QStringLiteral("name"));
        menu.itemAccess << text(item, where, QStringLiteral("access"));
        // A row that opens a submenu may leave out its command and gets an empty one; for other
        // rows it is required.
        menu.itemCommands << text(item, where, QStringLiteral("command"),
                                  opens ? std::optional(QString()) : std::nullopt);
        const QString place = text(item, where, QStringLiteral("place"), PlaceNames.first());
        const qsizetype placeIndex = PlaceNames.indexOf(place);
        if (placeIndex < 0)
            refuse(placeOf(where, QStringLiteral("place")),
                   QStringLiteral("ожидается одно из: %1").arg(PlaceNames.join(u", ")));
        // The position in PlaceNames is cast straight to the enum and used the other way in
        // itemsToJson, so the order of the names must follow CommandPlace.
        menu.itemPlaces << CommandPlace(placeIndex);
        // -1 stands for "opens nothing"; it is replaced below once the submenu has its index.
        menu.itemOpens << -1;
        ++menu.rowCount;
        if (!opens)
            return;
        const QString inside = placeOf(where, QStringLiteral("submenu"));
        if (!submenu.isObject())
            refuse(inside, QStringLiteral("ожидается объект меню"));
        // Rows of the top menu have depth 0, so their submenus are level 1. The test comes before
        // the descent and so also bounds the recursion.
        if (depth + 1 > MaxSubmenuDepth)
            refuse(inside,
                   QStringLiteral("подменю глубже %1 уровней не бывает").arg(MaxSubmenuDepth));
        // Parents come before their submenus, as the form writes them.
        const qint32 index = qint32(top.submenus.size());
        menu.itemOpens.last() = index;
        const QJsonObject object = submenu.toObject();
        onlyKnownKeys(
            object, inside,
            {QStringLiteral("menuTitle"), QStringLiteral("exitName"), QStringLiteral("items")});
        PluginMenuInput own;
        own.menuTitle = text(object, inside, QStringLiteral("menuTitle"));
        // The submenu's own keys do not include these two, so they are copied from the top menu.
        own.nextName = top.nextName;
        own.backName = top.backName;
        // Without its own exitName a submenu shows the top menu's backName there.
        own.exitName = text(object, inside, QStringLiteral("exitName"), top.backName);
        // Appended before its rows are read, to hold its index. If the first row opens A, A has a
        // row that opens B, and the second row opens C, the list becomes A, B, C with indexes 0,
        // 1, 2.
        top.submenus << own;
        // Read into a copy: the list may grow, and move the submenu, while its rows are read.
        readItems(own, object, inside, depth + 1);
        // The entry appended above has no rows yet; this puts the filled copy in its place.
        top.submenus[index] = own;
    }
};

QJsonArray itemsToJson(const PluginMenuInput &menu, const PluginMenuInput &top);

// Leaves out nextName and backName, which the reader would refuse inside a submenu and takes from
// the top menu anyway.
QJsonObject submenuToJson(const PluginMenuInput &menu, const PluginMenuInput &top)
{
    return {{QStringLiteral("menuTitle"), menu.menuTitle},
            {QStringLiteral("exitName"), menu.exitName},
            {QStringLiteral("items"), itemsToJson(menu, top)}};
}

// `menu` is the one whose rows are written; `top` is passed down unchanged because the indexes of
// rows at any level point into its submenus. value(row) gives an empty text where a list is
// shorter than rowCount.
QJsonArray itemsToJson(const PluginMenuInput &menu, const PluginMenuInput &top)
{
    QJsonArray items;
    for (qint32 row = 0; row < menu.rowCount; ++row) {
        QJsonObject item{{QStringLiteral("name"), menu.itemNames.value(row)},
                         {QStringLiteral("access"), menu.itemAccess.value(row)},
                         {QStringLiteral("command"), menu.itemCommands.value(row)},
                         {QStringLiteral("place"), PlaceNames.value(int(menu.placeOf(row)))}};
        const qint32 opens = menu.opensOf(row);
        // -1 and an index past the list both leave the key out, and the row is written as a plain
        // command.
        if (opens >= 0 && opens < top.submenus.size())
            item.insert(QStringLiteral("submenu"), submenuToJson(top.submenus[opens], top));
        items.append(item);
    }
    return items;
}

} // namespace

// Throws PluginError for bad input; if a command lets it pass, RunCommandLine answers with
// ExitBadUse.
PluginMenuInput FormFromJson(const QByteArray &document)
{
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(document, &error);
    if (error.error != QJsonParseError::NoError)
        throw PluginError(
            QStringLiteral("Это не JSON: %1 (байт %2)").arg(error.errorString()).arg(error.offset));
    if (!parsed.isObject())
        throw PluginError(
            QStringLiteral("Форма — это объект JSON, а не %1")
                .arg(parsed.isArray() ? QStringLiteral("массив") : QStringLiteral("значение")));
    const QJsonObject form = parsed.object();
    onlyKnownKeys(
        form, QString(),
        {QStringLiteral("pluginName"), QStringLiteral("version"), QStringLiteral("author"),
         QStringLiteral("menuTitle"), QStringLiteral("openCommand"), QStringLiteral("nextName"),
         QStringLiteral("backName"), QStringLiteral("exitName"), QStringLiteral("items")});
    Reader reader;
    PluginMenuInput &top = reader.top;
    top.pluginName = text(form, QString(), QStringLiteral("pluginName"));
    top.version = text(form, QString(), QStringLiteral("version"));
    top.author = text(form, QString(), QStringLiteral("author"));
    top.menuTitle = text(form, QString(), QStringLiteral("menuTitle"));
    top.openCommand = text(form, QString(), QStringLiteral("openCommand"));
    // The default is the value a new PluginMenuInput already has, so an absent key leaves the text
    // as it was.
    top.nextName = text(form, QString(), QStringLiteral("nextName"), top.nextName);
    top.backName = text(form, QString(), QStringLiteral("backName"), top.backName);
    top.exitName = text(form, QString(), QStringLiteral("exitName"), top.exitName);
    // The top menu's rows are gathered apart, while reader.top receives the submenus found on the
    // way. The row lists are then copied one by one: assigning `rows` as a whole would wipe the
    // header texts and the submenus. A new row list has to be copied here too.
    PluginMenuInput rows;
    reader.readItems(rows, form, QString(), 0);
    top.itemNames = rows.itemNames;
    top.itemAccess = rows.itemAccess;
    top.itemCommands = rows.itemCommands;
    top.itemPlaces = rows.itemPlaces;
    top.itemOpens = rows.itemOpens;
    top.rowCount = rows.rowCount;
    return top;
}

// The form is passed twice because the top menu is both the first menu to write and the owner of
// the submenus. The keys are those that FormFromJson accepts, so its output can be read back;
// optional texts are written out even when they equal the defaults.
QJsonObject FormToJson(const PluginMenuInput &input)
{
    return {{QStringLiteral("pluginName"), input.pluginName},
            {QStringLiteral("version"), input.version},
            {QStringLiteral("author"), input.author},
            {QStringLiteral("menuTitle"), input.menuTitle},
            {QStringLiteral("openCommand"), input.openCommand},
            {QStringLiteral("nextName"), input.nextName},
            {QStringLiteral("backName"), input.backName},
            {QStringLiteral("exitName"), input.exitName},
            {QStringLiteral("items"), itemsToJson(input, input)}};
}

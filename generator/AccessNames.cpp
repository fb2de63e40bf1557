// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessNames.h"

#include "TextPool.h"

#include <QHash>

#include <QVarLengthArray>

#include <cstring>
#include <type_traits>

namespace
{

struct KnownName {
    const char16_t *name;
    bool tagged;
};

// Every name the compiler accepts as a bare access value, made from access-names.txt.
constexpr KnownName knownNames[] = {
#include "AccessNames.inc"
};

// The constants whose values a preview needs, from the platform's own include files; the access
// flags first.
constexpr std::pair<const char16_t *, qint32> knownValues[] = {
    {u"ADMIN_ALL", 0},
    {u"ADMIN_IMMUNITY", 1 << 0},
    {u"ADMIN_RESERVATION", 1 << 1},
    {u"ADMIN_KICK", 1 << 2},
    {u"ADMIN_BAN", 1 << 3},
    {u"ADMIN_SLAY", 1 << 4},
    {u"ADMIN_MAP", 1 << 5},
    {u"ADMIN_CVAR", 1 << 6},
    {u"ADMIN_CFG", 1 << 7},
    {u"ADMIN_CHAT", 1 << 8},
    {u"ADMIN_VOTE", 1 << 9},
    {u"ADMIN_PASSWORD", 1 << 10},
    {u"ADMIN_RCON", 1 << 11},
    {u"ADMIN_LEVEL_A", 1 << 12},
    {u"ADMIN_LEVEL_B", 1 << 13},
    {u"ADMIN_LEVEL_C", 1 << 14},
    {u"ADMIN_LEVEL_D", 1 << 15},
    {u"ADMIN_LEVEL_E", 1 << 16},
    {u"ADMIN_LEVEL_F", 1 << 17},
    {u"ADMIN_LEVEL_G", 1 << 18},
    {u"ADMIN_LEVEL_H", 1 << 19},
    {u"ADMIN_MENU", 1 << 20},
    {u"ADMIN_BAN_TEMP", 1 << 21},
    {u"ADMIN_ADMIN", 1 << 24},
    {u"ADMIN_USER", 1 << 25},
    {u"false", 0},
    {u"true", 1},
    {u"FLAG_KICK", 1 << 0},
    {u"FLAG_TAG", 1 << 1},
    {u"FLAG_AUTHID", 1 << 2},
    {u"FLAG_IP", 1 << 3},
    {u"FLAG_NOPASS", 1 << 4},
    {u"FLAG_CASE_SENSITIVE", 1 << 10},
    {u"MENU_KEY_1", 1 << 0},
    {u"MENU_KEY_2", 1 << 1},
    {u"MENU_KEY_3", 1 << 2},
    {u"MENU_KEY_4", 1 << 3},
    {u"MENU_KEY_5", 1 << 4},
    {u"MENU_KEY_6", 1 << 5},
    {u"MENU_KEY_7", 1 << 6},
    {u"MENU_KEY_8", 1 << 7},
    {u"MENU_KEY_9", 1 << 8},
    {u"MENU_KEY_0", 1 << 9},
    {u"MENU_TIMEOUT", -4},
    {u"MENU_EXIT", -3},
    {u"MENU_BACK", -2},
    {u"MENU_MORE", -1},
    {u"ITEM_IGNORE", 0},
    {u"ITEM_ENABLED", 1},
    {u"ITEM_DISABLED", 2},
    {u"PLUGIN_CONTINUE", 0},
    {u"PLUGIN_HANDLED", 1},
    {u"PLUGIN_HANDLED_MAIN", 2},
    // The compiler's own constants, in no include file; their values as it gives them (charmax
    // is one short of a byte's largest, as this compiler has it).
    {u"EOS", 0},
    {u"cellbits", 32},
    {u"cellmax", 0x7fffffff},
    {u"cellmin", qint32(0x80000000u)},
    {u"charbits", 8},
    {u"charmin", 0},
    {u"charmax", 254},
    {u"ucharmax", 0xffffff},
    {u"__Pawn", 0x030a},
    {u"debug", 2},
};
// The compiler's own constant whose value is the line it stands in: known, its value not.
constexpr const char16_t *lineConstant = u"__LINE__";
constexpr int accessFlagCount = 25;

// The values of the include files' constants, from include-names.txt.
constexpr std::pair<const char16_t *, qint32> includeValues[] = {
#include "IncludeValues.inc"
};

// Room for every known name in one pool.
consteval size_t knownNameUnits()
{
    size_t units = PoolUnits(lineConstant);
    for (const KnownName &known : knownNames)
        units += PoolUnits(known.name);
    for (const auto &[name, value] : knownValues)
        units += PoolUnits(name);
    return units;
}

// An open-addressing table of the known names, made by the compiler: a typed access is looked up
// once per row after every keystroke, so the lookup is a few multiplications and one comparison,
// and a program that checks one file and ends does not spend its start building the table.
class NameTable
{
public:
    consteval NameTable()
    {
        for (const KnownName &known : knownNames)
            entryFor(known.name).info = {known.tagged, false, {}};
        for (int i = 0; i < int(std::size(knownValues)); ++i) {
            Entry &entry = entryFor(knownValues[i].first);
            entry.info.value = knownValues[i].second;
            entry.info.accessFlag = i < accessFlagCount;
        }
        entryFor(lineConstant).info = {};
        // Only names the compiler takes as an access get a value; the others stay unknown.
        for (const auto &[name, value] : includeValues)
            if (const quint16 at = indexes[slotOf(name)])
                entries[at - 1].info.value = value;
    }

    const AccessName *find(QStringView name) const
    {
        for (size_t slot = hash(name);; slot = (slot + 1) & (Slots - 1)) {
            const quint16 at = indexes[slot];
            if (!at)
                return nullptr;
            if (names.view(entries[at - 1].name) == name)
                return &entries[at - 1].info;
        }
    }

private:
    static constexpr size_t Slots = 4096; // over four times the names, so probes stay short
    static constexpr size_t MostEntries = std::size(knownNames) + std::size(knownValues) + 1;
    static_assert(MostEntries < Slots / 3);
    struct Entry {
        PooledText name;
        AccessName info;
    };

    // Four characters to a step: names are short, but looked up once per row.
    static constexpr size_t hash(QStringView name)
    {
        quint64 h = quint64(name.size());
        qsizetype at = 0;
        for (; at + 4 <= name.size(); at += 4) {
            quint64 chunk = 0;
            if (std::is_constant_evaluated()) {
                for (int i = 3; i >= 0; --i)
                    chunk = chunk << 16 | name.utf16()[at + i];
            } else {
                std::memcpy(&chunk, name.utf16() + at, sizeof chunk);
            }
            h = (h ^ chunk) * 0x9E3779B97F4A7C15u;
        }
        for (; at < name.size(); ++at)
            h = (h ^ name.utf16()[at]) * 0x9E3779B97F4A7C15u;
        return size_t(h >> 40) & (Slots - 1);
    }

    // The slot that holds `name`, or the empty one where it would go.
    consteval size_t slotOf(const char16_t *name) const
    {
        size_t slot = hash(QStringView(name));
        while (indexes[slot] && !names.holds(entries[indexes[slot] - 1].name, name))
            slot = (slot + 1) & (Slots - 1);
        return slot;
    }

    consteval Entry &entryFor(const char16_t *name)
    {
        const size_t slot = slotOf(name);
        if (!indexes[slot]) {
            indexes[slot] = quint16(++used);
            entries[used - 1].name = names.add(name);
        }
        return entries[indexes[slot] - 1];
    }

    quint16 indexes[Slots] = {};
    Entry entries[MostEntries] = {};
    TextPool<knownNameUnits()> names;
    size_t used = 0;
};

// In read-only data, with no pointer to relocate: its slots hold indexes into the entries, which
// name their texts by their place in the pool, so the whole is not much more than the names it
// holds (the Windows program's file carries it).
constexpr NameTable nameTable;

// Letters added, dropped, changed or swapped to turn one name into the other.
int typingDistance(QStringView a, QStringView b)
{
    const qsizetype columns = b.size() + 1;
    QVarLengthArray<int, 1024> d((a.size() + 1) * columns);
    const auto at = [&](qsizetype i, qsizetype j) -> int & { return d[i * columns + j]; };
    for (qsizetype i = 0; i <= a.size(); ++i)
        at(i, 0) = int(i);
    for (qsizetype j = 0; j <= b.size(); ++j)
        at(0, j) = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i)
        for (qsizetype j = 1; j <= b.size(); ++j) {
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1,
                                 at(i - 1, j - 1) + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    return at(a.size(), b.size());
}

} // namespace

const AccessName *FindAccessName(QStringView name)
{
    return nameTable.find(name);
}

QString LikelyAccessFlag(QStringView name)
{
    if (name.size() > 40)
        return QString();
    // The same unknown name comes back with every check of the form, after each keystroke: each
    // is measured against the flags once. Bounded, as the names come from anyone's files.
    thread_local QHash<QString, QString> known;
    const QString upper = name.toString().toUpper();
    if (const auto found = known.constFind(upper); found != known.cend())
        return *found;
    QStringView best;
    int bestDistance = upper.size() >= 12 ? 3 : 2;
    for (int i = 0; i < accessFlagCount; ++i) {
        const QStringView flag(knownValues[i].first);
        // Lengths alone set the least distance: most flags need no measuring.
        if (std::abs(flag.size() - upper.size()) >= bestDistance)
            continue;
        const int d = flag == upper ? 0 : typingDistance(upper, flag);
        if (d < bestDistance) {
            best = flag;
            bestDistance = d;
        }
    }
    if (known.size() >= 4096)
        known.clear();
    known.insert(upper, best.toString());
    return best.toString();
}

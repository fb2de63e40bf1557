// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientCommands.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <string_view>

namespace
{

using namespace std::string_view_literals;

// Sorted, for a binary search: the checks look up every row's command after every keystroke.
constexpr std::string_view neverRun[] = {
    "bind"sv,          "cl_filterstuffcmd"sv, "connect"sv, "quit"sv,        "rcon_address"sv,
    "rcon_password"sv, "rcon_port"sv,         "retry"sv,   "sv_logsecret"sv};
constexpr std::string_view filtered[] = {
    "_restart"sv,     "alias"sv,       "cd"sv,        "developer"sv,     "ex_interp"sv,
    "exec"sv,         "exit"sv,        "fps_max"sv,   "kill"sv,          "messagemode"sv,
    "messagemode2"sv, "mp3volume"sv,   "password"sv,  "rate"sv,          "removedemo"sv,
    "say"sv,          "sensitivity"sv, "setinfo"sv,   "speak_enabled"sv, "sys_ticrate"sv,
    "timerefresh"sv,  "unbind"sv,      "unbindall"sv, "voice_enable"sv,  "volume"sv,
    "writecfg"sv};
constexpr std::string_view filteredPrefixes[] = {"cl_"sv, "gl_"sv,  "r_"sv,
                                                 "m_"sv,  "hud_"sv, "_set_"sv};
static_assert(std::is_sorted(std::begin(neverRun), std::end(neverRun)) &&
              std::is_sorted(std::begin(filtered), std::end(filtered)));
// Longer than any listed name: such a name is compared by its prefix alone.
constexpr qsizetype longestListed = 17;

template <size_t N> bool listed(const std::string_view (&names)[N], std::string_view name)
{
    return std::binary_search(std::begin(names), std::end(names), name);
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// For each first letter in lower case, the lengths of the listed names that start with it (bit
// L for length L), and whether a filtered prefix does: most commands are ruled out by their
// first letter and the character after a listed length.
struct FirstLetters {
    quint32 lengths[128] = {};
    bool prefixed[128] = {};
};

constexpr FirstLetters firstLetters()
{
    FirstLetters table;
    for (std::string_view name : neverRun)
        table.lengths[size_t(name.front())] |= 1u << name.size();
    for (std::string_view name : filtered)
        table.lengths[size_t(name.front())] |= 1u << name.size();
    for (std::string_view prefix : filteredPrefixes)
        table.prefixed[size_t(prefix.front())] = true;
    return table;
}

constexpr FirstLetters letters = firstLetters();

constexpr std::array<ClientFirstLetter, 128> firstCharacters()
{
    std::array<ClientFirstLetter, 128> table{};
    for (size_t c = 0; c < 128; ++c) {
        const size_t lower = c >= 'A' && c <= 'Z' ? c + 32 : c;
        table[c] = {letters.lengths[lower], letters.prefixed[lower] || c == ' ' || c == '\t'};
    }
    return table;
}

char16_t lowerAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? c + 32 : c;
}

// The first command of a line that starts with it, no blank before.
ClientLineFilter filterOfFirstCommand(QStringView line)
{
    const char16_t first = lowerAscii(line.front().unicode());
    if (first >= 128)
        return {};
    for (quint32 lengths = letters.lengths[first]; lengths; lengths &= lengths - 1) {
        const qsizetype length = std::countr_zero(lengths);
        if (length > line.size() || (length < line.size() && !isBlank(line[length])))
            continue;
        const QStringView name = line.first(length);
        if (const ClientFilter filter = ClientFilterOf(name); filter != ClientFilter::Runs)
            return {filter, name};
    }
    if (!letters.prefixed[first])
        return {};
    qsizetype end = 0;
    while (end < line.size() && !isBlank(line[end]))
        ++end;
    const QStringView name = line.first(end);
    return {ClientFilterOf(name), name};
}

} // namespace

constinit const std::array<ClientFirstLetter, 128> ClientFirstLetters = firstCharacters();

ClientFilter ClientFilterOf(QStringView name)
{
    // The name in ASCII lower case, as far as a listed name reaches; other characters match none.
    char lower[longestListed + 1];
    const qsizetype kept = std::min(name.size(), longestListed + 1);
    for (qsizetype i = 0; i < kept; ++i) {
        const char16_t c = name[i].unicode();
        lower[i] = c < 0x80 ? char(c >= u'A' && c <= u'Z' ? c + 32 : c) : '\x7f';
    }
    const std::string_view key(lower, size_t(kept));
    if (name.size() <= longestListed && listed(neverRun, key))
        return ClientFilter::NeverRuns;
    if ((name.size() <= longestListed && listed(filtered, key)) ||
        std::any_of(std::begin(filteredPrefixes), std::end(filteredPrefixes),
                    [key](std::string_view prefix) { return key.starts_with(prefix); }))
        return ClientFilter::Filtered;
    return ClientFilter::Runs;
}

bool ServerKnowsCommand(QStringView name)
{
    using namespace Qt::StringLiterals;
    for (const QLatin1StringView known : {"say"_L1, "say_team"_L1, "kill"_L1, "menuselect"_L1})
        if (name.compare(known, Qt::CaseInsensitive) == 0)
            return true;
    return name.startsWith("amx_"_L1, Qt::CaseInsensitive) ||
           name.startsWith("amxx"_L1, Qt::CaseInsensitive);
}

ClientLineFilter ClientFilterOfLine(QStringView line, bool mayHoldSeveral)
{
    if (line.isEmpty())
        return {};
    if (!mayHoldSeveral && !isBlank(line.front()))
        return filterOfFirstCommand(line);
    ClientLineFilter worst;
    qsizetype start = 0;
    while (start <= line.size()) {
        qsizetype end = line.indexOf(u';', start);
        if (end < 0)
            end = line.size();
        qsizetype first = start;
        while (first < end && isBlank(line[first]))
            ++first;
        qsizetype last = first;
        while (last < end && !isBlank(line[last]))
            ++last;
        const QStringView name = line.sliced(first, last - first);
        const ClientFilter filter = ClientFilterOf(name);
        if (filter > worst.filter)
            worst = {filter, name};
        start = end + 1;
    }
    return worst;
}

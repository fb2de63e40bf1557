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

// For each first character, the lengths of the listed names that start with it in either case
// (bit L for length L), and whether a filtered prefix or a blank may start it.
constexpr std::array<ClientFirstLetter, 128> firstCharacters()
{
    std::array<ClientFirstLetter, 128> table{};
    const auto both = [&table](char c) -> std::array<ClientFirstLetter *, 2> {
        const char upper = c >= 'a' && c <= 'z' ? char(c - 32) : c;
        return {&table[size_t(c)], &table[size_t(upper)]};
    };
    for (std::string_view name : neverRun)
        for (ClientFirstLetter *letter : both(name.front()))
            letter->lengths |= 1u << name.size();
    for (std::string_view name : filtered)
        for (ClientFirstLetter *letter : both(name.front()))
            letter->lengths |= 1u << name.size();
    for (std::string_view prefix : filteredPrefixes)
        for (ClientFirstLetter *letter : both(prefix.front()))
            letter->prefixedOrBlank = true;
    table[' '].prefixedOrBlank = table['\t'].prefixedOrBlank = true;
    return table;
}

// The first command of a line that starts with it, no blank before: the names of a listed
// length, then a filtered prefix, as ClientCommandMayBeRefused rules them out.
ClientLineFilter filterOfFirstCommand(QStringView line, const ClientFirstLetter &letter)
{
    for (quint32 lengths = letter.lengths; lengths; lengths &= lengths - 1) {
        const qsizetype length = std::countr_zero(lengths);
        if (length > line.size() || (length < line.size() && !IsCommandBlank(line[length])))
            continue;
        const QStringView name = line.first(length);
        if (const ClientFilter filter = ClientFilterOf(name); filter != ClientFilter::Runs)
            return {filter, name};
    }
    if (!letter.prefixedOrBlank)
        return {};
    qsizetype end = 0;
    while (end < line.size() && !IsCommandBlank(line[end]))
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
    if (!mayHoldSeveral && !IsCommandBlank(line.front()))
        return line.front().unicode() < 128
                   ? filterOfFirstCommand(line, ClientFirstLetters[line.front().unicode()])
                   : ClientLineFilter();
    ClientLineFilter worst;
    qsizetype start = 0;
    while (start <= line.size()) {
        qsizetype end = line.indexOf(u';', start);
        if (end < 0)
            end = line.size();
        qsizetype first = start;
        while (first < end && IsCommandBlank(line[first]))
            ++first;
        qsizetype last = first;
        while (last < end && !IsCommandBlank(line[last]))
            ++last;
        const QStringView name = line.sliced(first, last - first);
        const ClientFilter filter = ClientFilterOf(name);
        if (filter > worst.filter)
            worst = {filter, name};
        start = end + 1;
    }
    return worst;
}

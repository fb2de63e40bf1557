// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClientCommands.h"

#include <QLatin1StringView>

#include <algorithm>

namespace
{

bool named(QStringView name, QLatin1StringView known)
{
    return name.compare(known, Qt::CaseInsensitive) == 0;
}

bool namedAnyOf(QStringView name, std::initializer_list<QLatin1StringView> known)
{
    return std::any_of(known.begin(), known.end(),
                       [name](QLatin1StringView one) { return named(name, one); });
}

bool startsWithAnyOf(QStringView name, std::initializer_list<QLatin1StringView> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [name](QLatin1StringView prefix) {
        return name.startsWith(prefix, Qt::CaseInsensitive);
    });
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

ClientFilter ClientFilterOf(QStringView name)
{
    using namespace Qt::StringLiterals;
    if (name.isEmpty())
        return ClientFilter::Runs;
    if (namedAnyOf(name,
                   {"connect"_L1, "retry"_L1, "bind"_L1, "quit"_L1, "cl_filterstuffcmd"_L1,
                    "rcon_password"_L1, "rcon_address"_L1, "rcon_port"_L1, "sv_logsecret"_L1}))
        return ClientFilter::NeverRuns;
    if (startsWithAnyOf(name, {"cl_"_L1, "gl_"_L1, "r_"_L1, "m_"_L1, "hud_"_L1, "_set_"_L1}) ||
        namedAnyOf(name, {"alias"_L1,       "unbind"_L1,      "unbindall"_L1,     "_restart"_L1,
                          "kill"_L1,        "exit"_L1,        "exec"_L1,          "writecfg"_L1,
                          "say"_L1,         "developer"_L1,   "timerefresh"_L1,   "rate"_L1,
                          "cd"_L1,          "fps_max"_L1,     "speak_enabled"_L1, "voice_enable"_L1,
                          "setinfo"_L1,     "sensitivity"_L1, "sys_ticrate"_L1,   "removedemo"_L1,
                          "volume"_L1,      "mp3volume"_L1,   "ex_interp"_L1,     "password"_L1,
                          "messagemode"_L1, "messagemode2"_L1}))
        return ClientFilter::Filtered;
    return ClientFilter::Runs;
}

bool ServerKnowsCommand(QStringView name)
{
    using namespace Qt::StringLiterals;
    return namedAnyOf(name, {"say"_L1, "say_team"_L1, "kill"_L1, "menuselect"_L1}) ||
           name.startsWith("amx_"_L1, Qt::CaseInsensitive) ||
           name.startsWith("amxx"_L1, Qt::CaseInsensitive);
}

ClientLineFilter ClientFilterOfLine(QStringView line)
{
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

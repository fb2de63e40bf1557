// SPDX-License-Identifier: GPL-3.0-or-later
#include "GameServerCheck.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace
{

// Why AMX Mod X did not load a plugin, from its "Load fails:" line, in the admin's words with
// what to do; the server's own words where they say something else.
QString loadFailure(const QString &reason)
{
    // Module/Library "cstrike" required for function "cs_set_user_money"
    const QLatin1StringView before("Module/Library \""), after("\" required");
    for (qsizetype found = reason.indexOf(before); found >= 0;
         found = reason.indexOf(before, found + 1)) {
        const qsizetype from = found + before.size();
        const qsizetype end = reason.indexOf(u'"', from);
        if (end > from && end - from <= 64 && QStringView(reason).sliced(end).startsWith(after))
            return QStringLiteral("плагину нужен модуль %1, которого на сервере нет или он не "
                                  "включён (addons/amxmodx/modules и configs/modules.ini)")
                .arg(reason.sliced(from, end - from));
    }
    if (reason.contains(QStringLiteral("Load error 17")) ||
        reason.contains(QStringLiteral("invalid file format or version"), Qt::CaseInsensitive))
        return QStringLiteral("файл собран для другой версии AMX Mod X (Load error 17): "
                              "соберите плагин компилятором той же версии, что на сервере");
    if (reason.contains(QStringLiteral("open"), Qt::CaseInsensitive))
        return QStringLiteral("сервер не может открыть файл плагина (%1)").arg(reason);
    if (reason.contains(QStringLiteral("function"), Qt::CaseInsensitive) ||
        reason.contains(QStringLiteral("native"), Qt::CaseInsensitive))
        return QStringLiteral("плагин вызывает функцию, которой на сервере нет (%1)").arg(reason);
    return reason.isEmpty() ? QStringLiteral("сервер не назвал причину")
                            : QStringLiteral("сервер сообщил: «%1»").arg(reason);
}

void sleepUnlessCancelled(int ms, const std::atomic_bool *cancelled)
{
    for (int slept = 0; slept < ms; slept += 50) {
        if (cancelled && *cancelled)
            throw RconError(RconError::Cancelled, QStringLiteral("Отменено"));
        QThread::msleep(50);
    }
}

} // namespace

ServerState AskServerState(RconChannel &rcon)
{
    ServerState state;
    state.amxxVersion = ParseAmxxVersion(rcon.send("amxx version")).value_or(QString());
    const std::optional<ServerStatus> status = ParseServerStatus(rcon.send("status"));
    if (!status)
        throw RconError(RconError::Failed,
                        QStringLiteral("сервер ответил на status не так, как игровой сервер"));
    state.status = *status;
    return state;
}

void RestartMap(RconChannel &rcon, const QString &map, const std::atomic_bool *cancelled)
{
    // A map name is one word of letters, digits and a few signs: nothing else goes into a command.
    const bool plainName =
        !map.isEmpty() && map.size() <= 64 && std::all_of(map.begin(), map.end(), [](QChar c) {
            return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
                   (c >= u'0' && c <= u'9') || QStringView(u"_.+-").contains(c);
        });
    if (!plainName)
        throw RconError(RconError::Failed,
                        QStringLiteral("сервер назвал карту «%1», которую нельзя передать в "
                                       "команде changelevel")
                            .arg(map.left(64)));
    const QByteArray answer = rcon.send("changelevel " + map.toLatin1());
    if (answer.contains("changelevel failed"))
        throw RconError(RconError::Failed, QStringLiteral("сервер не сменил карту: «%1»")
                                               .arg(QString::fromUtf8(answer.left(200)).trimmed()));
    // The server answers changelevel once the new map has started (the answer carries its
    // "Mapchange" log line): it is asked at once, and again every half second while it is still
    // loading and answers nothing.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < MapChangeLimitMs) {
        try {
            if (ParseServerStatus(rcon.send("status")))
                return;
        } catch (const RconError &error) {
            // Loading a map, the server answers nothing for a while.
            if (error.kind != RconError::NoAnswer)
                throw;
        }
        sleepUnlessCancelled(500, cancelled);
    }
    throw RconError(
        RconError::NoAnswer,
        QStringLiteral("сервер не ответил после смены карты за %1 с").arg(MapChangeLimitMs / 1000));
}

PluginVerdict VerdictOf(const std::optional<AmxxPlugin> &plugin)
{
    PluginVerdict verdict;
    const QString notStarted = QStringLiteral("Сервер не запустил плагин: ");
    if (!plugin) {
        verdict.text = notStarted + QStringLiteral("его нет в списке плагинов сервера. Проверьте, "
                                                   "что в configs/plugins.ini есть его строка и "
                                                   "что файл лежит в addons/amxmodx/plugins");
        return verdict;
    }
    if (plugin->status == u"running" || plugin->status == u"debug") {
        verdict.running = true;
        verdict.text =
            QStringLiteral("Работает на сервере: %1 %2").arg(plugin->name, plugin->version);
    } else if (plugin->status == u"bad load") {
        verdict.text = notStarted + loadFailure(plugin->loadFailure);
    } else if (plugin->status == u"paused") {
        verdict.text = notStarted + QStringLiteral("он приостановлен (paused): включите его "
                                                   "командой amxx unpause или в меню плагинов");
    } else if (plugin->status == u"stopped") {
        verdict.text = notStarted + QStringLiteral("он остановлен (stopped)");
    } else {
        verdict.text = notStarted + QStringLiteral("его состояние — «%1»").arg(plugin->status);
    }
    return verdict;
}

PluginVerdict CheckPlugin(RconChannel &rcon, const QString &fileName, const QString &title)
{
    std::optional<AmxxPlugin> plugin =
        FindAmxxPlugin(ParseAmxxPlugins(rcon.send("amxx plugins")), fileName, title);
    // The server cuts the name; the whole of it is known here.
    if (plugin && !plugin->name.isEmpty() && title.startsWith(plugin->name))
        plugin->name = title;
    return VerdictOf(plugin);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecoveryCopy.h"

#include "ProgramSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{

constexpr int KeepAfterMs = 2000;

} // namespace

RecoveryCopy::RecoveryCopy(QObject *parent) : QObject(parent)
{
    delay.setSingleShot(true);
    delay.setInterval(KeepAfterMs);
    connect(&delay, &QTimer::timeout, this, &RecoveryCopy::write);
}

QString RecoveryCopy::fileName()
{
    return QFileInfo(ProgramSettings().fileName()).dir().filePath(QStringLiteral("recovery.sma"));
}

std::optional<QDateTime> RecoveryCopy::left()
{
    const QFileInfo copy(fileName());
    if (!copy.isFile())
        return std::nullopt;
    return copy.lastModified();
}

void RecoveryCopy::keep(const QByteArray &plugin)
{
    if (ours && plugin == written && !delay.isActive())
        return;
    waiting = plugin;
    if (!delay.isActive())
        delay.start();
}

void RecoveryCopy::keepNow()
{
    if (delay.isActive()) {
        delay.stop();
        write();
    }
}

void RecoveryCopy::drop()
{
    delay.stop();
    waiting.clear();
    written.clear();
    // Only a copy of its own: one a run before left waits to be offered.
    if (std::exchange(ours, false))
        QFile::remove(fileName());
}

void RecoveryCopy::write()
{
    // Whole or not at all: a copy cut off by the crash it was meant for would be no copy.
    const QString name = fileName();
    QDir().mkpath(QFileInfo(name).path());
    QSaveFile file(name);
    if (file.open(QIODevice::WriteOnly) && file.write(waiting) == waiting.size() && file.commit()) {
        ours = true;
        written = waiting;
    }
}

void RecoveryCopy::discardLeft()
{
    QFile::remove(fileName());
}

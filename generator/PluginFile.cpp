// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginFile.h"

#include "FileAccess.h"
#include "NativePath.h"
#include "PluginError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace
{

const QLatin1StringView pluginSuffix(".sma");

// The system's words for a failure end in no full stop, blank or line break here, because the
// message that carries them adds its own punctuation.
QString reasonText(const QString &systemText)
{
    QString reason = systemText;
    while (!reason.isEmpty() && (reason.back().isSpace() || reason.back() == u'.'))
        reason.chop(1);
    return reason;
}

[[noreturn]] void throwCannotCreate(const QString &fileName, const QString &systemText)
{
    throw PluginError(QStringLiteral("Cannot create file \"%1\". %2")
                          .arg(NativePath(fileName), reasonText(systemText)));
}

// A replace through a temporary file would slip past a read-only target, and would put a new file
// in place of a symbolic link; so the file actually written is the link's target, and it must be
// one the system lets the user write.
QString writableTarget(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString target = !info.exists() ? (info.isSymLink() ? info.symLinkTarget() : fileName)
                                          : info.canonicalFilePath();
    if (const QString refusal = WriteRefusal(target); !refusal.isEmpty())
        throwCannotCreate(fileName, refusal);
    return target;
}

} // namespace

QString PluginFileName(const QString &saveName)
{
    if (saveName.endsWith(pluginSuffix, Qt::CaseInsensitive))
        return saveName;
    return saveName + pluginSuffix;
}

void SavePluginFile(const QString &saveName, const QByteArray &content)
{
    const QString fileName = PluginFileName(saveName);
    QSaveFile file(writableTarget(fileName));
    if (!file.open(QIODevice::WriteOnly))
        throwCannotCreate(fileName, file.errorString());
    if (file.write(content) != content.size())
        throw PluginError(QStringLiteral("Stream write error"));
    if (!file.commit()) {
        if (file.error() == QFileDevice::WriteError)
            throw PluginError(QStringLiteral("Stream write error"));
        throwCannotCreate(fileName, file.errorString());
    }
}

QByteArray ReadFileBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw PluginError(QStringLiteral("Не удалось прочитать файл «%1»: %2")
                              .arg(NativePath(fileName), file.errorString()));
    return file.readAll();
}

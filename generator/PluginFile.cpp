#include "PluginFile.h"

#include "PluginError.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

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
                          .arg(QFileInfo(fileName).absoluteFilePath(), reasonText(systemText)));
}

[[noreturn]] void throwCannotCreate(const QString &fileName, int error)
{
    throwCannotCreate(fileName, QString::fromLocal8Bit(std::strerror(error)));
}

// A replace through a temporary file would slip past a read-only target, and would put a new file
// in place of a symbolic link; so the file actually written is the link's target, and it must be
// one the user may write.
QString writableTarget(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return info.isSymLink() ? info.symLinkTarget() : fileName;
    if (info.isDir())
        throwCannotCreate(fileName, EISDIR);
    const QString target = info.canonicalFilePath();
    if (::access(QFile::encodeName(target).constData(), W_OK) != 0)
        throwCannotCreate(fileName, errno);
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileAccess.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace
{

// Explains a POSIX write refusal by turning an error number into the system's own text, decoded
// from the local encoding.
QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString WriteRefusal(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return QString();
    // access() also grants W_OK on a writable folder, so folders are caught first.
    if (info.isDir())
        return systemText(EISDIR);
    if (::access(QFile::encodeName(fileName).constData(), W_OK) != 0)
        return systemText(errno);
    return QString();
}

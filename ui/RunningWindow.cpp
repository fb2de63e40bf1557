// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunningWindow.h"

#include <QCryptographicHash>
#include <QDir>

QString RunningWindow::socketName()
{
    // Tests run windows of their own, apart from the user's.
    const QByteArray own = qgetenv("ZOLVYR_WINDOW_SOCKET");
    if (!own.isEmpty())
        return QString::fromLocal8Bit(own);
    const QByteArray home = QDir::homePath().toUtf8();
    return QStringLiteral("zolvyr-") +
           QString::fromLatin1(
               QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().first(16));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompilerPlatform.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace
{

// The program loader an ELF program names, or an empty text for anything else.
QString elfInterpreter(const QString &path)
{
    // Walks the ELF program header table to the entry that names the loader and reads the path
    // stored there. Only a 32-bit little-endian file gets past the header check, so a 64-bit
    // compiler or a script yields an empty text, as does a file that cannot be opened.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray header = file.read(52);
    constexpr char elfClass32 = 1, littleEndian = 1;
    if (header.size() < 52 ||
        !header.startsWith("\x7f"
                           "ELF") ||
        header[4] != elfClass32 || header[5] != littleEndian)
        return QString();
    const auto word = [](const char *at) { return qFromLittleEndian<quint32>(at); };
    const auto half = [](const char *at) { return qFromLittleEndian<quint16>(at); };
    const quint32 tableOffset = word(header.constData() + 28);
    const quint16 entrySize = half(header.constData() + 42);
    const quint16 entries = half(header.constData() + 44);
    constexpr quint32 interpreterEntry = 3;
    // Entries shorter than the 32 bytes read below would overlap, so such a table is not walked at
    // all.
    for (quint16 entry = 0; entry < entries && entrySize >= 32; ++entry) {
        // Worked out in 64 bits, since the offset and sizes come from the file and their sum may
        // pass 32 bits. With the table at 52 and entries of 32 bytes, entry 2 is at 116.
        if (!file.seek(tableOffset + qint64(entry) * entrySize))
            return QString();
        const QByteArray program = file.read(32);
        if (program.size() < 32 || word(program.constData()) != interpreterEntry)
            continue;
        if (!file.seek(word(program.constData() + 4)))
            return QString();
        // The length is the file's own claim, so the cap keeps a damaged header from asking for a
        // huge read.
        const QByteArray name = file.read(std::min<quint32>(word(program.constData() + 16), 4096));
        // The stored name ends with a zero byte, which must not become part of the path.
        return QFile::decodeName(name.left(name.indexOf('\0')));
    }
    return QString();
}

} // namespace

QString CompilerFileName()
{
    return QStringLiteral("amxxpc");
}

QStringList UsualHalfLifeFolders()
{
    const QDir home = QDir::home();
    QStringList folders;
    // Relative to the home folder; FindCompiler tries them in this order, so an earlier folder
    // wins.
    for (const char *folder :
         {".steam/steam/steamapps/common/Half-Life",
          ".local/share/Steam/steamapps/common/Half-Life",
          ".var/app/com.valvesoftware.Steam/.local/share/Steam/steamapps/common/Half-Life",
          "Steam/steamapps/common/Half-Life", "steamcmd/steamapps/common/Half-Life", "hlds",
          "hlserver"})
        if (const QString path = home.filePath(QLatin1StringView(folder)); QDir(path).exists())
            folders << path;
    return folders;
}

bool CompilerCanOpen(const QString &)
{
    return true;
}

// The platform's Linux compiler is a 32-bit program: on a 64-bit system without the 32-bit C
// library its loader is missing, and the system says only that the file does not exist.
QString CompilerStartProblem(const QString &path)
{
    const QString loader = elfInterpreter(path);
    // No loader found means nothing can be said about it, and a loader that exists is not the
    // obstacle; both leave the explanation to the caller.
    if (loader.isEmpty() || QFile::exists(loader))
        return QString();
    return QStringLiteral("Компилятор — 32-битная программа, а 32-битной библиотеки C (%1) в "
                          "системе нет, и он не запускается. Установите её: в Debian и Ubuntu это "
                          "пакет libc6-i386 (sudo apt install libc6-i386)")
        .arg(loader);
}

Qt::CaseSensitivity FileNameCase()
{
    return Qt::CaseSensitive;
}

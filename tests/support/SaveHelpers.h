// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the save suites share: a folder's entries, a save's message, and saves killed at random.

#include "PluginError.h"
#include "PluginFile.h"

#include "FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

#include <functional>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

inline QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The message SavePluginFile throws, or an empty text when it succeeds.
inline QString saveMessage(const QString &saveName, const QByteArray &content)
{
    try {
        SavePluginFile(saveName, content);
    } catch (const PluginError &error) {
        return error.message();
    }
    return QString();
}

// The message for a file that cannot be created, which names it as the system writes paths.
inline QString cannotCreate(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

// Saves `newer` over `earlier` in `file` and kills each save after a random delay, checking that
// every kill leaves the earlier or the new content whole, never a mix or a cut, and at most one
// stray temporary file, which the next save does not mind. `saveAndKillAfter` saves in a process
// of its own and kills it after the delay it is given, in the units of `killWithin`, a save's
// whole time. Fails the running test where a kill shows otherwise.
inline void killSavesAtRandom(const QString &file, const QByteArray &earlier,
                              const QByteArray &newer, qint64 killWithin,
                              const std::function<void(qint64)> &saveAndKillAfter)
{
    const QDir folder = QFileInfo(file).dir();
    QRandomGenerator random(20261220);
    int trials = 0, keptEarlier = 0, keptNewer = 0, leftStrays = 0;
    // At least 40 kills, and more while one outcome has not been seen yet: a busy machine can make
    // every kill land before or after the switch, so the window for the kill follows.
    for (; trials < 40 || ((keptEarlier == 0 || keptNewer == 0) && trials < 400); ++trials) {
        if (trials >= 40)
            killWithin = keptNewer == 0 ? killWithin * 2 : std::max<qint64>(killWithin / 2, 1);
        writeFile(file, earlier);
        saveAndKillAfter(random.bounded(killWithin));

        const QByteArray left = readAll(file);
        QVERIFY2(left == earlier || left == newer,
                 qPrintable(QStringLiteral("kill %1").arg(trials + 1)));
        ++(left == earlier ? keptEarlier : keptNewer);
        QStringList strays = entries(folder.path());
        strays.removeOne(QFileInfo(file).fileName());
        QVERIFY2(strays.size() <= 1, qPrintable(strays.join(QStringLiteral(", "))));
        leftStrays += int(strays.size());

        QCOMPARE(saveMessage(file, "after"), QString());
        QCOMPARE(readAll(file), QByteArray("after"));
        for (const QString &stray : strays)
            QFile::remove(folder.filePath(stray));
    }
    qDebug("%d saves killed: %d left the earlier file, %d the new one, %d a stray temporary file",
           trials, keptEarlier, keptNewer, leftStrays);
    QVERIFY(keptEarlier > 0 && keptNewer > 0); // the kills landed before and after the switch
}

#ifdef Q_OS_WIN
// Windows' words for an error in the user's language, as a message quotes them: without the
// closing full stop and line break. Wine has words of its own, so they are asked for, not typed.
inline QString systemText(DWORD error)
{
    wchar_t *text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                   reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString reason = QString::fromWCharArray(text);
    LocalFree(text);
    while (!reason.isEmpty() && (reason.back().isSpace() || reason.back() == u'.'))
        reason.chop(1);
    return reason;
}

// Wine answers a few faults with other errors than Windows does.
inline bool isWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
#endif

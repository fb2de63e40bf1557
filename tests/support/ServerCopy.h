// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The platform's real compiler, laid out as on a server, copied into a temporary folder that the
// tests may write into: addons/amxmodx/scripting/ with the compiler, its library and include/,
// configs/plugins.ini as the platform ships it, and an empty plugins/.

#include "CompilerPlatform.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

struct ServerCopy {
    QTemporaryDir root;
    QString amxmodx;  // <root>/addons/amxmodx
    QString compiler; // <amxmodx>/scripting/amxxpc(.exe)

    // Why the tests that need the real compiler cannot run here, or an empty text.
    QString make()
    {
        const QString platform = QStringLiteral(ZOLVYR_AMXMODX_DIR);
        const QDir source(platform + QStringLiteral("/addons/amxmodx"));
        if (!QFileInfo(source.filePath(QStringLiteral("scripting/") + CompilerFileName())).isFile())
            return QStringLiteral("the platform's compiler is not at %1").arg(source.path());
        amxmodx = root.filePath(QStringLiteral("addons/amxmodx"));
        for (QDirIterator file(source.path(), QDir::Files, QDirIterator::Subdirectories);
             file.hasNext();) {
            const QString from = file.next();
            const QString to = amxmodx + from.mid(source.path().size());
            QDir().mkpath(QFileInfo(to).path());
            if (!QFile::copy(from, to))
                return QStringLiteral("cannot copy %1").arg(from);
            // The platform's folder is read-only; its copy is the tests' to change.
            QFile::setPermissions(to, QFile::permissions(to) | QFile::WriteOwner);
        }
        QDir(amxmodx).mkpath(QStringLiteral("plugins"));
        compiler = QDir(amxmodx).filePath(QStringLiteral("scripting/") + CompilerFileName());

        QProcess banner;
        banner.setWorkingDirectory(QFileInfo(compiler).path());
        banner.setStandardInputFile(QProcess::nullDevice());
        banner.start(compiler, {});
        if (!banner.waitForFinished(60000))
            return QStringLiteral("the compiler does not run here: %1").arg(banner.errorString());
        if (!banner.readAll().contains("AMX Mod X Compiler"))
            return QStringLiteral("the compiler printed no banner here");
        return QString();
    }

    // Compiles `source` as NAME.sma into the plugins/ of a server's `serverAmxmodx` and lists it
    // in its plugins.ini; empty where it did, else why not. `output`: what the compiler said.
    QString installInto(const QString &serverAmxmodx, const QString &name, const QByteArray &source,
                        QByteArray *output = nullptr) const
    {
        const QString sma = amxmodx + QStringLiteral("/scripting/") + name + QStringLiteral(".sma");
        QFile file(sma);
        if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size())
            return file.errorString();
        file.close();
        QProcess compile;
        compile.setWorkingDirectory(QFileInfo(compiler).path());
        compile.setStandardInputFile(QProcess::nullDevice());
        compile.start(compiler,
                      {sma, QStringLiteral("-o") + serverAmxmodx + QStringLiteral("/plugins/") +
                                name + QStringLiteral(".amxx")});
        const bool finished = compile.waitForFinished(60000);
        const QByteArray said = compile.readAll();
        if (output)
            *output = said;
        if (!finished || compile.exitCode() != 0)
            return QString::fromLocal8Bit(said);
        QFile ini(serverAmxmodx + QStringLiteral("/configs/plugins.ini"));
        if (!ini.open(QIODevice::Append))
            return ini.errorString();
        ini.write("\n" + name.toUtf8() + ".amxx\n");
        return QString();
    }
};

// Skips the running test, with the reason shown, where the real compiler cannot run.
#define REQUIRE_SERVER_COPY(copy)                                                                  \
    do {                                                                                           \
        if (const QString reason = (copy).make(); !reason.isEmpty())                               \
            QSKIP(qPrintable(reason));                                                             \
    } while (false)

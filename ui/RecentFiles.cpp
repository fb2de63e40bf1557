// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecentFiles.h"

#include "NativePath.h"
#include "ProgramSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

RecentFiles::RecentFiles(QMenu *fileMenu) : QObject(fileMenu)
{
    menu = fileMenu->addMenu(QStringLiteral("Недавние"));
    menu->setObjectName(QStringLiteral("N18"));
    menu->menuAction()->setObjectName(QStringLiteral("N18"));
    // Read when it opens, never at start-up: another window of the program may have saved a
    // file since.
    connect(menu, &QMenu::aboutToShow, this, &RecentFiles::fill);
}

void RecentFiles::add(const QString &fileName)
{
    ProgramSettings().addRecentFile(QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()));
}

void RecentFiles::remove(const QString &fileName)
{
    ProgramSettings().removeRecentFile(fileName);
}

void RecentFiles::fill()
{
    menu->clear();
    const QStringList files = ProgramSettings().recentFiles();
    int number = 0;
    for (const QString &file : files) {
        // The name first, where a person looks; the folder tells apart two of the same name.
        const QFileInfo info(file);
        const auto shown = [](QString text) { return text.replace(u'&', QStringLiteral("&&")); };
        QAction *entry =
            menu->addAction(QStringLiteral("&%1 %2  (%3)")
                                .arg(++number)
                                .arg(shown(info.fileName()), shown(NativePath(info.path()))));
        entry->setData(file);
        connect(entry, &QAction::triggered, this, [this, file] { emit chosen(file); });
    }
    if (files.isEmpty())
        menu->addAction(QStringLiteral("(пусто)"))->setEnabled(false);
}

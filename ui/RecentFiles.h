// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// «Файл» → «Недавние»: the plugins opened or saved last, newest first, as the settings keep them.
// An entry opens its file through the form, which asks first where its work would be replaced;
// a file that is gone is said so and leaves the list.

#include <QObject>

class QMenu;

class RecentFiles : public QObject
{
    Q_OBJECT

public:
    // The entry goes at the end of `fileMenu`.
    explicit RecentFiles(QMenu *fileMenu);

    // A plugin was opened or saved as `fileName`.
    void add(const QString &fileName);
    // `fileName` could not be opened: it leaves the list.
    void remove(const QString &fileName);

signals:
    void chosen(const QString &fileName);

private:
    void fill();

    QMenu *menu;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// «Компиляция» while a plugin goes onto many servers at once: a row each, with the server, what
// is being done there now (and how far a transfer has got) and what became of it. A row's
// context menu stops that server alone.

#include <QTreeWidget>

class TargetRows : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TargetRows(QWidget *parent = nullptr);

    void showTargets(const QStringList &names);
    void showStep(int row, const QString &step);
    void showProgress(int row, qint64 done, qint64 total);
    // `ok`: the plugin is in place (and running, where the server was asked).
    void showResult(int row, const QString &result, bool ok);

signals:
    void stopRequested(int row);

private:
    void contextMenu(const QPoint &at);
};

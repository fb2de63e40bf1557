// SPDX-License-Identifier: GPL-3.0-or-later
#include "TargetRows.h"

#include "WrappedRows.h"

#include <QHeaderView>
#include <QMenu>
#include <QStyle>

#include <algorithm>

namespace
{

// Shows a list of servers as rows of three columns: name, current step and result. showTargets()
// replaces all rows, and the other methods then address a row by its position in that list,
// ignoring a position that does not exist. Steps and progress share one cell until a result clears
// it. An empty result cell is also what marks a row as still stoppable in the context menu.
enum Column { NameColumn, StepColumn, ResultColumn };

} // namespace

TargetRows::TargetRows(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("targets"));
    setHeaderLabels({QStringLiteral("Сервер"), QStringLiteral("Сейчас"), QStringLiteral("Итог")});
    setRootIsDecorated(false);
    setItemDelegate(new WrappedRows(this));
    header()->setStretchLastSection(true);
    // The columns are sized from sample texts in the current font, with underscores as spare room.
    setColumnWidth(NameColumn, fontMetrics().horizontalAdvance(
                                   QStringLiteral("sftp://admin@203.0.113.50:22__")));
    setColumnWidth(StepColumn, fontMetrics().horizontalAdvance(
                                   QStringLiteral("Загружаю menu.amxx: 100 %____")));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &TargetRows::contextMenu);
    hide();
}

void TargetRows::showTargets(const QStringList &names)
{
    clear();
    QList<QTreeWidgetItem *> rows;
    for (const QString &name : names)
        rows << new QTreeWidgetItem({name, QStringLiteral("Ждёт очереди"), QString()});
    addTopLevelItems(rows);
    // Up to eight servers are seen at once, each row wrapped to two lines; more scroll.
    const int shown = int(std::min<qsizetype>(names.size(), 8));
    setMinimumHeight(header()->sizeHint().height() + shown * (fontMetrics().lineSpacing() * 2 + 6) +
                     frameWidth() * 2);
    setVisible(!names.isEmpty());
}

void TargetRows::showStep(int row, const QString &step)
{
    if (QTreeWidgetItem *item = topLevelItem(row))
        item->setText(StepColumn, step);
}

void TargetRows::showProgress(int row, qint64 done, qint64 total)
{
    QTreeWidgetItem *item = topLevelItem(row);
    // Without a known total there is no percentage, and the division below would be by zero.
    if (!item || total <= 0)
        return;
    QString step = item->text(StepColumn);
    // Drops the percentage of the previous call, so «Загружаю menu.amxx: 40 %» becomes «Загружаю
    // menu.amxx: 45 %» and does not grow a second number.
    if (const qsizetype percent = step.lastIndexOf(QStringLiteral(": ")); step.endsWith(u'%'))
        step.truncate(percent);
    item->setText(StepColumn, QStringLiteral("%1: %2 %").arg(step).arg(done * 100 / total));
}

void TargetRows::showResult(int row, const QString &result, bool ok)
{
    QTreeWidgetItem *item = topLevelItem(row);
    if (!item)
        return;
    item->setText(StepColumn, QString());
    item->setText(ResultColumn, result);
    item->setToolTip(ResultColumn, result);
    item->setIcon(ResultColumn, style()->standardIcon(ok ? QStyle::SP_DialogApplyButton
                                                         : QStyle::SP_MessageBoxWarning));
}

void TargetRows::contextMenu(const QPoint &at)
{
    QTreeWidgetItem *item = itemAt(at);
    if (!item || !item->text(ResultColumn).isEmpty())
        return;
    QMenu menu(this);
    // The position is captured, not the item: exec() runs an event loop, during which
    // showTargets() could delete the item.
    const int row = indexOfTopLevelItem(item);
    menu.addAction(QStringLiteral("Остановить для этого сервера"), this,
                   [this, row] { emit stopRequested(row); });
    menu.exec(viewport()->mapToGlobal(at));
}

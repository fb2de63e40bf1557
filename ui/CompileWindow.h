// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// «Компиляция»: what the plugin compiler made of the plugin, beside the form.
//
//   verdict    "Готово: NAME.amxx, N байт", "Компилятор не принял плагин: N ошибок", or why
//              there is no verdict (the compiler did not start or did not finish)
//   messages   one row per message of the compiler: the form's field whose text stands in that
//              line, the line, the compiler's own text and what it means; a click or Enter on a
//              row asks the form to show that field and line
//   output     everything the compiler printed, as it printed it
//   transfer   while a plugin goes to a hosted server, or the game server is asked over RCON:
//              the step, its progress and «Отмена»
//   server     what the game server said of the plugin: running, or why not
//
// Closing the window stops a compile still running.

#include "CompilerOutput.h"
#include "PluginCheck.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TargetRows;
struct CompileResult;

class CompileWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CompileWindow(QWidget *parent = nullptr);
    // Beside a form on a small screen it may be this small: a verdict, a few message rows whose
    // words still wrap readably, a few lines of the compiler's own output.
    QSize smallestUseful() const;

    void showRunning(const QString &pluginFile, const QString &compiler);
    // `places` holds where each of the result's messages points, in the same order.
    void showResult(const CompileResult &result, const QList<CompilerMessagePlace> &places);

    void showTransfer(const QString &step);
    void showTransferProgress(qint64 done, qint64 total);
    void hideTransfer();
    // What the game server says of the plugin, under the verdict; empty hides it.
    void showServerVerdict(const QString &verdict);
    // A finished install or a choice made for the next ones, said in the verdict line, where it
    // stays: no box to click away.
    void showDone(const QString &told);
    // The rows of an install onto many servers at once, hidden until it shows them.
    TargetRows *targetRows() const { return targets; }

signals:
    // `fields` is empty where the line holds no text of the form.
    // `menu` is -1 for the top menu, else the submenu whose texts they are.
    void messageActivated(const QList<PluginField> &fields, qint32 row, qint32 line, qint32 menu);
    void closed();
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void messageClicked(QTreeWidgetItem *item);

    QLabel *verdict = nullptr;
    QTreeWidget *messageList = nullptr;
    QPlainTextEdit *output = nullptr;
    QList<CompilerMessagePlace> shownPlaces;
    QWidget *transfer = nullptr;
    QLabel *transferStep = nullptr;
    QProgressBar *transferProgress = nullptr;
    QPushButton *cancelButton = nullptr;
    QLabel *serverVerdict = nullptr;
    TargetRows *targets = nullptr;
};

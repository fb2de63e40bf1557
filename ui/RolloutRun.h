// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Ctrl+F9 onto every target marked in «Серверы в сети» at once (Rollout). The logins come first,
// one target after another and each once: the clear-text warnings not read yet, the passwords
// from the keyring or asked; a target whose question the admin declines is left out and its row
// says so. Then the installs run side by side, a row each in «Компиляция» with its step and
// result; «Отмена» stops all, a row's context menu one. A key not trusted yet is asked about
// once the others have ended (it is seen only by connecting), and that target tried again. Then
// one question for the map change of every server that answered, naming the players on each,
// which may leave out those with players; the verdicts, and one summary line.

#include "ErrorFunnel.h"
#include "FileHost.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class CompileWindow;
class Rollout;
struct RolloutTarget;
class QWidget;

class RolloutRun : public QObject
{
    Q_OBJECT

public:
    struct Target {
        QString name;
        std::optional<FileHost> host;
        QString folder;
        // Where plugins go, as RCON settings are kept for it.
        QString installTarget;
    };

    RolloutRun(QWidget *window, ErrorFunnel funnel, QObject *parent);
    ~RolloutRun() override;

    void start(const QString &amxxFile, const QString &compilerVersion, const QString &title,
               const QList<Target> &targets, CompileWindow *resultWindow);
    bool isBusy() const { return busy; }

private:
    void logInNext();
    void logInToGameServer();
    void leaveOut(const QString &why);
    void installAll();
    void askRestart();
    void end(const QString &summary);
    // "Работает на 8 из 10 серверов", the others named with their reasons.
    QString runningSummary() const;
    // The row of the rollout's target `index`.
    int rowOf(int index) const { return rows.value(index); }

    QWidget *window;
    ErrorFunnel funnel;
    QPointer<CompileWindow> shownIn;
    bool busy = false;
    QString amxxFile;
    QString compilerVersion;
    QString title;
    QList<Target> targets;
    // The logins made so far, and which row each is.
    QList<RolloutTarget> ready;
    QList<int> rows;
    // What each left-out row says.
    QHash<int, QString> leftOut;
    int next = 0;
    std::unique_ptr<Rollout> rollout;
};

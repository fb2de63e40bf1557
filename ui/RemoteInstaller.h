// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// «Установить на сервер» for a hosted server: the install runs on the worker thread while
// «Компиляция» shows its steps, its progress and «Отмена»; the questions are the local install's.

#include "ErrorFunnel.h"
#include "RemoteServer.h"

#include <QObject>
#include <QPointer>

#include <functional>

class CompileWindow;
class RemoteConnection;
class QWidget;

class RemoteInstaller : public QObject
{
    Q_OBJECT

public:
    // Questions appear over `window`, failures go to `funnel`.
    RemoteInstaller(QWidget *window, const ErrorFunnel &funnel, QObject *parent);

    // `installed` follows with what the install says, once it is done.
    void install(const QString &amxxFile, const RemoteServer &server, CompileWindow *resultWindow,
                 std::function<void(const QString &installed)> installed);

private:
    QWidget *window;
    RemoteConnection *connection;
    QPointer<CompileWindow> shownIn;
};

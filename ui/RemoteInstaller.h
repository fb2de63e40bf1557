// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// «Установить на сервер» for a hosted server: the install runs on the worker thread while
// «Компиляция» shows its steps, its progress and «Отмена»; the questions are the local install's.

#include "RemoteServer.h"

#include <QObject>
#include <QPointer>

class CompileWindow;
class RemoteConnection;
class TForm1;

class RemoteInstaller : public QObject
{
    Q_OBJECT

public:
    explicit RemoteInstaller(TForm1 *form);

    void install(const QString &amxxFile, const RemoteServer &server, CompileWindow *window);

private:
    TForm1 *form;
    RemoteConnection *connection;
    QPointer<CompileWindow> window;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// «Сборка»: compiling the plugin with the admin's own AMX Mod X compiler and installing it into
// their server's addons/amxmodx folder, on this computer or on a hosted server (RemoteInstaller),
// from the form.
//
// A compile saves first, as an IDE does: what is compiled is what «Сохранить как?» would save
// (the form's part in TForm1::pluginFileToBuild). The compiler runs in the background
// (PluginCompiler); its result shows in «Компиляция» (CompileWindow), whose rows lead back to the
// form's fields and the memo's lines. The compiler and the server folder the user chose are
// remembered between runs.

#include "PluginCompiler.h"
#include "PluginSource.h"
#include "RemoteServer.h"

#include <QObject>
#include <QPointer>

class CompileWindow;
class CompilerProbe;
class QAction;
class QFileDialog;
class RemoteInstaller;
class TForm1;

class PluginBuild : public QObject
{
    Q_OBJECT

public:
    // `keys` are the form's commands whose keys also work in «Компиляция»: compile, install.
    PluginBuild(TForm1 *form, const QList<QAction *> &keys);

    void compile();
    void compileAndInstall();
    void chooseCompiler();
    void chooseServerFolder();

    // The remembered choices; empty where none was made.
    static QString chosenCompiler();
    static void setChosenCompiler(const QString &compiler);
    static QString chosenServerFolder();
    // The hosted server plugins are installed to, where one was chosen last.
    static std::optional<RemoteServer> chosenRemoteServer();

    CompileWindow *resultWindow();
    PluginCompiler *pluginCompiler() const { return compiler; }

signals:
    // A compile's result is shown, and an install asked for after it is over.
    void buildDone();

private:
    void start(bool install);
    QString loadableOnServer(const QString &pluginFile);
    void compileFinished(const CompileResult &result);
    void showResult(const CompileResult &result);
    void install(const QString &amxxFile);
    void serverFolderMissing(const QString &problem);
    void chooseRemoteServer();
    void compilerProbed(const QString &program, const QString &failure);
    QFileDialog *fileDialog(const char *name, bool folders);
    QString serverFolder() const;

    TForm1 *form;
    QList<QAction *> keys;
    PluginCompiler *compiler;
    RemoteInstaller *remoteInstaller;
    CompileWindow *window = nullptr;
    bool windowPlaced = false;
    QPointer<CompilerProbe> probe;
    QString compilerUsed;
    bool installAfterCompile = false;
    // What the compile was given: the form's input maps a line to a field only when the bytes
    // compiled are the ones the form writes.
    PluginMenuInput compiledInput;
    QByteArray compiledBytes;
};

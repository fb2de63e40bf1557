// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// «Сборка»: compiling the plugin with the admin's own AMX Mod X compiler and installing it into
// their server's addons/amxmodx folder, on this computer or on a hosted server (RemoteInstaller),
// from the form.
//
// A compile saves first, as an IDE does: what is compiled is what «Сохранить как?» would save,
// which the window puts in the BuildRequest. The compiler runs in the background
// (PluginCompiler); its result shows in «Компиляция» (CompileWindow), whose rows lead back to the
// form's fields and the memo's lines. The compiler and the server folder the user chose are
// remembered between runs.

#include "FileHost.h"
#include "PluginCompiler.h"
#include "PluginSource.h"

#include "ErrorFunnel.h"
#include "RolloutRun.h"

#include <QObject>
#include <QPointer>

#include <optional>

class ProgramSettings;
class CompileWindow;
class CompilerProbe;
class QAction;
class QFileDialog;
class QWidget;
class InstallRun;
class RolloutRun;
class ServerRun;
class SideWindows;
enum class PluginField;

// What the window gives a build: the plugin as saved for it, and what the form holds.
struct BuildRequest {
    // The saved plugin file to compile; empty when the admin cancelled saving.
    QString pluginFile;
    // The form's fields, and the bytes saved: a compiler message leads to a field only when they
    // are the bytes the form writes.
    PluginMenuInput input;
    QByteArray bytes;
    // Saves the plugin under another name, to build from it from now on; false where the admin
    // keeps a file of that name.
    std::function<bool(const QString &fileName)> saveAs;
};

class PluginBuild : public QObject
{
    Q_OBJECT

public:
    // Its questions appear over `window`, «Компиляция» among `sides`, its failures go to
    // `funnel`. `keys` are the window's commands whose keys also work in «Компиляция»: compile,
    // install.
    PluginBuild(QWidget *window, SideWindows *sides, ErrorFunnel funnel,
                const QList<QAction *> &keys);

    void compile(const BuildRequest &request);
    void compileAndInstall(const BuildRequest &request);
    // `pluginFile` is the plugin the form holds, beside which a compiler may lie.
    void chooseCompiler(const QString &pluginFile);
    void chooseServerFolder();
    // «Проверить на сервере»: whether the game server runs the plugin saved as `pluginFile`.
    void checkOnServer(const QString &pluginFile, const PluginMenuInput &input);
    // «RCON сервера…»: the game server behind where the form's plugin, `pluginFile`, would be
    // installed now.
    void chooseGameServer(const QString &pluginFile);

    CompileWindow *resultWindow();
    PluginCompiler *pluginCompiler() const { return compiler; }

signals:
    // A compile's result is shown, and an install asked for after it is over.
    void buildDone();
    // A row of «Компиляция» was chosen: the form's fields it names (the first of several), the
    // item's row and the memo's line.
    void messagePlaceChosen(const QList<PluginField> &fields, qint32 row, qint32 line, qint32 menu);

private:
    void start(const BuildRequest &request, bool install);
    QString loadableOnServer(const BuildRequest &request);
    void compileFinished(const CompileResult &result);
    // «Отмена» while the compiler runs: it is stopped, nothing is installed.
    void cancelCompile();
    void showResult(const CompileResult &result);
    void install(const QString &amxxFile);
    // Where plugins go now with `compiler` (a server folder may be the compiler's own), as the
    // settings say at the start of a command: each command reads them once.
    struct Destination {
        std::optional<FileHost> host;
        // The server folder on this computer, where no file host is chosen; empty: none.
        QString folder;
        // As RCON settings are kept for it.
        QString target() const;
        // In the admin's words.
        QString place() const;
    };
    Destination destination(const ProgramSettings &settings, const QString &compiler) const;
    // The compiler Ctrl+F9 would use for `pluginFile`, or the one used last.
    QString compilerFor(const ProgramSettings &settings, const QString &pluginFile) const;
    void showResultWindow();
    // A choice made, said in «Компиляция»'s verdict line.
    void sayDone(const QString &told);
    void serverFolderMissing(const QString &problem);
    void chooseFileHost();
    void compilerProbed(const QString &program, const QString &failure);
    QFileDialog *fileDialog(const char *name, bool folders);
    QString serverFolder(const ProgramSettings &settings, const QString &compiler) const;
    // The targets marked to go onto all at once that are still kept.
    QList<RolloutRun::Target> markedTargets(const ProgramSettings &settings) const;

    QWidget *window;
    SideWindows *sides;
    ErrorFunnel funnel;
    QList<QAction *> keys;
    PluginCompiler *compiler;
    ServerRun *serverRun;
    RolloutRun *rolloutRun;
    InstallRun *installRun;
    CompileWindow *shownResult = nullptr;
    QPointer<CompilerProbe> probe;
    QString compilerUsed;
    // The compiler's version, from its banner: what the server's AMX Mod X must load.
    QString compilerVersion;
    bool installAfterCompile = false;
    // What the compile was given: the form's input maps a line to a field only when the bytes
    // compiled are the ones the form writes.
    PluginMenuInput compiledInput;
    QByteArray compiledBytes;
};

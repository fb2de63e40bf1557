// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginBuild.h"

#include "NativePath.h"

#include "CompileWindow.h"
#include "CompilerPlatform.h"
#include "CompilerSearch.h"
#include "FolderInstall.h"
#include "InstallRun.h"
#include "PasswordStore.h"
#include "PawnLiteral.h"
#include "PluginError.h"
#include "PluginsIni.h"
#include "ProgramSettings.h"
#include "RemoteInstaller.h"
#include "ServerDialog.h"
#include "ServerRun.h"
#include "SideWindows.h"
#include "Tell.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

// Runs one plugin build from saved source to installed file and keeps the choices it depends on. A
// request goes through a compiler search to a background compile. When the compiler's finished
// signal arrives, the result is shown and, if an install was asked for, handed to a rollout over
// several marked targets or to a single install. Data needed after the compile is kept in members
// from its start, because the finishing slot receives only the compiler's result. Progress and
// answers go to one result window, which is made on first use.
PluginBuild::PluginBuild(QWidget *window, SideWindows *sides, ErrorFunnel funnel,
                         const QList<QAction *> &keys)
    : QObject(window), window(window), sides(sides), funnel(funnel), keys(keys),
      compiler(new PluginCompiler(this)), serverRun(new ServerRun(window, funnel, this)),
      rolloutRun(new RolloutRun(window, funnel, this)),
      installRun(new InstallRun(window, funnel, serverRun,
                                new RemoteInstaller(window, funnel, this), this))
{
    connect(compiler, &PluginCompiler::finished, this, &PluginBuild::compileFinished);
}

// Makes the window on first use and returns the same one afterwards, so the connections below are
// made once. Code that may run before any compile should call this rather than read shownResult,
// which is null until then.
CompileWindow *PluginBuild::resultWindow()
{
    if (!shownResult) {
        shownResult = new CompileWindow(window);
        shownResult->addActions(keys);
        connect(shownResult, &CompileWindow::closed, compiler, &PluginCompiler::stop);
        // Signal to signal: closing the window also counts as a cancel request, so whatever
        // listens for cancelling hears both.
        connect(shownResult, &CompileWindow::closed, shownResult, &CompileWindow::cancelRequested);
        connect(shownResult, &CompileWindow::messageActivated, this,
                &PluginBuild::messagePlaceChosen);
        connect(shownResult, &CompileWindow::cancelRequested, this, &PluginBuild::cancelCompile);
    }
    return shownResult;
}

// Both public commands share start(); they differ only in the flag that decides whether
// compileFinished goes on to install.
void PluginBuild::compile(const BuildRequest &request)
{
    start(request, false);
}

void PluginBuild::compileAndInstall(const BuildRequest &request)
{
    start(request, true);
}

// A plugin installed as NAME.amxx that the server would skip or misread is not installed: the
// admin is offered the same plugin under a Latin name, beside the first. Empty when they decline.
QString PluginBuild::loadableOnServer(const BuildRequest &request)
{
    const QString &pluginFile = request.pluginFile;
    // The check is made on the compiled file's name, since that is the name the server would see,
    // not on the .sma name.
    const QFileInfo file(pluginFile);
    const QString problem =
        PluginFileNameProblem(QFileInfo(PluginCompiler::AmxxFileName(pluginFile)).fileName());
    if (problem.isEmpty())
        return pluginFile;
    // completeBaseName drops only the last suffix: "shop.v2.sma" gives "shop.v2", which is then
    // turned into a Latin name and gets .sma again in the same folder.
    const QString latin =
        file.dir().filePath(LatinPluginName(file.completeBaseName()) + QStringLiteral(".sma"));
    const int chosen =
        Choose(window, QMessageBox::Question,
               QStringLiteral("Сервер не загрузит этот плагин: %1.\n\nСохранить плагин под "
                              "именем «%2» в той же папке и установить его?")
                   .arg(problem, QFileInfo(latin).fileName()),
               {QStringLiteral("Сохранить как %1").arg(QFileInfo(latin).fileName())},
               QStringLiteral("Отмена"));
    // 0 is the index of the only button offered, so any other answer declines. saveAs runs only
    // after consent, and its false ends the build in the same way, through an empty name.
    if (chosen != 0 || !request.saveAs(latin))
        return QString();
    return latin;
}

// Checks everything that can stop a build before touching any member, so a request that ends early
// leaves the state of the previous build as it was.
void PluginBuild::start(const BuildRequest &request, bool install)
{
    QString pluginFile = request.pluginFile;
    if (pluginFile.isEmpty())
        return;
    // A plain compile skips the name check, because the name matters only to a server. From here
    // on pluginFile may be the Latin copy, while request.pluginFile still names the first file.
    if (install)
        pluginFile = loadableOnServer(request);
    if (pluginFile.isEmpty())
        return;
    const std::optional<FoundCompiler> found =
        FindCompiler(ProgramSettings().compiler(), pluginFile);
    // The build ends here even if the user then picks a compiler: the choice is confirmed later by
    // a probe, so the command has to be given again.
    if (!found) {
        Tell(window, QMessageBox::Information,
             QStringLiteral("Компилятор плагинов AMX Mod X не найден. Это программа %1 из базового "
                            "пакета AMX Mod X: на сервере она лежит в addons/amxmodx/scripting/, "
                            "рядом с папкой include/. Укажите её в «Сборка» → «Компилятор…».")
                 .arg(CompilerFileName()));
        chooseCompiler(pluginFile);
        return;
    }
    // Kept beyond this build: serverFolder derives a folder from it when none was chosen, and
    // compilerFor falls back on it when a search finds nothing.
    compilerUsed = found->path;
    installAfterCompile = install;
    // Copies, because the compile runs in the background and the form may be edited meanwhile; the
    // messages have to be matched with what was compiled.
    compiledInput = request.input;
    compiledBytes = request.bytes;

    // The window is prepared before the compiler starts, so a result always has a window that
    // already shows this run.
    resultWindow()->showRunning(pluginFile, compilerUsed);
    resultWindow()->showTransfer(QStringLiteral("Компилирую…"));
    showResultWindow();
    compiler->start(compilerUsed, pluginFile);
}

// Replaces the running display with a made-up failed result, so that the window ends in the same
// kind of state as after a real failure. Does nothing when no compile is running, for example when
// the window is closed after the result.
void PluginBuild::cancelCompile()
{
    if (!compiler->isRunning())
        return;
    compiler->stop();
    // Cleared so that no finish handled after this point can lead to an install.
    installAfterCompile = false;
    CompileResult cancelled;
    cancelled.outcome = CompileResult::Failed;
    cancelled.failure = QStringLiteral("Компиляция отменена");
    // shownResult is used directly because this slot is connected to that window's own signal, so
    // the window exists by then.
    shownResult->hideTransfer();
    shownResult->showResult(cancelled, {});
}

void PluginBuild::showResultWindow()
{
    CompileWindow *shown = resultWindow();
    sides->show(shown, shown->smallestUseful());
    shown->raise();
}

void PluginBuild::sayDone(const QString &told)
{
    resultWindow()->showDone(told);
    // A choice changes where plugins go or which game server is asked: a verdict shown was about
    // the earlier one.
    resultWindow()->showServerVerdict(QString());
    showResultWindow();
}

// Second half of a build, entered from the compiler's signal. The order matters: the version is
// read from the output first because install() passes it on, and buildDone comes after the funnel
// so that listeners see the result already shown.
void PluginBuild::compileFinished(const CompileResult &result)
{
    resultWindow()->hideTransfer();
    compilerVersion = CompilerVersion(result.output);
    // Errors thrown while showing or installing are raised inside the funnel, since this slot is
    // called by a signal and has no caller that could handle them.
    funnel([this, &result] {
        showResult(result);
        if (result.outcome == CompileResult::Compiled && installAfterCompile)
            install(result.amxxFile);
    });
    emit buildDone();
}

void PluginBuild::showResult(const CompileResult &result)
{
    // The form's text is generated again and compared byte for byte with what was compiled. If the
    // source was edited by hand, even by one character, line numbers no longer map to fields, so
    // no form input and no form problems are used.
    const bool formWroteIt = compiledBytes == PluginOutputText(compiledInput);
    const QList<PluginProblem> problems =
        formWroteIt ? CheckPluginInput(compiledInput) : QList<PluginProblem>();
    QList<CompilerMessagePlace> places;
    // One place is added for each message in the same order, so places[i] belongs to
    // result.messages[i].
    for (const CompilerMessage &message : result.messages)
        places << PlaceOfCompilerMessage(message, formWroteIt ? &compiledInput : nullptr, problems);
    resultWindow()->showResult(result, places);
}

// The folder chosen by the user wins; only without one is it derived from the compiler's location.
// The result is empty when neither gives a folder, and callers have to allow for that.
QString PluginBuild::serverFolder(const ProgramSettings &settings, const QString &compiler) const
{
    const QString chosen = settings.serverFolder();
    return chosen.isEmpty() ? AmxmodxFolderOfCompiler(compiler) : chosen;
}

QString PluginBuild::compilerFor(const ProgramSettings &settings, const QString &pluginFile) const
{
    // Searches afresh, so a compiler chosen or added since the last build counts. The fallback is
    // empty until a first build has found a compiler.
    const std::optional<FoundCompiler> found = FindCompiler(settings.compiler(), pluginFile);
    return found ? found->path : compilerUsed;
}

PluginBuild::Destination PluginBuild::destination(const ProgramSettings &settings,
                                                  const QString &compiler) const
{
    // A chosen network server takes precedence, and then folder stays empty. An empty folder
    // therefore means "nothing chosen" only when host is empty too.
    Destination to;
    to.host = settings.chosenServer();
    if (!to.host)
        to.folder = serverFolder(settings, compiler);
    return to;
}

QString PluginBuild::Destination::target() const
{
    if (host)
        return ProgramSettings::InstallTarget(*host);
    // The path is made absolute so that one folder gives one key, however it was written.
    // chooseServerFolder stores its choice in the same form.
    return ProgramSettings::InstallTarget(QDir(folder).absolutePath());
}

QString PluginBuild::Destination::place() const
{
    if (host)
        return QStringLiteral("на сервер в сети %1").arg(FileHostDescription(*host));
    if (!folder.isEmpty())
        return QStringLiteral("в папку «%1»").arg(NativePath(folder));
    return QStringLiteral("папка сервера не выбрана");
}

// Only helps to choose a folder; the install that failed is not resumed afterwards.
void PluginBuild::serverFolderMissing(const QString &problem)
{
    Tell(window, QMessageBox::Warning, problem);
    chooseServerFolder();
}

QList<RolloutRun::Target> PluginBuild::markedTargets(const ProgramSettings &settings) const
{
    const QStringList marked = settings.markedTargets();
    QList<RolloutRun::Target> targets;
    // Walks the servers still kept rather than the marks, so a mark left from a removed server
    // yields no target. Targets come in the order of the server list, with the local folder last.
    for (const FileHost &server : settings.servers())
        if (const QString target = ProgramSettings::InstallTarget(server); marked.contains(target))
            targets << RolloutRun::Target{FileHostDescription(server), server, QString(), target};
    const QString folder = serverFolder(settings, compilerUsed);
    // QDir of an empty path means the current directory, so the emptiness test is what keeps that
    // directory from being taken for a marked target.
    if (const QString target = ProgramSettings::InstallTarget(QDir(folder).absolutePath());
        !folder.isEmpty() && marked.contains(target))
        targets << RolloutRun::Target{NativePath(folder), std::nullopt, folder, target};
    return targets;
}

void PluginBuild::install(const QString &amxxFile)
{
    const ProgramSettings settings;
    // Two or more marked: onto all of them at once; else where the chosen one is, as always.
    if (const QList<RolloutRun::Target> marked = markedTargets(settings); marked.size() > 1) {
        // A single mark does not reach this branch: with one target 1 > 1 is false, and the plugin
        // goes to the chosen destination below instead.
        if (!installRun->isBusy())
            rolloutRun->start(amxxFile, compilerVersion,
                              QString::fromUtf8(PawnLiteralValue(compiledInput.pluginName)), marked,
                              resultWindow());
        return;
    }
    const Destination to = destination(settings, compilerUsed);
    if (!to.host && to.folder.isEmpty())
        return serverFolderMissing(
            QStringLiteral("Папка сервера не выбрана, а компилятор лежит не в "
                           "addons/amxmodx/scripting/ сервера. Выберите папку addons/amxmodx "
                           "в «Сборка» → «Папка сервера…»."));
    // A network server has no local folder to examine, so the problem is left empty for it and
    // only a local folder is checked here.
    if (const QString problem = to.host ? QString() : ServerFolderProblem(to.folder);
        !problem.isEmpty())
        return serverFolderMissing(problem +
                                   QStringLiteral(". Выберите её в «Сборка» → «Папка сервера…»."));

    // Both kinds of run report into the same result window, so a new single install is dropped
    // while either is working.
    if (installRun->isBusy() || rolloutRun->isBusy())
        return;
    InstallRun::Request run;
    run.amxxFile = amxxFile;
    run.host = to.host;
    run.folder = to.folder;
    run.installTarget = to.target();
    run.compilerVersion = compilerVersion;
    run.pluginTitle = QString::fromUtf8(PawnLiteralValue(compiledInput.pluginName));
    installRun->start(run, resultWindow());
}

void PluginBuild::checkOnServer(const QString &pluginFile, const PluginMenuInput &input)
{
    if (pluginFile.isEmpty()) {
        Tell(window, QMessageBox::Information,
             QStringLiteral("Плагин ещё не сохранён и не установлен: установите его на сервер "
                            "через «Сборка» → «Установить на сервер»."));
        return;
    }
    // Tested before the verdict is cleared, so that asking twice does not wipe the display of a
    // check in progress.
    if (serverRun->isBusy())
        return;
    const QString name = QFileInfo(PluginCompiler::AmxxFileName(pluginFile)).fileName();
    // An empty verdict removes the answer of an earlier check before the new one starts.
    resultWindow()->showServerVerdict(QString());
    showResultWindow();
    const ProgramSettings settings;
    const Destination to = destination(settings, compilerFor(settings, pluginFile));
    serverRun->check(to.target(), to.place(), name,
                     QString::fromUtf8(PawnLiteralValue(input.pluginName)), resultWindow());
}

void PluginBuild::chooseGameServer(const QString &pluginFile)
{
    // The target the next Ctrl+F9 installs into, however it is found.
    const ProgramSettings settings;
    const Destination to = destination(settings, compilerFor(settings, pluginFile));
    if (!to.host && to.folder.isEmpty()) {
        Tell(window, QMessageBox::Information,
             QStringLiteral("Сначала выберите, куда устанавливать плагины: «Сборка» → «Папка "
                            "сервера…»."));
        return;
    }
    // The suggested game server address is the file host's own, or this computer's for a local
    // folder. An empty answer means there is nothing to announce.
    if (const QString told = serverRun->configure(
            to.target(), to.place(), to.host ? to.host->host : QStringLiteral("127.0.0.1"));
        !told.isEmpty())
        sayDone(told);
}

QFileDialog *PluginBuild::fileDialog(const char *name, bool folders)
{
    auto *dialog = new QFileDialog(window);
    dialog->setObjectName(QLatin1StringView(name));
    // Callers hold the dialog in a unique_ptr and read selectedFiles() after it closes; deleting
    // itself on close would break that and free it twice.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(folders ? QFileDialog::Directory : QFileDialog::ExistingFile);
    // arg() replaces both %1 markers, so the filter shows the compiler's file name and also
    // matches exactly that name.
    if (folders)
        dialog->setOption(QFileDialog::ShowDirsOnly);
    else
        dialog->setNameFilter(QStringLiteral("%1 (%1)").arg(CompilerFileName()));
    return dialog;
}

void PluginBuild::chooseCompiler(const QString &pluginFile)
{
    const std::optional<FoundCompiler> found =
        FindCompiler(ProgramSettings().compiler(), pluginFile);
    const QString now = found ? QStringLiteral("Компилятор: «%1» (%2).")
                                    .arg(NativePath(found->path), CompilerSourceText(found->source))
                              : QStringLiteral("Компилятор не найден.");
    if (Choose(window, QMessageBox::Information, now, {QStringLiteral("Выбрать другой…")},
               QStringLiteral("Закрыть")) != 0)
        return;
    const std::unique_ptr<QFileDialog> dialog(fileDialog("CompilerDialog", false));
    dialog->setWindowTitle(QStringLiteral("Компилятор плагинов AMX Mod X"));
    if (found)
        dialog->setDirectory(QFileInfo(found->path).absolutePath());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    // A probe still running answers for a program no longer chosen.
    if (probe) {
        // Disconnected first, because deleteLater only takes effect in the event loop and a late
        // answer could otherwise still reach compilerProbed and be stored.
        probe->disconnect(this);
        probe->deleteLater();
    }
    probe = new CompilerProbe(this);
    connect(probe, &CompilerProbe::finished, this, &PluginBuild::compilerProbed);
    // Nothing is saved yet: the program becomes the chosen compiler only in compilerProbed, if the
    // probe reports no failure.
    probe->start(dialog->selectedFiles().constFirst());
}

void PluginBuild::compilerProbed(const QString &program, const QString &failure)
{
    // Deferred, since this slot runs inside the probe's own signal and deleting the sender at once
    // would pull it from under the emission. The QPointer becomes null when the object goes.
    probe->deleteLater();
    funnel([&] {
        // Thrown before setCompiler, so a program that fails the probe leaves the earlier choice
        // in place.
        if (!failure.isEmpty())
            throw PluginError(failure);
        ProgramSettings().setCompiler(program);
        sayDone(QStringLiteral("Компилятор выбран: «%1».").arg(NativePath(program)));
    });
    emit buildDone();
}

void PluginBuild::chooseServerFolder()
{
    const ProgramSettings settings;
    const QString chosen = settings.serverFolder();
    QString now;
    // The description follows the same precedence as destination(): network server, then chosen
    // folder, then the folder of the compiler used last.
    if (const std::optional<FileHost> server = settings.chosenServer())
        now = QStringLiteral("Плагины устанавливаются на сервер в сети %1 (выбран вами).")
                  .arg(FileHostDescription(*server));
    else if (!chosen.isEmpty())
        now = QStringLiteral("Плагины устанавливаются в папку сервера «%1» (выбрана вами).")
                  .arg(NativePath(chosen));
    else if (const QString beside = AmxmodxFolderOfCompiler(compilerUsed); !beside.isEmpty())
        now = QStringLiteral("Плагины устанавливаются в папку «%1», в которой лежит компилятор.")
                  .arg(NativePath(beside));
    else
        now = QStringLiteral("Папка сервера не выбрана.");
    now += QStringLiteral(" Это папка addons/amxmodx сервера: в её plugins/ ложится плагин, в "
                          "configs/plugins.ini — его имя.");
    // The values are the positions of the buttons passed to Choose, 0 and 1; reordering the
    // buttons means reordering these names.
    enum { Local, Remote };
    const int answer = Choose(window, QMessageBox::Information, now,
                              {QStringLiteral("Выбрать другую…"), QStringLiteral("Сервер в сети…")},
                              QStringLiteral("Закрыть"));
    if (answer == Remote)
        return chooseFileHost();
    if (answer != Local)
        return;

    const std::unique_ptr<QFileDialog> dialog(fileDialog("ServerFolderDialog", true));
    dialog->setWindowTitle(QStringLiteral("Папка addons/amxmodx сервера"));
    if (const QString folder = serverFolder(settings, compilerUsed); !folder.isEmpty())
        dialog->setDirectory(folder);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString folder = dialog->selectedFiles().constFirst();
    // The folder is checked before it is stored, so a refused one leaves the setting unchanged.
    // The exception passes to the caller, as there is no funnel in this method.
    if (const QString problem = ServerFolderProblem(folder); !problem.isEmpty())
        throw PluginError(problem + QStringLiteral(". Выберите папку addons/amxmodx сервера"));
    ProgramSettings().setServerFolder(QDir(folder).absolutePath());
    sayDone(QStringLiteral("Папка сервера выбрана: «%1».").arg(NativePath(folder)));
}

void PluginBuild::chooseFileHost()
{
    ProgramSettings settings;
    // Taken before the dialog so that servers removed in it can be found afterwards, when the
    // settings already hold the new list.
    const QList<FileHost> before = settings.servers();
    ServerDialog dialog(window, funnel);
    dialog.showServers(before, settings.chosenServerRow());
    dialog.showMarks(settings.markedTargets(), serverFolder(settings, compilerUsed));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QList<FileHost> servers = dialog.servers();
    settings.setServers(servers);
    // chosenServer() is used as an index into this same list, so an accepted dialog must name a
    // valid row.
    settings.setChosenServer(servers[dialog.chosenServer()]);
    settings.setMarkedTargets(dialog.marks());
    settings.sync();

    QStringList addresses;
    for (const FileHost &server : servers)
        addresses << FileHostAddress(server);
    // Compared by address: if two entries share one and only one is deleted, the password stays.
    // An entry whose address was changed counts as removed under its old address.
    for (const FileHost &server : before)
        if (!addresses.contains(FileHostAddress(server)))
            ForgetPassword(FileHostAddress(server), this, [](const QString &) {});
    const QHash<QString, QString> typed = dialog.typedPasswords();
    // Runs after the forgetting above. The account is captured by value, so the callback does not
    // depend on the local hash still existing.
    for (auto password = typed.begin(); password != typed.end(); ++password)
        KeepPassword(password.key(), password.value(), this,
                     [this, account = password.key()](const QString &problem) {
                         if (!problem.isEmpty())
                             Tell(window, QMessageBox::Warning,
                                  QStringLiteral("Пароль для %1 не сохранён: системное хранилище "
                                                 "паролей не ответило (%2). Он будет спрошен при "
                                                 "каждом подключении.")
                                      .arg(account, problem));
                     });
    // Uses the same threshold as install(): three marks announce three servers at once, while none
    // or one announces the chosen server.
    if (const qsizetype marked = dialog.marks().size(); marked > 1)
        sayDone(QStringLiteral("Ctrl+F9 будет ставить плагины на все отмеченные серверы сразу: %1.")
                    .arg(marked));
    else
        sayDone(QStringLiteral("Плагины будут устанавливаться на сервер в сети %1.")
                    .arg(FileHostDescription(servers[dialog.chosenServer()])));
}

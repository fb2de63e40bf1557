// SPDX-License-Identifier: GPL-3.0-or-later
#include "PluginBuild.h"

#include "NativePath.h"

#include "BesideForm.h"
#include "CompileWindow.h"
#include "CompilerPlatform.h"
#include "CompilerSearch.h"
#include "InstallQuestions.h"
#include "PasswordStore.h"
#include "PluginError.h"
#include "PluginsIni.h"
#include "ProgramSettings.h"
#include "RemoteInstaller.h"
#include "ServerDialog.h"
#include "ServerInstall.h"
#include "Tell.h"
#include "Unit1.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

namespace
{

const QString compilerKey = QStringLiteral("build/compiler");
const QString serverFolderKey = QStringLiteral("build/serverFolder");
// Which of the kept hosted servers plugins go to; none: the server folder on this computer.
const QString remoteServerKey = QStringLiteral("build/server");

QString setting(const QString &key)
{
    return ProgramSettings()->value(key).toString();
}

void keepSetting(const QString &key, const QVariant &value)
{
    ProgramSettings()->setValue(key, value);
}

// A box that says what is used now and offers to choose another; true when the user asks to.
bool offerOther(QWidget *parent, const QString &text, const QString &chooseText)
{
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), text,
                    QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton *choose = box.addButton(chooseText, QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Закрыть"), QMessageBox::RejectRole);
    box.setDefaultButton(choose);
    box.exec();
    return box.clickedButton() == choose;
}

} // namespace

PluginBuild::PluginBuild(TForm1 *form, const QList<QAction *> &keys)
    : QObject(form), form(form), keys(keys), compiler(new PluginCompiler(this)),
      remoteInstaller(new RemoteInstaller(form))
{
    connect(compiler, &PluginCompiler::finished, this, &PluginBuild::compileFinished);
}

std::optional<RemoteServer> PluginBuild::chosenRemoteServer()
{
    const std::unique_ptr<QSettings> settings = ProgramSettings();
    bool chosen = false;
    const int index = settings->value(remoteServerKey).toInt(&chosen);
    const QList<RemoteServer> servers = KeptServers(*settings);
    if (!chosen || index < 0 || index >= servers.size())
        return std::nullopt;
    return servers[index];
}

QString PluginBuild::chosenCompiler()
{
    return setting(compilerKey);
}

void PluginBuild::setChosenCompiler(const QString &compiler)
{
    keepSetting(compilerKey, compiler);
}

QString PluginBuild::chosenServerFolder()
{
    return setting(serverFolderKey);
}

CompileWindow *PluginBuild::resultWindow()
{
    if (!window) {
        window = new CompileWindow(form);
        window->addActions(keys);
        connect(window, &CompileWindow::closed, compiler, &PluginCompiler::stop);
        connect(window, &CompileWindow::closed, window, &CompileWindow::cancelRequested);
        connect(window, &CompileWindow::messageActivated, form, &TForm1::showCompilerMessagePlace);
    }
    return window;
}

void PluginBuild::compile()
{
    start(false);
}

void PluginBuild::compileAndInstall()
{
    start(true);
}

// A plugin installed as NAME.amxx that the server would skip or misread is not installed: the
// admin is offered the same plugin under a Latin name, beside the first. Empty when they decline.
QString PluginBuild::loadableOnServer(const QString &pluginFile)
{
    const QFileInfo file(pluginFile);
    const QString problem =
        PluginFileNameProblem(QFileInfo(PluginCompiler::AmxxFileName(pluginFile)).fileName());
    if (problem.isEmpty())
        return pluginFile;
    const QString latin =
        file.dir().filePath(LatinPluginName(file.completeBaseName()) + QStringLiteral(".sma"));
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                    QStringLiteral("Сервер не загрузит этот плагин: %1.\n\nСохранить плагин под "
                                   "именем «%2» в той же папке и установить его?")
                        .arg(problem, QFileInfo(latin).fileName()),
                    QMessageBox::NoButton, form);
    box.setTextFormat(Qt::PlainText);
    QPushButton *rename =
        box.addButton(QStringLiteral("Сохранить как %1").arg(QFileInfo(latin).fileName()),
                      QMessageBox::AcceptRole);
    box.setDefaultButton(rename);
    box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    box.exec();
    if (box.clickedButton() != rename || !form->savePluginAs(latin))
        return QString();
    return latin;
}

void PluginBuild::start(bool install)
{
    QString pluginFile = form->pluginFileToBuild();
    if (pluginFile.isEmpty())
        return;
    if (install)
        pluginFile = loadableOnServer(pluginFile);
    if (pluginFile.isEmpty())
        return;
    const std::optional<FoundCompiler> found = FindCompiler(chosenCompiler(), pluginFile);
    if (!found) {
        Tell(form, QMessageBox::Information,
             QStringLiteral("Компилятор плагинов AMX Mod X не найден. Это программа %1 из базового "
                            "пакета AMX Mod X: на сервере она лежит в addons/amxmodx/scripting/, "
                            "рядом с папкой include/. Укажите её в «Сборка» → «Компилятор…».")
                 .arg(compilerFileName()));
        chooseCompiler();
        return;
    }
    compilerUsed = found->path;
    installAfterCompile = install;
    compiledInput = form->formInput();
    compiledBytes = form->memoContent();

    CompileWindow *shown = resultWindow();
    shown->showRunning(pluginFile, compilerUsed);
    shown->show();
    // Placed once its frame is known; later the user's place is kept.
    if (!windowPlaced)
        placeBesideForm(shown, form);
    windowPlaced = true;
    shown->raise();
    compiler->start(compilerUsed, pluginFile);
}

void PluginBuild::compileFinished(const CompileResult &result)
{
    form->runCommand([this, &result] {
        showResult(result);
        if (result.outcome == CompileResult::Compiled && installAfterCompile)
            install(result.amxxFile);
    });
    emit buildDone();
}

void PluginBuild::showResult(const CompileResult &result)
{
    const bool formWroteIt = compiledBytes == PluginOutputText(compiledInput);
    const QList<PluginProblem> problems =
        formWroteIt ? CheckPluginInput(compiledInput) : QList<PluginProblem>();
    QList<CompilerMessagePlace> places;
    for (const CompilerMessage &message : result.messages)
        places << PlaceOfCompilerMessage(message, formWroteIt ? &compiledInput : nullptr, problems);
    resultWindow()->showResult(result, places);
}

QString PluginBuild::serverFolder() const
{
    const QString chosen = chosenServerFolder();
    return chosen.isEmpty() ? AmxmodxFolderOfCompiler(compilerUsed) : chosen;
}

void PluginBuild::serverFolderMissing(const QString &problem)
{
    Tell(form, QMessageBox::Warning, problem);
    chooseServerFolder();
}

void PluginBuild::install(const QString &amxxFile)
{
    if (const std::optional<RemoteServer> server = chosenRemoteServer())
        return remoteInstaller->install(amxxFile, *server, resultWindow());
    const QString folder = serverFolder();
    if (folder.isEmpty())
        return serverFolderMissing(
            QStringLiteral("Папка сервера не выбрана, а компилятор лежит не в "
                           "addons/amxmodx/scripting/ сервера. Выберите папку addons/amxmodx "
                           "в «Сборка» → «Папка сервера…»."));
    if (const QString problem = ServerFolderProblem(folder); !problem.isEmpty())
        return serverFolderMissing(problem + u'.');

    const InstallPlan plan = PlanInstall(amxxFile, folder);
    const QString name = QFileInfo(amxxFile).fileName();
    const QString pluginsFolder = NativePath(QFileInfo(plan.installedPlugin).path());
    if (plan.replacesOtherPlugin && !AskReplacePlugin(form, pluginsFolder, name))
        return;
    const bool enable = plan.ini.isDisabled() && AskEnableCommented(form, name, plan.ini.change);
    CarryOutInstall(plan, enable);
    TellInstalled(form, name, pluginsFolder, plan.ini.change, enable);
}

QFileDialog *PluginBuild::fileDialog(const char *name, bool folders)
{
    auto *dialog = new QFileDialog(form);
    dialog->setObjectName(QLatin1StringView(name));
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(folders ? QFileDialog::Directory : QFileDialog::ExistingFile);
    if (folders)
        dialog->setOption(QFileDialog::ShowDirsOnly);
    else
        dialog->setNameFilter(QStringLiteral("%1 (%1)").arg(compilerFileName()));
    return dialog;
}

void PluginBuild::chooseCompiler()
{
    const std::optional<FoundCompiler> found =
        FindCompiler(chosenCompiler(), form->pluginFileName());
    const QString now = found ? QStringLiteral("Компилятор: «%1» (%2).")
                                    .arg(NativePath(found->path), CompilerSourceText(found->source))
                              : QStringLiteral("Компилятор не найден.");
    if (!offerOther(form, now, QStringLiteral("Выбрать другой…")))
        return;
    const std::unique_ptr<QFileDialog> dialog(fileDialog("CompilerDialog", false));
    dialog->setWindowTitle(QStringLiteral("Компилятор плагинов AMX Mod X"));
    if (found)
        dialog->setDirectory(QFileInfo(found->path).absolutePath());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    // A probe still running answers for a program no longer chosen.
    if (probe) {
        probe->disconnect(this);
        probe->deleteLater();
    }
    probe = new CompilerProbe(this);
    connect(probe, &CompilerProbe::finished, this, &PluginBuild::compilerProbed);
    probe->start(dialog->selectedFiles().constFirst());
}

void PluginBuild::compilerProbed(const QString &program, const QString &failure)
{
    probe->deleteLater();
    form->runCommand([&] {
        if (!failure.isEmpty())
            throw PluginError(failure);
        setChosenCompiler(program);
        Tell(form, QMessageBox::Information,
             QStringLiteral("Компилятор выбран: «%1».").arg(NativePath(program)));
    });
    emit buildDone();
}

void PluginBuild::chooseServerFolder()
{
    const QString chosen = chosenServerFolder();
    QString now;
    if (const std::optional<RemoteServer> server = chosenRemoteServer())
        now = QStringLiteral("Плагины устанавливаются на сервер в сети %1 (выбран вами).")
                  .arg(ServerDescription(*server));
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
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), now,
                    QMessageBox::NoButton, form);
    box.setTextFormat(Qt::PlainText);
    QPushButton *local = box.addButton(QStringLiteral("Выбрать другую…"), QMessageBox::AcceptRole);
    QPushButton *remote = box.addButton(QStringLiteral("Сервер в сети…"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Закрыть"), QMessageBox::RejectRole);
    box.setDefaultButton(local);
    box.exec();
    if (box.clickedButton() == remote)
        return chooseRemoteServer();
    if (box.clickedButton() != local)
        return;

    const std::unique_ptr<QFileDialog> dialog(fileDialog("ServerFolderDialog", true));
    dialog->setWindowTitle(QStringLiteral("Папка addons/amxmodx сервера"));
    if (!serverFolder().isEmpty())
        dialog->setDirectory(serverFolder());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString folder = dialog->selectedFiles().constFirst();
    if (const QString problem = ServerFolderProblem(folder); !problem.isEmpty())
        throw PluginError(problem);
    keepSetting(serverFolderKey, QDir(folder).absolutePath());
    ProgramSettings()->remove(remoteServerKey);
    Tell(form, QMessageBox::Information,
         QStringLiteral("Папка сервера выбрана: «%1».").arg(NativePath(folder)));
}

void PluginBuild::chooseRemoteServer()
{
    const std::unique_ptr<QSettings> settings = ProgramSettings();
    const QList<RemoteServer> before = KeptServers(*settings);
    ServerDialog dialog(form,
                        [this](const std::function<void()> &step) { form->runCommand(step); });
    dialog.showServers(before, settings->value(remoteServerKey, -1).toInt());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QList<RemoteServer> servers = dialog.servers();
    KeepServers(*settings, servers);
    settings->setValue(remoteServerKey, dialog.chosenServer());
    settings->sync();

    QStringList addresses;
    for (const RemoteServer &server : servers)
        addresses << ServerAddress(server);
    for (const RemoteServer &server : before)
        if (!addresses.contains(ServerAddress(server)))
            ForgetPassword(ServerAddress(server), this, [](const QString &) {});
    const QHash<QString, QString> typed = dialog.typedPasswords();
    for (auto password = typed.begin(); password != typed.end(); ++password)
        KeepPassword(password.key(), password.value(), this,
                     [this, account = password.key()](const QString &problem) {
                         if (!problem.isEmpty())
                             Tell(form, QMessageBox::Warning,
                                  QStringLiteral("Пароль для %1 не сохранён: системное хранилище "
                                                 "паролей не ответило (%2). Он будет спрошен при "
                                                 "каждом подключении.")
                                      .arg(account, problem));
                     });
    Tell(form, QMessageBox::Information,
         QStringLiteral("Плагины будут устанавливаться на сервер в сети %1.")
             .arg(ServerDescription(servers[dialog.chosenServer()])));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerRun.h"

#include "CompileWindow.h"
#include "LogIn.h"
#include "NetworkModule.h"
#include "PasswordStore.h"
#include "RconDialog.h"
#include "Tell.h"

namespace
{

// Said where the server gave no answer; after an install, with what becomes of the plugin.
QString notAnswered(const QString &why, bool installed)
{
    // The second sentence is added only for a plugin that goes on in the same install: askState
    // and restartAndCheck pass true, check passes false because it installs nothing.
    return QStringLiteral("Сервер не ответил на RCON (%1): хостинг может закрывать RCON, или "
                          "адрес и порт в «Сборка» → «RCON сервера…» не те.")
               .arg(why) +
           (installed ? QStringLiteral(" Плагин установлен и запустится при следующей смене карты.")
                      : QString());
}

// check compares the text it gets with this constant to tell a missing address from a declined
// login, so logIn has to hand it on unchanged.
const QString notConfigured =
    QStringLiteral("Игровой сервер по RCON не спрашивается: его адрес не указан в «Сборка» → "
                   "«RCON сервера…».");

} // namespace

// `work` is a child of this object and serves every run, one connection carrying its stage texts.
// The lambda reads `shownIn` when a stage arrives, so the text goes to the window of the current
// run, or nowhere once that window is gone.
ServerRun::ServerRun(QWidget *window, ErrorFunnel funnel, QObject *parent)
    : QObject(parent), window(window), funnel(std::move(funnel)), work(new RconWork(this))
{
    connect(work, &RconWork::stage, this, [this](const QString &now) {
        if (shownIn)
            shownIn->showTransfer(now);
    });
}

// Covers only what run() has handed to `work`; logIn starts nothing there, so the time spent on
// the warning and the password does not count.
bool ServerRun::isBusy() const
{
    return work->isRunning();
}

void ServerRun::showVerdict(const QString &verdict)
{
    if (shownIn)
        shownIn->showServerVerdict(verdict);
}

// Also sets `shownIn`, which run, failure's callers and showVerdict rely on afterwards. Without a
// target `otherwise` is called before this returns, so callers must be ready for that.
void ServerRun::logIn(const QString &installTarget, CompileWindow *resultWindow,
                      std::function<void(const Login &)> then,
                      std::function<void(const QString &notAsked)> otherwise)
{
    shownIn = resultWindow;
    ProgramSettings settings;
    std::optional<RconTarget> target = settings.rconTarget(installTarget);
    if (!target)
        return otherwise(notConfigured);
    const QString server = GameServerAddress(*target);
    // The acceptance lambda holds `settings` and `target` by reference and so may run only while
    // logIn is still on the stack. The other two own copies and stay valid after it returns.
    LogIn(
        window, this, GameServerQuestions(*target),
        [&] {
            target->clearTextAccepted = true;
            settings.setRconTarget(installTarget, target);
        },
        [target = *target, then](const QString &password) mutable {
            // This copy was made when the lambda was built, before the acceptance lambda could set
            // the flag on the original, so it is set again here; `mutable` allows that.
            target.clearTextAccepted = true; // read now or before
            then({target, password});
        },
        [server, otherwise](LoginRefusal refusal) {
            otherwise(refusal == LoginRefusal::WarningDeclined
                          ? QStringLiteral("Игровой сервер %1 не спрошен: вы не разрешили "
                                           "отправлять пароль RCON открытым текстом.")
                                .arg(server)
                          : QStringLiteral("Игровой сервер %1 не спрошен: пароль RCON не введён.")
                                .arg(server));
        });
}

// Shared by askState, restartAndCheck and check: shows the step, connects, then starts the work.
// `done` is called for a failed run as well, so it has to call failure() before using any result.
void ServerRun::run(const Login &login, const QString &step, RconWork::Work steps,
                    std::function<void()> done)
{
    if (shownIn) {
        shownIn->showTransfer(step);
        // The connection outlives the run. Without UniqueConnection a second run in the same
        // window would add another one, and a single cancel request would call cancel twice.
        connect(shownIn, &CompileWindow::cancelRequested, work, &RconWork::cancel,
                Qt::UniqueConnection);
    }
    // Single-shot, because `work` is reused: a lasting connection would call this run's `done`
    // again when the next run finishes. It is made before work->run so that even a quick end is
    // caught.
    connect(
        work, &RconWork::finished, this,
        [this, done] {
            if (shownIn)
                shownIn->hideTransfer();
            // Called after the transfer line is hidden: if `done` starts another run, hiding
            // afterwards would remove that run's step.
            done();
        },
        Qt::SingleShotConnection);
    // `login` is captured by value because the channel is opened on the work's thread, after this
    // method may have returned. The port is narrowed to 16 bits, so it must already lie within 0
    // to 65535.
    work->run(
        [login](const std::atomic_bool *cancelled) {
            return LoadedNetworkModule().openRcon(login.target.host, quint16(login.target.port),
                                                  login.password.toUtf8(), cancelled);
        },
        std::move(steps));
}

// To be called from `done`, once the work has finished. It rethrows what the work threw inside the
// funnel and sorts it by kind. On NoAnswer only `unanswered` is filled and `outcome` stays empty,
// so callers test for that kind before they use `outcome`.
std::optional<RconError::Kind> ServerRun::failure(const Login &login)
{
    // A failure until the run is known to have ended well: whatever else it threw goes to the
    // funnel.
    std::optional<RconError::Kind> kind = RconError::Failed;
    outcome.clear();
    funnel([&] {
        try {
            work->rethrowFailure();
            // Reached only when rethrowFailure throws nothing; this is the one way to return
            // nullopt.
            kind.reset();
        } catch (const RconError &error) {
            kind = error.kind;
            switch (error.kind) {
            // The password is dropped before the message says so, and the empty callback ignores
            // whatever the password store reports about it.
            case RconError::BadPassword:
                // Never sent again by itself: five wrong ones within 30 s get this address banned.
                ForgetPassword(RconAccount(login.target), this, [](const QString &) {});
                outcome = QStringLiteral("Сервер %1 не принял пароль RCON: проверьте "
                                         "rcon_password в server.cfg и введите пароль в «Сборка» "
                                         "→ «RCON сервера…».")
                              .arg(GameServerAddress(login.target));
                Tell(window, QMessageBox::Warning,
                     QStringLiteral("Сервер %1 не принял пароль RCON. ZOLVYR забыл этот пароль и "
                                    "сам больше его не отправит: после пяти неверных паролей за "
                                    "30 секунд сервер блокирует адрес. Проверьте rcon_password в "
                                    "server.cfg и введите пароль в «Сборка» → «RCON сервера…».")
                         .arg(GameServerAddress(login.target)));
                break;
            // The stored password is kept here: the server has none set, so it did not refuse
            // ours.
            case RconError::NoPassword:
                outcome = QStringLiteral("Сервер %1 не спрошен: на нём не задан пароль RCON "
                                         "(rcon_password в server.cfg).")
                              .arg(GameServerAddress(login.target));
                Tell(window, QMessageBox::Warning,
                     QStringLiteral("На сервере %1 не задан пароль RCON (rcon_password в "
                                    "server.cfg), поэтому спросить его нельзя.")
                         .arg(GameServerAddress(login.target)));
                break;
            case RconError::NoAnswer:
                // Only the reason is kept, because the full line depends on whether a plugin is
                // being installed, which the caller knows and passes to notAnswered.
                unanswered = error.message();
                break;
            case RconError::Cancelled:
                outcome = QStringLiteral("Отменено: запустился ли плагин, сервер не спрошен.");
                break;
            case RconError::Failed:
                outcome = QStringLiteral("Игровой сервер %1: %2")
                              .arg(GameServerAddress(login.target), error.message());
                // Thrown from inside the catch so that the funnel shows it. `kind` was set before,
                // so the caller still gets Failed.
                throw PluginError(outcome);
            }
        }
    });
    return kind;
}

// Reports through `then` in both cases: after a failure `state` is empty while `failed` and `line`
// are set; after success only `state` is set.
void ServerRun::askState(const Login &login, CompileWindow *resultWindow,
                         std::function<void(const StateAnswer &)> then)
{
    shownIn = resultWindow;
    unanswered.clear();
    // Written on the work's thread and read in `done` after the run has finished. Both lambdas
    // share ownership, since this method returns long before either is through.
    auto state = std::make_shared<ServerState>();
    run(
        login,
        QStringLiteral("Спрашиваю игровой сервер %1 по RCON…").arg(GameServerAddress(login.target)),
        [state](RconChannel &rcon, const auto &, const auto &) { *state = AskServerState(rcon); },
        [this, login, state, then] {
            StateAnswer answer;
            if (const std::optional<RconError::Kind> failed = failure(login)) {
                answer.failed = *failed;
                answer.line =
                    *failed == RconError::NoAnswer ? notAnswered(unanswered, true) : outcome;
                return then(answer);
            }
            answer.state = *state;
            then(answer);
        });
}

// The conditions run left to right and stop at the first true one: an unknown version on either
// side passes without a question, and the admin is asked only when AmxxVersionLoads says no.
bool ServerRun::versionLoads(const ServerState &state, const QString &compilerVersion)
{
    if (state.amxxVersion.isEmpty() || compilerVersion.isEmpty() ||
        AmxxVersionLoads(state.amxxVersion, compilerVersion) ||
        Ask(window,
            QStringLiteral("На сервере AMX Mod X %1, а плагин собран компилятором %2: сервер не "
                           "загрузит его («Load error 17»). Соберите плагин компилятором той "
                           "версии, что на сервере.\n\nУстановить всё равно?")
                .arg(state.amxxVersion, compilerVersion),
            QMessageBox::Warning))
        return true;
    showVerdict(QStringLiteral("Плагин не установлен: на сервере AMX Mod X %1, а плагин собран "
                               "компилятором %2.")
                    .arg(state.amxxVersion, compilerVersion));
    return false;
}

bool ServerRun::mapChangeWanted(const ServerState &state, const QString &installed)
{
    // Count and map are the ones in `state`, not asked again here. The count also picks the
    // default button: with 0 players it is index 0, the restart; with 3 it is -1, so the restart
    // is not preselected.
    const int players = state.status.players;
    const QString question =
        installed +
        QStringLiteral("\n\nПерезапустить карту %1 сейчас? Только тогда сервер запустит плагин. "
                       "Игроков на сервере: %2 из %3 — смена карты коснётся всех.")
            .arg(state.status.map, QString::number(players),
                 QString::number(state.status.maxPlayers));
    // A stray Enter never changes the map under players; on an empty server it may.
    if (Choose(window, QMessageBox::Question, question, {QStringLiteral("Перезапустить карту")},
               QStringLiteral("Не сейчас"), players == 0 ? 0 : -1) == 0)
        return true;
    showVerdict(QStringLiteral("Плагин установлен и запустится при следующей смене карты."));
    return false;
}

// Takes no window: the steps and the verdict go to the `shownIn` that an earlier logIn or askState
// set.
void ServerRun::restartAndCheck(const Login &login, const QString &map, const QString &fileName,
                                const QString &title)
{
    unanswered.clear();
    auto verdict = std::make_shared<PluginVerdict>();
    run(
        login, QStringLiteral("Меняю карту на %1…").arg(map),
        [map, fileName, title, verdict](RconChannel &rcon, const RconWork::Stage &stage,
                                        const std::atomic_bool &cancelled) {
            // If this throws, CheckPlugin is skipped and `verdict` stays empty; failure() then
            // supplies the line. The check has to come second, since the plugin list is read only
            // when a map starts.
            RestartMap(rcon, map, &cancelled);
            stage(QStringLiteral("Спрашиваю сервер, запустился ли плагин…"));
            *verdict = CheckPlugin(rcon, fileName, title);
        },
        [this, login, verdict] {
            if (const std::optional<RconError::Kind> failed = failure(login))
                return showVerdict(*failed == RconError::NoAnswer ? notAnswered(unanswered, true)
                                                                  : outcome);
            showVerdict(verdict->text);
        });
}

void ServerRun::check(const QString &installTarget, const QString &where, const QString &fileName,
                      const QString &title, CompileWindow *window)
{
    shownIn = window;
    // Clears the line of an earlier check, which would otherwise stand as if it were the answer to
    // this one.
    showVerdict(QString());
    logIn(
        installTarget, window,
        [this, fileName, title](const Login &login) {
            auto verdict = std::make_shared<PluginVerdict>();
            run(
                login,
                QStringLiteral("Спрашиваю игровой сервер %1 по RCON…")
                    .arg(GameServerAddress(login.target)),
                [fileName, title, verdict](RconChannel &rcon, const auto &, const auto &) {
                    *verdict = CheckPlugin(rcon, fileName, title);
                },
                [this, login, verdict] {
                    if (const std::optional<RconError::Kind> failed = failure(login))
                        return showVerdict(*failed == RconError::NoAnswer
                                               ? notAnswered(unanswered, false)
                                               : outcome);
                    showVerdict(verdict->text);
                });
        },
        [this, where](const QString &why) {
            showVerdict(why);
            // A missing address also gets a message box, as the admin has to enter one; a declined
            // warning or password is their own choice and gets only the line. `this->window` is
            // the member, which the parameter of the same name hides.
            if (why == notConfigured)
                Tell(this->window, QMessageBox::Information,
                     QStringLiteral("Игровой сервер для RCON не указан. Плагины устанавливаются: "
                                    "%1. Укажите его адрес и пароль RCON в «Сборка» → «RCON "
                                    "сервера…».")
                         .arg(where));
        });
}

QString ServerRun::configure(const QString &installTarget, const QString &where,
                             const QString &defaultHost)
{
    ProgramSettings settings;
    const std::optional<RconTarget> before = settings.rconTarget(installTarget);
    RconDialog dialog(window, where, before, defaultHost);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    std::optional<RconTarget> chosen = dialog.target();
    // Has to come before setRconTarget, or the target would be saved without what is carried over
    // from the old one.
    if (chosen && before)
        CarryTrust(*chosen, *before);
    settings.setRconTarget(installTarget, chosen);
    // The old password goes when the server was removed or its account changed. With the same
    // account it stays, so leaving the password field empty keeps the stored one.
    if (before && (!chosen || RconAccount(*chosen) != RconAccount(*before)))
        ForgetPassword(RconAccount(*before), this, [](const QString &) {});
    if (chosen && !dialog.typedPassword().isEmpty())
        KeepPassword(RconAccount(*chosen), dialog.typedPassword(), this,
                     [this, server = GameServerAddress(*chosen)](const QString &problem) {
                         // An empty `problem` means the password was kept. `server` is captured as
                         // text because `chosen` is gone once configure returns.
                         if (!problem.isEmpty())
                             Tell(window, QMessageBox::Warning,
                                  QStringLiteral("Пароль RCON для %1 не сохранён: системное "
                                                 "хранилище паролей не ответило (%2). Он будет "
                                                 "спрошен при каждой проверке.")
                                      .arg(server, problem));
                     });
    return chosen ? QStringLiteral("После установки ZOLVYR спросит игровой сервер %1 по RCON, "
                                   "запустился ли плагин.")
                        .arg(GameServerAddress(*chosen))
                  : QStringLiteral("Игровой сервер по RCON не спрашивается.");
}

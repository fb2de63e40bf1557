// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogIn.h"

#include "PasswordStore.h"
#include "Tell.h"

void LogIn(QWidget *window, QObject *context, const LoginQuestions &questions,
           const std::function<void()> &warningRead,
           std::function<void(const QString &password)> then,
           std::function<void(LoginRefusal)> refused)
{
    if (!questions.clearTextWarning.isEmpty()) {
        if (!Ask(window, questions.clearTextWarning, QMessageBox::Warning))
            return refused(LoginRefusal::WarningDeclined);
        warningRead();
    }
    if (!questions.typed.isEmpty())
        return then(questions.typed);
    ReadPassword(questions.account, context,
                 [window, context, questions, then = std::move(then),
                  refused = std::move(refused)](const KeyringAnswer &answer) {
                     if (answer.found)
                         return then(answer.password);
                     const QString typed = AskPassword(
                         window, questions.passwordTitle,
                         answer.problem.isEmpty() ? questions.passwordMissing
                                                  : questions.keyringSilent.arg(answer.problem));
                     if (typed.isEmpty())
                         return refused(LoginRefusal::NoPasswordTyped);
                     // Not kept: it is asked for again next time, and the admin then sees why.
                     if (answer.problem.isEmpty())
                         KeepPassword(questions.account, typed, context, [](const QString &) {});
                     then(typed);
                 });
}

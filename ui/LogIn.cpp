// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogIn.h"

#include "PasswordStore.h"
#include "Tell.h"

#include <QMessageBox>

// Gets the password for a server and hands it to a callback. The two question builders turn a file
// host or a game server into one LoginQuestions, so LogIn() needs no knowledge of protocols: it
// shows the warning if there is one, then takes the typed password, the keyring's or a newly asked
// one, in that order. Each way through ends in either `then` or `refused`, the later ones only
// once the keyring has answered. AskToTrustKey() stands apart and settles whether the server
// itself is believed.
void LogIn(QWidget *window, QObject *context, const LoginQuestions &questions,
           const std::function<void()> &warningRead,
           std::function<void(const QString &password)> then,
           std::function<void(LoginRefusal)> refused)
{
    if (!questions.clearTextWarning.isEmpty()) {
        if (!Ask(window, questions.clearTextWarning, QMessageBox::Warning))
            return refused(LoginRefusal::WarningDeclined);
        // Reported before any password is known, so the warning counts as read even if the admin
        // then gives no password.
        warningRead();
    }
    // A typed password goes straight on; nothing here puts it into the keyring.
    if (!questions.typed.isEmpty())
        return then(questions.typed);
    // The answer may come after LogIn() has returned, so the lambda holds its own copy of the
    // questions and takes over both callbacks instead of referring to the caller's.
    ReadPassword(questions.account, context,
                 [window, context, questions, then = std::move(then),
                  refused = std::move(refused)](const KeyringAnswer &answer) {
                     if (answer.found)
                         return then(answer.password);
                     const QString typed = AskPassword(
                         window, questions.passwordTitle,
                         answer.problem.isEmpty() ? questions.passwordMissing
                                                  : questions.keyringSilent.arg(answer.problem));
                     // An empty password is never passed on or stored; it counts as a refusal,
                     // however the question was closed.
                     if (typed.isEmpty())
                         return refused(LoginRefusal::NoPasswordTyped);
                     // Not kept: it is asked for again next time, and the admin then sees why.
                     if (answer.problem.isEmpty())
                         KeepPassword(questions.account, typed, context, [](const QString &) {});
                     // The login doesn't depend on the password being stored: the callback given
                     // to KeepPassword() ignores the result.
                     then(typed);
                 });
}

LoginQuestions FileHostQuestions(const FileHost &server, const QString &typed)
{
    const QString account = FileHostAddress(server);
    LoginQuestions questions;
    // For other protocols, or once the warning was accepted, the text stays empty, and LogIn()
    // reads that as nothing to ask.
    if (server.protocol == FileHost::Ftp && !server.clearTextAccepted)
        questions.clearTextWarning =
            QStringLiteral(
                "FTP передаёт пароль и файлы открытым текстом: их может прочитать "
                "любой, через чью сеть идёт соединение (Wi-Fi, провайдер, хостинг). Если "
                "хостинг даёт FTPS или SFTP, выберите их в «Сборка» → «Папка сервера…» "
                "→ «Сервер в сети…».\n\nПодключиться к %1 по FTP? Больше об этом "
                "сервере спрашивать не буду.")
                .arg(account);
    questions.account = account;
    questions.typed = typed;
    questions.passwordTitle = QStringLiteral("Пароль сервера");
    questions.passwordMissing = QStringLiteral("Пароль для %1 не сохранён. Введите его: он будет "
                                               "храниться в системном хранилище паролей.")
                                    .arg(account);
    // The text is filled in two rounds. Here %2 becomes the account while %1 is replaced by a
    // literal "%1", which leaves a place for the keyring's problem; LogIn() fills it when the
    // keyring answers. For the account "a" the text still reads "(%1)" and ends in "для a:". Both
    // values must go into one arg() call, or the second would land in the place just kept.
    questions.keyringSilent =
        QStringLiteral("Системное хранилище паролей не ответило (%1), поэтому пароль не "
                       "сохраняется и нужен при каждом подключении. Пароль для %2:")
            .arg(QStringLiteral("%1"), account);
    return questions;
}

LoginQuestions GameServerQuestions(const RconTarget &target)
{
    const QString server = GameServerAddress(target);
    LoginQuestions questions;
    if (!target.clearTextAccepted)
        questions.clearTextWarning =
            QStringLiteral("RCON передаёт пароль открытым текстом: его может прочитать любой, "
                           "через чью сеть идёт соединение.\n\nСпрашивать игровой сервер %1 по "
                           "RCON? Больше об этом сервере спрашивать не буду.")
                .arg(server);
    // `typed` is left empty, so a game server's password comes from the keyring or a question.
    questions.account = RconAccount(target);
    questions.passwordTitle = QStringLiteral("Пароль RCON");
    questions.passwordMissing =
        QStringLiteral("Пароль RCON сервера %1 (rcon_password в server.cfg) не сохранён. Введите "
                       "его: он будет храниться в системном хранилище паролей.")
            .arg(server);
    questions.keyringSilent =
        QStringLiteral("Системное хранилище паролей не ответило (%1). Пароль RCON сервера %2:")
            .arg(QStringLiteral("%1"), server);
    return questions;
}

bool AskToTrustKey(QWidget *window, const FileHost &server, const QString &seenKey)
{
    const QString what =
        server.protocol == FileHost::Sftp
            ? QStringLiteral("Сервер %1 ещё не знаком: это первое подключение к нему. Его ключ "
                             "SSH имеет отпечаток SHA-256:")
            : QStringLiteral("Сертификат сервера %1 не подписан ни одним удостоверяющим центром, "
                             "которому верит система (у игровых хостингов сертификат часто "
                             "самоподписанный). Его отпечаток SHA-256:");
    const int chosen = Choose(
        window, QMessageBox::Question,
        what.arg(FileHostAddress(server)) + QStringLiteral("\n\n%1\n\n").arg(seenKey) +
            QStringLiteral("Отпечаток подтверждает, что на том конце ваш сервер, а не посредник. "
                           "Сравните его с отпечатком, который даёт хостинг (в панели управления "
                           "или в поддержке). Если они совпадают, доверьтесь серверу: ZOLVYR "
                           "запомнит отпечаток и при каждом подключении будет проверять, что он "
                           "не сменился. Пароль ещё не отправлен."),
        {QStringLiteral("Доверять")}, QStringLiteral("Не подключаться"), -1);
    // Only index 0, the single listed choice, means trust; any other result is a no.
    return chosen == 0;
}

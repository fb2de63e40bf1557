// SPDX-License-Identifier: GPL-3.0-or-later
// The Credential Manager: one generic credential per server, of this user, on this machine.
#include "Keyring.h"

#include <QMetaObject>
#include <QObject>

#include <windows.h>
// After windows.h, whose types it uses.
#include <wincred.h>

namespace
{

// Reads, writes and deletes a server's password in the Windows credential store under a prefixed
// account name. Each operation calls the store synchronously on the caller's thread, then hands
// its result to answerLater, which queues the callback. An empty problem text means success, and a
// missing entry is not treated as a problem.
std::wstring targetName(const QString &account)
{
    return (QStringLiteral("ZOLVYR/") + account).toStdWString();
}

QString lastProblem()
{
    // Taken before anything else, since later system calls may overwrite the thread's last error.
    const DWORD code = GetLastError();
    wchar_t *text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
    // pointer, so the size passed is 0; LocalFree releases it below.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    const QString problem =
        text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("ошибка %1").arg(code);
    LocalFree(text);
    return problem;
}

// The same order of events as on Linux, where the keyring answers later.
template <typename Answer>
void answerLater(QObject *context, std::function<void(const Answer &)> done, Answer answer)
{
    // Queued even on the same thread: `done` runs from the event loop of the context's thread,
    // after the caller has returned, and is dropped if `context` is destroyed first.
    QMetaObject::invokeMethod(
        context, [done, answer] { done(answer); }, Qt::QueuedConnection);
}

} // namespace

void KeyringRead(const QString &account, QObject *context,
                 std::function<void(const KeyringAnswer &)> done)
{
    KeyringAnswer answer;
    CREDENTIALW *credential = nullptr;
    if (CredReadW(targetName(account).c_str(), CRED_TYPE_GENERIC, 0, &credential)) {
        answer.found = true;
        // The blob size counts bytes and no terminator is relied on: 16 bytes make 8 wchar_t.
        answer.password =
            QString::fromWCharArray(reinterpret_cast<const wchar_t *>(credential->CredentialBlob),
                                    int(credential->CredentialBlobSize / sizeof(wchar_t)));
        // Wiped before CredFree, which would release the memory with the password still in it.
        SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
        CredFree(credential);
    } else if (GetLastError() != ERROR_NOT_FOUND) {
        answer.problem = lastProblem();
    }
    answerLater(context, std::move(done), answer);
}

void KeyringKeep(const QString &account, const QString &password, QObject *context,
                 std::function<void(const QString &)> done)
{
    std::wstring target = targetName(account);
    std::wstring secret = password.toStdWString();
    CREDENTIALW credential = {};
    credential.Type = CRED_TYPE_GENERIC;
    // The structure only points into `target` and `secret`, so both must live until CredWriteW
    // returns.
    credential.TargetName = target.data();
    credential.CredentialBlobSize = DWORD(secret.size() * sizeof(wchar_t));
    credential.CredentialBlob = reinterpret_cast<BYTE *>(secret.data());
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    // The error text is fetched here, before the wipe and the queued call can disturb the last
    // error.
    const QString problem = CredWriteW(&credential, 0) ? QString() : lastProblem();
    SecureZeroMemory(secret.data(), secret.size() * sizeof(wchar_t));
    answerLater(context, std::move(done), problem);
}

void KeyringForget(const QString &account, QObject *context,
                   std::function<void(const QString &)> done)
{
    // An entry that was already absent counts as forgotten.
    const bool gone = CredDeleteW(targetName(account).c_str(), CRED_TYPE_GENERIC, 0) ||
                      GetLastError() == ERROR_NOT_FOUND;
    answerLater(context, std::move(done), gone ? QString() : lastProblem());
}

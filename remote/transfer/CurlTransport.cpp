// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurlTransport.h"

#include "RemoteError.h"

#include <QCryptographicHash>
#include <QUrl>

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <mutex>

namespace
{

// What the trust callbacks saw of the server, and what they compared it with.
struct TrustCheck {
    QString trusted;
    QString seen;
    bool refused = false;
};

int checkHostKey(void *data, int, const char *key, size_t length)
{
    auto *trust = static_cast<TrustCheck *>(data);
    trust->seen = HostKeyFingerprint(QByteArray(key, qsizetype(length)));
    trust->refused = trust->seen != trust->trusted;
    return trust->refused ? CURLKHMATCH_MISMATCH : CURLKHMATCH_OK;
}

int checkCertificate(X509_STORE_CTX *store, void *data)
{
    auto *trust = static_cast<TrustCheck *>(data);
    unsigned char *der = nullptr;
    const int length = i2d_X509(X509_STORE_CTX_get0_cert(store), &der);
    if (length <= 0)
        return 0;
    trust->seen = CertificateFingerprint(QByteArray(reinterpret_cast<const char *>(der), length));
    OPENSSL_free(der);
    trust->refused = trust->seen != trust->trusted;
    return trust->refused ? 0 : 1;
}

// A certificate the admin trusted is checked by its fingerprint alone, in the handshake, before
// the login: the authorities' verdict on it (self-signed, as game hosts' often are) is not asked.
CURLcode pinCertificate(CURL *, void *context, void *data)
{
    auto *ssl = static_cast<SSL_CTX *>(context);
    SSL_CTX_set_verify(ssl, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_cert_verify_callback(ssl, checkCertificate, data);
    return CURLE_OK;
}

// Connection-level failures: the step that failed is the connection, whatever was asked.
bool failsTheConnection(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
        return true;
    default:
        return false;
    }
}

QString reason(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("адрес сервера не найден");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("сервер не принимает соединений на этом порту");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("сервер не ответил вовремя (%1 с на соединение, %2 с на ответ)")
            .arg(RemoteConnectSeconds)
            .arg(RemoteIdleSeconds);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("сервер не принял имя пользователя или пароль");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("не удалось установить защищённое соединение");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("сервер не подтвердил, что он тот, за кого себя выдаёт");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("сервер не поддерживает FTPS (защищённое соединение по AUTH TLS)");
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("соединение с сервером оборвалось");
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("такого файла или папки на сервере нет");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("сервер отказал в доступе");
    case CURLE_UPLOAD_FAILED:
        return QStringLiteral("сервер не принял файл");
    case CURLE_QUOTE_ERROR:
        return QStringLiteral("сервер не выполнил команду");
    case CURLE_SSH:
        return QStringLiteral("ошибка SSH");
    default:
        // The library's own words go with it as a detail.
        return QStringLiteral("ошибка связи с сервером (%1)")
            .arg(QString::fromUtf8(curl_easy_strerror(code)));
    }
}

// A small send buffer, so that what the progress counts as sent is near what the server took;
// the system's own would take a whole plugin at once over a slow line. FTP only: an SFTP write
// cancelled while half of it waits for room leaves libssh2 a session it cannot free.
int smallSendBuffer(void *, curl_socket_t socket, curlsocktype)
{
    const int bytes = 32 * 1024;
    setsockopt(socket, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char *>(&bytes), sizeof bytes);
    return CURL_SOCKOPT_OK;
}

QByteArray urlOf(const RemoteServer &server, const QString &path)
{
    QByteArray url = server.protocol == RemoteServer::Sftp ? "sftp://" : "ftp://";
    url += server.host.contains(u':') ? '[' + server.host.toLatin1() + ']' : server.host.toLatin1();
    url += ':' + QByteArray::number(server.port) + '/';
    QStringList parts = path.split(u'/');
    const bool fromRoot = path.startsWith(u'/');
    if (fromRoot)
        parts.removeFirst();
    // A relative path starts in the login's folder: SFTP names it "~", FTP starts there anyway.
    if (!fromRoot && server.protocol == RemoteServer::Sftp)
        url += "~/";
    // With no CWD, FTP takes the path whole; "%2F" makes it start at the root.
    if (fromRoot && server.protocol != RemoteServer::Sftp)
        url += "%2F";
    QByteArrayList encoded;
    for (const QString &part : parts)
        encoded << QUrl::toPercentEncoding(part);
    return url + encoded.join('/');
}

size_t receive(char *data, size_t size, size_t count, void *transfer)
{
    static_cast<QByteArray *>(transfer)->append(data, qsizetype(size * count));
    return size * count;
}

int keepReply(CURL *, curl_infotype type, char *data, size_t size, void *handle)
{
    // Only what the server said is kept; what was sent (the password among it) is never looked at.
    if (type == CURLINFO_HEADER_IN) {
        const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
        if (!line.isEmpty())
            *static_cast<QByteArray *>(handle) = line;
    }
    return 0;
}

} // namespace

struct CurlTransport::Handle {
    CURL *curl = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    // The server's last reply line (FTP): its own words for a refusal.
    QByteArray lastReply;
    TrustCheck trust;
    // A step has gone through on this session: the server answered at least once.
    bool connected = false;
};

// One step: what it is called in a message, and what it sends and receives.
struct CurlTransport::Transfer {
    QString step;
    QByteArray url;
    QByteArray sent;
    qsizetype sentSoFar = 0;
    QByteArray received;
    bool upload = false;
    bool listOnly = false;
    bool noBody = false;
    QList<QByteArray> commands;
};

QString HostKeyFingerprint(const QByteArray &key)
{
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
    return QStringLiteral("SHA256:") +
           QString::fromLatin1(hash.toBase64(QByteArray::OmitTrailingEquals));
}

QString CertificateFingerprint(const QByteArray &der)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex(':').toUpper());
}

CurlTransport::CurlTransport(const RemoteServer &server, const QString &password,
                             const TransportControl &control)
    : target(server), password(password), control(control), handle(std::make_unique<Handle>())
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    handle->curl = curl_easy_init();
    if (!handle->curl)
        throw RemoteError(RemoteError::Failed, QStringLiteral("Не удалось запустить libcurl"));
    handle->trust.trusted = server.trustedKey;
}

CurlTransport::~CurlTransport()
{
    curl_easy_cleanup(handle->curl);
}

QByteArray CurlTransport::perform(const TransportStep &step)
{
    Transfer transfer;
    transfer.step = step.step;
    transfer.url = urlOf(target, step.path);
    if (step.folder)
        transfer.url += '/';
    transfer.sent = step.sent;
    transfer.upload = step.upload;
    transfer.listOnly = step.listOnly;
    transfer.noBody = step.noBody;
    for (const QString &command : step.commands)
        transfer.commands << command.toUtf8();
    perform(transfer);
    return transfer.received;
}

void CurlTransport::perform(Transfer &transfer)
{
    const bool trustedCertificate =
        target.protocol == RemoteServer::Ftps && !target.trustedKey.isEmpty();
    const auto code = CURLcode(attempt(transfer, trustedCertificate));
    QString verification = QString::fromUtf8(handle->error);
    if (code == CURLE_PEER_FAILED_VERIFICATION && target.protocol == RemoteServer::Ftps &&
        !trustedCertificate) {
        // The authorities do not vouch for it: connect once more only to see the certificate,
        // which is refused in the handshake, before the login.
        attempt(transfer, true);
    }
    if (code == CURLE_OK) {
        handle->connected = true;
        return;
    }
    fail(transfer, code, verification);
}

// One try of a step: the options every step has, those of the protocol, those of the step.
int CurlTransport::attempt(Transfer &transfer, bool pinned)
{
    CURL *curl = handle->curl;
    // A reset keeps the open connection; every step sets all it needs.
    curl_easy_reset(curl);
    transfer.received.clear();
    transfer.sentSoFar = 0;
    handle->error[0] = 0;
    handle->lastReply.clear();
    handle->trust.seen.clear();
    handle->trust.refused = false;

    curl_easy_setopt(curl, CURLOPT_URL, transfer.url.constData());
    const QByteArray user = target.user.toUtf8();
    const QByteArray secret = password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, secret.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, handle->error);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(RemoteConnectSeconds));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(RemoteIdleSeconds));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(RemoteIdleSeconds));
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, keepReply);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &handle->lastReply);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &control);
    curl_easy_setopt(
        curl, CURLOPT_XFERINFOFUNCTION,
        +[](void *self, curl_off_t downTotal, curl_off_t down, curl_off_t upTotal,
            curl_off_t up) -> int {
            const auto *session = static_cast<const TransportControl *>(self);
            if (*session->cancelled && *session->cancellable)
                return 1;
            const auto &progress = *session->progress;
            if (progress && (upTotal > 0 || downTotal > 0))
                upTotal > 0 ? progress(up, upTotal) : progress(down, downTotal);
            return 0;
        });
    if (target.protocol != RemoteServer::Sftp)
        curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, smallSendBuffer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer.received);

    setProtocolOptions(pinned);

    if (transfer.upload) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(transfer.sent.size()));
        curl_easy_setopt(curl, CURLOPT_READDATA, &transfer);
        curl_easy_setopt(
            curl, CURLOPT_READFUNCTION,
            +[](char *buffer, size_t size, size_t count, void *data) -> size_t {
                auto *sending = static_cast<Transfer *>(data);
                const qsizetype part = std::min<qsizetype>(
                    qsizetype(size * count), sending->sent.size() - sending->sentSoFar);
                memcpy(buffer, sending->sent.constData() + sending->sentSoFar, size_t(part));
                sending->sentSoFar += part;
                return size_t(part);
            });
    }
    if (transfer.listOnly)
        curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
    if (transfer.noBody)
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    curl_slist *commands = nullptr;
    for (const QByteArray &command : transfer.commands)
        commands = curl_slist_append(commands, command.constData());
    if (commands)
        curl_easy_setopt(curl, CURLOPT_QUOTE, commands);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(commands);
    return code;
}

void CurlTransport::setProtocolOptions(bool pinned)
{
    CURL *curl = handle->curl;
    if (target.protocol == RemoteServer::Sftp) {
        curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES,
                         long(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
        curl_easy_setopt(curl, CURLOPT_SSH_HOSTKEYFUNCTION, checkHostKey);
        curl_easy_setopt(curl, CURLOPT_SSH_HOSTKEYDATA, &handle->trust);
    } else {
        // Paths go whole in each command, so that renames and removals name the same files
        // the transfers did, whatever folder the server is in.
        curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    }
    if (target.protocol == RemoteServer::Ftps) {
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        // TLS 1.3 servers send session tickets after the handshake. An upload never reads
        // them, so libcurl closes the data connection with data unread: the system resets
        // it, and the server, loaded, loses the end of the file and still answers 226.
        curl_easy_setopt(curl, CURLOPT_SSLVERSION,
                         long(CURL_SSLVERSION_TLSv1_2) | long(CURL_SSLVERSION_MAX_TLSv1_2));
        curl_easy_setopt(curl, CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_NATIVE_CA));
        if (pinned) {
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
            curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, pinCertificate);
            curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &handle->trust);
        }
    }
}

// A step that failed, as the admin is told it: an unknown or changed key, a cancel, or what
// failed and why, in Russian, with the library's and the server's words as details.
void CurlTransport::fail(const Transfer &transfer, int failure, const QString &verification)
{
    const auto code = CURLcode(failure);

    const TrustCheck &trust = handle->trust;
    const QString where = ServerAddress(target);
    if (trust.refused && target.trustedKey.isEmpty()) {
        const QString kind = target.protocol == RemoteServer::Sftp
                                 ? QStringLiteral("Ключ SSH-сервера %1 ещё не знаком.").arg(where)
                                 : QStringLiteral("Сертификат сервера %1 не подтверждён ни одним "
                                                  "удостоверяющим центром системы (%2).")
                                       .arg(where, verification);
        throw RemoteError(RemoteError::UnknownKey,
                          kind + QStringLiteral(" Его отпечаток: %1").arg(trust.seen), trust.seen);
    }
    if (trust.refused) {
        const QString what = target.protocol == RemoteServer::Sftp ? QStringLiteral("ключ SSH")
                                                                   : QStringLiteral("сертификат");
        throw RemoteError(
            RemoteError::ChangedKey,
            QStringLiteral("Сервер %1 предъявил не тот %2, которому вы доверились: было %3, "
                           "теперь %4. Соединение прервано, пароль не отправлен. Так бывает, если "
                           "хостинг переустановил сервер, но так же выглядит и подмена сервера "
                           "посредником. Узнайте у хостинга отпечаток сервера; если он новый "
                           "по их словам, удалите сервер в «Сборка» → «Папка сервера…» → «Сервер "
                           "в сети…» и "
                           "добавьте его заново")
                .arg(where, what, target.trustedKey, trust.seen),
            trust.seen);
    }
    if (code == CURLE_ABORTED_BY_CALLBACK)
        throw RemoteError(
            RemoteError::Cancelled,
            QStringLiteral("Отменено: %1. Файлы на сервере остались как были").arg(transfer.step));

    // A silence before anything was read is the connection's too.
    const bool connecting =
        failsTheConnection(code) || (code == CURLE_OPERATION_TIMEDOUT && !handle->connected);
    QString why = reason(code);
    const QString details = QString::fromUtf8(handle->error);
    if (!details.isEmpty())
        why += QStringLiteral(" (%1)").arg(details);
    if (!handle->lastReply.isEmpty() && code != CURLE_COULDNT_CONNECT &&
        code != CURLE_COULDNT_RESOLVE_HOST)
        why += QStringLiteral(". Сервер ответил: «%1»").arg(QString::fromUtf8(handle->lastReply));
    RemoteError error(RemoteError::Failed,
                      QStringLiteral("Не удалось %1: %2")
                          .arg(connecting ? QStringLiteral("подключиться к серверу %1").arg(where)
                                          : transfer.step,
                               why));
    error.connecting = connecting;
    error.reason = why;
    throw error;
}

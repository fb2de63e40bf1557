// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurlTransport.h"

#include "RemoteError.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QTcpSocket>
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
        return QStringLiteral("не удалось установить защищённое соединение: сервер не довёл до "
                              "конца согласование TLS (его сертификат или версия TLS). Узнайте у "
                              "хостинга, работает ли FTPS на этом порту, или выберите FTP");
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("сервер не подтвердил, что он тот, за кого себя выдаёт");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("сервер не поддерживает FTPS (защищённое соединение по AUTH TLS)");
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("связь с сервером прервалась");
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("такого файла или папки на сервере нет");
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("сервер отказал в доступе");
    case CURLE_FTP_COULDNT_RETR_FILE:
        return QStringLiteral("сервер не отдал файл или список папки");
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

QByteArray urlOf(const FileHost &server, const QString &path)
{
    QByteArray url = server.protocol == FileHost::Sftp ? "sftp://" : "ftp://";
    url += server.host.contains(u':') ? '[' + server.host.toLatin1() + ']' : server.host.toLatin1();
    url += ':' + QByteArray::number(server.port) + '/';
    QStringList parts = path.split(u'/');
    const bool fromRoot = path.startsWith(u'/');
    if (fromRoot)
        parts.removeFirst();
    // A relative path starts in the login's folder: SFTP names it "~", FTP starts there anyway.
    if (!fromRoot && server.protocol == FileHost::Sftp)
        url += "~/";
    // With no CWD, FTP takes the path whole; "%2F" makes it start at the root.
    if (fromRoot && server.protocol != FileHost::Sftp)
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

// Only a refusal (4xx, 5xx) explains a failure; a success reply quoted after one («150 Ok to
// send data» before a lost connection) would read as if all went well.
bool explainsFailure(const QByteArray &reply)
{
    return !reply.isEmpty() && (reply.front() == '4' || reply.front() == '5');
}

// Whether the server on `host`:`port` greets as an FTP server does («220 …») within a few
// seconds: asked only after an SSH handshake got no answer there, to say what kind of server it
// is. At most a few bytes are read.
bool answersAsFtp(const QString &host, quint16 port)
{
    const int waitMs = 3000;
    QTcpSocket socket;
    socket.connectToHost(host, port);
    if (!socket.waitForConnected(waitMs))
        return false;
    QByteArray greeting;
    const QDeadlineTimer deadline(waitMs);
    while (greeting.size() < 4 && socket.waitForReadyRead(int(deadline.remainingTime())))
        greeting += socket.read(4 - greeting.size());
    const auto digit = [&](int at) { return greeting[at] >= '0' && greeting[at] <= '9'; };
    return greeting.size() == 4 && digit(0) && digit(1) && digit(2) &&
           (greeting[3] == ' ' || greeting[3] == '-');
}

const QString closedAtOnce =
    QStringLiteral("сервер принял соединение и сразу закрыл его: он занят или переполнен, или "
                   "этот адрес у него под запретом. Попробуйте позже или спросите хостинг");

} // namespace

struct CurlTransport::Handle {
    CURL *curl = nullptr;
    char error[CURL_ERROR_SIZE] = {};
    // The server's last reply line (FTP): its own words for a refusal.
    QByteArray lastReply;
    // An SSH server greeted the FTP client: the wrong kind of server on this port.
    bool sshAnswered = false;
    // The SFTP session the failed step ran on is gone.
    bool sessionBroke = false;
    const TransportControl *control = nullptr;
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
    // A time limit to connect of its own, in milliseconds; 0: the usual one.
    int connectMs = 0;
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

CurlTransport::CurlTransport(const FileHost &server, const QString &password,
                             const TransportControl &control)
    : target(server), password(password), control(control), handle(std::make_unique<Handle>())
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    handle->curl = curl_easy_init();
    if (!handle->curl)
        throw RemoteError(RemoteError::Failed, QStringLiteral("Не удалось запустить libcurl"));
    handle->trust.trusted = server.trustedKey;
    handle->control = &this->control;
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
        target.protocol == FileHost::Ftps && !target.trustedKey.isEmpty();
    const auto code = CURLcode(attempt(transfer, trustedCertificate));
    QString verification = QString::fromUtf8(handle->error);
    if (code == CURLE_PEER_FAILED_VERIFICATION && target.protocol == FileHost::Ftps &&
        !trustedCertificate) {
        // The authorities do not vouch for it: connect once more only to see the certificate,
        // which is refused in the handshake, before the login.
        attempt(transfer, true);
    }
    if (code == CURLE_OK) {
        handle->connected = true;
        return;
    }
    // An SFTP refusal and a session that broke give the same codes, and libssh2 may give the
    // words of the refusal before: whether the connection still holds tells them apart.
    handle->sessionBroke = false;
    if (target.protocol == FileHost::Sftp && handle->connected && !*control.cancelled &&
        (code == CURLE_SSH || code == CURLE_QUOTE_ERROR || code == CURLE_UPLOAD_FAILED)) {
        // The look overwrites what the failed step left, which its message is made of.
        const QByteArray error(handle->error);
        const QByteArray reply = handle->lastReply;
        const TrustCheck trust = handle->trust;
        handle->sessionBroke = !connectionHeld();
        qstrncpy(handle->error, error.constData(), sizeof handle->error);
        handle->lastReply = reply;
        handle->trust = trust;
    }
    fail(transfer, code, verification);
}

// libcurl reuses the connection if it is alive and makes a new one for one the server closed:
// a step that does nothing tells which, without waiting for a server that is gone.
bool CurlTransport::connectionHeld()
{
    Transfer look;
    look.url = urlOf(target, QString()) + '/';
    look.noBody = true;
    look.connectMs = 1000;
    if (attempt(look, false) != CURLE_OK)
        return false;
    long made = 0;
    return curl_easy_getinfo(handle->curl, CURLINFO_NUM_CONNECTS, &made) == CURLE_OK && made == 0;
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
    handle->sshAnswered = false;
    handle->trust.seen.clear();
    handle->trust.refused = false;

    curl_easy_setopt(curl, CURLOPT_URL, transfer.url.constData());
    const QByteArray user = target.user.toUtf8();
    const QByteArray secret = password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, secret.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, handle->error);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (transfer.connectMs > 0)
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(transfer.connectMs));
    else
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(RemoteConnectSeconds));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(RemoteIdleSeconds));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(RemoteIdleSeconds));
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, handle.get());
    curl_easy_setopt(
        curl, CURLOPT_DEBUGFUNCTION,
        +[](CURL *, curl_infotype type, char *data, size_t size, void *self) -> int {
            // Only what the server said is kept; what was sent (the password among it) is never
            // looked at.
            if (type != CURLINFO_HEADER_IN)
                return 0;
            auto *kept = static_cast<Handle *>(self);
            const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
            if (!line.isEmpty())
                kept->lastReply = line;
            // An SSH server speaks first and then waits: the FTP client would wait with it for
            // the whole time limit.
            if (line.startsWith("SSH-") && !kept->connected)
                kept->sshAnswered = true;
            return 0;
        });
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, handle.get());
    curl_easy_setopt(
        curl, CURLOPT_XFERINFOFUNCTION,
        +[](void *self, curl_off_t downTotal, curl_off_t down, curl_off_t upTotal,
            curl_off_t up) -> int {
            const auto *kept = static_cast<const Handle *>(self);
            const TransportControl *session = kept->control;
            if (kept->sshAnswered || (*session->cancelled && *session->cancellable))
                return 1;
            const auto &progress = *session->progress;
            if (progress && (upTotal > 0 || downTotal > 0))
                upTotal > 0 ? progress(up, upTotal) : progress(down, downTotal);
            return 0;
        });
    if (target.protocol != FileHost::Sftp)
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
    if (target.protocol == FileHost::Sftp) {
        curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES,
                         long(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
        curl_easy_setopt(curl, CURLOPT_SSH_HOSTKEYFUNCTION, checkHostKey);
        curl_easy_setopt(curl, CURLOPT_SSH_HOSTKEYDATA, &handle->trust);
    } else {
        // Paths go whole in each command, so that renames and removals name the same files
        // the transfers did, whatever folder the server is in.
        curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    }
    if (target.protocol == FileHost::Ftps) {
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
    const QString where = FileHostAddress(target);
    if (trust.refused && target.trustedKey.isEmpty()) {
        const QString kind = target.protocol == FileHost::Sftp
                                 ? QStringLiteral("Ключ SSH-сервера %1 ещё не знаком.").arg(where)
                                 : QStringLiteral("Сертификат сервера %1 не подтверждён ни одним "
                                                  "удостоверяющим центром системы (%2).")
                                       .arg(where, verification);
        throw RemoteError(RemoteError::UnknownKey,
                          kind + QStringLiteral(" Его отпечаток: %1").arg(trust.seen), trust.seen);
    }
    if (trust.refused) {
        const QString what = target.protocol == FileHost::Sftp ? QStringLiteral("ключ SSH")
                                                               : QStringLiteral("сертификат");
        throw RemoteError(
            RemoteError::ChangedKey,
            QStringLiteral("Сервер %1 предъявил не тот %2, которому вы доверились: было %3, "
                           "теперь %4. Соединение прервано, пароль не отправлен. Так бывает, если "
                           "хостинг переустановил сервер, но так же выглядит и подмена сервера "
                           "посредником. Узнайте у хостинга отпечаток сервера")
                .arg(where, what, target.trustedKey, trust.seen),
            trust.seen);
    }
    if (code == CURLE_ABORTED_BY_CALLBACK && !handle->sshAnswered)
        throw RemoteError(
            RemoteError::Cancelled,
            QStringLiteral("Отменено: %1. Файлы на сервере остались как были").arg(transfer.step));

    const QString details = QString::fromUtf8(handle->error);
    const bool sftp = target.protocol == FileHost::Sftp;
    // The server, logged in, answered that the path is not there or not readable: the one
    // failure that is about the folder rather than the connection.
    const bool pathRefused = code == CURLE_REMOTE_FILE_NOT_FOUND ||
                             code == CURLE_REMOTE_ACCESS_DENIED ||
                             code == CURLE_FTP_COULDNT_RETR_FILE;
    // 421 is an FTP server closing the connection (too many users, an address it bans);
    // libcurl calls it a time-out.
    const bool lost =
        handle->lastReply.startsWith("421") || code == CURLE_GOT_NOTHING ||
        code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_PARTIAL_FILE ||
        handle->sessionBroke ||
        // libssh2 found no SSH server greeting on the connection: it was closed.
        (sftp && code == CURLE_FAILED_INIT && details.contains(QLatin1String("banner")));
    // Whatever fails before a first step went through is the connection's, unless the server
    // answered about the path.
    const bool connecting = failsTheConnection(code) || (!handle->connected && !pathRefused);
    QString why = reason(code);
    if (handle->sshAnswered)
        why = QStringLiteral("на этом порту отвечает SSH-сервер, а не FTP-сервер: выберите "
                             "протокол SFTP (обычный порт SFTP — 22, FTP — 21)");
    else if (sftp && connecting && code == CURLE_OPERATION_TIMEDOUT && trust.seen.isEmpty() &&
             answersAsFtp(target.host, target.port))
        why = QStringLiteral("на этом порту отвечает FTP-сервер, а не SSH-сервер: выберите "
                             "протокол FTP или FTPS (обычный порт FTP — 21, SFTP — 22)");
    else if (lost && !handle->connected &&
             (sftp || handle->lastReply.isEmpty() || explainsFailure(handle->lastReply)))
        why = closedAtOnce;
    else if (lost)
        why = QStringLiteral("связь с сервером прервалась");
    if (!details.isEmpty() && !handle->sshAnswered)
        why += QStringLiteral(" (%1)").arg(details);
    if (explainsFailure(handle->lastReply) && code != CURLE_COULDNT_CONNECT &&
        code != CURLE_COULDNT_RESOLVE_HOST)
        why += QStringLiteral(". Сервер ответил: «%1»").arg(QString::fromUtf8(handle->lastReply));
    RemoteError error(RemoteError::Failed,
                      QStringLiteral("Не удалось %1: %2")
                          .arg(connecting ? QStringLiteral("подключиться к серверу %1").arg(where)
                                          : transfer.step,
                               why));
    error.connecting = connecting;
    error.connectionLost = lost;
    error.pathRefused = pathRefused;
    error.reason = why;
    throw error;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A RemoteTransport over libcurl: one easy handle for the login, so that the steps share one
// connection (libcurl reconnects by itself where the server closed it).
//
// Trust: before the password is sent, an SFTP host key or an FTPS certificate the system's
// authorities do not vouch for must be the one the admin trusted (FileHost::trustedKey);
// otherwise the step throws RemoteError::UnknownKey or ChangedKey with the key seen.

#include "RemoteTransport.h"

class CurlTransport : public RemoteTransport
{
public:
    CurlTransport(const FileHost &server, const QString &password, const TransportControl &control);
    ~CurlTransport() override;
    CurlTransport(const CurlTransport &) = delete;
    CurlTransport &operator=(const CurlTransport &) = delete;

    QByteArray perform(const TransportStep &step) override;

private:
    struct Transfer;
    void perform(Transfer &transfer);
    int attempt(Transfer &transfer, bool pinned);
    bool connectionHeld();
    void setProtocolOptions(bool pinned);
    [[noreturn]] void fail(const Transfer &transfer, int code, const QString &verification);

    FileHost target;
    QString password;
    TransportControl control;
    struct Handle;
    std::unique_ptr<Handle> handle;
};

// "SHA256:…" as OpenSSH prints a host key's fingerprint (ssh-keygen -l), from the key's bytes.
QString HostKeyFingerprint(const QByteArray &key);
// "AB:CD:…", SHA-256 of a certificate as browsers and openssl x509 -fingerprint print it.
QString CertificateFingerprint(const QByteArray &der);

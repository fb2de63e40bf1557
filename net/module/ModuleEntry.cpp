// SPDX-License-Identifier: GPL-3.0-or-later
// The module's one entry point (exported on Linux, where symbols are visible by default): what the
// program asks of it goes to libcurl, RCON and the keyring.
#include "CurlTransport.h"
#include "Keyring.h"
#include "NetworkModule.h"
#include "RconClient.h"

namespace
{

// Builds file transports and RCON channels as new objects owned by the caller, and passes password
// requests on to the keyring functions. It holds no state of its own, so one shared instance
// serves every request. Keyring results come back through the callback, not as return values.
class ModuleEntry : public NetworkModule
{
public:
    std::unique_ptr<RemoteTransport> open(const FileHost &server, const QString &password,
                                          const TransportControl &control) override
    {
        return std::make_unique<CurlTransport>(server, password, control);
    }

    std::unique_ptr<RconChannel> openRcon(const QString &host, quint16 port,
                                          const QByteArray &password,
                                          const std::atomic_bool *cancelled) override
    {
        // The client holds the flag by pointer, so the flag must outlive the channel.
        return std::make_unique<RconClient>(host, port, password, cancelled);
    }

    void readPassword(const QString &account, QObject *context,
                      std::function<void(const KeyringAnswer &)> done) override
    {
        KeyringRead(account, context, std::move(done));
    }

    void keepPassword(const QString &account, const QString &password, QObject *context,
                      std::function<void(const QString &)> done) override
    {
        KeyringKeep(account, password, context, std::move(done));
    }

    void forgetPassword(const QString &account, QObject *context,
                        std::function<void(const QString &)> done) override
    {
        KeyringForget(account, context, std::move(done));
    }
};

} // namespace

extern "C" NetworkModule *ZolvyrRemoteBackend()
{
    // Built on the first call and kept until the module's statics are destroyed; callers borrow
    // the pointer and must not delete it.
    static ModuleEntry backend;
    return &backend;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The stack's one entry point (exported from the module on Linux, where symbols are visible by
// default): what the program asks of it goes to libcurl and the keyring.
#include "CurlTransport.h"
#include "Keyring.h"

namespace
{

class TransferBackend : public RemoteBackend
{
public:
    std::unique_ptr<RemoteTransport> open(const RemoteServer &server, const QString &password,
                                          const TransportControl &control) override
    {
        return std::make_unique<CurlTransport>(server, password, control);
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

extern "C" RemoteBackend *ZolvyrRemoteBackend()
{
    static TransferBackend backend;
    return &backend;
}

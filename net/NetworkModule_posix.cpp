// SPDX-License-Identifier: GPL-3.0-or-later
// Linux: the stack is a module beside the program, loaded from the same place relative to the
// program wherever it is installed (and in the build tree, which is laid out the same way).
#include "NetworkModule.h"
#include "RemoteError.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <mutex>

namespace
{

NetworkModule *load(QString &problem)
{
    // The program's own file, whether or not a QCoreApplication exists yet.
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString path =
        QFileInfo(program).dir().filePath(QStringLiteral(ZOLVYR_REMOTE_MODULE_FROM_PROGRAM));
    QLibrary module(QDir::cleanPath(path));
    using Entry = NetworkModule *(*)();
    const auto entry = reinterpret_cast<Entry>(module.resolve("ZolvyrRemoteBackend"));
    if (!entry) {
        problem = module.errorString();
        return nullptr;
    }
    // Never unloaded: the program keeps it to the end.
    return entry();
}

} // namespace

NetworkModule &LoadedNetworkModule()
{
    static std::mutex loading;
    static NetworkModule *backend = nullptr;
    static QString problem;
    const std::lock_guard lock(loading);
    if (!backend && problem.isEmpty())
        backend = load(problem);
    if (!backend)
        throw RemoteError(RemoteError::Failed,
                          QStringLiteral("Не удалось загрузить модуль связи с серверами в сети "
                                         "(%1). Переустановите ZOLVYR")
                              .arg(problem));
    return *backend;
}

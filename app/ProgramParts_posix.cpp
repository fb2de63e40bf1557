// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramParts.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

// The modules lie at the same place relative to the program installed and in the build tree
// (whose programs are all in bin/). Plain system calls and the C library: nothing else is loaded
// before the part that runs.

namespace
{

int runModule(const char *fromProgram, const char *entryName, int argc, char *argv[])
{
    char path[8192] = {};
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path / 2);
    if (length > 0 && size_t(length) < sizeof path / 2) {
        char *slash = std::strrchr(path, '/');
        slash[1] = '\0';
    }
    std::strncat(path, fromProgram, sizeof path - std::strlen(path) - 1);
    // Its functions are bound as they are first called, as a program's are: binding all of them
    // now would cost a tenth of the window's start-up.
    void *module = dlopen(path, RTLD_LAZY | RTLD_LOCAL);
    using Entry = int (*)(int, char *[]);
    const auto entry = module ? reinterpret_cast<Entry>(dlsym(module, entryName)) : nullptr;
    if (!entry) {
        std::fprintf(stderr,
                     "zolvyr: не удалось загрузить часть программы (%s). Переустановите "
                     "ZOLVYR\n",
                     dlerror());
        return 2;
    }
    // Never unloaded: Qt's objects live until the process ends.
    return entry(argc, argv);
}

} // namespace

int RunCommandWord(int argc, char *argv[])
{
    return runModule(ZOLVYR_COMMANDLINE_MODULE_FROM_PROGRAM, "ZolvyrCommandLineMain", argc, argv);
}

int RunWindow(int argc, char *argv[])
{
    return runModule(ZOLVYR_WINDOW_MODULE_FROM_PROGRAM, "ZolvyrWindowMain", argc, argv);
}

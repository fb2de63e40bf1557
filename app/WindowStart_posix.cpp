// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowStart.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

// The window module lies at the same place relative to the program installed and in the build
// tree (whose programs are all in bin/). Plain system calls: no Qt exists yet.
int StartWindow(int argc, char *argv[])
{
    char program[4096];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    std::string path;
    if (length > 0) {
        path.assign(program, size_t(length));
        path.erase(path.rfind('/') + 1);
    }
    path += ZOLVYR_WINDOW_MODULE_FROM_PROGRAM;
    // Resolved now: a module that does not fit the program fails here, with its reason.
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Entry = int (*)(int, char *[]);
    const auto entry =
        module ? reinterpret_cast<Entry>(dlsym(module, "ZolvyrWindowMain")) : nullptr;
    if (!entry) {
        std::fprintf(stderr,
                     "zolvyr: не удалось загрузить окно программы (%s). Переустановите ZOLVYR\n",
                     dlerror());
        return 2;
    }
    // Never unloaded: Qt's objects of the window live until the process ends.
    return entry(argc, argv);
}

// What a host program does to use the module: open a fleet database and load the library by its file name,
// taking its three entry points through the C header's types.
#pragma once

#include "host/movpneus.h"

#include "fleetdb/fleetdb.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

namespace testing_host {

struct LoadedModule {
    fleetdb_db* db = nullptr;
    void* lib = nullptr;
    decltype(&DBSync) dbSync = nullptr;
    decltype(&ex_movimentacao_pneu) exMov = nullptr;
    decltype(&LibExit) libExit = nullptr;

    // False, after saying why on the standard error stream, when the database or the library cannot be had.
    bool open(const std::filesystem::path& fleet, const char* library) {
        char error[256];
        if (fleetdb_open(fleet.c_str(), &db, error, sizeof error) != 0) {
            std::fprintf(stderr, "open: %s\n", error);
            return false;
        }
        lib = dlopen(library, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            std::fprintf(stderr, "load: %s\n", dlerror());
            return false;
        }
        dbSync = reinterpret_cast<decltype(&DBSync)>(dlsym(lib, "DBSync"));
        exMov = reinterpret_cast<decltype(&ex_movimentacao_pneu)>(dlsym(lib, "ex_movimentacao_pneu"));
        libExit = reinterpret_cast<decltype(&LibExit)>(dlsym(lib, "LibExit"));
        if (!dbSync || !exMov || !libExit) std::fprintf(stderr, "load: the entry points are missing\n");
        return dbSync && exMov && libExit;
    }
};

} // namespace testing_host

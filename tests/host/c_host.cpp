// A host written without Qt: it loads the module library by its file name and drives it through the three
// entry points only. Exits 0 when everything behaved.
#include "fleetdb/database.hpp"
#include "fleetdb/fleetdb.h"

#include <dlfcn.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
int failures = 0;
void expect(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const auto dir = std::filesystem::temp_directory_path() / ("movpneus-c-host-" + std::to_string(::getpid()));
    fleetdb::Database::create(dir, true);
    fleetdb_db* handle = nullptr;
    char error[256];
    expect(fleetdb_open(dir.c_str(), &handle, error, sizeof error) == 0, "open the fleet database");
    sqlite3* db = fleetdb_sqlite(handle);

    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    expect(lib != nullptr, "load the library");
    if (!lib) return 1;
    auto dbSync = reinterpret_cast<void (*)(int32_t, fleetdb_db*, const char*)>(dlsym(lib, "DBSync"));
    auto exMov = reinterpret_cast<void (*)(int32_t, bool)>(dlsym(lib, "ex_movimentacao_pneu"));
    auto libExit = reinterpret_cast<void (*)()>(dlsym(lib, "LibExit"));
    expect(dbSync && exMov && libExit, "the three entry points are exported");
    expect(dlsym(lib, "fleetdb_open") == nullptr, "nothing else is exported");
    if (!dbSync || !exMov || !libExit) return 1;

    dbSync(0, handle, "USER NAME=ana\nLANGUAGE=2\n");
    exMov(0, false);
    exMov(0, false); // a second screen; the call returns while both are open
    libExit();

    // After LibExit each call returns at once and says why on the standard error stream.
    const auto errPath = dir / "stderr.txt";
    std::fflush(stderr);
    const int savedErr = ::dup(2);
    FILE* captured = std::fopen(errPath.c_str(), "w");
    ::dup2(::fileno(captured), 2);
    dbSync(0, handle, "USER NAME=ana\n");
    exMov(0, true); // modal: it would wait for the user if it opened anything
    std::fflush(stderr);
    ::dup2(savedErr, 2);
    ::close(savedErr);
    std::fclose(captured);
    std::string said;
    if (FILE* in = std::fopen(errPath.c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) said.append(buffer, n);
        std::fclose(in);
    }
    expect(said == "movpneus: DBSync called after LibExit; the module must be loaded again\n"
                   "movpneus: ex_movimentacao_pneu called after LibExit; the module must be loaded again\n",
           "each call after LibExit is refused with its message");
    if (!said.empty()) std::fprintf(stderr, "after LibExit the module said:\n%s", said.c_str());
    expect(sqlite3_get_autocommit(db) != 0, "the host's connection is left alone");
    fleetdb_close(handle);
    std::filesystem::remove_all(dir);
    if (failures == 0) std::puts("c host: ok");
    return failures == 0 ? 0 : 1;
}

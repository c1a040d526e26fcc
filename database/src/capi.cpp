#include "fleetdb/fleetdb.h"

#include "fleetdb/database.hpp"

#include <cstring>
#include <exception>

namespace {
void writeError(char* buf, size_t len, const char* message) {
    if (!buf || len == 0) return;
    std::strncpy(buf, message, len - 1);
    buf[len - 1] = '\0';
}
} // namespace

extern "C" int fleetdb_open(const char* dir, sqlite3** db, char* errbuf, size_t errlen) {
    if (db) *db = nullptr;
    if (!dir || !db) {
        writeError(errbuf, errlen, "fleetdb_open: missing folder or result pointer");
        return 1;
    }
    try {
        *db = fleetdb::Database::open(dir).release();
        writeError(errbuf, errlen, "");
        return 0;
    } catch (const std::exception& e) {
        writeError(errbuf, errlen, e.what());
    } catch (...) {
        writeError(errbuf, errlen, "fleetdb_open: unknown failure");
    }
    return 1;
}

extern "C" void fleetdb_close(sqlite3* db) { fleetdb::closeConnection(db); }

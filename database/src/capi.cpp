/*
 * C entry points over a fleet session: fleetdb_open wraps the session openSession gives in a heap
 * handle, turning any exception into return 1 plus a message in the caller's buffer, and
 * fleetdb_close deletes it.
 */
#include "fleetdb/fleetdb.h"
#include "fleetdb/handle.hpp"

#include <cstring>
#include <exception>

namespace {
// Truncates to len-1 characters and always terminates; a null or empty buffer is left alone.
void writeError(char* buf, size_t len, const char* message) {
    if (!buf || len == 0) return;
    std::strncpy(buf, message, len - 1);
    buf[len - 1] = '\0';
}
} // namespace

extern "C" int fleetdb_open(const char* name, fleetdb_db** db, char* errbuf, size_t errlen) {
    // Cleared first, so every failure leaves the caller holding nullptr.
    if (db) *db = nullptr;
    if (!name || !db) {
        writeError(errbuf, errlen, "fleetdb_open: missing name or result pointer");
        return 1;
    }
    try {
        *db = new fleetdb_db{fleetdb::openSession(name)};
        writeError(errbuf, errlen, "");
        return 0;
    } catch (const std::exception& e) {
        writeError(errbuf, errlen, e.what());
    } catch (...) {
        writeError(errbuf, errlen, "fleetdb_open: unknown failure");
    }
    return 1;
}

extern "C" void fleetdb_close(fleetdb_db* db) { delete db; }

// nullptr for a null handle or a server fleet.
extern "C" sqlite3* fleetdb_sqlite(fleetdb_db* db) { return db && db->session ? db->session->embeddedHandle() : nullptr; }

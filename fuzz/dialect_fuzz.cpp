// The dialect under fuzzing: any text is translated, and what translates is prepared and run for a bounded
// number of steps on a throwaway fleet. A statement either runs or is refused with an error; a crash, a hang
// or a sanitizer report is a fault.
#include "fleetdb/database.hpp"
#include "fleetdb/dialect.hpp"

#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

int& progress() {
    static int steps = 0;
    return steps;
}

sqlite3* fleet() {
    static sqlite3* db = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("dialect-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        fleetdb::Database::create(dir, false);
        sqlite3* handle = fleetdb::Database::open(dir).release();
        // A statement that would run long (a join of everything with everything) is stopped, not waited for.
        sqlite3_progress_handler(handle, 1000, [](void* steps) { return ++*static_cast<int*>(steps) > 200 ? 1 : 0; },
                                 &progress());
        return handle;
    }();
    return db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The server's translation is only made: running it needs a server, which the corpus test has.
    try {
        fleetdb::translateOracleUncached(text, fleetdb::Target::PostgreSQL);
    } catch (const std::exception&) {
    }
    try {
        fleetdb::translateOracle(text);
    } catch (const std::exception&) {
        return 0; // refused: that is an answer
    }
    sqlite3* db = fleet();
    progress() = 0;
    try {
        sqlite3_exec(db, "SAVEPOINT fuzz", nullptr, nullptr, nullptr);
        fleetdb::OracleStatement st(db, text);
        for (int rows = 0; rows < 50 && st.step(); ++rows) {
        }
    } catch (const std::exception&) {
    }
    // Whatever it wrote goes, so that every input meets the same fleet.
    sqlite3_exec(db, "ROLLBACK TO fuzz; RELEASE fuzz", nullptr, nullptr, nullptr);
    return 0;
}

// The movement screen's three lists written by hand in SQLite's own SQL and stepped on the raw sqlite3 API:
// the floor the dialect and the screen are measured against.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>

namespace bench {

struct NativeList {
    std::string sql;
    std::function<void(sqlite3_stmt*)> bind;
};

// "equipment", "mounted" (the tires of the first equipment the equipment list shows), "available" or "scrapped"
// (the scrapped tires' window).
const NativeList& nativeList(sqlite3* db, const std::string& name);

// The equipment the screen selects when it opens.
int64_t firstEquipment(sqlite3* db);

// Prepares, binds and steps the list for at most `rows` rows (0: every row), reading every column; returns the
// rows read.
int64_t readNative(sqlite3* db, const NativeList& list, int rows);

} // namespace bench

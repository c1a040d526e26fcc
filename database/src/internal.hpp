// Helpers shared by the database's own sources; not part of the library's interface.
#pragma once

#include <sqlite3.h>

#include <filesystem>

namespace fleetdb::detail {

// A hidden sibling of `dir` for building a database before it replaces `dir` whole.
std::filesystem::path siblingPath(const std::filesystem::path& dir, const char* tag);
// Creates the tables of every schema and the schema-version row, on a connection from openRaw(create = true).
void createTables(sqlite3* db);
// Creates the indexes and triggers of every schema (after a bulk load, so that the load stays fast).
void createIndexesAndTriggers(sqlite3* db);
// Puts the finished staging folder in the place of `dir` (which may exist) in one step: a reader, or a kill
// at any moment, finds the old fleet or the new one, never none. Refused while a program has `dir` open.
void replaceFolder(const std::filesystem::path& staging, const std::filesystem::path& dir);
// Removes the staging folders of `dir` that builds killed midway left behind (their process is gone).
void removeStaleStaging(const std::filesystem::path& dir);

// Registers the Oracle built-ins the dialect's translations call (SUBSTR, TO_DATE), the DUAL table and
// Oracle's case-sensitive LIKE on a connection.
void installOracleBuiltins(sqlite3* db);

} // namespace fleetdb::detail

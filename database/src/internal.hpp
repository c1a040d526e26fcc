// Helpers shared by the database's own sources; not part of the library's interface.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fleetdb {
struct SeedOptions;
struct SeedSummary;
} // namespace fleetdb

namespace fleetdb::detail {

// A hidden sibling of `dir` for building a database before it replaces `dir` whole.
std::filesystem::path siblingPath(const std::filesystem::path& dir, const char* tag);
// Creates the staging folder at a path siblingPath gave: its owner's alone, marked as this process's build (the
// mark goes when the folder is put in place), with the fleet's lock file.
void makeStaging(const std::filesystem::path& staging);
// Creates the tables of every schema and the schema-version row, on a connection from openRaw(create = true).
void createTables(sqlite3* db);
// Creates the indexes and triggers of every schema (after a bulk load, so that the load stays fast).
void createIndexesAndTriggers(sqlite3* db);
// Puts the finished staging folder in the place of `dir` (which may exist) in one step: a reader, or a kill
// at any moment, finds the old fleet or the new one, never none. Refused while a program has `dir` open. The
// fleet is left readable and writable by its owner only.
void replaceFolder(const std::filesystem::path& staging, const std::filesystem::path& dir);
// Removes the staging folders of `dir` that builds killed midway left behind (their process is gone): only
// folders makeStaging made, by their name and their mark; any other sibling is the user's.
void removeStaleStaging(const std::filesystem::path& dir);

// The demo fleet seedDatabase makes, without the indexes, triggers and statistics it needs only to be used: a
// fleet to be copied to a server and thrown away.
SeedSummary seedForCopy(const std::filesystem::path& dir, const SeedOptions& options);

// Registers the server routines and the Oracle built-ins on a connection that has no server, without the server's
// triggers, for reading (the consistency check on a fleet opened read-only); false when the connection already
// has them. uninstallServer takes them away.
bool installRoutines(sqlite3* db);
// The server routine that keeps one tire's stored life figures (PNEUS_VIDAS.KMHS_ACUMULADO) equal to
// Kmhs_Vida_Pneu, which the server's triggers call.
inline constexpr const char* kLifeFiguresFunction = "TRIVO_KMHS_VIDAS";
// Sets every life's stored figure from the routine, on a connection with the server, in the caller's transaction.
void fillLifeFigures(sqlite3* db);
// The setting a fleet whose stored life figures the server keeps carries: a fleet without it (made before the
// server kept them) gets them filled once when it is opened with the server.
inline constexpr const char* kLifeFiguresSetting = "KMHS_VIDAS_MANTIDOS";

// Registers the Oracle built-ins the dialect's translations call (SUBSTR, TO_DATE), the DUAL table and
// Oracle's case-sensitive LIKE on a connection.
void installOracleBuiltins(sqlite3* db);

} // namespace fleetdb::detail

namespace fleetdb {

// The error package's rules, in order: the first whose pattern (the same in C++'s ECMAScript and in PostgreSQL's
// regular expressions) is found in the text gives the message, placeholders filled (see errorRules()).
struct ErrorRule {
    const char* pattern;
    bool ignoreCase;
    const char* message;
};
const std::vector<ErrorRule>& errorRules();
// A rule's message in pieces: literal text, a matched group ($N), or a placeholder ({name A B}).
struct MessagePiece {
    enum class Kind { Text, Group, Placeholder } kind;
    std::string text; // the literal text, or the placeholder's name
    int a = 0, b = 0; // the group, or the placeholder's groups
};
std::vector<MessagePiece> messagePieces(const char* message);
// What the package strips from a text it gives back cleaned: the engines' prefixes, and Oracle's stack lines.
inline constexpr const char* kErrorPrefixes =
    R"re(^\s*(ORA-\d{5}:\s*|SQLite error:\s*|sqlite3?:\s*|SQL logic error:?\s*|General SQL error\.?\s*|Database error:\s*|Erro:\s*|Error:\s*))re";
// The reasons the accounting stand-in gives, in turn, for the inconsistencies a refused write leaves pending.
const std::vector<std::string>& accountingReasons();
// The hint a server's refusal carries its pending inconsistencies in (a JSON array after it); the session keeps
// them, as Oracle keeps a package's state, past the rollback of the refused write.
inline constexpr const char* kPendingHint = "frota-ctb-pendentes:";

inline constexpr const char* kErrorStack = R"re(\n\s*ORA-06512:[^\n]*)re";

} // namespace fleetdb

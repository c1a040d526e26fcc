// The embedded fleet database: a folder holding one SQLite file per schema, attached under the schema's name.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace fleetdb {

// A database folder that cannot be created or opened; the message is for the person who named it.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct OpenOptions {
    // Install the server routines and behaviour (functions, accounting stand-in). Off only for bulk tools.
    bool server = true;
    int busyTimeoutMs = 5000;
};

// An open connection to a fleet database. Closing finalizes the server's own statements first.
class Database {
public:
    static Database open(const std::filesystem::path& dir, const OpenOptions& options = {});
    // Creates an empty database (every schema, no rows). An existing fleet database is refused unless
    // `replace`; the folder appears whole or not at all.
    static void create(const std::filesystem::path& dir, bool replace);

    Database() = default;
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    sqlite3* handle() const { return db_; }
    // Hands the connection over to a caller that will close it with closeConnection().
    sqlite3* release();
    void close();

private:
    explicit Database(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};

// Closes a connection opened by Database::open (or the C interface), releasing the server's state.
void closeConnection(sqlite3* db);

// Empty when `dir` holds a fleet database; otherwise the reason it does not.
std::optional<std::string> notAFleetDatabase(const std::filesystem::path& dir);

// Opens a bare connection (no server behaviour) with the schemas of `dir` attached.
sqlite3* openRaw(const std::filesystem::path& dir, bool create, bool readOnly = false);

// Server settings kept in TRIVO.PARAMETRO_SERVIDOR.
namespace setting {
inline constexpr const char* kSchemaVersion = "VERSAO_ESQUEMA";
// Seconds added to the local clock to give the server's SYSDATE (may be negative or fractional).
inline constexpr const char* kClockOffset = "RELOGIO_DESLOCAMENTO_SEGUNDOS";
// Writes the accounting integration refuses: comma-separated TABLE or TABLE:OPERATION items, or "*".
inline constexpr const char* kAccountingRefusal = "CTB_ONLINE_RECUSA";
// Writes that fail as a failing disk would make them fail, in the same TABLE[:OPERATION] form: an I/O error, or
// a full disk. For trying what the module does when the disk gives way under a movement.
inline constexpr const char* kDiskError = "FALHA_DISCO_IO";
inline constexpr const char* kDiskFull = "FALHA_DISCO_CHEIO";
// On a PostgreSQL server only: writes during which the server ends the session, as a lost connection would.
inline constexpr const char* kConnectionLoss = "FALHA_CONEXAO";
// How many inconsistencies a refused write leaves pending (default 2).
inline constexpr const char* kAccountingPending = "CTB_ONLINE_INCONSISTENCIAS";
// Value of Oracle's uid for this server (default 1).
inline constexpr const char* kUid = "UID";
} // namespace setting

std::optional<std::string> getSetting(sqlite3* db, const std::string& name);
void setSetting(sqlite3* db, const std::string& name, const std::optional<std::string>& value);

// Dates travel as 'YYYY-MM-DD HH:MM:SS' in local time.
std::string formatDateTime(std::chrono::system_clock::time_point t);
std::optional<std::chrono::system_clock::time_point> parseDateTime(const std::string& text);

} // namespace fleetdb

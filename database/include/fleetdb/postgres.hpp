// The fleet database on a PostgreSQL server: a connection through libpq, and the schema made from the one table
// description the embedded database uses.
#pragma once

#include "fleetdb/tools.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct pg_conn;
struct sqlite3;

namespace fleetdb {
class Session;
}

namespace fleetdb::pg {

// A failure reported by the server or the client library, with the server's SQLSTATE when it gave one.
class Error : public std::runtime_error {
public:
    Error(const std::string& message, std::string sqlState) : std::runtime_error(message), sqlState_(std::move(sqlState)) {}
    const std::string& sqlState() const { return sqlState_; }

private:
    std::string sqlState_;
};

using Row = std::vector<std::optional<std::string>>;

class Connection {
public:
    // A libpq connection string or URI; libpq's environment variables and password file apply. The text is
    // never repeated in a message, since it may hold a password.
    explicit Connection(const std::string& conninfo);
    // The same server and settings, another database of it.
    Connection(const std::string& conninfo, const std::string& database);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Runs statements that return no rows (several, separated by semicolons, are allowed).
    void exec(const std::string& sql);
    // Runs one statement with text parameters ($1, $2...; nullopt is NULL) and returns its rows as text.
    std::vector<Row> query(const std::string& sql, const std::vector<std::optional<std::string>>& params = {});
    pg_conn* handle() const { return conn_; }

private:
    pg_conn* conn_ = nullptr;
};

// The schemas, tables, keys, column checks and indexes of the fleet, for an empty PostgreSQL database. Checks
// carry the same names as in the embedded database, so that a refusal names the column the same way.
std::string schemaDdl();

// The server behaviour the module relies on, for a database made by schemaDdl(): a stored mounting ("M") puts
// the tire on its position, EQUIPAMENTO_MONTADO follows the tire-on-equipment rows, and a position holds one
// tire that is not scrapped and a tire one position ("ORA-20001: Já existe pneu para a posição desejada",
// "ORA-20002: O pneu já está montado em outra posição"), also when two sessions write at the same moment.
std::string serverDdl();

// Copies every table of an embedded fleet into a database made by schemaDdl(), before serverDdl() is run on it
// (the server behaviour would otherwise act on rows that already carry its effects); the keys the server fills
// go on after the largest copied one. Returns the rows copied.
int64_t copyFleet(sqlite3* from, Connection& to);

// The fleet on a server as a session, which owns the connection; refused when the database holds no fleet.
std::unique_ptr<fleetdb::Session> openSession(std::unique_ptr<Connection> connection);

// Brings the server behaviour of a fleet made by an earlier version up to date (TO_CHAR, the upkeep of the lives'
// stored figures, which it fills once), holding the fleet's write lock; true when it did. A role that may not
// change the fleet's functions leaves it as it is. openSession calls it.
bool upgradeFleet(Connection& db);

// Whether a database already holds a fleet (its schema "TRIVO_FRO").
bool holdsFleet(Connection& db);
// An empty fleet on an empty database: the schema and the server behaviour.
void createFleet(Connection& db);
// A demo fleet on an empty database: seeded as the embedded one is (in a temporary folder, removed afterwards),
// then copied across, then the server behaviour added.
SeedSummary seedFleet(Connection& db, const SeedOptions& options);

} // namespace fleetdb::pg

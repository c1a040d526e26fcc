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

// How long the module waits on a server, so that a server gone silent or a stalled workstation never freezes
// the others. Read from the environment when a connection or a session opens: FROTA_PG_CONNECT_TIMEOUT,
// FROTA_PG_LOCK_TIMEOUT and FROTA_PG_IDLE_TIMEOUT, in seconds (decimals allowed; 0 is no bound). A URI's own
// connect_timeout and keepalives_* win over the connection's.
struct Limits {
    static constexpr double kConnectSeconds = 10;           // a server that never answers the connection
    static constexpr double kLockSeconds = 15;              // another workstation's write unit, waited for
    static constexpr double kIdleInTransactionSeconds = 60; // a unit left open: the server rolls it back
    // TCP keepalives: a server gone silent is given up after 30 s of quiet and three probes 10 s apart.
    static constexpr int kKeepaliveIdleSeconds = 30, kKeepaliveIntervalSeconds = 10, kKeepaliveCount = 3;

    // libpq counts whole seconds and waits at least 2; 0 waits for ever. Unset when PGCONNECT_TIMEOUT is
    // given and FROTA_PG_CONNECT_TIMEOUT is not, so that libpq's own variable applies.
    std::optional<int> connectSeconds;
    int lockMilliseconds = 0;
    int idleInTransactionMilliseconds = 0;
};
Limits limits();

class Connection {
public:
    // A libpq connection string or URI; libpq's environment variables and password file apply. The text is
    // never repeated in a message, nor any part of it (it may hold a password): a failure to connect is told
    // by what went wrong.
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

    // Whether the connection is known to be gone: the server closed it (a restart, an administrator), which is
    // noticed without a round trip, or a statement found it broken.
    bool lost();
    // Connects again with the same settings, as a new session of the server: nothing of the old one remains.
    // Throws Error (SQLSTATE 08001) told as a failure to connect is.
    void reconnect();

private:
    pg_conn* conn_ = nullptr;
    std::string conninfo_; // kept only to tell its parts apart from a message, never shown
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

// Adds to a fleet made by an earlier version the indexes its statements need on the server, without holding up
// the other workstations' writes; a role that may not add them leaves the fleet as it is. openSession calls it.
void addPlanningIndexes(Connection& db);

// Whether a database already holds a fleet (its schema "TRIVO_FRO").
bool holdsFleet(Connection& db);
// An empty fleet on an empty database: the schema and the server behaviour.
void createFleet(Connection& db);
// A demo fleet on an empty database: seeded as the embedded one is (in a temporary folder, removed afterwards),
// then copied across, then the server behaviour added.
SeedSummary seedFleet(Connection& db, const SeedOptions& options);

} // namespace fleetdb::pg

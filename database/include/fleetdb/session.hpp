// A connection to a fleet database whichever engine holds it: the embedded database or a PostgreSQL server.
// The client engine reaches the fleet through this alone, so that the same statement texts and the same writes
// run on either.
#pragma once

#include "fleetdb/dialect.hpp"
#include "fleetdb/schema.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace fleetdb {

enum class CellType { Null, Integer, Real, Text };

// A statement of the module's dialect prepared on a session: bind by name (any letter case, one value for
// every occurrence), then step through the rows or execute. A block runs whole or not at all.
class Cursor {
public:
    virtual ~Cursor() = default;

    virtual const std::vector<std::string>& parameters() const = 0;
    // Binds every occurrence of the parameter; false when the statement has no such parameter.
    virtual bool bind(std::string_view name, const Value& value) = 0;
    virtual void clearBindings() = 0;

    // For a query: true while a row is available. A block or DML statement runs on the first call.
    virtual bool step() = 0;
    // Runs to completion (every statement of a block, atomically); returns the rows changed.
    virtual int64_t execute() = 0;
    // Lets go of the rows not read yet; the next step runs the statement again.
    virtual void reset() = 0;
    // How many rows the reader shows first (a screenful), before it reads on: a database that gives rows in
    // batches makes its first batch that size, so that what each row costs (the server routines in a list) is
    // paid for the rows shown; 0, a batch of its own choosing.
    virtual void expectRows(int rows) { (void)rows; }
    // Rows the query would return, counted by the database without reading them here.
    virtual int64_t countRows() = 0;

    virtual int columnCount() = 0;
    virtual std::string columnName(int col) = 0;
    // The table column a result column reads, when it reads one plainly: its type and size are the field's.
    virtual const Column* origin(int col) = 0;

    // The current row's cells. Dates are text 'YYYY-MM-DD HH:MM:SS'.
    virtual CellType type(int col) const = 0;
    virtual int64_t integer(int col) const = 0;
    virtual double real(int col) const = 0;
    virtual std::string text(int col) const = 0;
};

// What a write unit that waited for another workstation's unit as long as it may says, on either database:
// nothing was written.
inline constexpr const char* kAnotherWorkstationWriting =
    "Outra estação está gravando na frota neste momento. Nada foi gravado; tente novamente em instantes.";

class Session {
public:
    virtual ~Session() = default;

    virtual Target target() const = 0;
    virtual std::unique_ptr<Cursor> prepare(std::string_view oracleSql) = 0;

    // Whether a transaction is open (a write unit's, or one the host began).
    virtual bool inTransaction() const = 0;
    // Begins a write unit on the fleet as it is now, holding the fleet's write lock from the start, so that two
    // programs' units never interleave and none starts from an old snapshot. The lock is waited for a bounded
    // time (the embedded database's busy timeout, the server's lock bound), then refused with
    // kAnotherWorkstationWriting.
    virtual void beginWrite() = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;
    virtual void savepoint(const std::string& name) = 0;
    virtual void release(const std::string& name) = 0;
    virtual void rollbackTo(const std::string& name) noexcept = 0;

    // The key the last insert of this session into `table` received from the database.
    virtual int64_t lastInsertKey(const Table& table, const Column& key) = 0;

    // The embedded database's connection, for its own tools; nullptr on a server.
    virtual sqlite3* embeddedHandle() const { return nullptr; }
    // Whether the fleet could only be opened to read (a medium nobody may write to): every write is refused.
    virtual bool readOnly() const { return false; }
};

// Opens a fleet by its name: a database folder, or a PostgreSQL URI (libpq's environment variables and password
// file apply; the name is never repeated in a message). The session owns its connection.
std::unique_ptr<Session> openSession(const std::string& name);

// The embedded database's connection seen as a session; the caller keeps owning the connection.
std::unique_ptr<Session> sqliteSession(sqlite3* db);

// Whether a database's name is a PostgreSQL connection URI (postgresql:// or postgres://) rather than a folder.
bool isServerName(std::string_view name);

// A server setting (TRIVO.PARAMETRO_SERVIDOR) on a fleet of either database; nullopt when it is not set.
std::optional<std::string> getSetting(Session& db, const std::string& name);
// Sets it, or clears it with nullopt, in one unit.
void setSetting(Session& db, const std::string& name, const std::optional<std::string>& value);

// A result cell as text: NULL empty, whole numbers without a decimal point, dates as stored.
std::string cellText(const Cursor& cursor, int col);

} // namespace fleetdb

// The embedded database's connection as a session.
#include "fleetdb/session.hpp"

#include "fleetdb/database.hpp"
#include "fleetdb/postgres.hpp"
#include "fleetdb/sqlite.hpp"
#include "fleetdb/trace.hpp"

#include <cmath>
#include <optional>
#include <cstdio>

namespace fleetdb {
namespace {

// Adds tracing to an OracleStatement. A run begins at the first step, counts its rows, and is told
// to the trace when it ends, whether it ran out of rows, was reset, was replaced by execute, or
// the cursor was destroyed. The destructor calls ended(), so a cursor dropped mid-read still
// reports the rows it stepped, marked not finished.
class SqliteCursor final : public Cursor {
public:
    SqliteCursor(sqlite3* db, std::string_view sql) : st_(db, sql) {}
    ~SqliteCursor() override { ended(); }

    const std::vector<std::string>& parameters() const override { return st_.parameters(); }
    bool bind(std::string_view name, const Value& value) override { return st_.bind(name, value); }
    void clearBindings() override { st_.clearBindings(); }
    // The first step of a run takes the trace order, and every row stepped adds to rows_. A step
    // with no row tells the run as finished. For example, three rows and then done tells rows 3
    // with finished true.
    bool step() override {
        if (!running_) began();
        bool row = false;
        try {
            row = st_.step();
        } catch (...) {
            running_ = false; // a failed run is not one to replay
            throw;
        }
        if (row) ++rows_;
        else ended(true);
        return row;
    }
    // A read still in progress is closed out first, so its entry comes before this one. The order
    // is taken before running, which keeps the statement's place in the sequence even though it is
    // told afterwards. Every translated statement is then told with 0 rows, finished.
    // nextTraceOrder never returns 0, so 0 means no trace.
    int64_t execute() override {
        ended();
        const uint64_t order = tracing() ? detail::nextTraceOrder() : 0;
        const int64_t changed = st_.execute();
        if (order)
            for (const std::string& text : st_.translation().statements) tell(text, 0, order, true);
        return changed;
    }
    void reset() override {
        ended();
        st_.reset();
    }
    int64_t countRows() override {
        const uint64_t order = tracing() ? detail::nextTraceOrder() : 0;
        const int64_t count = st_.countRows();
        // The count is told as the first translated statement wrapped in a COUNT(*) subquery, with
        // 1 as its rows.
        if (order) tell("SELECT COUNT(*) FROM (" + st_.translation().statements[0] + ")", 1, order);
        return count;
    }
    int columnCount() override { return st_.columnCount(); }
    std::string columnName(int col) override { return st_.columnName(col); }

    // Maps a result column back to the table column it came from, using SQLite's column metadata.
    // An expression column has no origin, so it yields nullptr. So does a table or column that
    // findTable does not know.
    const Column* origin(int col) override {
        sqlite3_stmt* s = st_.current();
        const char* schema = sqlite3_column_database_name(s, col);
        const char* table = sqlite3_column_table_name(s, col);
        const char* name = sqlite3_column_origin_name(s, col);
        if (!schema || !table || !name) return nullptr;
        const Table* t = findTable(schema, table);
        return t ? t->column(name) : nullptr;
    }

    // Blob cells fall to Text along with text cells.
    CellType type(int col) const override {
        switch (sqlite3_column_type(st_.current(), col)) {
        case SQLITE_NULL: return CellType::Null;
        case SQLITE_INTEGER: return CellType::Integer;
        case SQLITE_FLOAT: return CellType::Real;
        default: return CellType::Text;
        }
    }
    int64_t integer(int col) const override { return sqlite3_column_int64(st_.current(), col); }
    double real(int col) const override { return sqlite3_column_double(st_.current(), col); }
    // The byte count is read after sqlite3_column_text, so it measures the text form and keeps
    // embedded NULs. A NULL cell gives an empty string.
    std::string text(int col) const override {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_.current(), col));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st_.current(), col))) : std::string();
    }

private:
    // A run is told when it ends, with the rows stepped; cursors only count while a trace is set.
    void began() {
        running_ = true;
        rows_ = 0;
        order_ = tracing() ? detail::nextTraceOrder() : 0;
    }
    // Returns at once unless a run is in progress. This lets reset, execute and the destructor all
    // call it while a run is told only once. A run begun without a trace is just closed.
    void ended(bool finished = false) {
        if (!running_) return;
        running_ = false;
        if (!order_) return;
        for (const std::string& text : st_.translation().statements) tell(text, rows_, order_, finished); // a block's each
    }
    void tell(std::string_view text, int64_t rows, uint64_t order, bool finished = false) const {
        TracedStatement t;
        t.target = Target::SQLite;
        t.text = text;
        t.rows = rows;
        t.finished = finished;
        t.order = order;
        // Every name and value currently bound is attached to the entry.
        for (const auto& [name, value] : st_.bound()) t.values.push_back({name, value, 0});
        detail::tell(t);
    }

    OracleStatement st_;
    bool running_ = false;
    int64_t rows_ = 0;
    uint64_t order_ = 0;
};

// Works on a handle it does not own: nothing here closes db_.
class SqliteSession final : public Session {
public:
    explicit SqliteSession(sqlite3* db) : db_(db) {}

    Target target() const override { return Target::SQLite; }
    std::unique_ptr<Cursor> prepare(std::string_view sql) override { return std::make_unique<SqliteCursor>(db_, sql); }
    // SQLite leaves autocommit mode exactly while a transaction is open.
    bool inTransaction() const override { return sqlite3_get_autocommit(db_) == 0; }
    bool readOnly() const override { return sqlite3_db_readonly(db_, "TRIVO_FRO") == 1; }
    // BEGIN IMMEDIATE takes the write lock up front, so contention shows here rather than midway
    // through the writes. The low byte of the extended code is the primary code:
    // SQLITE_BUSY_SNAPSHOT (517) & 0xff is 5, which is SQLITE_BUSY.
    void beginWrite() override {
        try {
            exec(db_, "BEGIN IMMEDIATE");
        } catch (const SqlError& e) {
            // The busy timeout ran out: another program's unit holds the fleet's single writer.
            if ((e.code() & 0xff) == SQLITE_BUSY) throw SqlError(e.code(), kAnotherWorkstationWriting);
            throw;
        }
    }
    void commit() override { exec(db_, "COMMIT"); }
    // Skipped when no transaction is open, since a bare ROLLBACK would fail. Errors are ignored to
    // keep the noexcept.
    void rollback() noexcept override {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void savepoint(const std::string& name) override { exec(db_, "SAVEPOINT " + name); }
    void release(const std::string& name) override { exec(db_, "RELEASE " + name); }
    // ROLLBACK TO leaves the savepoint open, so RELEASE follows to drop it from the stack. Errors
    // are ignored.
    void rollbackTo(const std::string& name) noexcept override {
        sqlite3_exec(db_, ("ROLLBACK TO " + name + "; RELEASE " + name).c_str(), nullptr, nullptr, nullptr);
    }
    // The table and column are not used: this returns the rowid of the last insert on this
    // connection.
    int64_t lastInsertKey(const Table&, const Column&) override { return sqlite3_last_insert_rowid(db_); }
    sqlite3* embeddedHandle() const override { return db_; }

private:
    sqlite3* db_;
};

// Owns the Database and forwards calls to a SqliteSession on its handle. db_ is declared before
// session_, so it is built first and destroyed last, and the handle outlives the inner session.
class OwnedSqliteSession final : public Session {
public:
    explicit OwnedSqliteSession(Database db) : db_(std::move(db)), session_(db_.handle()) {}
    Target target() const override { return Target::SQLite; }
    std::unique_ptr<Cursor> prepare(std::string_view sql) override { return session_.prepare(sql); }
    bool inTransaction() const override { return session_.inTransaction(); }
    void beginWrite() override { session_.beginWrite(); }
    void commit() override { session_.commit(); }
    void rollback() noexcept override { session_.rollback(); }
    void savepoint(const std::string& name) override { session_.savepoint(name); }
    void release(const std::string& name) override { session_.release(name); }
    void rollbackTo(const std::string& name) noexcept override { session_.rollbackTo(name); }
    int64_t lastInsertKey(const Table& t, const Column& c) override { return session_.lastInsertKey(t, c); }
    sqlite3* embeddedHandle() const override { return db_.handle(); }

private:
    Database db_;
    SqliteSession session_;
};

} // namespace

std::unique_ptr<Session> sqliteSession(sqlite3* db) { return std::make_unique<SqliteSession>(db); }

std::unique_ptr<Session> openSession(const std::string& name) {
    if (isServerName(name)) return pg::openSession(std::make_unique<pg::Connection>(name));
    return std::make_unique<OwnedSqliteSession>(Database::open(name));
}

// Reads only the first matching row. No row gives nullopt, while a row whose VALOR is NULL gives
// an empty string, so NULL and empty text look the same to the caller.
std::optional<std::string> getSetting(Session& db, const std::string& name) {
    auto q = db.prepare("SELECT VALOR FROM TRIVO.PARAMETRO_SERVIDOR WHERE NOME = :NOME");
    q->bind("NOME", Value::of(name));
    if (!q->step()) return std::nullopt;
    if (q->type(0) == CellType::Null) return std::string();
    return q->text(0);
}

// Replaces by deleting and then inserting; a nullopt value only deletes. A write transaction is
// begun only when none is open, so inside a caller's transaction the commit and rollback are left
// to the caller.
void setSetting(Session& db, const std::string& name, const std::optional<std::string>& value) {
    const bool began = !db.inTransaction();
    if (began) db.beginWrite();
    try {
        auto d = db.prepare("DELETE FROM TRIVO.PARAMETRO_SERVIDOR WHERE NOME = :NOME");
        d->bind("NOME", Value::of(name));
        d->execute();
        if (value) {
            auto i = db.prepare("INSERT INTO TRIVO.PARAMETRO_SERVIDOR (NOME, VALOR) VALUES (:NOME, :VALOR)");
            i->bind("NOME", Value::of(name));
            i->bind("VALOR", Value::of(*value));
            i->execute();
        }
    } catch (...) {
        if (began) db.rollback();
        throw;
    }
    if (began) db.commit();
}

// The prefix test is case-sensitive.
bool isServerName(std::string_view name) { return name.starts_with("postgresql://") || name.starts_with("postgres://"); }

// Whole reals below 1e15 in magnitude print without decimals, so 42.0 gives "42". Others use 15
// significant digits: 0.1 gives "0.1" and 1e15 gives "1e+15". NULL gives an empty string.
std::string cellText(const Cursor& cursor, int col) {
    switch (cursor.type(col)) {
    case CellType::Null:
        return "";
    case CellType::Integer:
        return std::to_string(cursor.integer(col));
    case CellType::Real: {
        const double d = cursor.real(col);
        char buf[64];
        if (std::trunc(d) == d && std::fabs(d) < 1e15)
            std::snprintf(buf, sizeof buf, "%.0f", d);
        else
            std::snprintf(buf, sizeof buf, "%.15g", d);
        return buf;
    }
    default:
        return cursor.text(col);
    }
}

} // namespace fleetdb

/*
 * A thin RAII layer over the SQLite C API. check turns result codes into SqlError exceptions, and
 * Statement owns a prepared statement, binding by 1-based index and finalizing it when destroyed.
 * exec runs SQL text directly. Transaction begins in its constructor and rolls back in its
 * destructor unless commit succeeded.
 */
#include "fleetdb/sqlite.hpp"

#include <utility>

namespace fleetdb {

// SQLITE_OK, SQLITE_ROW and SQLITE_DONE pass. With a handle, the message and extended code come
// from the connection; without one, the message is SQLite's generic text for rc. A context gives
// "context: message".
void check(sqlite3* db, int rc, std::string_view context) {
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return;
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (!context.empty()) message = std::string(context) + ": " + message;
    throw SqlError(db ? sqlite3_extended_errcode(db) : rc, message);
}

// On failure the statement is finalized and nulled, so the destructor does nothing, and check then
// throws.
Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        check(db, rc);
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

// A moved-from statement holds nulls, and finalizing null is a no-op in SQLite.
Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

Statement& Statement::bind(int index, std::nullptr_t) {
    check(db_, sqlite3_bind_null(stmt_, index));
    return *this;
}
Statement& Statement::bind(int index, int64_t value) {
    check(db_, sqlite3_bind_int64(stmt_, index, value));
    return *this;
}
Statement& Statement::bind(int index, double value) {
    check(db_, sqlite3_bind_double(stmt_, index, value));
    return *this;
}
Statement& Statement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the bind.
    check(db_, sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT));
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The statement's own error is more precise than the connection's after a failed step.
    sqlite3_reset(stmt_);
    check(db_, rc);
    return false;
}

// Steps to the end, discarding rows. reset also clears the bindings, so every parameter must be
// bound again before the next run.
void Statement::run() {
    while (step()) {
    }
    reset();
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::string Statement::text(int col) const {
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, col))) : std::string();
}

// A NULL cell yields nullopt rather than 0 or an empty string.
std::optional<int64_t> Statement::optInteger(int col) const {
    if (isNull(col)) return std::nullopt;
    return integer(col);
}
std::optional<double> Statement::optReal(int col) const {
    if (isNull(col)) return std::nullopt;
    return real(col);
}
std::optional<std::string> Statement::optText(int col) const {
    if (isNull(col)) return std::nullopt;
    return text(col);
}

// The copy supplies the NUL terminator that sqlite3_exec needs. Several ';'-separated statements
// may run. The error text is freed with sqlite3_free before throwing.
void exec(sqlite3* db, std::string_view sql) {
    std::string owned(sql);
    char* err = nullptr;
    int rc = sqlite3_exec(db, owned.c_str(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string message = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw SqlError(sqlite3_extended_errcode(db), message);
    }
}

// Doubles each single quote: it's becomes 'it''s'.
std::string quoteLiteral(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
    return out;
}

Transaction::Transaction(sqlite3* db, bool immediate) : db_(db) {
    exec(db_, immediate ? "BEGIN IMMEDIATE" : "BEGIN");
    open_ = true;
}

Transaction::~Transaction() {
    if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// open_ is cleared only after COMMIT succeeds, so a failed commit still rolls back in the
// destructor.
void Transaction::commit() {
    exec(db_, "COMMIT");
    open_ = false;
}

} // namespace fleetdb

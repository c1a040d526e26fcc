// A fleet on a PostgreSQL server as a session. Lists are read through server-side cursors a batch at a time, in
// a reading transaction that ends as soon as no cursor is open, so that no list pins a snapshot; a cursor whose
// transaction ended runs again and passes over the rows it gave. Writes hold the fleet's write lock, waited for
// a bounded time. A connection the server closed is opened again before the next unit of work, never inside one.
#include "fleetdb/postgres.hpp"
#include "fleetdb/session.hpp"

#include "fleetdb/database.hpp"
#include "fleetdb/schema.hpp"
#include "fleetdb/trace.hpp"
#include "internal.hpp"

#include <libpq-fe.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <map>

namespace fleetdb::pg {
namespace {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// The rows a list reads first: a screenful of the module's tallest list and a few more. The server's cost grows
// with them, and a grid asking for more gets them through a cursor.
constexpr int kFirstBatch = 32;

// The advisory lock every write of the module holds: the embedded database's single writer, on the server.
constexpr const char* kWriteLock = "SELECT pg_advisory_xact_lock(7418252)";

// A connection lost under a statement is told by the server's or libpq's own words, which the error package
// turns into the module's message for an unreachable database; only a commit whose answer was lost is told
// apart, since the server may have made it and trying again could write it twice.
constexpr const char* kLostAtCommit =
    "A conexão com o servidor PostgreSQL foi perdida ao concluir a gravação; confira se ela foi feita antes de "
    "repeti-la.";
constexpr const char* kNoConnection = "no connection to the server";
constexpr const char* kLostState = "08006";

// SQLSTATEs of a session the server ended: an administrator or a restart, a crash, a unit left idle too long.
bool endsSession(std::string_view state) {
    return state.starts_with("08") || state == "57P01" || state == "57P02" || state == "57P03" || state == "25P03";
}

constexpr Oid kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kBool = 16, kFloat4 = 700, kFloat8 = 701,
              kTimestamp = 1114, kNumeric = 1700;

std::string trimmed(std::string message) {
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message;
}

// A numeric's text without the zeros its scale adds: "2500.00" -> "2500", "120.50" -> "120.5".
std::string plainNumber(std::string text) {
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

class PgSession;

class PgCursor final : public Cursor {
public:
    PgCursor(PgSession& session, std::string_view sql);
    ~PgCursor() override;

    const std::vector<std::string>& parameters() const override { return translation_->parameters; }
    bool bind(std::string_view name, const Value& value) override;
    void clearBindings() override {
        if (started_) reset();
        bound_.clear();
    }
    bool step() override;
    int64_t execute() override;
    void reset() override;
    void expectRows(int rows) override { firstBatch_ = rows > 0 ? std::min(rows, 2000) : kFirstBatch; }
    int64_t countRows() override;
    int columnCount() override;
    std::string columnName(int col) override;
    const Column* origin(int col) override;
    CellType type(int col) const override;
    int64_t integer(int col) const override;
    double real(int col) const override;
    std::string text(int col) const override;

private:
    PGresult* described();
    void start();
    void openAndFetch(int64_t skip);
    void open(int64_t skip);
    void fetch();
    void took(Result batch, bool probed);
    void finish();
    void close() noexcept;
    const char* cell(int col) const { return PQgetvalue(batch_.get(), row_, col); }

    PgSession& session_;
    std::shared_ptr<const Translation> translation_;
    bool query_ = false;
    std::vector<std::pair<std::string, Value>> bound_;
    // Reading.
    std::string name_;
    bool started_ = false; // rows are being given: the first batch is taken
    bool open_ = false;    // the rest comes through a cursor on the server
    uint64_t generation_ = 0;
    Result batch_;
    int rows_ = 0; // rows of the batch that count
    int row_ = -1;
    int batchSize_ = kFirstBatch;
    int firstBatch_ = kFirstBatch;
    bool lastBatch_ = false;
    int64_t returned_ = 0;
    Result description_;
    std::vector<Oid> types_;
};

class PgSession final : public fleetdb::Session {
public:
    explicit PgSession(std::unique_ptr<Connection> connection)
        : connection_(std::move(connection)), limits_(limits()) {
        setUp();
    }
    ~PgSession() override = default;

    Target target() const override { return Target::PostgreSQL; }
    std::unique_ptr<Cursor> prepare(std::string_view sql) override { return std::make_unique<PgCursor>(*this, sql); }
    // A unit whose connection was lost stays open until its owner rolls it back, so that no part of it runs on
    // the next connection as a unit of its own.
    bool inTransaction() const override { return unit_ || cut_; }

    void beginWrite() override {
        endReading();
        run("BEGIN");
        unit_ = true;
        try {
            takeWriteLock();
        } catch (...) {
            rollback();
            throw;
        }
    }
    void commit() override {
        if (cut_) {
            cut_ = false;
            throw Error(cutMessage_, kLostState);
        }
        unit_ = false;
        ++generation_;
        openCursors_ = 0;
        // Sent as it is: a connection lost now must fail the commit, not open a new one for it.
        committing_ = true;
        Result r(PQexec(conn(), "COMMIT"));
        traced("COMMIT", r.get());
        try {
            check(r);
        } catch (...) {
            committing_ = false;
            throw;
        }
        committing_ = false;
    }
    void rollback() noexcept override {
        cut_ = false;
        if (!unit_) return;
        unit_ = false;
        ++generation_;
        openCursors_ = 0;
        quiet("ROLLBACK");
    }
    void savepoint(const std::string& name) override { run("SAVEPOINT " + name); }
    void release(const std::string& name) override { run("RELEASE " + name); }
    void rollbackTo(const std::string& name) noexcept override { quiet("ROLLBACK TO " + name + "; RELEASE " + name); }

    int64_t lastInsertKey(const Table& table, const Column& key) override {
        Result r = run("SELECT currval(pg_get_serial_sequence('\"" + table.schema + "\".\"" + table.name + "\"', '" + key.name + "'))");
        return std::stoll(PQgetvalue(r.get(), 0, 0));
    }

    // --- For the cursors ---

    PGconn* conn() const { return connection_->handle(); }
    uint64_t generation() const { return generation_; }
    std::string nextCursorName() { return "frota_cursor_" + std::to_string(++cursors_); }

    // A statement that returns no rows the caller needs; throws Error with the server's SQLSTATE.
    Result run(const std::string& sql) {
        beforeStatement();
        Result r(PQexec(conn(), sql.c_str()));
        traced(sql, r.get());
        check(r);
        return r;
    }

    // A statement with the module's values for its $1, $2... Values of no definite type go as unknown, which the
    // server types from where they stand, as a literal; where that says nothing, they go again as text.
    // A statement's values as libpq takes them.
    struct Parameters {
        std::vector<Oid> types;
        std::vector<std::string> texts;
        std::vector<const char*> pointers;
        explicit Parameters(const std::vector<const Value*>& values) {
            texts.reserve(values.size());
            for (const Value* v : values) {
                switch (v ? v->kind : Value::Kind::Null) {
                case Value::Kind::Integer:
                    types.push_back(kInt8);
                    texts.push_back(std::to_string(v->integer));
                    break;
                case Value::Kind::Real: {
                    char buf[64];
                    std::snprintf(buf, sizeof buf, "%.17g", v->real);
                    types.push_back(kNumeric);
                    texts.push_back(buf);
                    break;
                }
                case Value::Kind::DateTime:
                    types.push_back(kTimestamp);
                    texts.push_back(v->text);
                    break;
                case Value::Kind::Text:
                    types.push_back(0);
                    texts.push_back(v->text);
                    break;
                case Value::Kind::Null:
                    types.push_back(0);
                    texts.emplace_back();
                    break;
                }
            }
            for (size_t i = 0; i < values.size(); ++i)
                pointers.push_back(values[i] && values[i]->kind != Value::Kind::Null ? texts[i].c_str() : nullptr);
        }
        int count() const { return static_cast<int>(types.size()); }
        bool untyped() const { return std::count(types.begin(), types.end(), Oid{0}) > 0; }
    };

    // A round trip told to the statement trace, with the values as they went and the rows that came back.
    void traced(std::string_view sql, const PGresult* r, const std::vector<Oid>& types = {},
                const std::vector<const char*>& values = {}, bool pipelined = false, bool describeOnly = false) {
        if (!tracing()) return;
        TracedStatement t;
        t.target = Target::PostgreSQL;
        t.text = sql;
        t.rows = r ? PQntuples(r) : 0;
        t.order = detail::nextTraceOrder();
        t.pipelined = pipelined;
        t.describeOnly = describeOnly;
        for (size_t i = 0; i < values.size(); ++i)
            t.values.push_back({"$" + std::to_string(i + 1),
                                values[i] ? Value{Value::Kind::Text, 0, 0, values[i]} : Value{},
                                i < types.size() ? types[i] : 0});
        detail::tell(t);
    }

    // A list's cursor declared, moved past the rows it gave and its next batch fetched in one round trip (the
    // reading transaction begun in the same one when it is needed): one wait for the server, not four. Null when it could
    // not be done so; the caller then declares and fetches one statement at a time.
    Result declareAndFetch(const std::string& declare, const std::vector<const Value*>& values,
                           const std::vector<std::string>& then) {
        beforeStatement();
        const Parameters params(values);
        const bool begin = !unit_ && !reading_;
        if (PQenterPipelineMode(conn()) != 1) return nullptr;
        if (begin) PQsendQueryParams(conn(), "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0);
        PQsendQueryParams(conn(), declare.c_str(), params.count(), params.types.data(), params.pointers.data(), nullptr, nullptr, 0);
        for (const auto& next : then) PQsendQueryParams(conn(), next.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0);
        PQpipelineSync(conn());
        std::vector<Result> results;
        for (size_t k = 0; k < (begin ? 2 : 1) + then.size(); ++k) {
            Result r(PQgetResult(conn()));
            while (PGresult* more = PQgetResult(conn())) PQclear(more); // each result ends with a null
            results.push_back(std::move(r));
        }
        Result sync(PQgetResult(conn()));
        PQexitPipelineMode(conn());
        if (tracing()) {
            size_t k = 0;
            if (begin) traced("BEGIN", results[k++].get(), {}, {}, true);
            traced(declare, results[k++].get(), params.types, params.pointers, !then.empty());
            for (size_t i = 0; i < then.size(); ++i) traced(then[i], results[k++].get(), {}, {}, i + 1 < then.size());
        }
        if (begin && results[0] && PQresultStatus(results[0].get()) == PGRES_COMMAND_OK) reading_ = true;
        Result& declared = results[begin ? 1 : 0];
        const char* state = declared ? PQresultErrorField(declared.get(), PG_DIAG_SQLSTATE) : nullptr;
        if (state && params.untyped() && (std::string(state) == "42P18" || std::string(state) == "42725")) {
            // A value of no definite type the server could not place: the caller's way gives it a type.
            if (!unit_) endReading();
            return nullptr;
        }
        for (const Result& each : results) check(each);
        return std::move(results.back());
    }

    Result run(const std::string& sql, const std::vector<const Value*>& values, bool describeOnly = false) {
        beforeStatement();
        Parameters params(values);
        std::vector<Oid>& types = params.types;
        const std::vector<const char*>& pointers = params.pointers;
        for (int attempt = 0;; ++attempt) {
            Result r;
            const int n = static_cast<int>(values.size());
            if (describeOnly) {
                Result prepared(PQprepare(conn(), "", sql.c_str(), n, types.data()));
                if (PQresultStatus(prepared.get()) == PGRES_COMMAND_OK) r.reset(PQdescribePrepared(conn(), ""));
                else r = std::move(prepared);
                traced(sql, nullptr, types, pointers, false, true);
            } else {
                r.reset(PQexecParams(conn(), sql.c_str(), n, types.data(), pointers.data(), nullptr, nullptr, 0));
                traced(sql, r.get(), types, pointers);
            }
            const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
            const bool indeterminate = state && (std::string(state) == "42P18" || std::string(state) == "42725");
            if (attempt == 0 && indeterminate && !unit_ && std::count(types.begin(), types.end(), Oid{0}) > 0) {
                const bool wasReading = reading_;
                endReading(); // the failure spoiled it; the other cursors run again in the next one
                if (wasReading) beginReading();
                std::replace(types.begin(), types.end(), Oid{0}, kText);
                continue;
            }
            check(r);
            return r;
        }
    }

    // Cursors read in a transaction of their own when no write unit is open; it ends with the last of them.
    void beginReading() {
        if (unit_ || reading_) return;
        run("BEGIN");
        reading_ = true;
    }
    void cursorOpened() { ++openCursors_; }
    // Whether closing this cursor ends the reading transaction anyway (which closes it with it).
    bool lastReader() const { return reading_ && !unit_ && openCursors_ == 1; }
    void cursorClosed() {
        if (openCursors_ > 0) --openCursors_;
        if (openCursors_ == 0) endReading();
    }
    void endReading() noexcept {
        if (!reading_) return;
        reading_ = false;
        ++generation_;
        openCursors_ = 0;
        quiet("ROLLBACK"); // it wrote nothing; a failed one cannot commit
    }
    bool inUnit() const { return unit_; }

    // Runs a write outside a unit as one of its own: on the fleet as it is now, under the write lock.
    template <typename F> int64_t autonomousWrite(F&& body) {
        if (unit_) return body();
        endReading();
        run("BEGIN");
        autonomous_ = true;
        try {
            takeWriteLock();
            const int64_t changed = body();
            autonomous_ = false;
            run("COMMIT");
            return changed;
        } catch (...) {
            autonomous_ = false;
            quiet("ROLLBACK");
            throw;
        }
    }

    const Column* origin(Oid table, int column) {
        if (table == 0 || column <= 0) return nullptr;
        const auto key = std::make_pair(table, column);
        if (auto known = origins_.find(key); known != origins_.end()) return known->second;
        const std::string t = std::to_string(table), c = std::to_string(column);
        const char* values[] = {t.c_str(), c.c_str()};
        ensureConnected();
        static constexpr const char* kColumnOf =
            "SELECT n.nspname, c.relname, a.attname FROM pg_class c "
            "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_attribute a ON a.attrelid = c.oid "
            "WHERE c.oid = $1::oid AND a.attnum = $2::int2";
        Result r(PQexecParams(conn(), kColumnOf, 2, nullptr, values, nullptr, nullptr, 0));
        traced(kColumnOf, r.get(), {}, {values[0], values[1]});
        check(r);
        const Column* found = nullptr;
        if (PQntuples(r.get()) == 1)
            if (const Table* tab = findTable(PQgetvalue(r.get(), 0, 0), PQgetvalue(r.get(), 0, 1)))
                found = tab->column(PQgetvalue(r.get(), 0, 2));
        origins_.emplace(key, found);
        return found;
    }

private:
    // What every session needs of the server, on its first connection and again on each new one: the fleet's
    // schemas as the search path, and the bounds that keep a stalled workstation from holding the others (a unit
    // left idle is rolled back by the server, which frees the write lock; a workstation gone silent is noticed).
    // Nothing else of a session survives it: its temporary tables (the accounting stand-in's pending list)
    // start empty again, and its advisory locks were a unit's and went with it.
    void setUp() {
        std::string sql = "SET search_path TO ";
        for (const auto& schema : schemaNames()) sql += "\"" + schema + "\", ";
        sql += "public; SET idle_in_transaction_session_timeout = " + std::to_string(limits_.idleInTransactionMilliseconds) +
               "; SET tcp_keepalives_idle = " + std::to_string(Limits::kKeepaliveIdleSeconds) +
               "; SET tcp_keepalives_interval = " + std::to_string(Limits::kKeepaliveIntervalSeconds) +
               "; SET tcp_keepalives_count = " + std::to_string(Limits::kKeepaliveCount);
        Result r(PQexec(conn(), sql.c_str()));
        check(r);
    }

    // Before a statement: a connection the server closed is opened again, but only between units of work. A
    // unit that lost its connection stays lost until its owner rolls it back.
    void ensureConnected() {
        if (cut_) throw Error(cutMessage_, kLostState);
        if (unit_ || reading_ || autonomous_ || committing_) return;
        if (!reconnectDue_ && !connection_->lost()) return;
        reconnectDue_ = true;
        connection_->reconnect();
        ++generation_; // every cursor of the old connection is gone; each declares itself again
        openCursors_ = 0;
        setUp();
        reconnectDue_ = false;
    }
    void beforeStatement() {
        ensureConnected();
        keepPendingInconsistencies();
    }

    // The fleet's write lock, waited for as long as the bound allows; the wait only, not the unit's other locks.
    void takeWriteLock() {
        if (limits_.lockMilliseconds <= 0) {
            run(kWriteLock);
            return;
        }
        try {
            run("SET LOCAL lock_timeout = " + std::to_string(limits_.lockMilliseconds) + "; " + kWriteLock +
                "; SET LOCAL lock_timeout TO DEFAULT");
        } catch (const Error& e) {
            if (e.sqlState() == "55P03") throw Error(kAnotherWorkstationWriting, e.sqlState());
            throw;
        }
    }

    void check(const Result& r) {
        const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
        const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
        // The server's message and its detail (which names a duplicate key), without the context lines that
        // trace it through the server's functions: those are for whoever debugs the server, not for the user.
        const char* primary = r ? PQresultErrorField(r.get(), PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        const char* hint = r ? PQresultErrorField(r.get(), PG_DIAG_MESSAGE_HINT) : nullptr;
        if (hint && std::string_view(hint).starts_with(kPendingHint))
            pendingInconsistencies_.emplace_back(hint + std::strlen(kPendingHint));
        const char* detail = r ? PQresultErrorField(r.get(), PG_DIAG_MESSAGE_DETAIL) : nullptr;
        std::string message = primary ? std::string(primary) + (detail ? std::string("\n") + detail : std::string())
                                      : trimmed(PQerrorMessage(conn()));
        if (PQstatus(conn()) != CONNECTION_OK || (state && endsSession(state))) {
            // Nothing of an open transaction survives a lost connection: the server rolled it back. The unit that
            // was under way is told so, and stays lost until its owner rolls it back; a read fails; the next unit
            // of work connects again.
            const std::string told = committing_ ? kLostAtCommit : message.empty() ? kNoConnection : message;
            if (unit_) {
                cut_ = true;
                cutMessage_ = told;
            }
            unit_ = reading_ = false;
            ++generation_;
            openCursors_ = 0;
            reconnectDue_ = true;
            throw Error(told, state && *state ? state : kLostState);
        } else if (reading_) {
            // A failed read spoils the reading transaction; the next read begins another.
            endReading();
        }
        if (message.empty()) message = "o servidor PostgreSQL não respondeu";
        throw Error(message, state ? state : "");
    }
    void quiet(const std::string& sql) noexcept {
        PGresult* r = PQexec(conn(), sql.c_str());
        try {
            traced(sql, r);
        } catch (...) {
        }
        PQclear(r);
    }

    // The inconsistencies a refused write left pending go to the session's own list on the server once the
    // refused write's transaction is gone (inside it they would be rolled back with it).
    void keepPendingInconsistencies() {
        if (pendingInconsistencies_.empty() || unit_ || reading_ || autonomous_) return;
        const std::vector<std::string> lists = std::move(pendingInconsistencies_);
        pendingInconsistencies_.clear();
        for (const std::string& list : lists) {
            const char* values[] = {list.c_str()};
            Result r(PQexecParams(conn(), "SELECT \"TRIVO\".\"CTB_GUARDA_PENDENTES\"($1)", 1, nullptr, values, nullptr, nullptr, 0));
            traced("SELECT \"TRIVO\".\"CTB_GUARDA_PENDENTES\"($1)", r.get(), {}, {values[0]});
            check(r);
        }
    }

    std::unique_ptr<Connection> connection_;
    Limits limits_;
    bool cut_ = false;           // the unit under way lost its connection
    std::string cutMessage_;
    bool committing_ = false;
    bool reconnectDue_ = false;  // the connection is gone, or going
    bool unit_ = false;
    bool reading_ = false;
    bool autonomous_ = false; // a write outside a unit is under way
    std::vector<std::string> pendingInconsistencies_;
    int openCursors_ = 0;
    uint64_t generation_ = 1;
    uint64_t cursors_ = 0;
    std::map<std::pair<Oid, int>, const Column*> origins_;
};

bool isQueryText(const std::string& sql) { return sql.starts_with("SELECT") || sql.starts_with("("); }

PgCursor::PgCursor(PgSession& session, std::string_view sql)
    : session_(session), translation_(translateOracle(sql, Target::PostgreSQL)) {
    query_ = !translation_->block && isQueryText(translation_->statements[0]);
}

PgCursor::~PgCursor() { close(); }

bool PgCursor::bind(std::string_view name, const Value& value) {
    if (started_) reset(); // a list read to describe it reads again with the values it is given now
    const std::string key = ":" + normalizeParameter(name);
    auto known = std::find_if(bound_.begin(), bound_.end(), [&](const auto& b) { return b.first == key; });
    if (known != bound_.end()) known->second = value;
    else bound_.emplace_back(key, value);
    return std::find(translation_->parameters.begin(), translation_->parameters.end(), key) != translation_->parameters.end();
}

namespace {
std::vector<const Value*> valuesOf(const std::vector<std::string>& names, const std::vector<std::pair<std::string, Value>>& bound) {
    std::vector<const Value*> values;
    for (const auto& name : names) {
        auto at = std::find_if(bound.begin(), bound.end(), [&](const auto& b) { return b.first == name; });
        values.push_back(at == bound.end() ? nullptr : &at->second);
    }
    return values;
}
} // namespace

void PgCursor::start() {
    // The first batch by a plain query asking for one row more: a list that fits in it (most do) costs one round
    // trip and no transaction; a longer one goes on through a cursor, past the rows it gave.
    returned_ = 0;
    open_ = false;
    batchSize_ = firstBatch_;
    took(session_.run(translation_->statements[0] + " LIMIT " + std::to_string(batchSize_ + 1),
                      valuesOf(translation_->statementParameters[0], bound_)),
         true);
    started_ = true;
}

void PgCursor::openAndFetch(int64_t skip) {
    name_ = session_.nextCursorName();
    std::vector<std::string> then;
    if (skip > 0) then.push_back("MOVE FORWARD " + std::to_string(skip) + " IN " + name_);
    then.push_back("FETCH FORWARD " + std::to_string(batchSize_) + " FROM " + name_);
    Result next = session_.declareAndFetch("DECLARE " + name_ + " NO SCROLL CURSOR FOR " + translation_->statements[0],
                                            valuesOf(translation_->statementParameters[0], bound_), then);
    if (!next) {
        open(skip);
        fetch();
        return;
    }
    open_ = true;
    generation_ = session_.generation();
    session_.cursorOpened();
    took(std::move(next), false);
}

void PgCursor::open(int64_t skip) {
    session_.beginReading();
    session_.run("DECLARE " + name_ + " NO SCROLL CURSOR FOR " + translation_->statements[0],
                 valuesOf(translation_->statementParameters[0], bound_));
    open_ = true;
    generation_ = session_.generation();
    session_.cursorOpened();
    if (skip > 0) session_.run("MOVE FORWARD " + std::to_string(skip) + " IN " + name_);
}

void PgCursor::fetch() { took(session_.run("FETCH FORWARD " + std::to_string(batchSize_) + " FROM " + name_), false); }

void PgCursor::took(Result batch, bool probed) {
    batch_ = std::move(batch);
    const int got = PQntuples(batch_.get());
    rows_ = std::min(got, batchSize_);
    // A probe asked for one row more than it keeps; a fetch for exactly a batch.
    lastBatch_ = probed ? got <= batchSize_ : got < batchSize_;
    batchSize_ = std::min(batchSize_ * 4, 2000); // a grid that reads on wants the rest sooner
    row_ = -1;
    if (!description_) {
        description_.reset(PQcopyResult(batch_.get(), PG_COPYRES_ATTRS));
        types_.clear();
        for (int c = 0; c < PQnfields(batch_.get()); ++c) types_.push_back(PQftype(batch_.get(), c));
    }
}

void PgCursor::close() noexcept {
    if (!open_) return;
    open_ = false;
    if (generation_ == session_.generation()) {
        try {
            if (!session_.lastReader()) session_.run("CLOSE " + name_); // else the transaction's end closes it
        } catch (...) {
        }
        session_.cursorClosed();
    }
}

bool PgCursor::step() {
    if (!query_) {
        execute();
        return false;
    }
    if (!started_) start();
    if (row_ + 1 >= rows_) {
        if (lastBatch_) {
            finish();
            return false;
        }
        if (!open_ || generation_ != session_.generation()) {
            // The rest through a cursor: declared now, or again when its transaction ended under it (a write, the
            // end of the user's action), on the fleet as it is now and past the rows already given.
            open_ = false;
            openAndFetch(returned_);
        } else {
            fetch();
        }
        if (rows_ == 0) {
            finish();
            return false;
        }
    }
    ++row_;
    ++returned_;
    return true;
}

void PgCursor::finish() {
    close();
    started_ = false;
    returned_ = 0;
    row_ = -1;
}

int64_t PgCursor::execute() {
    if (query_) {
        session_.run(translation_->statements[0], valuesOf(translation_->statementParameters[0], bound_));
        return 0;
    }
    return session_.autonomousWrite([&] {
        int64_t total = 0;
        const bool block = translation_->block;
        // A block is one unit: all of it or none of it.
        if (block && session_.inUnit()) session_.savepoint("oracle_block");
        try {
            for (size_t i = 0; i < translation_->statements.size(); ++i) {
                Result r = session_.run(translation_->statements[i], valuesOf(translation_->statementParameters[i], bound_));
                const char* changed = PQcmdTuples(r.get());
                if (changed && *changed) total += std::stoll(changed);
            }
        } catch (...) {
            if (block && session_.inUnit()) session_.rollbackTo("oracle_block");
            throw;
        }
        if (block && session_.inUnit()) session_.release("oracle_block");
        return total;
    });
}

void PgCursor::reset() {
    finish();
    batch_.reset();
    rows_ = 0;
}

int64_t PgCursor::countRows() {
    if (!query_) return 0;
    Result r = session_.run("SELECT COUNT(*) FROM (" + translation_->statements[0] + ") q",
                            valuesOf(translation_->statementParameters[0], bound_));
    return std::stoll(PQgetvalue(r.get(), 0, 0));
}

PGresult* PgCursor::described() {
    if (description_) return description_.get();
    if (!query_) {
        description_ = session_.run(translation_->statements[0], valuesOf(translation_->statementParameters[0], bound_), true);
        return description_.get();
    }
    // A list is about to be read anyway: its first batch describes it, without a round trip of its own.
    if (!started_) start();
    return description_.get();
}

int PgCursor::columnCount() { return query_ ? PQnfields(described()) : 0; }

std::string PgCursor::columnName(int col) {
    const char* name = PQfname(described(), col);
    return name ? name : "";
}

const Column* PgCursor::origin(int col) {
    PGresult* d = described();
    return session_.origin(PQftable(d, col), PQftablecol(d, col));
}

CellType PgCursor::type(int col) const {
    if (PQgetisnull(batch_.get(), row_, col)) return CellType::Null;
    switch (types_[static_cast<size_t>(col)]) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kBool:
        return CellType::Integer;
    case kFloat4:
    case kFloat8:
        return CellType::Real;
    case kNumeric: {
        const std::string t = plainNumber(cell(col));
        return t.find_first_of(".eEN") == std::string::npos && t.size() < 16 ? CellType::Integer : CellType::Real;
    }
    default:
        return CellType::Text;
    }
}

int64_t PgCursor::integer(int col) const {
    if (types_[static_cast<size_t>(col)] == kBool) return *cell(col) == 't' ? 1 : 0;
    if (type(col) == CellType::Integer) return std::stoll(cell(col));
    return static_cast<int64_t>(real(col));
}

double PgCursor::real(int col) const {
    if (types_[static_cast<size_t>(col)] == kBool) return *cell(col) == 't' ? 1 : 0;
    return std::strtod(cell(col), nullptr);
}

std::string PgCursor::text(int col) const {
    if (PQgetisnull(batch_.get(), row_, col)) return {};
    switch (types_[static_cast<size_t>(col)]) {
    case kNumeric:
        return plainNumber(cell(col));
    case kBool:
        return *cell(col) == 't' ? "1" : "0";
    default:
        return std::string(cell(col), static_cast<size_t>(PQgetlength(batch_.get(), row_, col)));
    }
}

} // namespace

std::unique_ptr<fleetdb::Session> openSession(std::unique_ptr<Connection> connection) {
    if (!holdsFleet(*connection)) throw DatabaseError("O banco de dados PostgreSQL indicado não contém uma frota (esquema TRIVO_FRO).");
    upgradeFleet(*connection);
    addPlanningIndexes(*connection);
    return std::make_unique<PgSession>(std::move(connection));
}

} // namespace fleetdb::pg

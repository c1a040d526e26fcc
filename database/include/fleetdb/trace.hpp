// The statements a session sends to its database, told to whoever measures the module against the database
// alone. Off unless a trace is set: a session then only looks at one flag.
#pragma once

#include "fleetdb/dialect.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fleetdb {

// A value as the database got it: on the embedded database under its parameter's name (":NAME"); on the server
// as the text sent for $k (or NULL), with the type the server was told (an Oid; 0 when left to the server).
struct TracedValue {
    std::string name;
    Value value;
    unsigned serverType = 0;
};

struct TracedStatement {
    Target target = Target::SQLite;
    // The text the database ran: the embedded database's SQL after translation, or what the server was sent
    // (with the LIMIT, DECLARE, MOVE and FETCH of the session's way of reading, and its BEGIN and ROLLBACK).
    std::string_view text;
    std::vector<TracedValue> values;
    // Rows read: stepped on the embedded database (told when the run ends: read to the end, let go, or the
    // statement freed), returned by the server for the round trip.
    int64_t rows = 0;
    // The embedded database only: the run stepped once more and found no row (read to the end), rather than
    // being let go after `rows`.
    bool finished = false;
    // When the run began among the statements traced, counting from 1: runs are told when they end, which on
    // the embedded database may be after runs that began later.
    uint64_t order = 0;
    // The server only: sent in one round trip with the statement told after it (libpq's pipeline).
    bool pipelined = false;
    // The server only: described (prepared and its columns asked for), not run.
    bool describeOnly = false;
};

using StatementTrace = std::function<void(const TracedStatement&)>;

// Sets the trace every session of the process tells its statements to, or clears it with an empty function.
// Not thread-safe against statements running while it is set: set it between them.
void setStatementTrace(StatementTrace trace);
// The order the latest run traced began with: runs that begin after a moment have a greater one.
uint64_t tracedSoFar();

namespace detail {
extern std::atomic<bool> traceOn;
uint64_t nextTraceOrder();
void tell(const TracedStatement& statement);
} // namespace detail

inline bool tracing() { return detail::traceOn.load(std::memory_order_relaxed); }

} // namespace fleetdb

#include "fleetdb/trace.hpp"

namespace fleetdb {
namespace {
StatementTrace& current() {
    static StatementTrace trace;
    return trace;
}
uint64_t order = 0;
} // namespace

namespace detail {
std::atomic<bool> traceOn{false};

uint64_t nextTraceOrder() { return ++order; }

void tell(const TracedStatement& statement) {
    // A run that began while tracing may end after the trace was cleared: nobody wants it any more.
    if (const StatementTrace& trace = current()) trace(statement);
}
} // namespace detail

uint64_t tracedSoFar() { return order; }

void setStatementTrace(StatementTrace trace) {
    current() = std::move(trace);
    detail::traceOn.store(static_cast<bool>(current()), std::memory_order_relaxed);
}

} // namespace fleetdb

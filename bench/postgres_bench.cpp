// The seeded fleet (10,000 equipment / 100,000 tires) put on a PostgreSQL server: the schema, the copy of every
// table, and the server behaviour added afterwards, into a database of its own on the server FROTA_PG_URI names
// (scripts/pg-cluster.sh starts a throwaway one), dropped afterwards.
#include "bench_connection.hpp"

#include "fleetdb/postgres.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

namespace {

void BM_FleetOntoPostgres(benchmark::State& state) {
    const char* uri = std::getenv("FROTA_PG_URI");
    if (!uri) {
        state.SkipWithError("FROTA_PG_URI names no PostgreSQL server");
        return;
    }
    auto& embedded = bench::fleet();
    fleetdb::pg::Connection server(uri);
    const std::string name = "frota_bench_" + std::to_string(::getpid());
    int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        server.exec("DROP DATABASE IF EXISTS " + name);
        server.exec("CREATE DATABASE " + name);
        state.ResumeTiming();
        fleetdb::pg::Connection db(uri, name);
        db.exec(fleetdb::pg::schemaDdl());
        rows = fleetdb::pg::copyFleet(embedded.db.handle(), db);
        db.exec(fleetdb::pg::serverDdl());
        db.exec("ANALYZE");
    }
    server.exec("DROP DATABASE IF EXISTS " + name);
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_FleetOntoPostgres)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();

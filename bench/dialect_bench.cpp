// The dialect's cost: translating the module's statements, and reading the movement screen's three lists
// through it beside the same queries written by hand in SQLite's own SQL on the raw sqlite3 API.
#include "bench_fleet.hpp"
#include "native_lists.hpp"
#include <operations/sql/external.hpp>
#include <operations/sql/history.hpp>
#include <operations/sql/host.hpp>
#include <operations/sql/movement.hpp>
#include <operations/sql/register.hpp>

#include "fleetdb/database.hpp"
#include "fleetdb/dialect.hpp"
#include "fleetdb/server.hpp"
#include "fleetdb/sqlite.hpp"

#include <benchmark/benchmark.h>

#include <functional>
#include <map>

namespace {

using namespace operations::sql;

// Opened on first use and shared by every benchmark in this file, which step statements on its
// sqlite3 handle directly.
fleetdb::Database& fleet() {
    static fleetdb::Database db = fleetdb::Database::open(bench::seededFleet());
    return db;
}

// The keys become the suffixes of the translation benchmarks' names, so
// BM_TranslateCold/server_date translates kServerDate.
const std::map<std::string, const char*>& statements() {
    static const std::map<std::string, const char*> all{
        {"equipment_list", kEquipmentList},   {"mounted_tires", kMountedTires},     {"available_tires", kAvailableTires},
        {"movement_records", kMovementRecords}, {"equipment_lookup", kEquipmentLookup}, {"history_tires", kHistoryTires},
        {"history_mountings", kHistoryMountings}, {"history_lives", kHistoryLives}, {"scrapped_tires", kScrappedTires},
        {"server_date", kServerDate}};
    return all;
}

// Each iteration calls the uncached translation, so every pass pays for translating the whole
// statement.
void BM_TranslateCold(benchmark::State& state, const char* sql) {
    for (auto _ : state) benchmark::DoNotOptimize(fleetdb::translateOracleUncached(sql));
}

void BM_TranslateCached(benchmark::State& state, const char* sql) {
    // The call before the loop keeps the first translation of the statement out of the timed
    // calls.
    fleetdb::translateOracle(sql);
    for (auto _ : state) benchmark::DoNotOptimize(fleetdb::translateOracle(sql));
}

// Pairs a statement in the module's dialect with the code that binds its named parameters.
struct List {
    const char* oracle;
    std::function<void(fleetdb::OracleStatement&)> bind;
};

const List& list(const std::string& name) {
    static const std::map<std::string, List> lists = [] {
        // Computed once, when the first list is requested; only the mounted list binds it.
        const int64_t first = bench::firstEquipment(fleet().handle());
        std::map<std::string, List> m;
        // Binds the seven listed parameters to 0 and condicao to "N".
        m["equipment"] = {kEquipmentList, [](fleetdb::OracleStatement& s) {
                              for (const char* p : {"equipamento", "marca", "modelo", "grupo", "denominacao", "tipo_frota",
                                                    "proprietario"})
                                  s.bind(p, fleetdb::Value::of(int64_t{0}));
                              s.bind("condicao", fleetdb::Value::of(std::string("N")));
                          }};
        m["mounted"] = {kMountedTires, [first](fleetdb::OracleStatement& s) { s.bind("Equipamento", fleetdb::Value::of(first)); }};
        m["available"] = {kAvailableTires, [](fleetdb::OracleStatement& s) {
                              for (const char* p : {"pneu", "tipo", "marca", "medida", "categoria", "desenho", "periodo"})
                                  s.bind(p, fleetdb::Value::of(int64_t{0}));
                          }};
        return m;
    }();
    // at throws std::out_of_range for any name other than equipment, mounted or available.
    return lists.at(name);
}

// Rows read per iteration: 50 (a screenful) or every row (0).
void BM_ListDialect(benchmark::State& state, const std::string& name, int rows) {
    const List& l = list(name);
    int64_t read = 0;
    for (auto _ : state) {
        fleetdb::OracleStatement st(fleet().handle(), l.oracle);
        l.bind(st);
        read = 0;
        // A rows value of 0 removes the limit; with 50 the loop stops after 50 rows or at the last
        // row, whichever comes first.
        while ((rows == 0 || read < rows) && st.step()) {
            // Every column is fetched as text, so each value goes through SQLite's text conversion
            // whatever its stored type.
            for (int c = 0; c < st.columnCount(); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st.current(), c));
            ++read;
        }
    }
    // Only the last iteration's count survives the loop and is reported as the rows counter.
    state.counters["rows"] = static_cast<double>(read);
}

void BM_ListNative(benchmark::State& state, const std::string& name, int rows) {
    // Looked up before the loop so that only the reading is timed.
    const bench::NativeList& l = bench::nativeList(fleet().handle(), name);
    int64_t read = 0;
    for (auto _ : state) read = bench::readNative(fleet().handle(), l, rows);
    state.counters["rows"] = static_cast<double>(read);
}

// Runs during static initialisation, so the benchmarks are registered before main runs; the flag
// exists only to make the lambda run.
[[maybe_unused]] const bool registered = [] {
    for (const auto& [name, sql] : statements()) {
        benchmark::RegisterBenchmark(("BM_TranslateCold/" + name).c_str(), BM_TranslateCold, sql);
        benchmark::RegisterBenchmark(("BM_TranslateCached/" + name).c_str(), BM_TranslateCached, sql);
    }
    for (const char* name : {"equipment", "mounted", "available"}) {
        for (int rows : {50, 0}) {
            // Each list gets a first50 and an all variant, for example
            // BM_ListDialect/mounted/first50 beside BM_ListNative/mounted/first50, so the dialect
            // and native results pair up by name.
            const std::string suffix = std::string(name) + (rows ? "/first50" : "/all");
            benchmark::RegisterBenchmark(("BM_ListDialect/" + suffix).c_str(), BM_ListDialect, std::string(name), rows)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("BM_ListNative/" + suffix).c_str(), BM_ListNative, std::string(name), rows)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace

// The seeded fleet (10,000 equipment / 100,000 tires) on a PostgreSQL server, in databases of their own on the
// server FROTA_PG_URI names (scripts/pg-cluster.sh starts a throwaway one), dropped afterwards:
//  - the fleet put there: the schema, the copy of every table, and the server behaviour added afterwards;
//  - the movement screen's three lists through the dialect and the engine to the first screenful, beside the same
//    queries written by hand for PostgreSQL and read through libpq (a cursor, as the engine reads; and LIMIT).
#include "bench_connection.hpp"

#include "fleetdb/postgres.hpp"
#include "fleetdb/session.hpp"

#include <operations/sql/movement.hpp>

#include <engine/dataset.hpp>
#include <engine/fleet.hpp>
#include <engine/gridmodel.hpp>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <map>
#include <unistd.h>

namespace {

// The engine's grid and both hand-written readings stop at this many rows: FETCH FORWARD and LIMIT
// use it too.
constexpr int kScreenful = 20; // rows a list shows at the screen's size

// The seeded fleet copied once onto a database of its own, with a session the engine's named connection uses.
struct ServerFleet {
    // uri comes from FROTA_PG_URI; name is the database created for this process and dropped in
    // the destructor.
    std::string uri, name;
    // admin stays on the server's default database so it can create and drop name. raw reaches
    // name directly for the libpq benchmarks, apart from the session the engine uses.
    std::unique_ptr<fleetdb::pg::Connection> admin, raw;
    std::unique_ptr<fleetdb::Session> session;
    // The engine's queries in BM_ServerEngineFirstScreen run through this named connection once
    // attach ties it to session.
    engine::Connection connection{"data_base"};
    // Filled from the server copy in the constructor and bound by both the engine's and the
    // hand-written mounted lists.
    int64_t firstEquipment = 0;

    // Suffixing the process id keeps concurrent runs on one server apart. Dropping first clears a
    // database left by an earlier run with the same id.
    ServerFleet() : uri(std::getenv("FROTA_PG_URI")), name("frota_bench_lists_" + std::to_string(::getpid())) {
        admin = std::make_unique<fleetdb::pg::Connection>(uri);
        admin->exec("DROP DATABASE IF EXISTS " + name);
        admin->exec("CREATE DATABASE " + name);
        // The embedded fleet is only the source of the copy and closes when the constructor ends.
        fleetdb::Database embedded = fleetdb::Database::open(bench::seededFleet(), {.server = false});
        {
            fleetdb::pg::Connection db(uri, name);
            // Schema, copy and server DDL run in one transaction, so nothing is committed until
            // all three have run. ANALYZE follows the commit so the planner has statistics for the
            // copied rows before any list is timed.
            db.exec("BEGIN");
            db.exec(fleetdb::pg::schemaDdl());
            fleetdb::pg::copyFleet(embedded.handle(), db);
            db.exec(fleetdb::pg::serverDdl());
            db.exec("COMMIT");
            db.exec("ANALYZE");
        }
        // The session gets its own connection to name, and attach ties the engine's named
        // connection to it.
        session = fleetdb::pg::openSession(std::make_unique<fleetdb::pg::Connection>(uri, name));
        engine::attach(connection, *session);
        raw = std::make_unique<fleetdb::pg::Connection>(uri, name);
        // Identifiers are quoted because PostgreSQL folds unquoted names to lower case. The filter
        // matches bench::firstEquipment's, so both backends open the mounted list on the same
        // rule.
        firstEquipment = std::stoll(*raw->query("SELECT MIN(\"CODIGO_EQUIPAMENTO\") FROM \"TRIVO_FRO\".\"EQUIPAMENTO\" "
                                                "WHERE \"ATIVO_INATIVO\" = 'A' AND \"CONDICAO_EQUIPAMENTO\" <> 'N'")[0][0]);
    }
    // Every connection to name is closed before the drop: the engine's first, then its session,
    // then raw. WITH (FORCE) has the server end any connection still open to it.
    ~ServerFleet() {
        connection.close();
        session.reset();
        raw.reset();
        admin->exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
    }
};

// Built on the first call, so the copy happens once per process and only when a list benchmark
// needs it. It is destroyed at exit, which drops the database.
ServerFleet& serverFleet() {
    static ServerFleet f;
    return f;
}

// Any name other than equipment or mounted gets the available list's SQL.
const char* sqlOf(const std::string& list) {
    using namespace operations::sql;
    return list == "equipment" ? kEquipmentList : list == "mounted" ? kMountedTires : kAvailableTires;
}

// Sets the screen's own parameter names to the values the native and hand-written versions use.
// That is zero for every criterion, 'N' for condition, and for mounted the first equipment read
// from the server copy.
void setParams(engine::Query& q, const std::string& list) {
    if (list == "equipment") {
        for (const char* p : {"equipamento", "marca", "modelo", "grupo", "denominacao", "tipo_frota", "proprietario"})
            q.paramByName(p).setAsInteger(0);
        q.paramByName("condicao").setAsString("N");
    } else if (list == "mounted") {
        q.paramByName("Equipamento").setAsInteger(serverFleet().firstEquipment);
    } else {
        for (const char* p : {"pneu", "tipo", "marca", "medida", "categoria", "desenho", "periodo"})
            q.paramByName(p).setAsInteger(0);
    }
}

// The screen's list opened as the screen opens it and read as a grid reads it, to the first screenful.
void BM_ServerEngineFirstScreen(benchmark::State& state, std::string list) {
    if (!std::getenv("FROTA_PG_URI")) return state.SkipWithError("FROTA_PG_URI names no PostgreSQL server");
    // Called before the timed loop so creating and copying the fleet are not counted in the first
    // iteration.
    serverFleet();
    for (auto _ : state) {
        engine::Query q;
        q.setSql(sqlOf(list));
        setParams(q, list);
        q.open();
        // The model is built from the query's columns, then fetched in steps until it holds
        // kScreenful rows or canFetchMore reports nothing left, which stops a shorter list.
        engine::GridModel model(&q, engine::GridModel::columnsOf(q));
        while (model.rowCount() < kScreenful && model.canFetchMore({})) model.fetchMore({});
        // min covers both a fetch that goes past 20 rows and a list with fewer rows.
        const int rows = std::min(kScreenful, model.rowCount());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.data(model.index(r, c)));
        q.close();
        serverFleet().connection.suspendReading(); // the end of the user's action: the reading transaction ends
    }
}

// The same lists written by hand for PostgreSQL, with the screen's optional criteria where it has them.
struct HandWritten {
    std::string sql;
    std::vector<std::string> params;
};

// Built once. at throws std::out_of_range for scrapped or any other name, so only the three screen
// lists have hand-written forms.
const HandWritten& handWritten(const std::string& list) {
    static const std::map<std::string, HandWritten> lists = [] {
        std::map<std::string, HandWritten> m;
        // Each parameter is cast at its first use because run sends every value as untyped text;
        // the cast fixes $1 to $7 as int8 and $8 as text for their later uses.
        m["equipment"] = {
            "SELECT e.\"CODIGO_EQUIPAMENTO\", e.\"NUMERO_PLACA\", ma.\"DESCRICAO\", mo.\"DESCRICAO\" "
            "FROM \"TRIVO_FRO\".\"EQUIPAMENTO\" e JOIN \"TRIVO_FRO\".\"MARCA\" ma ON ma.\"CODIGO_MARCA\" = e.\"CODIGO_MARCA\" "
            "JOIN \"TRIVO_FRO\".\"MODELO\" mo ON mo.\"CODIGO_MODELO\" = e.\"CODIGO_MODELO\" "
            "WHERE e.\"ATIVO_INATIVO\" = 'A' "
            "AND (($1::int8 <> 0 AND e.\"CODIGO_EQUIPAMENTO\" = $1) OR ($1 = 0 AND e.\"CODIGO_EQUIPAMENTO\" <> 0)) "
            "AND (($2::int8 <> 0 AND e.\"CODIGO_MARCA\" = $2) OR ($2 = 0 AND e.\"CODIGO_MARCA\" <> 0)) "
            "AND (($3::int8 <> 0 AND e.\"CODIGO_MODELO\" = $3) OR ($3 = 0 AND e.\"CODIGO_MODELO\" <> 0)) "
            "AND (($4::int8 <> 0 AND e.\"CODIGO_GRUPO\" = $4) OR ($4 = 0 AND e.\"CODIGO_GRUPO\" <> 0)) "
            "AND (($5::int8 <> 0 AND e.\"CODIGO_DENOMINACAO\" = $5) OR ($5 = 0 AND e.\"CODIGO_DENOMINACAO\" <> 0)) "
            "AND (($6::int8 <> 0 AND e.\"CODIGO_TIPO\" = $6) OR ($6 = 0 AND e.\"CODIGO_TIPO\" <> 0)) "
            "AND (($7::int8 <> 0 AND e.\"CODIGO_PROPRIETARIO\" = $7) OR ($7 = 0 AND e.\"CODIGO_PROPRIETARIO\" <> 0)) "
            "AND (($8::text <> 'N' AND e.\"CONDICAO_EQUIPAMENTO\" = $8) OR ($8 = 'N' AND COALESCE(e.\"CONDICAO_EQUIPAMENTO\", ' ') <> 'N')) "
            "ORDER BY e.\"CODIGO_EQUIPAMENTO\"",
            {}};
        m["mounted"] = {
            "SELECT p.\"CODIGO_PNEU\", pe.\"CODIGO_EQUIPAMENTO\", pe.\"CODIGO_POSICAO\", po.\"DESCRICAO_POSICAO\", "
            "ma.\"DESCRICAO\" || '-' || me.\"DESCRICAO\" || '-' || tp.\"DESCRICAO\", p.\"NR_VIDA_ATUAL\", "
            "COALESCE(\"TRIVO_FRO\".\"KMHS_VIDA_PNEU\"(p.\"CODIGO_PNEU\", p.\"NR_VIDA_ATUAL\"), 0), "
            "\"TRIVO_FRO\".\"KMHS_ACUMULADOS_PNEUS\"(p.\"CODIGO_PNEU\") "
            "FROM \"TRIVO_FRO\".\"PNEU_EQUIPAMENTO\" pe JOIN \"TRIVO_FRO\".\"PNEU\" p ON p.\"CODIGO_PNEU\" = pe.\"CODIGO_PNEU\" "
            "JOIN \"TRIVO_FRO\".\"POSICAO\" po ON po.\"CODIGO_POSICAO\" = pe.\"CODIGO_POSICAO\" "
            "JOIN \"TRIVO_FRO\".\"MARCA_PNEU\" ma ON ma.\"CODIGO_MARCA\" = p.\"CODIGO_MARCA\" "
            "JOIN \"TRIVO_FRO\".\"MEDIDA\" me ON me.\"CODIGO_MEDIDA\" = p.\"CODIGO_MEDIDA\" "
            "JOIN \"TRIVO_FRO\".\"TIPO_PNEU\" tp ON tp.\"CODIGO_TIPO\" = p.\"CODIGO_TIPO\" "
            "WHERE pe.\"CODIGO_EQUIPAMENTO\" = $1 AND p.\"DATA_SUCATEAMENTO\" IS NULL AND NOT EXISTS (SELECT 1 FROM "
            "\"TRIVO_FRO\".\"MANUTENCAO_EXTERNA\" m WHERE m.\"CODIGO_PNEU\" = pe.\"CODIGO_PNEU\" AND NOT EXISTS (SELECT 1 FROM "
            "\"TRIVO_FRO\".\"RETORNO_MANUTENCAO_EXTERNA\" r WHERE r.\"SEQUENCIAL_MANUTENCAO_EXTERNA\" = "
            "m.\"SEQUENCIAL_MANUTENCAO_EXTERNA\")) ORDER BY pe.\"CODIGO_POSICAO\"",
            {"first equipment"}};
        // The screen's criteria are left out here. With them all zero, only the branch requiring a
        // non-NULL DATA_AQUIS_RECONS remains, so that test is written directly.
        m["available"] = {
            "SELECT DISTINCT p.\"CODIGO_PNEU\", ma.\"DESCRICAO\" || '-' || me.\"DESCRICAO\" || '-' || tp.\"DESCRICAO\", "
            "p.\"NR_VIDA_ATUAL\", COALESCE(\"TRIVO_FRO\".\"KMHS_VIDA_PNEU\"(p.\"CODIGO_PNEU\", p.\"NR_VIDA_ATUAL\"), 0), "
            "\"TRIVO_FRO\".\"KMHS_ACUMULADOS_PNEUS\"(p.\"CODIGO_PNEU\") "
            "FROM \"TRIVO_FRO\".\"PNEU\" p JOIN \"TRIVO_FRO\".\"PNEUS_VIDAS\" v ON v.\"CODIGO_PNEU\" = p.\"CODIGO_PNEU\" "
            "JOIN \"TRIVO_FRO\".\"MARCA_PNEU\" ma ON ma.\"CODIGO_MARCA\" = p.\"CODIGO_MARCA\" "
            "JOIN \"TRIVO_FRO\".\"MEDIDA\" me ON me.\"CODIGO_MEDIDA\" = p.\"CODIGO_MEDIDA\" "
            "JOIN \"TRIVO_FRO\".\"TIPO_PNEU\" tp ON tp.\"CODIGO_TIPO\" = p.\"CODIGO_TIPO\" "
            "WHERE p.\"DATA_SUCATEAMENTO\" IS NULL AND v.\"DATA_AQUIS_RECONS\" IS NOT NULL "
            "AND NOT EXISTS (SELECT 1 FROM \"TRIVO_FRO\".\"PNEU_EQUIPAMENTO\" pe WHERE pe.\"CODIGO_PNEU\" = p.\"CODIGO_PNEU\") "
            "AND NOT EXISTS (SELECT 1 FROM \"TRIVO_FRO\".\"MANUTENCAO_EXTERNA\" m WHERE m.\"CODIGO_PNEU\" = p.\"CODIGO_PNEU\" "
            "AND NOT EXISTS (SELECT 1 FROM \"TRIVO_FRO\".\"RETORNO_MANUTENCAO_EXTERNA\" r WHERE "
            "r.\"SEQUENCIAL_MANUTENCAO_EXTERNA\" = m.\"SEQUENCIAL_MANUTENCAO_EXTERNA\")) ORDER BY p.\"CODIGO_PNEU\"",
            {}};
        return m;
    }();
    return lists.at(list);
}

// Every value goes as text with no declared types, so the server infers each parameter's type from
// the SQL, and results come back as text. The pointers in v stay valid only while values lives,
// which covers the call. The caller owns the returned result and must PQclear it.
PGresult* run(PGconn* conn, const std::string& sql, const std::vector<std::string>& values) {
    std::vector<const char*> v;
    for (const auto& s : values) v.push_back(s.c_str());
    return PQexecParams(conn, sql.c_str(), static_cast<int>(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
}

// The same values as the screen's: no criterion, every equipment condition but "N".
std::vector<std::string> handParams(const std::string& list) {
    // The equipment list's eight values match the native bindings, seven zero criteria and 'N';
    // available takes none.
    if (list == "mounted") return {std::to_string(serverFleet().firstEquipment)};
    if (list == "equipment") return {"0", "0", "0", "0", "0", "0", "0", "N"};
    return {};
}

// PQgetvalue points into the result already received, so this walks the cells without another
// round trip.
void readCells(PGresult* r) {
    for (int row = 0; row < PQntuples(r); ++row)
        for (int c = 0; c < PQnfields(r); ++c) benchmark::DoNotOptimize(PQgetvalue(r, row, c));
}

// By hand, read lazily as the engine reads: a cursor in a transaction, one screenful fetched.
void BM_ServerHandCursorFirstScreen(benchmark::State& state, std::string list) {
    if (!std::getenv("FROTA_PG_URI")) return state.SkipWithError("FROTA_PG_URI names no PostgreSQL server");
    PGconn* conn = serverFleet().raw->handle();
    const HandWritten& h = handWritten(list);
    for (auto _ : state) {
        // The cursor needs the transaction, since a cursor declared without WITH HOLD exists only
        // until its transaction ends.
        PQclear(PQexec(conn, "BEGIN"));
        // Declaring through PQexecParams lets the cursor's query take the same $n values as the
        // LIMIT reading.
        PQclear(run(conn, "DECLARE screen NO SCROLL CURSOR FOR " + h.sql, handParams(list)));
        // Only the first kScreenful rows are fetched, so the server can stop producing rows there,
        // as the engine's lazy read does.
        PGresult* r = PQexec(conn, ("FETCH FORWARD " + std::to_string(kScreenful) + " FROM screen").c_str());
        if (PQresultStatus(r) != PGRES_TUPLES_OK) state.SkipWithError(PQresultErrorMessage(r));
        readCells(r);
        PQclear(r);
        // Closing and committing on every iteration leaves the connection outside any transaction,
        // so the next BEGIN starts fresh and the name screen can be declared again.
        PQclear(PQexec(conn, "CLOSE screen"));
        PQclear(PQexec(conn, "COMMIT"));
    }
}

// By hand, asking for a screenful only.
void BM_ServerHandLimitFirstScreen(benchmark::State& state, std::string list) {
    if (!std::getenv("FROTA_PG_URI")) return state.SkipWithError("FROTA_PG_URI names no PostgreSQL server");
    PGconn* conn = serverFleet().raw->handle();
    const HandWritten& h = handWritten(list);
    for (auto _ : state) {
        // LIMIT is appended after ORDER BY, so the server returns just the first kScreenful rows
        // of the ordered list in a single result.
        PGresult* r = run(conn, h.sql + " LIMIT " + std::to_string(kScreenful), handParams(list));
        if (PQresultStatus(r) != PGRES_TUPLES_OK) state.SkipWithError(PQresultErrorMessage(r));
        readCells(r);
        PQclear(r);
    }
}

// Runs during static initialization, before BENCHMARK_MAIN's main. It registers the three readings
// for each of the three lists, with the list name passed as the function's argument and appended
// to the benchmark name.
[[maybe_unused]] const bool registered = [] {
    for (const char* list : {"equipment", "mounted", "available"}) {
        benchmark::RegisterBenchmark((std::string("BM_ServerEngineFirstScreen/") + list).c_str(), BM_ServerEngineFirstScreen,
                                     std::string(list))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_ServerHandCursorFirstScreen/") + list).c_str(),
                                     BM_ServerHandCursorFirstScreen, std::string(list))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_ServerHandLimitFirstScreen/") + list).c_str(),
                                     BM_ServerHandLimitFirstScreen, std::string(list))
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

// Times moving the fleet onto a fresh database: schema, copy, server DDL and ANALYZE, with
// dropping and creating the database paused out. Unlike ServerFleet it wraps the load in no
// transaction.
void BM_FleetOntoPostgres(benchmark::State& state) {
    const char* uri = std::getenv("FROTA_PG_URI");
    if (!uri) {
        state.SkipWithError("FROTA_PG_URI names no PostgreSQL server");
        return;
    }
    auto& embedded = bench::fleet();
    fleetdb::pg::Connection server(uri);
    const std::string name = "frota_bench_" + std::to_string(::getpid());
    // Holds the copy's row count from the last iteration, reported as the rows counter.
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
    // db is scoped to each iteration, so it is already closed when the database is dropped here.
    server.exec("DROP DATABASE IF EXISTS " + name);
    state.counters["rows"] = static_cast<double>(rows);
}
// A single iteration, since each one copies the whole fleet.
BENCHMARK(BM_FleetOntoPostgres)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

// Supplies main, which runs the registered lists and this copy benchmark.
BENCHMARK_MAIN();

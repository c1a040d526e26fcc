// Cost of the server routines that the lists call for every row.
#include "bench_fleet.hpp"

#include "fleetdb/database.hpp"
#include "fleetdb/server.hpp"
#include "fleetdb/sqlite.hpp"

#include <benchmark/benchmark.h>

namespace {

// Opens the seeded fleet once, on the first call, and shares that one database across every
// benchmark in this file.
fleetdb::Database& fleet() {
    static fleetdb::Database db = fleetdb::Database::open(bench::seededFleet());
    return db;
}

int64_t tireCount() {
    // Computed once, outside any timing loop, and reused as the modulus that keeps tire codes
    // between 1 and the highest code.
    static int64_t n = [] {
        fleetdb::Statement q(fleet().handle(), "SELECT MAX(CODIGO_PNEU) FROM TRIVO_FRO.PNEU");
        q.step();
        return q.integer(0);
    }();
    return n;
}

void runPerTire(benchmark::State& state, const std::string& sql) {
    // Prepared once; each iteration only binds, steps and resets, so the timing covers the
    // routine's execution rather than parsing.
    fleetdb::Statement q(fleet().handle(), sql);
    int64_t tire = 1;
    for (auto _ : state) {
        q.bind(1, tire);
        q.step();
        benchmark::DoNotOptimize(q.real(0));
        q.reset();
        // For example, with a highest code of 100: tire 1 gives 7919 % 100 + 1 = 20, then 20 ×
        // 7919 % 100 + 1 = 81.
        tire = tire * 7919 % tireCount() + 1; // a different tire each time: no cache help
    }
}

void BM_KmhsAcumulados(benchmark::State& state) {
    runPerTire(state, "SELECT " + fleetdb::routineSqlName("TRIVO_FRO.Kmhs_Acumulados_Pneus") + "(?)");
}
BENCHMARK(BM_KmhsAcumulados);

void BM_DescricaoPneu(benchmark::State& state) {
    runPerTire(state, "SELECT " + fleetdb::routineSqlName("TRIVO_FRO.Descricao_Pneu") + "(?)");
}
BENCHMARK(BM_DescricaoPneu);

// The mounted list's figures for one row: the life's distance and the accumulated one, on the same tire.
void BM_ListRowFigures(benchmark::State& state) {
    runPerTire(state, "SELECT " + fleetdb::routineSqlName("TRIVO_FRO.Kmhs_Vida_Pneu") + "(P.CODIGO_PNEU, "
                      "P.NR_VIDA_ATUAL) + " + fleetdb::routineSqlName("TRIVO_FRO.Kmhs_Acumulados_Pneus") +
                      "(P.CODIGO_PNEU) FROM TRIVO_FRO.PNEU P WHERE P.CODIGO_PNEU = ?");
}
BENCHMARK(BM_ListRowFigures);

void BM_MountingInsert(benchmark::State& state) {
    sqlite3* db = fleet().handle();
    // The savepoint lets the rollback below undo every inserted movement, so later runs see the
    // seeded fleet unchanged.
    fleetdb::exec(db, "SAVEPOINT bench");
    fleetdb::Statement ins(db, "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, "
                               "CODIGO_PNEU, CODIGO_EQUIPAMENTO, CODIGO_POSICAO) VALUES (?, 'M', ?, 1, 1)");
    int64_t tire = 1;
    for (auto _ : state) {
        // Each iteration uses a fresh tire code above 1000000, so no two inserted movements share
        // a tire.
        ins.bind(1, "2030-01-01 08:00:00").bind(2, 1000000 + tire++).run();
    }
    fleetdb::exec(db, "ROLLBACK TO bench; RELEASE bench");
}
BENCHMARK(BM_MountingInsert);

} // namespace

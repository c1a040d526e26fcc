// The dialect's cost: translating the module's statements, and reading the movement screen's three lists
// through it beside the same queries written by hand in SQLite's own SQL on the raw sqlite3 API.
#include "bench_fleet.hpp"
#include "module_statements.hpp"

#include "fleetdb/database.hpp"
#include "fleetdb/dialect.hpp"
#include "fleetdb/server.hpp"
#include "fleetdb/sqlite.hpp"

#include <benchmark/benchmark.h>

#include <functional>
#include <map>

namespace {

using namespace module_sql;

fleetdb::Database& fleet() {
    static fleetdb::Database db = fleetdb::Database::open(bench::seededFleet());
    return db;
}

const std::map<std::string, const char*>& statements() {
    static const std::map<std::string, const char*> all{
        {"equipment_list", kEquipmentList},   {"mounted_tires", kMountedTires},     {"available_tires", kAvailableTires},
        {"movement_records", kMovementRecords}, {"equipment_lookup", kEquipmentLookup}, {"history_tires", kHistoryTires},
        {"history_mountings", kHistoryMountings}, {"history_lives", kHistoryLives}, {"scrapped_tires", kScrappedTires},
        {"server_date", kServerDate}};
    return all;
}

void BM_TranslateCold(benchmark::State& state, const char* sql) {
    for (auto _ : state) benchmark::DoNotOptimize(fleetdb::translateOracleUncached(sql));
}

void BM_TranslateCached(benchmark::State& state, const char* sql) {
    fleetdb::translateOracle(sql);
    for (auto _ : state) benchmark::DoNotOptimize(fleetdb::translateOracle(sql));
}

// The equipment whose tires the mounted list shows: the first of the equipment list, as the screen opens.
int64_t firstEquipment() {
    static int64_t code = [] {
        fleetdb::Statement q(fleet().handle(), "SELECT MIN(CODIGO_EQUIPAMENTO) FROM TRIVO_FRO.EQUIPAMENTO WHERE "
                                               "ATIVO_INATIVO = 'A' AND CONDICAO_EQUIPAMENTO <> 'N'");
        q.step();
        return q.integer(0);
    }();
    return code;
}

struct List {
    const char* oracle;
    std::string native;
    std::function<void(fleetdb::OracleStatement&)> bindOracle;
    std::function<void(sqlite3_stmt*)> bindNative;
};

const List& list(const std::string& name) {
    static const std::map<std::string, List> lists = [] {
        std::map<std::string, List> m;
        m["equipment"] = {
            kEquipmentList,
            "SELECT e.CODIGO_EQUIPAMENTO, e.NUMERO_PLACA, ma.DESCRICAO, mo.DESCRICAO "
            "FROM TRIVO_FRO.EQUIPAMENTO e JOIN TRIVO_FRO.MARCA ma ON ma.CODIGO_MARCA = e.CODIGO_MARCA "
            "JOIN TRIVO_FRO.MODELO mo ON mo.CODIGO_MODELO = e.CODIGO_MODELO "
            "WHERE e.ATIVO_INATIVO = 'A' "
            "AND ((?1 <> 0 AND e.CODIGO_EQUIPAMENTO = ?1) OR (?1 = 0 AND e.CODIGO_EQUIPAMENTO <> 0)) "
            "AND ((?2 <> 0 AND e.CODIGO_MARCA = ?2) OR (?2 = 0 AND e.CODIGO_MARCA <> 0)) "
            "AND ((?3 <> 0 AND e.CODIGO_MODELO = ?3) OR (?3 = 0 AND e.CODIGO_MODELO <> 0)) "
            "AND ((?4 <> 0 AND e.CODIGO_GRUPO = ?4) OR (?4 = 0 AND e.CODIGO_GRUPO <> 0)) "
            "AND ((?5 <> 0 AND e.CODIGO_DENOMINACAO = ?5) OR (?5 = 0 AND e.CODIGO_DENOMINACAO <> 0)) "
            "AND ((?6 <> 0 AND e.CODIGO_TIPO = ?6) OR (?6 = 0 AND e.CODIGO_TIPO <> 0)) "
            "AND ((?7 <> 0 AND e.CODIGO_PROPRIETARIO = ?7) OR (?7 = 0 AND e.CODIGO_PROPRIETARIO <> 0)) "
            "AND ((?8 <> 'N' AND e.CONDICAO_EQUIPAMENTO = ?8) OR (?8 = 'N' AND e.CONDICAO_EQUIPAMENTO <> 'N')) "
            "ORDER BY e.CODIGO_EQUIPAMENTO",
            [](fleetdb::OracleStatement& s) {
                for (const char* p : {"equipamento", "marca", "modelo", "grupo", "denominacao", "tipo_frota",
                                      "proprietario"})
                    s.bind(p, fleetdb::Value::of(int64_t{0}));
                s.bind("condicao", fleetdb::Value::of(std::string("N")));
            },
            [](sqlite3_stmt* s) {
                for (int i = 1; i <= 7; ++i) sqlite3_bind_int64(s, i, 0);
                sqlite3_bind_text(s, 8, "N", 1, SQLITE_STATIC);
            }};
        m["mounted"] = {
            kMountedTires,
            "SELECT p.CODIGO_PNEU, pe.CODIGO_EQUIPAMENTO, pe.CODIGO_POSICAO, po.DESCRICAO_POSICAO, "
            "ma.DESCRICAO || '-' || me.DESCRICAO || '-' || tp.DESCRICAO, p.NR_VIDA_ATUAL, "
            "IFNULL(TRIVO_FRO__KMHS_VIDA_PNEU(p.CODIGO_PNEU, p.NR_VIDA_ATUAL), 0), "
            "TRIVO_FRO__KMHS_ACUMULADOS_PNEUS(p.CODIGO_PNEU) "
            "FROM TRIVO_FRO.PNEU_EQUIPAMENTO pe JOIN TRIVO_FRO.PNEU p ON p.CODIGO_PNEU = pe.CODIGO_PNEU "
            "JOIN TRIVO_FRO.POSICAO po ON po.CODIGO_POSICAO = pe.CODIGO_POSICAO "
            "JOIN TRIVO_FRO.MARCA_PNEU ma ON ma.CODIGO_MARCA = p.CODIGO_MARCA "
            "JOIN TRIVO_FRO.MEDIDA me ON me.CODIGO_MEDIDA = p.CODIGO_MEDIDA "
            "JOIN TRIVO_FRO.TIPO_PNEU tp ON tp.CODIGO_TIPO = p.CODIGO_TIPO "
            "WHERE pe.CODIGO_EQUIPAMENTO = ?1 AND p.DATA_SUCATEAMENTO IS NULL AND NOT EXISTS (SELECT 1 FROM "
            "TRIVO_FRO.MANUTENCAO_EXTERNA m WHERE m.CODIGO_PNEU = pe.CODIGO_PNEU AND NOT EXISTS (SELECT 1 FROM "
            "TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA r WHERE r.SEQUENCIAL_MANUTENCAO_EXTERNA = "
            "m.SEQUENCIAL_MANUTENCAO_EXTERNA)) ORDER BY pe.CODIGO_POSICAO",
            [](fleetdb::OracleStatement& s) { s.bind("Equipamento", fleetdb::Value::of(firstEquipment())); },
            [](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, firstEquipment()); }};
        m["available"] = {
            kAvailableTires,
            "SELECT DISTINCT p.CODIGO_PNEU, ma.DESCRICAO || '-' || me.DESCRICAO || '-' || tp.DESCRICAO, "
            "p.NR_VIDA_ATUAL, IFNULL(TRIVO_FRO__KMHS_ACUMULADOS_PNEUS(p.CODIGO_PNEU) - "
            "TRIVO_FRO__KMHS_VIDA_PNEU(p.CODIGO_PNEU, p.NR_VIDA_ATUAL - 1), 0), "
            "TRIVO_FRO__KMHS_ACUMULADOS_PNEUS(p.CODIGO_PNEU) "
            "FROM TRIVO_FRO.PNEU p JOIN TRIVO_FRO.PNEUS_VIDAS v ON v.CODIGO_PNEU = p.CODIGO_PNEU "
            "JOIN TRIVO_FRO.MARCA_PNEU ma ON ma.CODIGO_MARCA = p.CODIGO_MARCA "
            "JOIN TRIVO_FRO.MEDIDA me ON me.CODIGO_MEDIDA = p.CODIGO_MEDIDA "
            "JOIN TRIVO_FRO.TIPO_PNEU tp ON tp.CODIGO_TIPO = p.CODIGO_TIPO "
            "WHERE p.DATA_SUCATEAMENTO IS NULL "
            "AND (?1 = 0 OR p.CODIGO_PNEU = ?1) AND (?2 = 0 OR p.CODIGO_TIPO = ?2) AND (?3 = 0 OR p.CODIGO_MARCA = ?3) "
            "AND (?4 = 0 OR p.CODIGO_MEDIDA = ?4) AND (?5 = 0 OR p.CODIGO_CATEGORIA = ?5) "
            "AND v.CODIGO_DESENHO = CASE WHEN ?6 = 0 THEN v.CODIGO_DESENHO ELSE ?6 END "
            "AND ((?7 <> 0 AND v.DATA_AQUIS_RECONS BETWEEN ?8 AND ?9) OR (?7 = 0 AND v.DATA_AQUIS_RECONS IS NOT NULL)) "
            "AND NOT EXISTS (SELECT 1 FROM TRIVO_FRO.PNEU_EQUIPAMENTO pe WHERE pe.CODIGO_PNEU = p.CODIGO_PNEU) "
            "AND NOT EXISTS (SELECT 1 FROM TRIVO_FRO.MANUTENCAO_EXTERNA m WHERE m.CODIGO_PNEU = p.CODIGO_PNEU AND "
            "NOT EXISTS (SELECT 1 FROM TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA r WHERE r.SEQUENCIAL_MANUTENCAO_EXTERNA "
            "= m.SEQUENCIAL_MANUTENCAO_EXTERNA)) ORDER BY p.CODIGO_PNEU",
            [](fleetdb::OracleStatement& s) {
                for (const char* p : {"pneu", "tipo", "marca", "medida", "categoria", "desenho", "periodo"})
                    s.bind(p, fleetdb::Value::of(int64_t{0}));
            },
            [](sqlite3_stmt* s) {
                for (int i = 1; i <= 7; ++i) sqlite3_bind_int64(s, i, 0);
            }};
        return m;
    }();
    return lists.at(name);
}

// Rows read per iteration: 50 (a screenful) or every row (0).
void BM_ListDialect(benchmark::State& state, const std::string& name, int rows) {
    const List& l = list(name);
    int64_t read = 0;
    for (auto _ : state) {
        fleetdb::OracleStatement st(fleet().handle(), l.oracle);
        l.bindOracle(st);
        read = 0;
        while ((rows == 0 || read < rows) && st.step()) {
            for (int c = 0; c < st.columnCount(); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st.current(), c));
            ++read;
        }
    }
    state.counters["rows"] = static_cast<double>(read);
}

void BM_ListNative(benchmark::State& state, const std::string& name, int rows) {
    const List& l = list(name);
    sqlite3* db = fleet().handle();
    int64_t read = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, l.native.c_str(), -1, &st, nullptr);
        l.bindNative(st);
        read = 0;
        while ((rows == 0 || read < rows) && sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++read;
        }
        sqlite3_finalize(st);
    }
    state.counters["rows"] = static_cast<double>(read);
}

[[maybe_unused]] const bool registered = [] {
    for (const auto& [name, sql] : statements()) {
        benchmark::RegisterBenchmark(("BM_TranslateCold/" + name).c_str(), BM_TranslateCold, sql);
        benchmark::RegisterBenchmark(("BM_TranslateCached/" + name).c_str(), BM_TranslateCached, sql);
    }
    for (const char* name : {"equipment", "mounted", "available"}) {
        for (int rows : {50, 0}) {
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

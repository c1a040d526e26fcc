// Opening the movement screen's three lists through the data engine and a grid model, to the first
// screenful, beside the raw floor: the same statements stepped through the raw sqlite3 API.
#include "bench_connection.hpp"
#include <operations/sql/external.hpp>
#include <operations/sql/history.hpp>
#include <operations/sql/host.hpp>
#include <operations/sql/movement.hpp>
#include <operations/sql/register.hpp>

#include "fleetdb/database.hpp"
#include "fleetdb/dialect.hpp"

#include <engine/connection.hpp>
#include <engine/dataset.hpp>
#include <engine/gridmodel.hpp>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using namespace operations::sql;
using bench::fleet;

constexpr int kScreenful = 20; // rows a list shows at the screen's size

int64_t firstEquipment() {
    static int64_t code = [] {
        fleetdb::OracleStatement q(fleet().db.handle(), "SELECT MIN(CODIGO_EQUIPAMENTO) FROM TRIVO_FRO.EQUIPAMENTO "
                                                        "WHERE ATIVO_INATIVO = 'A' AND CONDICAO_EQUIPAMENTO <> 'N'");
        q.step();
        return sqlite3_column_int64(q.current(), 0);
    }();
    return code;
}

void setParams(engine::Query& q, const char* list) {
    if (list == std::string("equipment")) {
        for (const char* p : {"equipamento", "marca", "modelo", "grupo", "denominacao", "tipo_frota", "proprietario"})
            q.paramByName(p).setAsInteger(0);
        q.paramByName("condicao").setAsString("N");
    } else if (list == std::string("mounted")) {
        q.paramByName("Equipamento").setAsInteger(firstEquipment());
    } else {
        for (const char* p : {"pneu", "tipo", "marca", "medida", "categoria", "desenho", "periodo"})
            q.paramByName(p).setAsInteger(0);
    }
}

const char* sqlOf(const std::string& list) {
    return list == "equipment" ? kEquipmentList : list == "mounted" ? kMountedTires : kAvailableTires;
}

void readScreen(engine::Query& q) {
    engine::GridModel model(&q, engine::GridModel::columnsOf(q));
    // As a view does: it asks for more rows until the screen is full.
    while (model.rowCount() < kScreenful && model.canFetchMore({})) model.fetchMore({});
    const int rows = std::min(kScreenful, model.rowCount());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.data(model.index(r, c)));
}

// A list opened for the first time: the statement is translated (cached) and prepared.
void BM_EngineFirstScreen(benchmark::State& state, std::string list) {
    fleet();
    for (auto _ : state) {
        engine::Query q;
        q.setSql(sqlOf(list));
        setParams(q, list.c_str());
        q.open();
        readScreen(q);
    }
}

// A list closed and opened again, as the screen refreshes it: the statement stays prepared.
void BM_EngineReopenScreen(benchmark::State& state, std::string list) {
    fleet();
    engine::Query q;
    q.setSql(sqlOf(list));
    for (auto _ : state) {
        q.close();
        setParams(q, list.c_str());
        q.open();
        readScreen(q);
    }
}

void BM_RawFirstScreen(benchmark::State& state, std::string list) {
    for (auto _ : state) {
        fleetdb::OracleStatement st(fleet().db.handle(), sqlOf(list));
        if (list == "equipment") {
            for (const char* p : {"equipamento", "marca", "modelo", "grupo", "denominacao", "tipo_frota", "proprietario"})
                st.bind(p, fleetdb::Value::of(int64_t{0}));
            st.bind("condicao", fleetdb::Value::of(std::string("N")));
        } else if (list == "mounted") {
            st.bind("Equipamento", fleetdb::Value::of(firstEquipment()));
        } else {
            for (const char* p : {"pneu", "tipo", "marca", "medida", "categoria", "desenho", "periodo"})
                st.bind(p, fleetdb::Value::of(int64_t{0}));
        }
        for (int r = 0; r < kScreenful && st.step(); ++r)
            for (int c = 0; c < st.columnCount(); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st.current(), c));
    }
}

[[maybe_unused]] const bool registered = [] {
    for (const char* list : {"equipment", "mounted", "available"}) {
        benchmark::RegisterBenchmark((std::string("BM_EngineFirstScreen/") + list).c_str(), BM_EngineFirstScreen, std::string(list))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_EngineReopenScreen/") + list).c_str(), BM_EngineReopenScreen, std::string(list))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_RawFirstScreen/") + list).c_str(), BM_RawFirstScreen, std::string(list))
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace

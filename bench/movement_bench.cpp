// The movement screen on the seeded fleet, in the style frota shows it: opened until its three lists are
// painted, and the two lists it re-reads after a mounting, each beside two floors: the screen's statements
// stepped through the raw sqlite3 API for exactly the rows the grids show, and the dialect benchmark's floor
// (the lists in SQLite's own SQL, a screenful of 50 rows each).
#include "bench_connection.hpp"
#include "widget_main.hpp"
#include "native_lists.hpp"

#include <movement/TF_Filtro_Equipamento.hpp>
#include <movement/TF_Filtro_Pneu_Disponivel.hpp>
#include <movement/TF_Movimentacao_Pneu_Altera_Montagem.hpp>
#include <movement/Tf_Pneus_Sucateados.hpp>
#include <operations/axles.hpp>
#include <operations/sql/movement.hpp>

#include "fleetdb/database.hpp"
#include "fleetdb/dialect.hpp"
#include "fleetdb/sqlite.hpp"

#include <engine/connection.hpp>
#include <movement/AxleDiagram.hpp>
#include <movement/Tf_Movimentacao_Pneus.hpp>
#include <framework/preferences.hpp>

#include <QApplication>
#include <QHeaderView>
#include <QElapsedTimer>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using bench::fleet;

std::string scalar(const std::string& sql) {
    fleetdb::OracleStatement q(fleet().db.handle(), sql);
    q.step();
    return reinterpret_cast<const char*>(sqlite3_column_text(q.current(), 0));
}

void rawScreenful(const char* sql, int rows, const std::function<void(fleetdb::OracleStatement&)>& bind) {
    fleetdb::OracleStatement st(fleet().db.handle(), sql);
    bind(st);
    for (int r = 0; r < rows && st.step(); ++r)
        for (int c = 0; c < st.columnCount(); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st.current(), c));
}

void bindEquipment(fleetdb::OracleStatement& st) {
    for (const char* p : {"equipamento", "marca", "modelo", "grupo", "denominacao", "tipo_frota", "proprietario"})
        st.bind(p, fleetdb::Value::of(int64_t{0}));
    st.bind("condicao", fleetdb::Value::of(std::string("N")));
}
void bindAvailable(fleetdb::OracleStatement& st) {
    for (const char* p : {"pneu", "tipo", "marca", "medida", "categoria", "desenho", "periodo"})
        st.bind(p, fleetdb::Value::of(int64_t{0}));
}

// The screen's own statements, so the floor runs exactly what the screen runs.
void showAndPaint(movement::Tf_Movimentacao_Pneus& screen);

// Rows a grid shows at the screen's opening size.
int shownRows(QTableView* grid) {
    int rows = 0;
    while (rows < grid->model()->rowCount() && grid->rowViewportPosition(rows) < grid->viewport()->height()) ++rows;
    return rows;
}

struct Statements {
    std::string equipment, mounted, available;
    int64_t firstEquipment = 0; // the one selected when the screen opens
    int equipmentRows = 0, mountedRows = 0, availableRows = 0;
    Statements() {
        movement::Tf_Movimentacao_Pneus screen;
        showAndPaint(screen);
        firstEquipment = screen.currentEquipment();
        equipmentRows = shownRows(screen.wwDBGrid1);
        mountedRows = shownRows(screen.wwDBGrid2);
        availableRows = shownRows(screen.wwDBGrid3);
        std::fprintf(stderr, "rows shown: equipment %d, mounted %d, available %d; read %d, %d, %d\n", equipmentRows, mountedRows,
                     availableRows, screen.wwDBGrid1->model()->rowCount(), screen.wwDBGrid2->model()->rowCount(),
                     screen.wwDBGrid3->model()->rowCount());
        equipment = screen.Q_Equipamento.sqlText().toStdString();
        mounted = screen.Q_Pneu_Montado.sqlText().toStdString();
        available = screen.Q_Pneu.sqlText().toStdString();
    }
};
const Statements& statements() {
    static Statements s;
    return s;
}

void showAndPaint(movement::Tf_Movimentacao_Pneus& screen) {
    screen.show();
    QApplication::setActiveWindow(&screen); // activation reads the lists
    QApplication::processEvents();          // the window is exposed and painted, the grids with their first rows
}

void BM_ScreenOpenToFirstPaint(benchmark::State& state) {
    fleet();
    for (auto _ : state) {
        auto screen = std::make_unique<movement::Tf_Movimentacao_Pneus>();
        showAndPaint(*screen);
        if (screen->Q_Pneu.isEmpty() || screen->Q_Equipamento.isEmpty()) state.SkipWithError("empty lists");
        state.PauseTiming();
        screen.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// The part of opening that does not depend on the fleet: building the window, its grids and datasets.
void BM_ScreenConstruction(benchmark::State& state) {
    fleet();
    for (auto _ : state) {
        auto screen = std::make_unique<movement::Tf_Movimentacao_Pneus>();
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
}
void BM_RawScreenOpen(benchmark::State& state) {
    fleet();
    const auto& s = statements();
    const int64_t first = s.firstEquipment;
    for (auto _ : state) {
        rawScreenful(s.equipment.c_str(), s.equipmentRows, bindEquipment);
        rawScreenful(s.mounted.c_str(), s.mountedRows, [&](auto& st) { st.bind("Equipamento", fleetdb::Value::of(first)); });
        rawScreenful(s.available.c_str(), s.availableRows, bindAvailable);
    }
}

// Each iteration mounts a stock tire on a free position inside a transaction and rolls it back afterwards,
// outside the timing, so the fleet is left exactly as it was; what is timed is the screen re-reading the
// mounted and the available lists and painting what changed, as it does when the current account closes.
struct Mounting {
    std::string equipment, position, tire;
    explicit Mounting(movement::Tf_Movimentacao_Pneus& screen) {
        equipment = std::to_string(screen.currentEquipment());
        position = scalar("SELECT MIN(CODIGO_POSICAO) FROM TRIVO_FRO.POSICAO WHERE CODIGO_POSICAO NOT IN (SELECT "
                          "CODIGO_POSICAO FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_EQUIPAMENTO = " + equipment + ")");
        tire = screen.Q_Pneu.fieldByName("CODIGO_PNEU")->asString().toStdString();
    }
    void mount() {
        fleetdb::exec(fleet().db.handle(), "BEGIN");
        fleetdb::OracleStatement st(fleet().db.handle(),
                                    "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_PNEU, "
                                    "CODIGO_EQUIPAMENTO, CODIGO_POSICAO) VALUES (SYSDATE, 'M', " + tire + ", " +
                                        equipment + ", " + position + ")");
        st.step();
    }
    // A whole rollback: a savepoint rolled back and then released commits the pages it touched again, unchanged,
    // and the log they pile up in slows every later reading.
    static void undo() { fleetdb::exec(fleet().db.handle(), "ROLLBACK"); }
};

// The axle diagram beside the mounted list, hidden (0) or shown (1), as the user last left it.
void diagramShown(benchmark::State& state) {
    framework::setPreference("movimentacao/diagrama", state.range(0) != 0);
    state.SetLabel(state.range(0) ? "diagram shown" : "diagram hidden");
}

void BM_RefreshAfterMounting(benchmark::State& state) {
    fleet();
    diagramShown(state);
    movement::Tf_Movimentacao_Pneus screen;
    showAndPaint(screen);
    Mounting m(screen);
    for (auto _ : state) {
        state.PauseTiming();
        m.mount();
        state.ResumeTiming();
        screen.refreshLists();
        QApplication::processEvents(); // the event loop paints what changed
        state.PauseTiming();
        Mounting::undo();
        state.ResumeTiming();
    }
}

// Moving in the equipment list between a three-axle truck and the vehicle after it: the mounted list (and the
// diagram, when shown) read again and painted.
void BM_FollowEquipmentMove(benchmark::State& state) {
    fleet();
    diagramShown(state);
    movement::Tf_Movimentacao_Pneus screen;
    showAndPaint(screen);
    const std::string truck = scalar("SELECT MIN(E.CODIGO_EQUIPAMENTO) FROM TRIVO_FRO.EQUIPAMENTO E WHERE E.ATIVO_INATIVO = 'A' "
                                     "AND 3 = (SELECT COUNT(DISTINCT P.NR_EIXO) FROM TRIVO_FRO.PNEU_EQUIPAMENTO X, TRIVO_FRO.POSICAO P "
                                     "WHERE X.CODIGO_EQUIPAMENTO = E.CODIGO_EQUIPAMENTO AND P.CODIGO_POSICAO = X.CODIGO_POSICAO "
                                     "AND P.NR_EIXO > 0)");
    if (!screen.Q_Equipamento.locate("codigo_equipamento", {QString::fromStdString(truck).toLongLong()})) {
        state.SkipWithError("no three-axle truck in the list");
        return;
    }
    bool there = true;
    for (auto _ : state) {
        there ? screen.Q_Equipamento.next() : screen.Q_Equipamento.prior();
        there = !there;
        screen.wwDBGrid1Event();
        QApplication::processEvents(); // the mounted list and the diagram painted
    }
    if (state.range(0) && screen.DiagramaEixos->wheels().empty()) state.SkipWithError("the diagram drew no wheel");
}

// The diagram's two statements alone, for the three-axle truck and the vehicle after it in turn.
void BM_VehicleWheelsQuery(benchmark::State& state) {
    fleet();
    movement::Tf_Movimentacao_Pneus screen; // the fleet's connection, as the screen opens it
    const qint64 truck = QString::fromStdString(scalar("SELECT MIN(CODIGO_EQUIPAMENTO) FROM TRIVO_FRO.PNEU_EQUIPAMENTO "
                                                       "WHERE CODIGO_POSICAO = 10")).toLongLong();
    bool there = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(operations::vehicleWheels(there ? truck : truck + 1));
        there = !there;
    }
}

void BM_RawRefresh(benchmark::State& state) {
    fleet();
    const auto& s = statements();
    const int64_t first = s.firstEquipment;
    for (auto _ : state) {
        rawScreenful(s.mounted.c_str(), s.mountedRows, [&](auto& st) { st.bind("Equipamento", fleetdb::Value::of(first)); });
        rawScreenful(s.available.c_str(), s.availableRows, bindAvailable);
    }
}

// The floor the dialect benchmark gives for the same lists: native SQL on the raw sqlite3 API, a screenful of
// 50 rows each.
void dialectFloor(benchmark::State& state, std::initializer_list<const char*> names) {
    sqlite3* db = fleet().db.handle();
    for (auto _ : state)
        for (const char* name : names) bench::readNative(db, bench::nativeList(db, name), 50);
}
void BM_DialectFloorOpen(benchmark::State& state) { dialectFloor(state, {"equipment", "mounted", "available"}); }
void BM_DialectFloorRefresh(benchmark::State& state) { dialectFloor(state, {"mounted", "available"}); }

// The scrapped tires' window (about a third of the fleet, two server routines a row) opened to its first
// painted rows, beside the same list written by hand and stepped for as many rows as it shows.
int scrappedRowsShown = 0;
void BM_ScrappedListOpenToFirstPaint(benchmark::State& state) {
    fleet();
    for (auto _ : state) {
        auto window = std::make_unique<movement::Tf_Pneus_Sucateados>();
        window->show();
        QApplication::setActiveWindow(window.get());
        // Until the grid has read the rows its height shows (the list opens before the window is laid out, and
        // the grid reads on once it has its size).
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents();
            QTableView* grid = window->Dbgrid1;
            const int height = grid->verticalHeader()->defaultSectionSize();
            if (grid->model()->rowCount() * height >= grid->viewport()->height() || !grid->model()->canFetchMore({})) break;
        }
        state.PauseTiming();
        scrappedRowsShown = shownRows(window->Dbgrid1);
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows shown"] = scrappedRowsShown;
}
void BM_RawScrappedList(benchmark::State& state) {
    const bench::NativeList& l = bench::nativeList(fleet().db.handle(), "scrapped");
    const int rows = scrappedRowsShown > 0 ? scrappedRowsShown + 1 : 24; // the rows shown and the one below
    for (auto _ : state) benchmark::DoNotOptimize(bench::readNative(fleet().db.handle(), l, rows));
}

// The same list through the engine alone (the dialect, the dataset), for the same rows: the window's own cost
// is the difference to the first, the dialect's and the engine's the difference to the raw floor.
void BM_ScrappedListQuery(benchmark::State& state) {
    fleet();
    const int rows = scrappedRowsShown > 0 ? scrappedRowsShown + 1 : 24;
    for (auto _ : state) {
        engine::Query q;
        q.setSql(operations::sql::kScrappedTires);
        q.open();
        q.fetchMore(rows - 1);
        benchmark::DoNotOptimize(q.fetchedCount());
    }
}

// The change of a mounted tire, opened on the first mounted tire of the screen to its first paint.
void BM_CorrectionWindowOpen(benchmark::State& state) {
    fleet();
    movement::Tf_Movimentacao_Pneus screen;
    showAndPaint(screen);
    const double tire = screen.Q_Pneu_Montado.fieldByName("CODIGO_PNEU")->asFloat();
    for (auto _ : state) {
        screen.Q_Conta_Corrente.close();
        screen.Q_Conta_Corrente.paramByName("PNEU").setAsFloat(tire);
        screen.Q_Conta_Corrente.paramByName("EQUIPAMENTO").setAsFloat(screen.Q_Pneu_Montado.fieldByName("CODIGO_EQUIPAMENTO")->asFloat());
        screen.Q_Conta_Corrente.paramByName("POSICAO").setAsFloat(screen.Q_Pneu_Montado.fieldByName("CODIGO_POSICAO")->asFloat());
        screen.Q_Conta_Corrente.open();
        auto window = std::make_unique<movement::TF_Movimentacao_Pneu_Altera_Montagem>(screen);
        window->setDataSet(&screen.Q_Conta_Corrente);
        screen.Q_Conta_Corrente.edit();
        window->show();
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        state.PauseTiming();
        screen.Q_Conta_Corrente.cancel();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// The available-tire filter's OK, from the click to the re-read list painted: with no criterion, and with a
// selective one (a single tread design and a month of acquisitions); beside the same list written by hand and
// stepped for the rows the grid shows.
int filterRowsShown[2] = {0, 0};
const char* kSelectivePeriod[2] = {"01/01/2024", "31/01/2024"};
// A filter dialog's OK, from the click to `grid` painted again; `fill` enters the criteria.
template <typename Filter>
int timeFilterOk(benchmark::State& state, const std::function<void(Filter&)>& fill,
                 QTableView* (*grid)(movement::Tf_Movimentacao_Pneus&)) {
    fleet();
    movement::Tf_Movimentacao_Pneus screen;
    showAndPaint(screen);
    int shown = 0;
    double okNs = 0, paintNs = 0; // the two halves, as counters in milliseconds an iteration
    for (auto _ : state) {
        state.PauseTiming();
        Filter filter(screen);
        fill(filter);
        filter.show();
        QApplication::processEvents();
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        filter.B_OK->click(); // checks, parameters, the list read again
        okNs += t.nsecsElapsed();
        t.restart();
        QApplication::processEvents(); // the screen paints the list read again
        paintNs += t.nsecsElapsed();
        state.PauseTiming();
        shown = shownRows(grid(screen));
        state.ResumeTiming();
    }
    state.counters["rows shown"] = shown;
    state.counters["ok ms"] = okNs / 1e6 / state.iterations();
    state.counters["paint ms"] = paintNs / 1e6 / state.iterations();
    return shown;
}
void filterOk(benchmark::State& state, bool selective) {
    filterRowsShown[selective] = timeFilterOk<movement::TF_Filtro_Pneu_Disponivel>(
        state,
        [selective](movement::TF_Filtro_Pneu_Disponivel& filter) {
            if (!selective) return;
            filter.Edit13->setText("1");
            filter.MorvinDateTimeEdit1->setText(kSelectivePeriod[0]);
            filter.MorvinDateTimeEdit2->setText(kSelectivePeriod[1]);
        },
        [](movement::Tf_Movimentacao_Pneus& screen) -> QTableView* { return screen.wwDBGrid3; });
}
void BM_FilterOkNoCriterion(benchmark::State& state) { filterOk(state, false); }
void BM_FilterOkSelective(benchmark::State& state) { filterOk(state, true); }
void rawFilter(benchmark::State& state, bool selective) {
    const bench::NativeList& l = bench::nativeList(fleet().db.handle(), "available");
    bench::NativeList list = l;
    if (selective)
        list.bind = [](sqlite3_stmt* s) {
            for (int i = 1; i <= 5; ++i) sqlite3_bind_int64(s, i, 0);
            sqlite3_bind_int64(s, 6, 1);
            sqlite3_bind_int64(s, 7, 1);
            sqlite3_bind_text(s, 8, "2024-01-01 00:00:00", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 9, "2024-01-31 00:00:00", -1, SQLITE_STATIC);
        };
    const int rows = filterRowsShown[selective] > 0 ? filterRowsShown[selective] + 1 : 10;
    for (auto _ : state) benchmark::DoNotOptimize(bench::readNative(fleet().db.handle(), list, rows));
}
// Where the filter's time goes: the screen's own statement stepped raw (the dialect's SQL), the same statement
// through the engine's query (the dataset) without the dialog or the grid, and the available grid painting
// the rows it shows, which the hand-written query never does.
void bindFilter(fleetdb::OracleStatement& st, bool selective) {
    for (const char* p : {"pneu", "tipo", "marca", "medida", "categoria"}) st.bind(p, fleetdb::Value::of(int64_t{0}));
    st.bind("desenho", fleetdb::Value::of(int64_t{selective}));
    st.bind("periodo", fleetdb::Value::of(int64_t{selective}));
    st.bind("inicial", fleetdb::Value::of(std::string("2024-01-01 00:00:00")));
    st.bind("final", fleetdb::Value::of(std::string("2024-01-31 00:00:00")));
}
void translatedFilter(benchmark::State& state, bool selective) {
    const int rows = filterRowsShown[selective] > 0 ? filterRowsShown[selective] + 1 : 10;
    for (auto _ : state)
        rawScreenful(statements().available.c_str(), rows, [selective](auto& st) { bindFilter(st, selective); });
}
void BM_TranslatedFilterNoCriterion(benchmark::State& state) { translatedFilter(state, false); }
void BM_TranslatedFilterSelective(benchmark::State& state) { translatedFilter(state, true); }
void filterQuery(benchmark::State& state, bool selective) {
    fleet();
    const int rows = filterRowsShown[selective] > 0 ? filterRowsShown[selective] + 1 : 10;
    engine::Query q;
    q.setSql(operations::sql::kAvailableTires);
    for (auto _ : state) {
        q.close();
        for (const char* p : {"pneu", "tipo", "marca", "medida", "categoria"}) q.paramByName(p).setAsInteger(0);
        q.paramByName("desenho").setAsInteger(selective);
        q.paramByName("periodo").setAsInteger(selective);
        q.paramByName("inicial").setAsDate(QDate(2024, 1, 1));
        q.paramByName("final").setAsDate(QDate(2024, 1, 31));
        q.open();
        q.fetchMore(rows - 1);
        benchmark::DoNotOptimize(q.fetchedCount());
    }
}
void BM_FilterQueryNoCriterion(benchmark::State& state) { filterQuery(state, false); }
void BM_FilterQuerySelective(benchmark::State& state) { filterQuery(state, true); }
void BM_AvailableGridRepaint(benchmark::State& state) {
    fleet();
    movement::Tf_Movimentacao_Pneus screen;
    showAndPaint(screen);
    for (auto _ : state) screen.wwDBGrid3->viewport()->repaint();
}
void BM_RawFilterNoCriterion(benchmark::State& state) { rawFilter(state, false); }
void BM_RawFilterSelective(benchmark::State& state) { rawFilter(state, true); }

// The equipment filter's OK likewise: with no criterion, and with one brand and one owner.
int equipmentRowsShown[2] = {0, 0};
void equipmentFilterOk(benchmark::State& state, bool selective) {
    equipmentRowsShown[selective] = timeFilterOk<movement::TF_Filtro_Equipamento>(
        state,
        [selective](movement::TF_Filtro_Equipamento& filter) {
            if (!selective) return;
            filter.Edit7->setText("3");
            filter.Edit13->setText("2");
        },
        [](movement::Tf_Movimentacao_Pneus& screen) -> QTableView* { return screen.wwDBGrid1; });
}
void BM_EquipmentFilterOkNoCriterion(benchmark::State& state) { equipmentFilterOk(state, false); }
void BM_EquipmentFilterOkSelective(benchmark::State& state) { equipmentFilterOk(state, true); }
void rawEquipmentFilter(benchmark::State& state, bool selective) {
    bench::NativeList list = bench::nativeList(fleet().db.handle(), "equipment");
    if (selective)
        list.bind = [](sqlite3_stmt* s) {
            for (int i = 1; i <= 7; ++i) sqlite3_bind_int64(s, i, 0);
            sqlite3_bind_int64(s, 2, 3);
            sqlite3_bind_int64(s, 7, 2);
            sqlite3_bind_text(s, 8, "N", 1, SQLITE_STATIC);
        };
    const int rows = equipmentRowsShown[selective] > 0 ? equipmentRowsShown[selective] + 1 : 10;
    for (auto _ : state) benchmark::DoNotOptimize(bench::readNative(fleet().db.handle(), list, rows));
}
void BM_RawEquipmentFilterNoCriterion(benchmark::State& state) { rawEquipmentFilter(state, false); }
void BM_RawEquipmentFilterSelective(benchmark::State& state) { rawEquipmentFilter(state, true); }

BENCHMARK(BM_EquipmentFilterOkNoCriterion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawEquipmentFilterNoCriterion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EquipmentFilterOkSelective)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawEquipmentFilterSelective)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterOkNoCriterion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFilterNoCriterion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterOkSelective)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFilterSelective)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslatedFilterNoCriterion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslatedFilterSelective)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterQueryNoCriterion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterQuerySelective)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AvailableGridRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrappedListOpenToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrappedListQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawScrappedList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorrectionWindowOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenOpenToFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenConstruction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawScreenOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshAfterMounting)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FollowEquipmentMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VehicleWheelsQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialectFloorOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialectFloorRefresh)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::runWithWindows(argc, argv); }

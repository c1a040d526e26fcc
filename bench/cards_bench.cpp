// The tire record card and the tire history card on the seeded fleet, each opened on one tire to its first
// paint (the history card with its four pages read), and the history card moving to the next tire of its list.
#include "bench_connection.hpp"
#include "painted.hpp"
#include "widget_main.hpp"

#include "fleetdb/sqlite.hpp"

#include <history/TF_Consulta_Ficha_Historica_Pneu.hpp>
#include <register/TF_Pneu.hpp>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using bench::fleet;

// A tire in the middle of the fleet with several lives and mountings, as the cards are mostly opened on.
qint64 tireInTheMiddle() {
    static const qint64 code = [] {
        fleetdb::Statement q(fleet().db.handle(),
                             "SELECT P.CODIGO_PNEU FROM TRIVO_FRO.PNEU P WHERE P.CODIGO_PNEU >= (SELECT MAX(CODIGO_PNEU) / 2 "
                             "FROM TRIVO_FRO.PNEU) AND P.NR_VIDA_ATUAL >= 2 AND EXISTS (SELECT 1 FROM "
                             "TRIVO_FRO.CONTA_CORRENTE_PNEU C WHERE C.CODIGO_PNEU = P.CODIGO_PNEU) ORDER BY 1 LIMIT 1");
        q.step();
        return q.integer(0);
    }();
    return code;
}

using bench::paintFilled;

void BM_RecordCardOpen(benchmark::State& state) {
    fleet();
    const qint64 tire = tireInTheMiddle();
    for (auto _ : state) {
        auto card = std::make_unique<registry::TF_Pneu>();
        card->TB_Pneu.setFilter(QString("(codigo_pneu = %1)").arg(tire));
        card->TB_Pneu.setFiltered(true);
        paintFilled(*card);
        if (card->TB_Pneu.fieldByName("CODIGO_PNEU")->asInteger() != tire || card->wwDBGrid1->model()->rowCount() < 2) {
            state.SkipWithError("the card does not show the tire and its lives");
            break;
        }
        state.PauseTiming();
        card.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_HistoryCardOpen(benchmark::State& state) {
    fleet();
    const qint64 tire = tireInTheMiddle();
    for (auto _ : state) {
        auto card = std::make_unique<history::TF_Consulta_Ficha_Historica_Pneu>(nullptr, tire); // as the screen opens it
        paintFilled(*card);
        if (card->Q_Montagem_Desmontagem1.isEmpty() || card->Q_Vida.isEmpty()) {
            state.SkipWithError("the card's pages are empty");
            break;
        }
        state.PauseTiming();
        card.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// The card as created, on the whole fleet's list: one step down, the four pages read again and painted.
void BM_HistoryCardNextTire(benchmark::State& state) {
    fleet();
    history::TF_Consulta_Ficha_Historica_Pneu card;
    paintFilled(card);
    for (auto _ : state) {
        card.Q_Pneu.next();
        QApplication::processEvents();
        if (card.Q_Pneu.eof()) {
            state.PauseTiming();
            card.Q_Pneu.first();
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
}

BENCHMARK(BM_RecordCardOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryCardOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryCardNextTire)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::runWithWindows(argc, argv); }

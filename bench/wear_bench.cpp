// The wear projection and the worklist on a fleet (a folder or a postgresql:// URI), beside the floor: the same
// findings computed by one query written by hand (its text goes to the standard error), through the database's
// own API. One line per action on the standard output: ACTION, module ms, floor ms, module / floor (medians).
//   build/bench/wear_bench FLEET [RUNS]
#include "fleetdb/postgres.hpp"
#include "fleetdb/session.hpp"
#include "fleetdb/sqlite.hpp"

#include <engine/connection.hpp>
#include <engine/fleet.hpp>
#include <operations/wear.hpp>

#include <QCoreApplication>
#include <QDateTime>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Elapsed time since `t` on the steady clock, in milliseconds as a double so that sub-millisecond
// timings are not truncated.
double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }
// Takes the vector by value, so sorting leaves the caller's samples in their order. For {4, 1, 3,
// 2}, sorted to {1, 2, 3, 4}, the size is even and the result is (2 + 3) / 2 = 2.5. For {5, 1, 3}
// it is the middle value, 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // An empty vector gives 0 rather than reading out of range.
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The findings by hand, in quoted upper-case names that both databases read. NOW and SINCE are the projection's
// day and the 30 days before it.
std::string floorQuery(const std::string& now, const std::string& since) {
    // Position kind, used as K when grouping: axle 0 or a code beginning with EST gives 2, axle 1
    // gives 0, and any other axle gives 1. A NULL axle from the left join matches neither WHEN, so
    // it also gives 1.
    const std::string kind = "CASE WHEN P.\"NR_EIXO\" = 0 OR P.\"SIGLA_POSICAO\" LIKE 'EST%' THEN 2 WHEN P.\"NR_EIXO\" = 1 THEN 0 ELSE 1 END";
    // An unfinished scalar subquery that ends after "= ". Each use appends the equipment column
    // and the date bounds, then closes the parenthesis. SUM over no trips is NULL, which is why
    // every use wraps it in COALESCE(..., 0).
    const std::string trips = "SELECT SUM(L.\"KM_FINAL\" - L.\"KM_INICIAL\") FROM \"TRIVO_FRO\".\"LANCAMENTO_DESPESA\" L "
                              "WHERE L.\"CODIGO_EQUIPAMENTO\" = ";
    // True for a tire with no external maintenance that lacks a return. CUR keeps only such tires,
    // so a tire that is still out is never projected.
    const std::string away = "NOT EXISTS (SELECT 1 FROM \"TRIVO_FRO\".\"MANUTENCAO_EXTERNA\" M WHERE M.\"CODIGO_PNEU\" = PE.\"CODIGO_PNEU\" "
                             "AND NOT EXISTS (SELECT 1 FROM \"TRIVO_FRO\".\"RETORNO_MANUTENCAO_EXTERNA\" R "
                             "WHERE R.\"SEQUENCIAL_MANUTENCAO_EXTERNA\" = M.\"SEQUENCIAL_MANUTENCAO_EXTERNA\"))";
    // CUR holds each mounted tire with its latest mounting: km run since then up to NOW, and a
    // PACE of km in the last 30 days divided by 30. OK pairs each mounting of the current life
    // with the tire's next movement when that movement is a dismounting. OWN is a tire's own mm
    // per 1000 km. MED is the group median; with integer division, N = 10 averages RN 5 and 6. OWN
    // is used once the tire has 5000 km. In 'a', 3 mm left at 0.5 gives 6000 km, which at 200 km a
    // day is 30 days and is flagged.
    return "WITH CUR AS (SELECT PE.\"CODIGO_PNEU\" T, PE.\"CODIGO_EQUIPAMENTO\" EQ, PE.\"CODIGO_POSICAO\" POS, "
           "P.\"SIGLA_POSICAO\" SIG, P.\"NR_EIXO\" EIXO, PN.\"CODIGO_MARCA\" B, PN.\"CODIGO_MEDIDA\" S, "
           "PN.\"SULCO_MINIMO\" PULL, E.\"ODOMETRO_HORIMETRO\" H, C.\"SULCO_MONTAGEM\" TREAD, " + kind + " K, "
           "CASE WHEN P.\"ATUALIZA_KM\" = 1 THEN COALESCE((" + trips + "PE.\"CODIGO_EQUIPAMENTO\" AND L.\"DATA_VIAGEM\" >= "
           "C.\"DATA_MOVIMENTO\" AND L.\"DATA_VIAGEM\" <= '" + now + "'), 0) ELSE 0 END RUN, "
           "COALESCE((" + trips + "PE.\"CODIGO_EQUIPAMENTO\" AND L.\"DATA_VIAGEM\" > '" + since + "' AND L.\"DATA_VIAGEM\" <= '" +
           now + "'), 0) / 30.0 PACE "
           "FROM \"TRIVO_FRO\".\"PNEU_EQUIPAMENTO\" PE JOIN \"TRIVO_FRO\".\"PNEU\" PN ON PN.\"CODIGO_PNEU\" = PE.\"CODIGO_PNEU\" "
           "LEFT JOIN \"TRIVO_FRO\".\"POSICAO\" P ON P.\"CODIGO_POSICAO\" = PE.\"CODIGO_POSICAO\" "
           "LEFT JOIN \"TRIVO_FRO\".\"EQUIPAMENTO\" E ON E.\"CODIGO_EQUIPAMENTO\" = PE.\"CODIGO_EQUIPAMENTO\" "
           "LEFT JOIN \"TRIVO_FRO\".\"CONTA_CORRENTE_PNEU\" C ON C.\"SEQUENCIAL\" = (SELECT MAX(X.\"SEQUENCIAL\") FROM "
           "\"TRIVO_FRO\".\"CONTA_CORRENTE_PNEU\" X WHERE X.\"CODIGO_PNEU\" = PE.\"CODIGO_PNEU\" AND X.\"CODIGO_EQUIPAMENTO\" = "
           "PE.\"CODIGO_EQUIPAMENTO\" AND X.\"CODIGO_POSICAO\" = PE.\"CODIGO_POSICAO\" AND X.\"TIPO_MOVIMENTO\" = 'M') "
           "WHERE PN.\"DATA_SUCATEAMENTO\" IS NULL AND " + away + "), "
           "OK AS (SELECT C.\"CODIGO_PNEU\" T, PN.\"CODIGO_MARCA\" B, PN.\"CODIGO_MEDIDA\" S, E.\"ODOMETRO_HORIMETRO\" H, " + kind + " K, "
           "C.\"SULCO_MONTAGEM\" - D.\"SULCO_DESMONTAGEM\" WORN, "
           "CASE WHEN P.\"ATUALIZA_KM\" = 1 THEN COALESCE((" + trips + "C.\"CODIGO_EQUIPAMENTO\" AND L.\"DATA_VIAGEM\" >= "
           "C.\"DATA_MOVIMENTO\" AND L.\"DATA_VIAGEM\" <= D.\"DATA_MOVIMENTO\"), 0) ELSE 0 END KM "
           "FROM \"TRIVO_FRO\".\"PNEU_EQUIPAMENTO\" PE JOIN \"TRIVO_FRO\".\"PNEU\" PN ON PN.\"CODIGO_PNEU\" = PE.\"CODIGO_PNEU\" "
           "JOIN \"TRIVO_FRO\".\"PNEUS_VIDAS\" V ON V.\"CODIGO_PNEU\" = PN.\"CODIGO_PNEU\" AND V.\"NR_VIDA\" = PN.\"NR_VIDA_ATUAL\" "
           "JOIN \"TRIVO_FRO\".\"CONTA_CORRENTE_PNEU\" C ON C.\"CODIGO_PNEU\" = PE.\"CODIGO_PNEU\" AND C.\"TIPO_MOVIMENTO\" = 'M' "
           "JOIN \"TRIVO_FRO\".\"CONTA_CORRENTE_PNEU\" D ON D.\"SEQUENCIAL\" = (SELECT MIN(N.\"SEQUENCIAL\") FROM "
           "\"TRIVO_FRO\".\"CONTA_CORRENTE_PNEU\" N WHERE N.\"CODIGO_PNEU\" = C.\"CODIGO_PNEU\" AND N.\"SEQUENCIAL\" > C.\"SEQUENCIAL\") "
           "LEFT JOIN \"TRIVO_FRO\".\"POSICAO\" P ON P.\"CODIGO_POSICAO\" = C.\"CODIGO_POSICAO\" "
           "LEFT JOIN \"TRIVO_FRO\".\"EQUIPAMENTO\" E ON E.\"CODIGO_EQUIPAMENTO\" = C.\"CODIGO_EQUIPAMENTO\" "
           "WHERE PN.\"DATA_SUCATEAMENTO\" IS NULL AND D.\"TIPO_MOVIMENTO\" = 'D' AND (C.\"DATA_MOVIMENTO\" >= V.\"DATA_AQUIS_RECONS\" "
           "OR NOT EXISTS (SELECT 1 FROM \"TRIVO_FRO\".\"PNEUS_VIDAS\" W WHERE W.\"CODIGO_PNEU\" = PN.\"CODIGO_PNEU\" AND W.\"NR_VIDA\" < V.\"NR_VIDA\")) "
           "AND NOT EXISTS (SELECT 1 FROM \"TRIVO_FRO\".\"PNEUS_VIDAS\" W WHERE W.\"CODIGO_PNEU\" = PN.\"CODIGO_PNEU\" AND "
           "W.\"NR_VIDA\" > V.\"NR_VIDA\" AND W.\"DATA_AQUIS_RECONS\" <= C.\"DATA_MOVIMENTO\") "
           "AND C.\"SULCO_MONTAGEM\" IS NOT NULL AND D.\"SULCO_DESMONTAGEM\" <= C.\"SULCO_MONTAGEM\"), "
           "OWN AS (SELECT T, SUM(WORN) * 1000.0 / SUM(KM) R, SUM(KM) KM FROM OK WHERE KM > 0 GROUP BY T), "
           "RANKED AS (SELECT B, S, K, H, WORN * 1000.0 / KM R, ROW_NUMBER() OVER (PARTITION BY B, S, K, H ORDER BY WORN * 1000.0 / KM) RN, "
           "COUNT(*) OVER (PARTITION BY B, S, K, H) N FROM OK WHERE KM > 0), "
           "MED AS (SELECT B, S, K, H, AVG(R) R FROM RANKED WHERE N >= 10 AND (RN = (N + 1) / 2 OR RN = (N + 2) / 2) GROUP BY B, S, K, H), "
           "PROJ AS (SELECT CUR.*, CASE WHEN OWN.KM >= 5000 THEN OWN.R ELSE MED.R END R FROM CUR LEFT JOIN OWN ON OWN.T = CUR.T "
           "LEFT JOIN MED ON MED.B = CUR.B AND MED.S = CUR.S AND MED.K = CUR.K AND MED.H = CUR.H), "
           "EST AS (SELECT PROJ.*, CASE WHEN TREAD - R * RUN / 1000 < 0 THEN 0 ELSE TREAD - R * RUN / 1000 END ESTIMATE "
           "FROM PROJ WHERE R IS NOT NULL AND TREAD IS NOT NULL) "
           "SELECT 'a' KIND, EQ, POS, T, ESTIMATE FROM EST WHERE ESTIMATE < PULL + 2 OR (R > 0 AND PACE > 0 AND ESTIMATE > PULL "
           "AND (ESTIMATE - PULL) * 1000 / R / PACE <= 30) "
           "UNION ALL SELECT 'e', EQ, POS, T, NULL FROM CUR WHERE TREAD IS NULL "
           "UNION ALL SELECT 'b', I.EQ, I.POS, I.T, ABS(I.ESTIMATE - O.ESTIMATE) FROM EST I JOIN EST O ON O.EQ = I.EQ AND "
           "LENGTH(I.SIG) >= 3 AND I.SIG LIKE '%I' AND O.SIG LIKE '%E' AND LENGTH(O.SIG) = LENGTH(I.SIG) AND "
           "SUBSTR(O.SIG, 1, LENGTH(O.SIG) - 1) = SUBSTR(I.SIG, 1, LENGTH(I.SIG) - 1) WHERE ABS(I.ESTIMATE - O.ESTIMATE) > 3 "
           "UNION ALL SELECT 'c', NULL, NULL, M.\"CODIGO_PNEU\", M.\"SEQUENCIAL_MANUTENCAO_EXTERNA\" FROM \"TRIVO_FRO\".\"MANUTENCAO_EXTERNA\" M "
           "WHERE M.\"DATA\" < '" + since.substr(0, 10) + " 00:00:00' AND NOT EXISTS (SELECT 1 FROM \"TRIVO_FRO\".\"RETORNO_MANUTENCAO_EXTERNA\" R "
           "WHERE R.\"SEQUENCIAL_MANUTENCAO_EXTERNA\" = M.\"SEQUENCIAL_MANUTENCAO_EXTERNA\") "
           "UNION ALL SELECT 'd', E.\"CODIGO_EQUIPAMENTO\", LA.POS, NULL, NULL FROM \"TRIVO_FRO\".\"EQUIPAMENTO\" E "
           "JOIN (SELECT DISTINCT X.\"CODIGO_MODELO\" MO, C.\"CODIGO_POSICAO\" POS FROM \"TRIVO_FRO\".\"CONTA_CORRENTE_PNEU\" C "
           "JOIN \"TRIVO_FRO\".\"EQUIPAMENTO\" X ON X.\"CODIGO_EQUIPAMENTO\" = C.\"CODIGO_EQUIPAMENTO\") LA ON LA.MO = E.\"CODIGO_MODELO\" "
           "JOIN \"TRIVO_FRO\".\"POSICAO\" P ON P.\"CODIGO_POSICAO\" = LA.POS WHERE E.\"ATIVO_INATIVO\" = 'A' AND P.\"NR_EIXO\" <> 0 "
           "AND P.\"SIGLA_POSICAO\" NOT LIKE 'EST%' AND NOT EXISTS (SELECT 1 FROM CUR WHERE CUR.EQ = E.\"CODIGO_EQUIPAMENTO\" "
           "AND CUR.POS = LA.POS)";
}

// The findings of the query by hand, counted by kind.
std::map<char, int> byHand(fleetdb::Session& session, const std::string& uri, const std::string& query) {
    // Counts are keyed by the first character of the first column, the KIND letter.
    std::map<char, int> kinds;
    // An embedded fleet runs the query on its own SQLite connection. Any other fleet falls through
    // to libpq with the URI.
    if (sqlite3* db = session.embeddedHandle()) {
        sqlite3_stmt* st = nullptr;
        // A query that fails to prepare is reported and gives empty counts. Every kind then shows
        // 0 by hand, and the timing covers only the failed prepare.
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "the query by hand: %s\n", sqlite3_errmsg(db));
            return kinds;
        }
        while (sqlite3_step(st) == SQLITE_ROW) ++kinds[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))[0]];
        // Finalizing releases the statement, so repeated runs do not accumulate prepared
        // statements.
        sqlite3_finalize(st);
        return kinds;
    }
    // Static, so the server connection is made once, on the first (uncounted) run, and reused
    // afterwards. Connection time therefore stays out of the floor medians.
    static PGconn* pg = PQconnectdb(uri.c_str());
    PGresult* r = PQexec(pg, query.c_str());
    // A failed result is reported and leaves the counts empty. It is still cleared below.
    if (PQresultStatus(r) != PGRES_TUPLES_OK) std::fprintf(stderr, "the query by hand: %s\n", PQerrorMessage(pg));
    else
        for (int i = 0; i < PQntuples(r); ++i) ++kinds[PQgetvalue(r, i, 0)[0]];
    PQclear(r);
    return kinds;
}

} // namespace

// Opens the fleet, fixes one projection day for the module and the query, then times both side by
// side. Counts go to standard error and one tab-separated line per action goes to standard output.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FLEET [RUNS]\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const std::string name = argv[1];
    // At least one counted run, five by default. A non-numeric RUNS makes atoi return 0, which
    // becomes 1.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    auto session = fleetdb::openSession(name);
    engine::Connection connection("data_base");
    // Attaching the session gives the module's operations the same fleet that the query by hand
    // reads.
    engine::attach(connection, *session);

    operations::WearModel probe;
    // The probe only supplies the day. Every model below is set to it, so the module and the query
    // agree on NOW and on the 30 days before.
    const QDateTime now = probe.now();
    // Same text form as the dates stored in the tables, so the string comparisons in the query
    // order correctly.
    const std::string query = floorQuery(now.toString("yyyy-MM-dd HH:mm:ss").toStdString(),
                                         now.addDays(-30).toString("yyyy-MM-dd HH:mm:ss").toStdString());
    std::fprintf(stderr, "by hand: %s\n", query.c_str());
    // Read once, outside any timed section.
    const auto settings = operations::WorklistSettings::read();

    // The tire the mounted list's column and the cards are timed on: one that takes the fleet's median, whose reading
    // for its brand and size is the slow part.
    qint64 fleetTire = 0;
    {
        operations::WearModel all;
        all.setNow(now);
        // Picks the first mounted tire whose rate comes from the fleet's median. If there is none,
        // fleetTire stays 0 and the single-tire timings are of tire 0.
        for (const auto& w : all.mounted())
            if (w.source == operations::WearSource::Fleet) {
                fleetTire = w.tire;
                break;
            }
    }
    // module and floor time the worklist against the query by hand. one times a single tire with
    // the medians kept, and cold times it after forget().
    std::vector<double> module, floor, one, cold;
    std::map<char, int> moduleKinds, floorKinds;
    // Runs + 1 iterations; the samples of run 0 are dropped below.
    for (int run = 0; run <= runs; ++run) { // the first run warms the caches and is not counted
        auto start = Clock::now();
        operations::WearModel model;
        model.setNow(now);
        const auto findings = operations::worklist(model, settings);
        const double m = msSince(start);
        // Cleared each run, so the counts printed are those of the last run.
        moduleKinds.clear();
        for (const auto& f : findings) ++moduleKinds[f.kind];
        start = Clock::now();
        // Runs the full query each time; only the counts and the elapsed time are kept.
        floorKinds = byHand(*session, name, query);
        const double f = msSince(start);
        // One tire, as the mounted list's column and the cards ask for it: with the fleet's medians kept from the
        // worklist, and with its group's median read first (the first window to ask within the hour the medians are kept).
        start = Clock::now();
        operations::WearModel single;
        single.setNow(now);
        single.tire(fleetTire);
        const double o = msSince(start);
        // After forget(), the next tire() is the one reported as wear_one_tire_group_read.
        single.forget();
        start = Clock::now();
        single.tire(fleetTire);
        const double c = msSince(start);
        // Continue skips only the recording, so the warm-up run still pays every cost above.
        if (run == 0) continue;
        module.push_back(m);
        floor.push_back(f);
        one.push_back(o);
        cold.push_back(c);
    }
    // Only kinds the module found are listed. A kind found only by hand is not printed, and
    // operator[] yields 0 for a kind the query lacked.
    for (const auto& [kind, n] : moduleKinds)
        std::fprintf(stderr, "kind %c: module %d, by hand %d\n", kind, n, floorKinds[kind]);
    const double m = median(module), f = median(floor);
    // The module divided by the floor. It is printed as 0 when the floor median is 0, which avoids
    // a division by zero.
    std::printf("worklist\t%.2f\t%.2f\t%.2f\n", m, f, f > 0 ? m / f : 0.0);
    // A single tire has no query by hand, so its floor and ratio columns are dashes.
    std::printf("wear_one_tire\t%.2f\t-\t-\n", median(one));
    std::printf("wear_one_tire_group_read\t%.2f\t-\t-\n", median(cold));
    return 0;
}

#include "fleetdb/server.hpp"
#include "fleetdb/session.hpp"
#include "fleetdb/tools.hpp"
#include "internal.hpp"

#include <algorithm>

namespace fleetdb {
namespace {

struct Rule {
    const char* sql; // first column: tire code; second: the problem's text
};

// Each query names the tires whose state disagrees across the tables, with a readable reason. They are written in
// the module's dialect, so that the check runs on either database (DECODE compares NULL with NULL as equal).
const Rule kRules[] = {
    {"SELECT PE.CODIGO_PNEU, 'mounted on equipment ' || PE.CODIGO_EQUIPAMENTO || ' position ' || PE.CODIGO_POSICAO "
     "|| ' but scrapped on ' || P.DATA_SUCATEAMENTO "
     "FROM TRIVO_FRO.PNEU_EQUIPAMENTO PE, TRIVO_FRO.PNEU P WHERE P.CODIGO_PNEU = PE.CODIGO_PNEU "
     "AND P.DATA_SUCATEAMENTO IS NOT NULL"},
    {"SELECT PE.CODIGO_PNEU, 'mounted on equipment ' || PE.CODIGO_EQUIPAMENTO || ' but the tire does not exist' "
     "FROM TRIVO_FRO.PNEU_EQUIPAMENTO PE "
     "WHERE NOT EXISTS (SELECT 1 FROM TRIVO_FRO.PNEU P WHERE P.CODIGO_PNEU = PE.CODIGO_PNEU)"},
    {"SELECT CODIGO_PNEU, 'mounted in ' || COUNT(*) || ' places at once' FROM TRIVO_FRO.PNEU_EQUIPAMENTO "
     "GROUP BY CODIGO_PNEU HAVING COUNT(*) > 1"},
    // A scrapped tire left on a position is reported above; it does not hold the position.
    {"SELECT MIN(PE.CODIGO_PNEU), 'shares position ' || PE.CODIGO_POSICAO || ' of equipment ' || PE.CODIGO_EQUIPAMENTO || "
     "' with ' || (COUNT(*) - 1) || ' other tire(s)' FROM TRIVO_FRO.PNEU_EQUIPAMENTO PE, TRIVO_FRO.PNEU P "
     "WHERE P.CODIGO_PNEU(+) = PE.CODIGO_PNEU AND P.DATA_SUCATEAMENTO IS NULL "
     "GROUP BY PE.CODIGO_EQUIPAMENTO, PE.CODIGO_POSICAO HAVING COUNT(*) > 1"},
    {"SELECT PE.CODIGO_PNEU, 'mounted on equipment ' || PE.CODIGO_EQUIPAMENTO || ' position ' || PE.CODIGO_POSICAO "
     "|| CASE WHEN C.SEQUENCIAL IS NULL THEN ' without any movement' "
     "ELSE ' but its last movement (' || C.SEQUENCIAL || ') is ' || NVL(C.TIPO_MOVIMENTO, '?') || "
     "' on equipment ' || NVL(C.CODIGO_EQUIPAMENTO || '', '?') || ' position ' || NVL(C.CODIGO_POSICAO || '', '?') END "
     "FROM TRIVO_FRO.PNEU_EQUIPAMENTO PE, TRIVO_FRO.CONTA_CORRENTE_PNEU C WHERE C.SEQUENCIAL(+) = "
     "(SELECT MAX(X.SEQUENCIAL) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU X WHERE X.CODIGO_PNEU = PE.CODIGO_PNEU) "
     "AND (C.SEQUENCIAL IS NULL OR DECODE(C.TIPO_MOVIMENTO, 'M', 0, 1) = 1 "
     "OR DECODE(C.CODIGO_EQUIPAMENTO, PE.CODIGO_EQUIPAMENTO, 0, 1) = 1 "
     "OR DECODE(C.CODIGO_POSICAO, PE.CODIGO_POSICAO, 0, 1) = 1)"},
    {"SELECT P.CODIGO_PNEU, 'last movement (' || C.SEQUENCIAL || ') mounts it on equipment ' || "
     "NVL(C.CODIGO_EQUIPAMENTO || '', '?') || ' but it is on no equipment' "
     "FROM TRIVO_FRO.PNEU P, TRIVO_FRO.CONTA_CORRENTE_PNEU C WHERE C.SEQUENCIAL = "
     "(SELECT MAX(X.SEQUENCIAL) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU X WHERE X.CODIGO_PNEU = P.CODIGO_PNEU) "
     "AND C.TIPO_MOVIMENTO = 'M' AND P.DATA_SUCATEAMENTO IS NULL "
     "AND NOT EXISTS (SELECT 1 FROM TRIVO_FRO.PNEU_EQUIPAMENTO PE WHERE PE.CODIGO_PNEU = P.CODIGO_PNEU)"},
    // A tire on two equipments is reported above; this names the last one.
    {"SELECT P.CODIGO_PNEU, 'EQUIPAMENTO_MONTADO says ' || NVL(P.EQUIPAMENTO_MONTADO || '', 'none') || "
     "' but the tire is mounted on ' || NVL((SELECT MAX(PE.CODIGO_EQUIPAMENTO) FROM "
     "TRIVO_FRO.PNEU_EQUIPAMENTO PE WHERE PE.CODIGO_PNEU = P.CODIGO_PNEU) || '', 'none') "
     "FROM TRIVO_FRO.PNEU P WHERE DECODE(P.EQUIPAMENTO_MONTADO, "
     "(SELECT MAX(PE.CODIGO_EQUIPAMENTO) FROM TRIVO_FRO.PNEU_EQUIPAMENTO PE WHERE PE.CODIGO_PNEU = P.CODIGO_PNEU), 0, 1) = 1"},
    {"SELECT CODIGO_PNEU, 'scrapped on ' || DATA_SUCATEAMENTO || ' without a scrap reason' FROM TRIVO_FRO.PNEU "
     "WHERE DATA_SUCATEAMENTO IS NOT NULL AND CODIGO_SUCATEAMENTO IS NULL"},
    // A tire scrapped for a reason that is no scrap reason is in no list of the module and cannot be recovered.
    {"SELECT P.CODIGO_PNEU, 'scrapped with reason ' || P.CODIGO_SUCATEAMENTO || ', which is no scrap reason' "
     "FROM TRIVO_FRO.PNEU P WHERE P.DATA_SUCATEAMENTO IS NOT NULL AND P.CODIGO_SUCATEAMENTO IS NOT NULL AND NOT EXISTS "
     "(SELECT 1 FROM TRIVO_FRO.SUCATEAMENTO_PNEU S WHERE S.CODIGO_SUCATEAMENTO = P.CODIGO_SUCATEAMENTO)"},
    // A movement for a tire, equipment or position the fleet does not have (0 included).
    {"SELECT C.CODIGO_PNEU, 'movement ' || C.SEQUENCIAL || ' names ' || "
     "CASE WHEN NOT EXISTS (SELECT 1 FROM TRIVO_FRO.PNEU P WHERE P.CODIGO_PNEU = C.CODIGO_PNEU) "
     "THEN 'tire ' || NVL(C.CODIGO_PNEU || '', 'none') "
     "WHEN NOT EXISTS (SELECT 1 FROM TRIVO_FRO.EQUIPAMENTO E WHERE E.CODIGO_EQUIPAMENTO = C.CODIGO_EQUIPAMENTO) "
     "THEN 'equipment ' || NVL(C.CODIGO_EQUIPAMENTO || '', 'none') "
     "ELSE 'position ' || NVL(C.CODIGO_POSICAO || '', 'none') END || ', which does not exist' "
     "FROM TRIVO_FRO.CONTA_CORRENTE_PNEU C "
     "WHERE NOT EXISTS (SELECT 1 FROM TRIVO_FRO.PNEU P WHERE P.CODIGO_PNEU = C.CODIGO_PNEU) "
     "OR NOT EXISTS (SELECT 1 FROM TRIVO_FRO.EQUIPAMENTO E WHERE E.CODIGO_EQUIPAMENTO = C.CODIGO_EQUIPAMENTO) "
     "OR NOT EXISTS (SELECT 1 FROM TRIVO_FRO.POSICAO X WHERE X.CODIGO_POSICAO = C.CODIGO_POSICAO)"},
    {"SELECT CODIGO_PNEU, 'has scrap reason ' || CODIGO_SUCATEAMENTO || ' but no scrap date' FROM TRIVO_FRO.PNEU "
     "WHERE DATA_SUCATEAMENTO IS NULL AND CODIGO_SUCATEAMENTO IS NOT NULL"},
    {"SELECT CODIGO_PNEU, 'scrapped but at location ' || NVL(CODIGO_LOCALIZACAO || '', 'none') || "
     "', not at the scrap location ' || (SELECT MIN(SUCATA_PNEU) FROM TRIVO_FRO.CONFIG) FROM TRIVO_FRO.PNEU "
     "WHERE DATA_SUCATEAMENTO IS NOT NULL AND EXISTS (SELECT 1 FROM TRIVO_FRO.CONFIG) "
     "AND DECODE(CODIGO_LOCALIZACAO, (SELECT MIN(SUCATA_PNEU) FROM TRIVO_FRO.CONFIG), 0, 1) = 1"},
    {"SELECT M.CODIGO_PNEU, 'away at external maintenance (dispatch ' || M.SEQUENCIAL_MANUTENCAO_EXTERNA || "
     "') but ' || CASE WHEN P.DATA_SUCATEAMENTO IS NOT NULL THEN 'scrapped' ELSE 'mounted' END "
     "FROM TRIVO_FRO.MANUTENCAO_EXTERNA M, TRIVO_FRO.PNEU P WHERE P.CODIGO_PNEU = M.CODIGO_PNEU "
     "AND NOT EXISTS (SELECT 1 FROM TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA R "
     "WHERE R.SEQUENCIAL_MANUTENCAO_EXTERNA = M.SEQUENCIAL_MANUTENCAO_EXTERNA) "
     "AND (P.DATA_SUCATEAMENTO IS NOT NULL OR "
     "EXISTS (SELECT 1 FROM TRIVO_FRO.PNEU_EQUIPAMENTO PE WHERE PE.CODIGO_PNEU = M.CODIGO_PNEU))"},
    // Dispatches and their returns: a return names a dispatch that exists, a dispatch has one return at most, and
    // a tire is at one retreader at a time.
    {"SELECT 0, 'return ' || R.SEQUENCIAL_RETORNO_MANUTENCAO || ' names dispatch ' || "
     "NVL(R.SEQUENCIAL_MANUTENCAO_EXTERNA || '', 'none') || ', which does not exist' "
     "FROM TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA R WHERE NOT EXISTS (SELECT 1 FROM TRIVO_FRO.MANUTENCAO_EXTERNA M "
     "WHERE M.SEQUENCIAL_MANUTENCAO_EXTERNA = R.SEQUENCIAL_MANUTENCAO_EXTERNA)"},
    {"SELECT M.CODIGO_PNEU, 'dispatch ' || M.SEQUENCIAL_MANUTENCAO_EXTERNA || ' has ' || COUNT(*) || ' returns' "
     "FROM TRIVO_FRO.MANUTENCAO_EXTERNA M, TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA R "
     "WHERE R.SEQUENCIAL_MANUTENCAO_EXTERNA = M.SEQUENCIAL_MANUTENCAO_EXTERNA "
     "GROUP BY M.CODIGO_PNEU, M.SEQUENCIAL_MANUTENCAO_EXTERNA HAVING COUNT(*) > 1"},
    {"SELECT M.CODIGO_PNEU, 'away at ' || COUNT(*) || ' open dispatches at once (' || "
     "MIN(M.SEQUENCIAL_MANUTENCAO_EXTERNA) || ' to ' || MAX(M.SEQUENCIAL_MANUTENCAO_EXTERNA) || ')' "
     "FROM TRIVO_FRO.MANUTENCAO_EXTERNA M "
     "WHERE NOT EXISTS (SELECT 1 FROM TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA R "
     "WHERE R.SEQUENCIAL_MANUTENCAO_EXTERNA = M.SEQUENCIAL_MANUTENCAO_EXTERNA) "
     "GROUP BY M.CODIGO_PNEU HAVING COUNT(*) > 1"},
    // A tire's movements follow one another in time: a mounting dated before the dismounting that came before it
    // (a corrected date) puts the tire in two places at once and counts the trips in between twice.
    // Each movement beside the one before it in one pass over the movements (a lookup of the one before for each
    // movement took most of the check's time on a large fleet).
    {"SELECT C.CODIGO_PNEU, 'movement ' || C.SEQUENCIAL || ' (' || NVL(C.TIPO_MOVIMENTO, '?') || ' on ' || "
     "C.DATA_MOVIMENTO || ') is dated before the movement before it, ' || C.SEQUENCIAL_ANTERIOR || ' (' || "
     "NVL(C.TIPO_ANTERIOR, '?') || ' on ' || C.DATA_ANTERIOR || ')' "
     "FROM (SELECT X.CODIGO_PNEU, X.SEQUENCIAL, X.TIPO_MOVIMENTO, X.DATA_MOVIMENTO, "
     "LAG(X.SEQUENCIAL) OVER (PARTITION BY X.CODIGO_PNEU ORDER BY X.SEQUENCIAL) SEQUENCIAL_ANTERIOR, "
     "LAG(X.TIPO_MOVIMENTO) OVER (PARTITION BY X.CODIGO_PNEU ORDER BY X.SEQUENCIAL) TIPO_ANTERIOR, "
     "LAG(X.DATA_MOVIMENTO) OVER (PARTITION BY X.CODIGO_PNEU ORDER BY X.SEQUENCIAL) DATA_ANTERIOR "
     "FROM TRIVO_FRO.CONTA_CORRENTE_PNEU X WHERE X.CODIGO_PNEU IS NOT NULL) C "
     "WHERE C.SEQUENCIAL_ANTERIOR IS NOT NULL AND C.DATA_MOVIMENTO < C.DATA_ANTERIOR"},
    // The server keeps each life's stored distance equal to what Kmhs_Vida_Pneu gives for it (to a thousandth:
    // the embedded database adds trips up in binary floating point, in another order than the routine).
    {"SELECT V.CODIGO_PNEU, 'life ' || V.NR_VIDA || ' stores ' || NVL(V.KMHS_ACUMULADO || '', 'nothing') || "
     "' as its distance but has run ' || NVL(TRIVO_FRO.Kmhs_Vida_Pneu(V.CODIGO_PNEU, V.NR_VIDA) || '', 'nothing') "
     "FROM TRIVO_FRO.PNEUS_VIDAS V "
     "WHERE ABS(NVL(V.KMHS_ACUMULADO, -1E15) - NVL(TRIVO_FRO.Kmhs_Vida_Pneu(V.CODIGO_PNEU, V.NR_VIDA), -1E15)) > 0.001"},
    // Lives are numbered 1, 2, 3... without a gap.
    {"SELECT CODIGO_PNEU, 'lives ' || MIN(NR_VIDA) || ' to ' || MAX(NR_VIDA) || ', ' || COUNT(*) || "
     "' of them, skip a number' FROM TRIVO_FRO.PNEUS_VIDAS "
     "GROUP BY CODIGO_PNEU HAVING MIN(NR_VIDA) <> 1 OR MAX(NR_VIDA) <> COUNT(*)"},
};

} // namespace

std::vector<Problem> checkConsistency(sqlite3* db) { return checkConsistency(*sqliteSession(db)); }

std::vector<Problem> checkConsistency(Session& db) {
    // An embedded fleet opened without its server (read-only, for the check) gets the routines the rules call
    // for as long as the check runs.
    sqlite3* embedded = db.embeddedHandle();
    const bool lent = embedded && detail::installRoutines(embedded);
    std::vector<Problem> problems;
    try {
        for (const auto& rule : kRules) {
            auto q = db.prepare(rule.sql);
            while (q->step()) problems.push_back({q->integer(0), q->text(1)});
        }
    } catch (...) {
        if (lent) uninstallServer(embedded);
        throw;
    }
    if (lent) uninstallServer(embedded);
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem& a, const Problem& b) { return a.tire < b.tire; });
    return problems;
}

} // namespace fleetdb

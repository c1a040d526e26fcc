/*
 * Builds the movement screen's lists, plus the scrapped tires' window, as SQLite statements with
 * their default bindings, and steps them on the raw sqlite3 handle. nativeList builds every list
 * once, on its first call. It calls firstEquipment while doing so, so the mounted list is bound to
 * the equipment the screen opens on. readNative takes one of those lists, prepares it on the given
 * handle and runs its bind function. It then reads rows column by column until the limit or the
 * end.
 */
#include "native_lists.hpp"

#include "fleetdb/sqlite.hpp"

#include <benchmark/benchmark.h>

#include <map>

namespace bench {

// The code is looked up once, on the first call, through the db given then; later calls return it
// whatever handle they pass. It is the lowest active code whose condition is not 'N'.
int64_t firstEquipment(sqlite3* db) {
    static const int64_t code = [db] {
        fleetdb::Statement q(db, "SELECT MIN(CODIGO_EQUIPAMENTO) FROM TRIVO_FRO.EQUIPAMENTO WHERE "
                                 "ATIVO_INATIVO = 'A' AND CONDICAO_EQUIPAMENTO <> 'N'");
        q.step();
        return q.integer(0);
    }();
    return code;
}

// The whole map is built on the first call, and the mounted list's equipment code comes from that
// call's db; later calls only look the name up.
const NativeList& nativeList(sqlite3* db, const std::string& name) {
    static const std::map<std::string, NativeList> lists = [db] {
        std::map<std::string, NativeList> m;
        m["equipment"] = {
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
            "AND ((?8 <> 'N' AND e.CONDICAO_EQUIPAMENTO = ?8) OR (?8 = 'N' AND IFNULL(e.CONDICAO_EQUIPAMENTO, ' ') <> 'N')) "
            "ORDER BY e.CODIGO_EQUIPAMENTO",
            [](sqlite3_stmt* s) {
                // Zero in ?1 to ?7 selects each OR's second branch, so no criterion narrows the
                // list. Rows whose code is 0 or NULL still drop out, since NULL <> 0 is not true.
                for (int i = 1; i <= 7; ++i) sqlite3_bind_int64(s, i, 0);
                // With 'N' the condition test keeps every row not marked 'N', and IFNULL keeps
                // rows with no condition by comparing ' ' instead. SQLITE_STATIC fits because the
                // literal outlives the statement.
                sqlite3_bind_text(s, 8, "N", 1, SQLITE_STATIC);
            }};
        // Read once while the map is built and copied into the capture below, so every run of the
        // mounted list binds the same code.
        const int64_t first = firstEquipment(db);
        m["mounted"] = {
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
            [first](sqlite3_stmt* s) { sqlite3_bind_int64(s, 1, first); }};
        m["available"] = {
            "SELECT DISTINCT p.CODIGO_PNEU, ma.DESCRICAO || '-' || me.DESCRICAO || '-' || tp.DESCRICAO, "
            "p.NR_VIDA_ATUAL, IFNULL(TRIVO_FRO__KMHS_VIDA_PNEU(p.CODIGO_PNEU, p.NR_VIDA_ATUAL), 0), "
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
            [](sqlite3_stmt* s) {
                // ?8 and ?9 stay unbound, which SQLite reads as NULL. With ?7 at 0 the BETWEEN
                // branch is not taken, and only a non-NULL DATA_AQUIS_RECONS is required.
                for (int i = 1; i <= 7; ++i) sqlite3_bind_int64(s, i, 0);
            }};
        m["scrapped"] = {
            "SELECT p.CODIGO_PNEU, ma.DESCRICAO || '-' || me.DESCRICAO || '-' || tp.DESCRICAO, p.CODIGO_SUCATEAMENTO, "
            "s.DESCRICAO, p.NR_VIDA_ATUAL, IFNULL(TRIVO_FRO__KMHS_VIDA_PNEU(p.CODIGO_PNEU, p.NR_VIDA_ATUAL), 0), "
            "TRIVO_FRO__KMHS_ACUMULADOS_PNEUS(p.CODIGO_PNEU) "
            "FROM TRIVO_FRO.PNEU p JOIN TRIVO_FRO.MARCA_PNEU ma ON ma.CODIGO_MARCA = p.CODIGO_MARCA "
            "JOIN TRIVO_FRO.MEDIDA me ON me.CODIGO_MEDIDA = p.CODIGO_MEDIDA "
            "JOIN TRIVO_FRO.TIPO_PNEU tp ON tp.CODIGO_TIPO = p.CODIGO_TIPO "
            "LEFT JOIN TRIVO_FRO.SUCATEAMENTO_PNEU s ON s.CODIGO_SUCATEAMENTO = p.CODIGO_SUCATEAMENTO "
            "WHERE p.DATA_SUCATEAMENTO IS NOT NULL ORDER BY p.CODIGO_PNEU",
            [](sqlite3_stmt*) {}};
        return m;
    }();
    // at throws std::out_of_range for any name but the four built above.
    return lists.at(name);
}

int64_t readNative(sqlite3* db, const NativeList& list, int rows) {
    sqlite3_stmt* st = nullptr;
    // -1 has SQLite read the SQL up to its terminating NUL.
    sqlite3_prepare_v2(db, list.sql.c_str(), -1, &st, nullptr);
    list.bind(st);
    int64_t read = 0;
    // The limit is checked before stepping. With rows at 20 the loop stops after the 20th row
    // without stepping a 21st; with 0 it steps until SQLite stops returning SQLITE_ROW.
    while ((rows == 0 || read < rows) && sqlite3_step(st) == SQLITE_ROW) {
        // Asking for each column as text makes SQLite convert numbers, so the cost of producing
        // every cell is measured; DoNotOptimize keeps the reads from being discarded.
        for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++read;
    }
    // Finalizing on each call means every run prepares the statement afresh, as the dialect and
    // the screen do.
    sqlite3_finalize(st);
    return read;
}

} // namespace bench

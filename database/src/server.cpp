// Server routines of the fleet database. How each figure is defined is documented in database/SCHEMA.md.
#include "fleetdb/server.hpp"

#include "fleetdb/database.hpp"
#include "fleetdb/schema.hpp"
#include "fleetdb/sqlite.hpp"
#include "internal.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace fleetdb {
namespace {

struct PendingInconsistency {
    std::string date;
    std::string key;
    std::string kind;
    std::string document;
    std::string description;
};

struct LifeKm {
    int64_t life;
    double km;
};

struct TireKm {
    bool exists = false;
    std::vector<LifeKm> lives;
    double total = 0;
};

// What the server keeps per connection (an Oracle session's package state and prepared statements).
struct ServerState {
    explicit ServerState(sqlite3* d) : db(d) {}
    sqlite3* db;
    std::unordered_map<const char*, Statement> statements;
    std::vector<PendingInconsistency> pending;

    struct {
        int64_t tire = 0;
        int64_t changes = -1;
        unsigned version = 0;
        std::string now;
        TireKm value;
    } kmCache;

    Statement& statement(const char* sql) {
        auto it = statements.find(sql);
        if (it == statements.end()) it = statements.emplace(sql, Statement(db, sql)).first;
        return it->second;
    }
};

// Function-local, so that a connection opened during another file's static initialization finds them built.
std::mutex& statesMutex() {
    static std::mutex m;
    return m;
}
std::unordered_map<sqlite3*, std::unique_ptr<ServerState>>& states() {
    static std::unordered_map<sqlite3*, std::unique_ptr<ServerState>> all;
    return all;
}

// Resets a cached statement when the routine is done with it, so that it holds no read lock.
struct Use {
    Statement& s;
    explicit Use(Statement& st) : s(st) {}
    ~Use() { s.reset(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;
};

std::optional<std::string> readSetting(ServerState& st, const char* name) {
    Statement& q = st.statement("SELECT VALOR FROM TRIVO.PARAMETRO_SERVIDOR WHERE NOME = ?");
    Use use(q);
    q.bind(1, name);
    if (q.step()) return q.optText(0);
    return std::nullopt;
}

std::string sysdate(ServerState& st) {
    double offset = 0;
    if (auto v = readSetting(st, setting::kClockOffset)) {
        try {
            offset = std::stod(*v);
        } catch (const std::exception&) {
            offset = 0;
        }
        if (!std::isfinite(offset)) offset = 0;
    }
    auto t = std::chrono::system_clock::now() +
             std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(offset));
    return formatDateTime(t);
}

bool isNullArg(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

std::optional<int64_t> intArg(sqlite3_value* v) {
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v);
    case SQLITE_FLOAT: {
        double d = sqlite3_value_double(v);
        if (!std::isfinite(d)) return std::nullopt;
        return static_cast<int64_t>(std::trunc(d));
    }
    default:
        return std::nullopt;
    }
}

void resultOptional(sqlite3_context* ctx, const std::optional<double>& v) {
    if (!v) {
        sqlite3_result_null(ctx);
    } else if (std::trunc(*v) == *v && std::fabs(*v) < 9e15) {
        sqlite3_result_int64(ctx, static_cast<int64_t>(*v));
    } else {
        sqlite3_result_double(ctx, *v);
    }
}

void resultText(sqlite3_context* ctx, const std::optional<std::string>& v) {
    if (!v)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, v->data(), static_cast<int>(v->size()), SQLITE_TRANSIENT);
}

ServerState& state(sqlite3_context* ctx) { return *static_cast<ServerState*>(sqlite3_user_data(ctx)); }

// --- Distance run -----------------------------------------------------------------------------------

TireKm computeTireKm(ServerState& st, int64_t tire, const std::string& now) {
    TireKm r;
    {
        Statement& q = st.statement("SELECT 1 FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = ?");
        Use use(q);
        q.bind(1, tire);
        r.exists = q.step();
    }
    if (!r.exists) return r;

    std::vector<std::pair<int64_t, std::string>> lifeStarts;
    {
        Statement& q = st.statement(
            "SELECT NR_VIDA, DATA_AQUIS_RECONS FROM TRIVO_FRO.PNEUS_VIDAS WHERE CODIGO_PNEU = ? ORDER BY NR_VIDA");
        Use use(q);
        q.bind(1, tire);
        while (q.step()) {
            if (auto life = q.optInteger(0)) lifeStarts.emplace_back(*life, q.text(1));
        }
    }
    for (const auto& l : lifeStarts) r.lives.push_back({l.first, 0});

    struct Movement {
        std::string type, date;
        std::optional<int64_t> equipment, position;
    };
    std::vector<Movement> moves;
    {
        Statement& q = st.statement("SELECT TIPO_MOVIMENTO, DATA_MOVIMENTO, CODIGO_EQUIPAMENTO, CODIGO_POSICAO "
                                    "FROM TRIVO_FRO.CONTA_CORRENTE_PNEU WHERE CODIGO_PNEU = ? ORDER BY SEQUENCIAL");
        Use use(q);
        q.bind(1, tire);
        while (q.step()) moves.push_back({q.text(0), q.text(1), q.optInteger(2), q.optInteger(3)});
    }

    std::map<int64_t, bool> countsDistance;
    for (size_t i = 0; i < moves.size(); ++i) {
        const Movement& m = moves[i];
        if (m.type != "M" || !m.equipment || !m.position || m.date.empty()) continue;
        auto found = countsDistance.find(*m.position);
        if (found == countsDistance.end()) {
            Statement& q = st.statement("SELECT ATUALIZA_KM FROM TRIVO_FRO.POSICAO WHERE CODIGO_POSICAO = ?");
            Use use(q);
            q.bind(1, *m.position);
            bool counts = q.step() && !q.isNull(0) && q.real(0) == 1.0;
            found = countsDistance.emplace(*m.position, counts).first;
        }
        if (!found->second) continue;
        const bool dismounted = i + 1 < moves.size() && moves[i + 1].type == "D";
        const std::string& end = dismounted ? moves[i + 1].date : now;
        double km = 0;
        {
            Statement& q = st.statement("SELECT TOTAL(KM_FINAL - KM_INICIAL) FROM TRIVO_FRO.LANCAMENTO_DESPESA "
                                        "WHERE CODIGO_EQUIPAMENTO = ? AND DATA_VIAGEM BETWEEN ? AND ?");
            Use use(q);
            q.bind(1, *m.equipment).bind(2, m.date).bind(3, end);
            if (q.step()) km = q.real(0);
        }
        r.total += km;
        if (r.lives.empty()) continue;
        // The life in which the tire was mounted: the latest one begun by then (the first, for earlier dates).
        size_t life = 0;
        for (size_t k = 0; k < lifeStarts.size(); ++k)
            if (lifeStarts[k].second <= m.date) life = k;
        r.lives[life].km += km;
    }
    return r;
}

const TireKm& tireKm(ServerState& st, int64_t tire) {
    auto& c = st.kmCache;
    const int64_t changes = sqlite3_total_changes64(st.db);
    unsigned version = 0;
    sqlite3_file_control(st.db, "TRIVO_FRO", SQLITE_FCNTL_DATA_VERSION, &version);
    std::string now = sysdate(st);
    if (c.changes != changes || c.version != version || c.tire != tire || c.now != now) {
        c.value = computeTireKm(st, tire, now);
        c.tire = tire;
        c.changes = changes;
        c.version = version;
        c.now = std::move(now);
    }
    return c.value;
}

void kmhsVidaPneu(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto tire = intArg(argv[0]);
    auto life = intArg(argv[1]);
    if (!tire || !life) return sqlite3_result_null(ctx);
    const TireKm& km = tireKm(state(ctx), *tire);
    if (!km.exists) return sqlite3_result_null(ctx);
    if (*life < 1) return sqlite3_result_int64(ctx, 0); // before the first life nothing was run
    for (const auto& l : km.lives)
        if (l.life == *life) return resultOptional(ctx, l.km);
    sqlite3_result_null(ctx);
}

// Keeps each life's stored KMHS_ACUMULADO equal to what Kmhs_Vida_Pneu gives for it, for one tire: called by
// the server's triggers after every write that can change the tire's figures. Computed afresh, not from the
// cache: inside the write that called it, the cache cannot yet tell that the data changed.
void kmhsVidasAtualiza(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto tire = intArg(argv[0]);
    if (!tire) return sqlite3_result_null(ctx);
    ServerState& st = state(ctx);
    const TireKm km = computeTireKm(st, *tire, sysdate(st));
    std::vector<std::pair<int64_t, std::optional<double>>> changed;
    {
        Statement& q = st.statement("SELECT NR_VIDA, KMHS_ACUMULADO FROM TRIVO_FRO.PNEUS_VIDAS WHERE CODIGO_PNEU = ?");
        Use use(q);
        q.bind(1, *tire);
        while (q.step()) {
            const auto life = q.optInteger(0);
            if (!life) continue;
            std::optional<double> figure;
            if (km.exists) {
                figure = 0.0;
                for (const auto& l : km.lives)
                    if (l.life == *life && *life >= 1) figure = l.km;
            }
            const std::optional<double> stored = q.isNull(1) ? std::nullopt : std::optional<double>(q.real(1));
            if (stored != figure) changed.emplace_back(*life, figure);
        }
    }
    Statement& u = st.statement("UPDATE TRIVO_FRO.PNEUS_VIDAS SET KMHS_ACUMULADO = ? WHERE CODIGO_PNEU = ? AND NR_VIDA = ?");
    for (const auto& [life, figure] : changed) {
        Use use(u);
        if (!figure) u.bind(1, nullptr);
        else if (std::trunc(*figure) == *figure && std::fabs(*figure) < 9e15) u.bind(1, static_cast<int64_t>(*figure));
        else u.bind(1, *figure);
        u.bind(2, *tire).bind(3, life);
        u.step();
    }
    st.kmCache.changes = -1;
    sqlite3_result_int64(ctx, static_cast<int64_t>(changed.size()));
}

// A trip of `delta` on an equipment at a date, added (or, deleted, taken away) to the stored figure of each life
// in which a tire was mounted on that equipment, at a position that counts distance, over that date: what
// computing the tires afresh would store, at a trip's cost rather than a tire's.
void kmhsViagem(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto equipment = intArg(argv[0]);
    if (!equipment || isNullArg(argv[1]) || isNullArg(argv[2])) return sqlite3_result_null(ctx);
    const double delta = sqlite3_value_double(argv[2]);
    if (delta == 0) return sqlite3_result_int64(ctx, 0);
    ServerState& st = state(ctx);
    const std::string date = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    struct Span {
        int64_t tire, position;
        std::string mounted;
    };
    std::vector<Span> spans;
    {
        // A mounting counts up to the dismounting right after it, or, while the tire is still on, up to now. Most
        // of an equipment's mountings ended long ago: the position and the tire are looked at for the few left.
        Statement& q = st.statement(
            "SELECT M.CODIGO_PNEU, M.CODIGO_POSICAO, M.DATA_MOVIMENTO FROM TRIVO_FRO.CONTA_CORRENTE_PNEU M "
            "LEFT JOIN TRIVO_FRO.CONTA_CORRENTE_PNEU N ON N.SEQUENCIAL = (SELECT MIN(X.SEQUENCIAL) FROM "
            "TRIVO_FRO.CONTA_CORRENTE_PNEU X WHERE X.CODIGO_PNEU = M.CODIGO_PNEU AND X.SEQUENCIAL > M.SEQUENCIAL) "
            "WHERE M.CODIGO_EQUIPAMENTO = ?1 AND M.TIPO_MOVIMENTO = 'M' AND M.DATA_MOVIMENTO <= ?2 "
            "AND M.CODIGO_PNEU IS NOT NULL AND M.CODIGO_POSICAO IS NOT NULL "
            "AND CASE WHEN N.TIPO_MOVIMENTO = 'D' THEN N.DATA_MOVIMENTO >= ?2 ELSE ?2 <= ?3 END");
        Use use(q);
        q.bind(1, *equipment).bind(2, date).bind(3, sysdate(st));
        while (q.step()) spans.push_back({q.integer(0), q.integer(1), q.text(2)});
    }
    int64_t lives = 0;
    for (const auto& [tire, position, mounted] : spans) {
        {
            Statement& q = st.statement(
                "SELECT EXISTS (SELECT 1 FROM TRIVO_FRO.POSICAO WHERE CODIGO_POSICAO = ?1 AND ATUALIZA_KM = 1) "
                "AND EXISTS (SELECT 1 FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = ?2)");
            Use use(q);
            q.bind(1, position).bind(2, tire);
            if (!q.step() || q.integer(0) == 0) continue;
        }
        // The life it was mounted in: the latest one begun by then (the first, for earlier dates).
        std::optional<int64_t> life;
        {
            Statement& q = st.statement(
                "SELECT NR_VIDA FROM TRIVO_FRO.PNEUS_VIDAS WHERE CODIGO_PNEU = ?1 AND NR_VIDA IS NOT NULL "
                "ORDER BY IFNULL(DATA_AQUIS_RECONS, '') <= ?2 DESC, "
                "CASE WHEN IFNULL(DATA_AQUIS_RECONS, '') <= ?2 THEN -NR_VIDA ELSE NR_VIDA END LIMIT 1");
            Use use(q);
            q.bind(1, tire).bind(2, mounted);
            if (q.step()) life = q.optInteger(0);
        }
        if (!life || *life < 1) continue; // the routine gives nothing run before the first life
        Statement& u = st.statement("UPDATE TRIVO_FRO.PNEUS_VIDAS SET KMHS_ACUMULADO = IFNULL(KMHS_ACUMULADO, 0) + ?3 "
                                    "WHERE CODIGO_PNEU = ?1 AND NR_VIDA = ?2");
        Use use(u);
        u.bind(1, tire).bind(2, *life);
        if (sqlite3_value_numeric_type(argv[2]) == SQLITE_INTEGER) u.bind(3, static_cast<int64_t>(sqlite3_value_int64(argv[2])));
        else u.bind(3, delta);
        u.step();
        ++lives;
    }
    st.kmCache.changes = -1;
    sqlite3_result_int64(ctx, lives);
}

void kmhsAcumuladosPneus(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto tire = intArg(argv[0]);
    if (!tire) return sqlite3_result_null(ctx);
    const TireKm& km = tireKm(state(ctx), *tire);
    if (!km.exists) return sqlite3_result_null(ctx);
    resultOptional(ctx, km.total);
}

// --- Descriptions and situations ----------------------------------------------------------------------

// The non-empty text columns of the row `sql` finds for the code, joined by blanks; NULL when there is no row.
void describe(sqlite3_context* ctx, sqlite3_value* code, const char* sql) {
    auto key = intArg(code);
    if (!key) return sqlite3_result_null(ctx);
    Statement& q = state(ctx).statement(sql);
    Use use(q);
    q.bind(1, *key);
    if (!q.step()) return sqlite3_result_null(ctx);
    std::string out;
    for (int i = 0; i < sqlite3_column_count(q.get()); ++i) {
        std::string part = q.text(i);
        if (part.empty()) continue;
        if (!out.empty()) out += ' ';
        out += part;
    }
    resultText(ctx, out);
}

void descricaoPneu(sqlite3_context* ctx, int, sqlite3_value** argv) {
    describe(ctx, argv[0],
             "SELECT P.NR_SERIE, MA.DESCRICAO, ME.DESCRICAO, T.DESCRICAO FROM TRIVO_FRO.PNEU P "
             "LEFT JOIN TRIVO_FRO.MARCA_PNEU MA ON MA.CODIGO_MARCA = P.CODIGO_MARCA "
             "LEFT JOIN TRIVO_FRO.MEDIDA ME ON ME.CODIGO_MEDIDA = P.CODIGO_MEDIDA "
             "LEFT JOIN TRIVO_FRO.TIPO_PNEU T ON T.CODIGO_TIPO = P.CODIGO_TIPO WHERE P.CODIGO_PNEU = ?");
}

void descricaoEquipamento(sqlite3_context* ctx, int, sqlite3_value** argv) {
    describe(ctx, argv[0],
             "SELECT E.NUMERO_PLACA, MA.DESCRICAO, MO.DESCRICAO FROM TRIVO_FRO.EQUIPAMENTO E "
             "LEFT JOIN TRIVO_FRO.MARCA MA ON MA.CODIGO_MARCA = E.CODIGO_MARCA "
             "LEFT JOIN TRIVO_FRO.MODELO MO ON MO.CODIGO_MODELO = E.CODIGO_MODELO WHERE E.CODIGO_EQUIPAMENTO = ?");
}

void situacaoVidaPneu(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto tire = intArg(argv[0]);
    auto life = intArg(argv[1]);
    if (!tire || !life) return sqlite3_result_null(ctx);
    Statement& q = state(ctx).statement(
        "SELECT P.NR_VIDA_ATUAL, P.DATA_RECUSA, "
        "EXISTS (SELECT 1 FROM TRIVO_FRO.PNEUS_VIDAS V WHERE V.CODIGO_PNEU = P.CODIGO_PNEU AND V.NR_VIDA = ?2) "
        "FROM TRIVO_FRO.PNEU P WHERE P.CODIGO_PNEU = ?1");
    Use use(q);
    q.bind(1, *tire).bind(2, *life);
    if (!q.step() || q.integer(2) == 0) return sqlite3_result_null(ctx);
    auto current = q.optInteger(0);
    if (!current) return sqlite3_result_null(ctx);
    if (*life < *current) return sqlite3_result_int64(ctx, 1);
    if (*life == *current) return sqlite3_result_int64(ctx, q.isNull(1) ? 0 : 2);
    sqlite3_result_null(ctx); // a life beyond the current one has not begun
}

void situacaoPneu(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto tire = intArg(argv[0]);
    if (!tire) return sqlite3_result_null(ctx);
    Statement& q = state(ctx).statement("SELECT DATA_SUCATEAMENTO FROM TRIVO_FRO.PNEU WHERE CODIGO_PNEU = ?");
    Use use(q);
    q.bind(1, *tire);
    if (!q.step()) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, q.isNull(0) ? 0 : 1);
}

void desmontagemPneu(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto seq = intArg(argv[0]);
    if (!seq) return sqlite3_result_null(ctx);
    Statement& q = state(ctx).statement(
        "SELECT N.SEQUENCIAL, N.TIPO_MOVIMENTO FROM TRIVO_FRO.CONTA_CORRENTE_PNEU M "
        "JOIN TRIVO_FRO.CONTA_CORRENTE_PNEU N ON N.CODIGO_PNEU = M.CODIGO_PNEU AND N.SEQUENCIAL > M.SEQUENCIAL "
        "WHERE M.SEQUENCIAL = ? AND M.TIPO_MOVIMENTO = 'M' ORDER BY N.SEQUENCIAL LIMIT 1");
    Use use(q);
    q.bind(1, *seq);
    if (q.step() && q.text(1) == "D") return sqlite3_result_int64(ctx, q.integer(0));
    sqlite3_result_null(ctx);
}

void mensagemErro(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::string raw;
    if (!isNullArg(argv[0])) {
        auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        if (p) raw.assign(p, static_cast<size_t>(sqlite3_value_bytes(argv[0])));
    }
    resultText(ctx, translateError(raw));
}

// --- Oracle built-ins that read server state ------------------------------------------------------------

void oraSysdate(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, sysdate(state(ctx))); }

void oraUid(sqlite3_context* ctx, int, sqlite3_value**) {
    int64_t uid = 1;
    if (auto v = readSetting(state(ctx), setting::kUid)) {
        try {
            uid = std::stoll(*v);
        } catch (const std::exception&) {
            uid = 1;
        }
    }
    sqlite3_result_int64(ctx, uid);
}

// --- Accounting integration stand-in ---------------------------------------------------------------------

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
    return s;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool refused(const std::string& rule, const std::string& table, const std::string& operation) {
    size_t start = 0;
    const std::string r = upper(rule);
    while (start <= r.size()) {
        size_t comma = r.find(',', start);
        std::string item = trim(r.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (item == "*" || item == table || item == table + ":" + operation) return true;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return false;
}

void ctbOnlineVerifica(sqlite3_context* ctx, int, sqlite3_value** argv) {
    ServerState& st = state(ctx);
    auto rule = readSetting(st, setting::kAccountingRefusal);
    const std::string table = upper(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    const std::string operation = upper(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])));
    for (const auto& [name, code, text] : {std::tuple{setting::kDiskError, SQLITE_IOERR, "disk I/O error"},
                                           std::tuple{setting::kDiskFull, SQLITE_FULL, "database or disk is full"}}) {
        if (auto failing = readSetting(st, name); failing && refused(*failing, table, operation)) {
            sqlite3_result_error(ctx, text, -1);
            sqlite3_result_error_code(ctx, code);
            return;
        }
    }
    if (!rule || !refused(*rule, table, operation)) return sqlite3_result_null(ctx);

    int count = 2;
    if (auto v = readSetting(st, setting::kAccountingPending)) {
        try {
            count = std::clamp(std::stoi(*v), 0, 1000);
        } catch (const std::exception&) {
            count = 2;
        }
    }
    auto tire = intArg(argv[2]);
    const std::string key = tire ? "PNEU " + std::to_string(*tire) : "PNEU";
    const std::string now = sysdate(st);
    const auto& reasons = accountingReasons();
    for (int i = 0; i < count; ++i) {
        st.pending.push_back({now, key, "MOV. PNEU", table + " " + operation, reasons[static_cast<size_t>(i) % reasons.size()]});
    }
    const std::string message = "ORA-20500: CTB_ONLINE - A integração contábil recusou a operação (" + table + " " +
                                operation + ", " + key + "): " + std::to_string(count) +
                                " inconsistência(s) pendente(s).";
    sqlite3_result_error(ctx, message.c_str(), -1);
}

void gravaInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
    ServerState& st = state(ctx);
    int64_t company = 1;
    {
        Statement& q = st.statement("SELECT MIN(CODIGO_EMPRESA) FROM TRIVO_FIS.EMPRESA");
        Use use(q);
        if (q.step() && !q.isNull(0)) company = q.integer(0);
    }
    Statement& ins = st.statement("INSERT INTO TRIVO_FIS.INCONSISTENCIA_CONTABILIZACAO "
                                  "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                                  "VALUES (?, ?, ?, ?, ?, ?)");
    for (const auto& p : st.pending) {
        Use use(ins);
        ins.bind(1, company).bind(2, p.date).bind(3, p.key).bind(4, p.kind).bind(5, p.document).bind(6, p.description);
        ins.step();
    }
    sqlite3_result_null(ctx);
}

void zeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**) {
    state(ctx).pending.clear();
    sqlite3_result_null(ctx);
}

// Every routine reports a failure as an SQL error instead of letting an exception cross the C boundary.
template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    try {
        F(ctx, argc, argv);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    } catch (...) {
        sqlite3_result_error(ctx, "erro interno do servidor", -1);
    }
}

struct Routine {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

const Routine kRoutines[] = {
    {"TRIVO_FRO.Kmhs_Vida_Pneu", 2, guarded<kmhsVidaPneu>},
    {"TRIVO_FRO.Kmhs_Acumulados_Pneus", 1, guarded<kmhsAcumuladosPneus>},
    {"TRIVO_FRO.Descricao_Pneu", 1, guarded<descricaoPneu>},
    {"TRIVO_FRO.Descricao_equipamento", 1, guarded<descricaoEquipamento>},
    {"TRIVO_FRO.Situacao_Vida_Pneu", 2, guarded<situacaoVidaPneu>},
    {"TRIVO_FRO.Situacao_Pneu", 1, guarded<situacaoPneu>},
    {"TRIVO_FRO.DESMONTAGEM_PNEU", 1, guarded<desmontagemPneu>},
    {"trivo.pkg_erro.mensagem_erro", 1, guarded<mensagemErro>},
    {"TRIVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia", 0, guarded<gravaInconsistencia>},
    {"TRIVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia", 0, guarded<zeraInconsistencia>},
    {kSysdateFunction, 0, guarded<oraSysdate>},
    {kUidFunction, 0, guarded<oraUid>},
    {"TRIVO_CTB_ONLINE_VERIFICA", 3, guarded<ctbOnlineVerifica>},
    {detail::kLifeFiguresFunction, 1, guarded<kmhsVidasAtualiza>},
    {"TRIVO_KMHS_VIAGEM", 3, guarded<kmhsViagem>},
};


std::string accountingTriggers() {
    std::string sql;
    for (const char* table : accountedTables()) {
        // The server's own bookkeeping of PNEU.EQUIPAMENTO_MONTADO and PNEUS_VIDAS.KMHS_ACUMULADO is no booking of
        // the module's.
        std::string updatedColumns;
        for (const auto& c : findTable("TRIVO_FRO", table)->columns) {
            if (c.name == "EQUIPAMENTO_MONTADO" || c.name == "KMHS_ACUMULADO") continue;
            updatedColumns += (updatedColumns.empty() ? " OF " : ", ") + c.name;
        }
        for (std::string op : {"INSERT", "UPDATE", "DELETE"}) {
            const std::string row = op == "DELETE" ? "OLD" : "NEW";
            // A return names its tire through its dispatch.
            const std::string tire = std::string(table) == "RETORNO_MANUTENCAO_EXTERNA"
                                         ? "(SELECT M.CODIGO_PNEU FROM TRIVO_FRO.MANUTENCAO_EXTERNA M WHERE "
                                           "M.SEQUENCIAL_MANUTENCAO_EXTERNA = " + row + ".SEQUENCIAL_MANUTENCAO_EXTERNA)"
                                         : row + ".CODIGO_PNEU";
            sql += "CREATE TEMP TRIGGER IF NOT EXISTS TRIVO_CTB_" + std::string(table) + "_" + op + " BEFORE " + op +
                   (op == "UPDATE" ? updatedColumns : "") + " ON TRIVO_FRO." + table +
                   " BEGIN SELECT TRIVO_CTB_ONLINE_VERIFICA('" + table + "', '" + op + "', " + tire + "); END;\n";
        }
    }
    return sql;
}

// After every write that can change what Kmhs_Vida_Pneu gives for a tire's lives, the tire's stored figures
// follow: its movements, its lives, the tire itself, computed afresh; a trip, by its distance in the lives of the
// tires mounted on its equipment on its date (a fleet records trips by the thousand: each stays cheap); a
// position's ATUALIZA_KM, for the tires ever mounted there.
std::string lifeFigureTriggers() {
    const std::string f = detail::kLifeFiguresFunction;
    auto trigger = [](const std::string& name, const std::string& event, const std::string& table, const std::string& body) {
        return "CREATE TEMP TRIGGER IF NOT EXISTS TRIVO_KMHS_" + name + " AFTER " + event + " ON TRIVO_FRO." + table +
               " BEGIN " + body + " END;\n";
    };
    auto tire = [&](const std::string& row) { return "SELECT " + f + "(" + row + ".CODIGO_PNEU);"; };
    auto both = tire("OLD") + " SELECT " + f + "(NEW.CODIGO_PNEU) WHERE NEW.CODIGO_PNEU IS NOT OLD.CODIGO_PNEU;";
    // A trip changes the figures by its distance, in the lives it was run in (see kmhsViagem).
    auto trip = [&](const std::string& row, const char* sign) {
        return "SELECT TRIVO_KMHS_VIAGEM(" + row + ".CODIGO_EQUIPAMENTO, " + row + ".DATA_VIAGEM, " + sign + "(" + row +
               ".KM_FINAL - " + row + ".KM_INICIAL));";
    };
    auto position = [&](const std::string& row) {
        return "SELECT " + f + "(T.CODIGO_PNEU) FROM (SELECT DISTINCT CODIGO_PNEU FROM TRIVO_FRO.CONTA_CORRENTE_PNEU "
               "WHERE CODIGO_POSICAO = " + row + ".CODIGO_POSICAO) T;";
    };
    const std::string moved = "SEQUENCIAL, DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_PNEU, CODIGO_EQUIPAMENTO, CODIGO_POSICAO";
    return trigger("MOVIMENTO_INSERT", "INSERT", "CONTA_CORRENTE_PNEU", tire("NEW")) +
           trigger("MOVIMENTO_UPDATE", "UPDATE OF " + moved, "CONTA_CORRENTE_PNEU", both) +
           trigger("MOVIMENTO_DELETE", "DELETE", "CONTA_CORRENTE_PNEU", tire("OLD")) +
           trigger("VIDA_INSERT", "INSERT", "PNEUS_VIDAS", tire("NEW")) +
           trigger("VIDA_UPDATE", "UPDATE OF CODIGO_PNEU, NR_VIDA, DATA_AQUIS_RECONS", "PNEUS_VIDAS", both) +
           trigger("VIDA_DELETE", "DELETE", "PNEUS_VIDAS", tire("OLD")) +
           trigger("PNEU_INSERT", "INSERT", "PNEU", tire("NEW")) +
           trigger("PNEU_UPDATE", "UPDATE OF CODIGO_PNEU", "PNEU", both) +
           trigger("PNEU_DELETE", "DELETE", "PNEU", tire("OLD")) +
           trigger("VIAGEM_INSERT", "INSERT", "LANCAMENTO_DESPESA", trip("NEW", "")) +
           trigger("VIAGEM_UPDATE", "UPDATE", "LANCAMENTO_DESPESA", trip("OLD", "-") + " " + trip("NEW", "")) +
           trigger("VIAGEM_DELETE", "DELETE", "LANCAMENTO_DESPESA", trip("OLD", "-")) +
           trigger("POSICAO_INSERT", "INSERT", "POSICAO", position("NEW")) +
           trigger("POSICAO_UPDATE", "UPDATE OF CODIGO_POSICAO, ATUALIZA_KM", "POSICAO", position("OLD") + " " + position("NEW")) +
           trigger("POSICAO_DELETE", "DELETE", "POSICAO", position("OLD"));
}

void registerRoutines(sqlite3* db, ServerState* st) {
    for (const auto& r : kRoutines) {
        check(db, sqlite3_create_function_v2(db, routineSqlName(r.name).c_str(), r.args, SQLITE_UTF8, st, r.fn, nullptr,
                                             nullptr, nullptr),
              r.name);
    }
}

} // namespace

const std::vector<std::string>& accountingReasons() {
    static const std::vector<std::string> reasons{
        "Conta contábil de estoque de pneus não parametrizada para o centro de custo do equipamento. Cadastre a "
        "conta de débito e a de crédito do evento de movimentação de pneus no plano de contas da empresa e no "
        "parâmetro de integração contábil online antes de repetir a operação; enquanto isso o lançamento fica "
        "pendente e o movimento não é gravado.",
        "Período contábil fechado para a data do movimento.",
        "Centro de custo do equipamento inativo no exercício corrente.",
    };
    return reasons;
}

const std::vector<const char*>& accountedTables() {
    static const std::vector<const char*> tables{"PNEU",        "CONTA_CORRENTE_PNEU", "PNEU_EQUIPAMENTO",
                                                 "MANUTENCAO_EXTERNA", "PNEUS_VIDAS", "RETORNO_MANUTENCAO_EXTERNA"};
    return tables;
}

std::string routineSqlName(std::string_view qualifiedName) {
    std::string out;
    for (char c : qualifiedName) {
        if (c == '.')
            out += "__";
        else
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

void installServer(sqlite3* db) {
    std::lock_guard lock(statesMutex());
    if (states().count(db)) return;
    auto st = std::make_unique<ServerState>(db);
    registerRoutines(db, st.get());
    exec(db, accountingTriggers());
    exec(db, lifeFigureTriggers());
    detail::installOracleBuiltins(db);
    states().emplace(db, std::move(st));
}

bool detail::installRoutines(sqlite3* db) {
    std::lock_guard lock(statesMutex());
    if (states().count(db)) return false;
    auto st = std::make_unique<ServerState>(db);
    registerRoutines(db, st.get());
    detail::installOracleBuiltins(db);
    states().emplace(db, std::move(st));
    return true;
}

void detail::fillLifeFigures(sqlite3* db) {
    exec(db, std::string("SELECT ") + kLifeFiguresFunction + "(CODIGO_PNEU) FROM (SELECT DISTINCT CODIGO_PNEU FROM "
                                                             "TRIVO_FRO.PNEUS_VIDAS)");
}

void uninstallServer(sqlite3* db) {
    std::unique_ptr<ServerState> st;
    {
        std::lock_guard lock(statesMutex());
        auto it = states().find(db);
        if (it == states().end()) return;
        st = std::move(it->second);
        states().erase(it);
    }
    // The functions stay registered on the connection until it closes; make them harmless first.
    for (const auto& r : kRoutines)
        sqlite3_create_function_v2(db, routineSqlName(r.name).c_str(), r.args, SQLITE_UTF8, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
    st.reset();
}

} // namespace fleetdb

#include "fleetdb/server.hpp"
#include "fleetdb/session.hpp"
#include "fleetdb/tools.hpp"
#include "internal.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

namespace fleetdb {
namespace {

struct Rule {
    const char* sql; // first column: tire code; second: the problem's text
    // The two rules that follow each tire's movements in order read them together (movementFindings).
    enum class Kind { Statement, MovementsOutOfOrder, LifeDistances } kind = Kind::Statement;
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
    // A movement for a tire, equipment or position the fleet does not have (0 included). The codes the movements
    // name are looked up once each rather than once per movement (three lookups for each of ten million movements
    // took most of a minute on a large fleet); a movement naming one that is missing, or none, is reported.
    {"SELECT C.CODIGO_PNEU, 'movement ' || C.SEQUENCIAL || ' names ' || "
     "CASE WHEN NOT EXISTS (SELECT 1 FROM TRIVO_FRO.PNEU P WHERE P.CODIGO_PNEU = C.CODIGO_PNEU) "
     "THEN 'tire ' || NVL(C.CODIGO_PNEU || '', 'none') "
     "WHEN NOT EXISTS (SELECT 1 FROM TRIVO_FRO.EQUIPAMENTO E WHERE E.CODIGO_EQUIPAMENTO = C.CODIGO_EQUIPAMENTO) "
     "THEN 'equipment ' || NVL(C.CODIGO_EQUIPAMENTO || '', 'none') "
     "ELSE 'position ' || NVL(C.CODIGO_POSICAO || '', 'none') END || ', which does not exist' "
     "FROM TRIVO_FRO.CONTA_CORRENTE_PNEU C "
     "WHERE C.CODIGO_PNEU IS NULL OR C.CODIGO_EQUIPAMENTO IS NULL OR C.CODIGO_POSICAO IS NULL "
     "OR C.CODIGO_PNEU IN (SELECT X.CODIGO_PNEU FROM (SELECT DISTINCT Y.CODIGO_PNEU FROM TRIVO_FRO.CONTA_CORRENTE_PNEU Y) X "
     "WHERE NOT EXISTS (SELECT 1 FROM TRIVO_FRO.PNEU P WHERE P.CODIGO_PNEU = X.CODIGO_PNEU)) "
     "OR C.CODIGO_EQUIPAMENTO IN (SELECT X.CODIGO_EQUIPAMENTO FROM "
     "(SELECT DISTINCT Y.CODIGO_EQUIPAMENTO FROM TRIVO_FRO.CONTA_CORRENTE_PNEU Y) X "
     "WHERE NOT EXISTS (SELECT 1 FROM TRIVO_FRO.EQUIPAMENTO E WHERE E.CODIGO_EQUIPAMENTO = X.CODIGO_EQUIPAMENTO)) "
     "OR C.CODIGO_POSICAO IN (SELECT X.CODIGO_POSICAO FROM (SELECT DISTINCT Y.CODIGO_POSICAO FROM TRIVO_FRO.CONTA_CORRENTE_PNEU Y) X "
     "WHERE NOT EXISTS (SELECT 1 FROM TRIVO_FRO.POSICAO Z WHERE Z.CODIGO_POSICAO = X.CODIGO_POSICAO))"},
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
    // (a corrected date) puts the tire in two places at once and counts the trips in between twice
    // (MovementsOutOfOrder).
    {nullptr, Rule::Kind::MovementsOutOfOrder},
    // The server keeps each life's stored distance equal to what Kmhs_Vida_Pneu gives for it (LifeDistances).
    {nullptr, Rule::Kind::LifeDistances},
    // Lives are numbered 1, 2, 3... without a gap.
    {"SELECT CODIGO_PNEU, 'lives ' || MIN(NR_VIDA) || ' to ' || MAX(NR_VIDA) || ', ' || COUNT(*) || "
     "' of them, skip a number' FROM TRIVO_FRO.PNEUS_VIDAS "
     "GROUP BY CODIGO_PNEU HAVING MIN(NR_VIDA) <> 1 OR MAX(NR_VIDA) <> COUNT(*)"},
};

// Each movement beside the one before it (in the order of SEQUENCIAL) of the same tire, when it is dated before it.
constexpr const char* kOutOfOrderEvery =
    "SELECT C.CODIGO_PNEU, 'movement ' || C.SEQUENCIAL || ' (' || NVL(C.TIPO_MOVIMENTO, '?') || ' on ' || "
    "C.DATA_MOVIMENTO || ') is dated before the movement before it, ' || C.SEQUENCIAL_ANTERIOR || ' (' || "
    "NVL(C.TIPO_ANTERIOR, '?') || ' on ' || C.DATA_ANTERIOR || ')' "
    "FROM (SELECT X.CODIGO_PNEU, X.SEQUENCIAL, X.TIPO_MOVIMENTO, X.DATA_MOVIMENTO, "
    "LAG(X.SEQUENCIAL) OVER (PARTITION BY X.CODIGO_PNEU ORDER BY X.SEQUENCIAL) SEQUENCIAL_ANTERIOR, "
    "LAG(X.TIPO_MOVIMENTO) OVER (PARTITION BY X.CODIGO_PNEU ORDER BY X.SEQUENCIAL) TIPO_ANTERIOR, "
    "LAG(X.DATA_MOVIMENTO) OVER (PARTITION BY X.CODIGO_PNEU ORDER BY X.SEQUENCIAL) DATA_ANTERIOR "
    "FROM TRIVO_FRO.CONTA_CORRENTE_PNEU X WHERE X.CODIGO_PNEU IS NOT NULL) C "
    "WHERE C.SEQUENCIAL_ANTERIOR IS NOT NULL AND C.DATA_MOVIMENTO < C.DATA_ANTERIOR";
// The same of one movement.
constexpr const char* kOutOfOrderOf =
    "SELECT C.CODIGO_PNEU, 'movement ' || C.SEQUENCIAL || ' (' || NVL(C.TIPO_MOVIMENTO, '?') || ' on ' || "
    "C.DATA_MOVIMENTO || ') is dated before the movement before it, ' || A.SEQUENCIAL || ' (' || "
    "NVL(A.TIPO_MOVIMENTO, '?') || ' on ' || A.DATA_MOVIMENTO || ')' "
    "FROM TRIVO_FRO.CONTA_CORRENTE_PNEU C, TRIVO_FRO.CONTA_CORRENTE_PNEU A WHERE C.SEQUENCIAL = :SEQUENCIAL "
    "AND A.SEQUENCIAL = (SELECT MAX(X.SEQUENCIAL) FROM TRIVO_FRO.CONTA_CORRENTE_PNEU X "
    "WHERE X.CODIGO_PNEU = C.CODIGO_PNEU AND X.SEQUENCIAL < C.SEQUENCIAL) AND C.DATA_MOVIMENTO < A.DATA_MOVIMENTO";

// A life whose stored distance differs from what Kmhs_Vida_Pneu gives for it (to a thousandth: the embedded
// database adds trips up in binary floating point, in another order than the routine). The text and the test are
// the routine's own; `kLifeDistanceOf` asks them of one life.
#define LIFE_DISTANCE_TEXT                                                                                         \
    "SELECT V.CODIGO_PNEU, 'life ' || V.NR_VIDA || ' stores ' || NVL(V.KMHS_ACUMULADO || '', 'nothing') || "     \
    "' as its distance but has run ' || NVL(TRIVO_FRO.Kmhs_Vida_Pneu(V.CODIGO_PNEU, V.NR_VIDA) || '', 'nothing') " \
    "FROM TRIVO_FRO.PNEUS_VIDAS V WHERE "
#define LIFE_DISTANCE_OFF                                                                                          \
    "ABS(NVL(V.KMHS_ACUMULADO, -1E15) - NVL(TRIVO_FRO.Kmhs_Vida_Pneu(V.CODIGO_PNEU, V.NR_VIDA), -1E15)) > 0.001"
constexpr const char* kLifeDistanceOfEvery = LIFE_DISTANCE_TEXT LIFE_DISTANCE_OFF;
constexpr const char* kLifeDistanceOf =
    LIFE_DISTANCE_TEXT "V.CODIGO_PNEU = :PNEU AND V.NR_VIDA = :VIDA AND " LIFE_DISTANCE_OFF;
#undef LIFE_DISTANCE_TEXT
#undef LIFE_DISTANCE_OFF

// Half the rule's tolerance: what the count below may differ from the routine by is far below it, so that a life
// the routine finds off by more than a thousandth is never taken for right.
constexpr double kSuspectBeyond = 0.0005;
// Past this many kilometres (or hours) a figure's binary rounding could reach that margin: such a life is asked of
// the routine whatever the count says.
constexpr double kLargestSettled = 1e9;

// 'YYYY-MM-DD HH:MM:SS' as seconds since 1970, in the order of the text; none for any other text or for a moment
// outside 1970..2105 (a life or mounting with such a date is left to the routine).
std::optional<uint32_t> instant(const std::string& t) {
    if (t.size() != 19 || t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[13] != ':' || t[16] != ':') return std::nullopt;
    auto digits = [&](size_t at, size_t n) -> int {
        int v = 0;
        for (size_t k = at; k < at + n; ++k) {
            if (t[k] < '0' || t[k] > '9') return -1;
            v = v * 10 + (t[k] - '0');
        }
        return v;
    };
    const int y = digits(0, 4), m = digits(5, 2), d = digits(8, 2), h = digits(11, 2), mi = digits(14, 2), s = digits(17, 2);
    if (y < 1970 || y > 2105 || m < 1 || m > 12 || d < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day day{year(y), month(static_cast<unsigned>(m)), std::chrono::day(static_cast<unsigned>(d))};
    if (!day.ok()) return std::nullopt;
    const int64_t seconds = static_cast<int64_t>(sys_days(day).time_since_epoch().count()) * 86400 + h * 3600 + mi * 60 + s;
    return static_cast<uint32_t>(seconds);
}

// A whole number that fits a 32-bit code; none for NULL, a fraction, or a number out of range.
std::optional<uint32_t> code32(const Cursor& q, int col) {
    if (q.type(col) != CellType::Integer) return std::nullopt;
    const int64_t v = q.integer(col);
    if (v < 0 || v > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    return static_cast<uint32_t>(v);
}

// Beyond this many movements or lives to look at one by one, one statement over them all answers sooner.
constexpr size_t kAskedOneByOne = 20000;

// A statement's problems, its parameter bound to each value in turn.
std::vector<Problem> problemsOf(Session& db, const char* sql, const char* parameter, const std::vector<int64_t>& values) {
    std::vector<Problem> problems;
    auto q = db.prepare(sql);
    for (int64_t v : values) {
        q->bind(parameter, Value::of(v));
        while (q->step()) problems.push_back({q->integer(0), q->text(1)});
        q->reset();
    }
    return problems;
}

std::vector<Problem> problemsOf(Session& db, const char* sql) {
    std::vector<Problem> problems;
    auto q = db.prepare(sql);
    while (q->step()) problems.push_back({q->integer(0), q->text(1)});
    return problems;
}

// One movement as the rules that follow each tire's movements read it.
struct Movement {
    int64_t sequencial;
    CellType tireCell;
    int64_t tire;         // when a whole number
    double tireValue;     // any number
    std::string type;     // empty when none
    bool dated;
    std::optional<uint32_t> date; // when it can be placed
    bool equipmentGiven, positionGiven;
    std::optional<uint32_t> equipment, position; // read for a mounting only
};

// The movements dated before the one before them (in the order of SEQUENCIAL) of the same tire. Pairing each
// movement with the one before it took the database half a minute or more on a fleet of a million tires (it sorts
// the movements by tire, or reads them through the tire's index one by one); read in the order of SEQUENCIAL, each
// movement is held against the last one read of its tire. A movement found dated before it, or whose dates this
// cannot compare, is asked of the rule's own statement, whose text it reports.
class MovementsOutOfOrder {
public:
    void movement(const Movement& m) {
        if (m.tireCell == CellType::Null) return;
        Last now;
        now.state = !m.dated ? Last::Undated : m.date ? Last::Placed : Last::Unplaced;
        now.date = m.date.value_or(0);
        Last& last = m.tireCell == CellType::Integer ? byTire_[m.tire] : byFractionalTire_[m.tireValue];
        const bool bothDated = now.state != Last::Undated && last.state != Last::None && last.state != Last::Undated;
        if (bothDated && (now.state == Last::Unplaced || last.state == Last::Unplaced || now.date < last.date))
            asked_.push_back(m.sequencial);
        last = now;
    }
    std::vector<Problem> problems(Session& db) {
        if (asked_.size() > kAskedOneByOne) return problemsOf(db, kOutOfOrderEvery);
        return problemsOf(db, kOutOfOrderOf, "SEQUENCIAL", asked_);
    }

private:
    // The last movement read of a tire: none yet, one without a date, or its date (placed, or a text this cannot
    // place, which the statement compares).
    struct Last {
        enum : uint8_t { None, Undated, Placed, Unplaced } state = None;
        uint32_t date = 0;
    };
    std::unordered_map<int64_t, Last> byTire_;
    std::map<double, Last> byFractionalTire_; // a tire coded with a fraction is a tire of its own too
    std::vector<int64_t> asked_;
};

// The lives whose stored distance is not what Kmhs_Vida_Pneu gives. Asking the routine for every life takes
// minutes on a fleet of a million tires (each life reads its tire's movements and sums each mounting's trips
// apart), and no statement does much better on either database: pairing each mounting with the movement after
// it and summing the trips it spans sorts the fleet's movements and trips whole, a minute and a half on each.
// So the lives, the movements and the trips are read once each, in orders the tables keep cheaply, and every
// life's distance is counted as the routine counts it: a mounting (an "M" at a position that counts distance)
// runs from its date to the tire's next movement when that is a dismounting ("D"), else to the server's now; it
// belongs to the tire's life of highest number begun by then (the first life, for earlier dates); its distance is
// the difference of its equipment's running total of trips at its two ends, both ends included. A life this count
// finds off by more than half the tolerance, or cannot settle (a tire that is gone, a code with a fraction, a date
// it cannot place, a figure too large to trust), is asked of the routine, whose answer decides: the problems are
// the routine's own. A mounting still open counts up to the now read at the start, the routine's up to its own.
class LifeDistances {
public:
    explicit LifeDistances(Session& db) {
        {
            auto q = db.prepare("SELECT SYSDATE FROM DUAL");
            if (q->step()) now_ = instant(q->text(0));
        }
        {
            auto q = db.prepare("SELECT CODIGO_POSICAO, ATUALIZA_KM FROM TRIVO_FRO.POSICAO");
            while (q->step())
                if (auto position = code32(*q, 0)) countsDistance_[*position] = q->type(1) != CellType::Null && q->real(1) == 1.0;
        }
        std::vector<int64_t> tiresThatExist;
        {
            auto q = db.prepare("SELECT CODIGO_PNEU FROM TRIVO_FRO.PNEU");
            while (q->step())
                if (q->type(0) == CellType::Integer) tiresThatExist.push_back(q->integer(0));
            std::sort(tiresThatExist.begin(), tiresThatExist.end());
        }
        {
            auto q = db.prepare("SELECT CODIGO_PNEU, NR_VIDA, DATA_AQUIS_RECONS, KMHS_ACUMULADO FROM TRIVO_FRO.PNEUS_VIDAS");
            while (!everyLife_ && q->step()) {
                // The routine reads a tire or life numbered with a fraction as its whole part, two lives as one.
                everyLife_ = q->type(0) != CellType::Integer || q->type(1) != CellType::Integer;
                const auto start = instant(q->text(2));
                const bool storedNull = q->type(3) == CellType::Null;
                const double stored = storedNull ? 0 : q->real(3);
                lives_.push_back({q->integer(0), q->integer(1), stored, 0, start.value_or(0), start.has_value(), storedNull,
                                  std::fabs(stored) > kLargestSettled});
            }
        }
        if (!now_) everyLife_ = true;
        if (everyLife_) {
            std::vector<Life>().swap(lives_);
            return;
        }
        std::sort(lives_.begin(), lives_.end(),
                  [](const Life& a, const Life& b) { return a.tire != b.tire ? a.tire < b.tire : a.number < b.number; });
        for (uint32_t k = 0; k < lives_.size(); ++k) {
            if (tires_.empty() || tires_.back().code != lives_[k].tire) tires_.push_back({lives_[k].tire, k, 0, false, 0, 0, 0});
            ++tires_.back().lives;
        }
        for (const Tire& t : tires_) {
            bool settled = std::binary_search(tiresThatExist.begin(), tiresThatExist.end(), t.code);
            for (uint32_t k = t.firstLife; k < t.firstLife + t.lives; ++k) settled = settled && lives_[k].placed;
            if (!settled) unsettle(t);
        }
        // A tire by its code: straight from the code where codes are dense (a fleet numbers its tires in
        // sequence), else by a search of the codes alone.
        if (!tires_.empty() && static_cast<uint64_t>(tires_.back().code) - static_cast<uint64_t>(tires_.front().code) <
                                   4 * static_cast<uint64_t>(tires_.size()) + 1024) {
            lowest_ = tires_.front().code;
            byCode_.assign(static_cast<size_t>(tires_.back().code - lowest_ + 1), -1);
            for (size_t k = 0; k < tires_.size(); ++k) byCode_[static_cast<size_t>(tires_[k].code - lowest_)] = static_cast<int32_t>(k);
        } else {
            for (const Tire& t : tires_) codes_.push_back(t.code);
        }
    }

    // The movements of each tire in the order they happened, each closing the mounting its tire's movement before
    // opened.
    void movement(const Movement& m) {
        if (everyLife_ || m.tireCell != CellType::Integer) return;
        Tire* found = tireOf(m.tire);
        if (!found) return; // a tire without lives
        Tire& tire = *found;
        if (tire.mounted) {
            tire.mounted = false;
            // Up to the dismounting right after it (one without a date ends it having run nothing), else now.
            if (m.type != "D") mountings_.push_back({tire.equipment, tire.from, *now_, tire.life});
            else if (m.date) mountings_.push_back({tire.equipment, tire.from, *m.date, tire.life});
            else if (m.dated) unsettle(tire);
        }
        if (m.type != "M" || !m.dated || !m.equipmentGiven || !m.positionGiven) return;
        if (!m.equipment || !m.position || !m.date) {
            unsettle(tire);
            return;
        }
        if (auto counts = countsDistance_.find(*m.position); counts == countsDistance_.end() || !counts->second) return;
        uint32_t life = tire.firstLife;
        for (uint32_t k = tire.firstLife; k < tire.firstLife + tire.lives; ++k)
            if (lives_[k].start <= *m.date) life = k;
        tire.mounted = true;
        tire.equipment = *m.equipment;
        tire.from = *m.date;
        tire.life = life;
    }

    std::vector<Problem> problems(Session& db) {
        if (everyLife_) return problemsOf(db, kLifeDistanceOfEvery);
        for (const Tire& t : tires_)
            if (t.mounted) mountings_.push_back({t.equipment, t.from, *now_, t.life});
        std::vector<Tire>().swap(tires_);
        std::sort(mountings_.begin(), mountings_.end(),
                  [](const Mounting& a, const Mounting& b) { return a.equipment < b.equipment; });
        countTrips(db);
        std::vector<Mounting>().swap(mountings_);

        std::vector<std::pair<int64_t, int64_t>> asked;
        for (const Life& l : lives_) {
            const double run = l.number < 1 ? 0 : l.run; // nothing is run before the first life
            if (l.unsettled || l.storedNull || std::fabs(run) > kLargestSettled || std::fabs(l.stored - run) > kSuspectBeyond)
                asked.emplace_back(l.tire, l.number);
        }
        if (asked.size() > kAskedOneByOne) return problemsOf(db, kLifeDistanceOfEvery);
        std::vector<Problem> problems;
        auto q = db.prepare(kLifeDistanceOf);
        for (const auto& [tire, life] : asked) {
            q->bind("PNEU", Value::of(tire));
            q->bind("VIDA", Value::of(life));
            while (q->step()) problems.push_back({q->integer(0), q->text(1)});
            q->reset();
        }
        return problems;
    }

private:
    struct Life {
        int64_t tire, number;
        double stored, run;
        uint32_t start;
        bool placed, storedNull, unsettled;
    };
    // A tire with lives, and the mounting under way while its movements are read.
    struct Tire {
        int64_t code;
        uint32_t firstLife, lives;
        bool mounted; // its last movement mounts it where the distance counts: on this equipment, date and life
        uint32_t equipment, from, life;
    };
    struct Mounting {
        uint32_t equipment, from, to, life;
    };

    void unsettle(const Tire& t) {
        for (uint32_t k = t.firstLife; k < t.firstLife + t.lives; ++k) lives_[k].unsettled = true;
    }
    Tire* tireOf(int64_t code) {
        if (!byCode_.empty()) {
            if (code < lowest_ || static_cast<uint64_t>(code) - static_cast<uint64_t>(lowest_) >= byCode_.size()) return nullptr;
            const int32_t k = byCode_[static_cast<size_t>(code - lowest_)];
            return k < 0 ? nullptr : &tires_[static_cast<size_t>(k)];
        }
        auto at = std::lower_bound(codes_.begin(), codes_.end(), code);
        return at == codes_.end() || *at != code ? nullptr : &tires_[static_cast<size_t>(at - codes_.begin())];
    }

    // Each equipment's trips in date order as running totals; each mounting on it is the difference of two.
    void countTrips(Session& db) {
        auto q = db.prepare("SELECT L.CODIGO_EQUIPAMENTO, L.DATA_VIAGEM, L.KM_FINAL - L.KM_INICIAL "
                            "FROM TRIVO_FRO.LANCAMENTO_DESPESA L ORDER BY L.CODIGO_EQUIPAMENTO, L.DATA_VIAGEM");
        std::vector<std::pair<uint32_t, double>> trips; // date and distance, then date and running total
        size_t next = 0;                                // the first mounting not counted yet
        auto count = [&](uint32_t equipment) {
            std::stable_sort(trips.begin(), trips.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            double total = 0, size = 0;
            for (auto& [date, km] : trips) {
                size += std::fabs(km);
                total += km;
                km = total;
            }
            // The running total of the trips before a date, or up to it.
            auto totalBefore = [&](uint32_t date, bool upTo) {
                auto it = upTo ? std::upper_bound(trips.begin(), trips.end(), date,
                                                  [](uint32_t d, const auto& t) { return d < t.first; })
                               : std::lower_bound(trips.begin(), trips.end(), date,
                                                  [](const auto& t, uint32_t d) { return t.first < d; });
                return it == trips.begin() ? 0.0 : std::prev(it)->second;
            };
            while (next < mountings_.size() && mountings_[next].equipment < equipment) ++next;
            for (; next < mountings_.size() && mountings_[next].equipment == equipment; ++next) {
                const Mounting& m = mountings_[next];
                if (m.to < m.from) continue; // ends before it begins: nothing run
                lives_[m.life].run += totalBefore(m.to, true) - totalBefore(m.from, false);
                if (size > kLargestSettled) lives_[m.life].unsettled = true;
            }
            trips.clear();
        };
        std::optional<uint32_t> equipment;
        while (q->step()) {
            const auto e = code32(*q, 0);
            if (!e || q->type(1) == CellType::Null || q->type(2) == CellType::Null) continue;
            const auto date = instant(q->text(1));
            if (!date) continue; // outside the dates of every mounting counted here
            if (equipment && *e != *equipment) count(*equipment);
            equipment = *e;
            trips.emplace_back(*date, q->real(2));
        }
        if (equipment) count(*equipment);
    }

    std::optional<uint32_t> now_;
    bool everyLife_ = false; // the routine is asked about every life
    std::unordered_map<uint32_t, bool> countsDistance_;
    std::vector<Life> lives_; // by tire and number
    std::vector<Tire> tires_; // by code
    std::vector<int32_t> byCode_;
    int64_t lowest_ = 0;
    std::vector<int64_t> codes_;
    std::vector<Mounting> mountings_;
};

// The two rules that follow each tire's movements in the order they happened read them once, together: the
// movements dated before the one before them, and the lives' distances.
struct MovementFindings {
    std::vector<Problem> outOfOrder, lifeDistances;
};

MovementFindings movementFindings(Session& db) {
    MovementsOutOfOrder outOfOrder;
    LifeDistances lifeDistances(db);
    {
        auto q = db.prepare("SELECT SEQUENCIAL, CODIGO_PNEU, TIPO_MOVIMENTO, DATA_MOVIMENTO, CODIGO_EQUIPAMENTO, "
                            "CODIGO_POSICAO FROM TRIVO_FRO.CONTA_CORRENTE_PNEU ORDER BY SEQUENCIAL");
        Movement m;
        while (q->step()) {
            m.sequencial = q->integer(0);
            m.tireCell = q->type(1);
            m.tire = m.tireCell == CellType::Integer ? q->integer(1) : 0;
            m.tireValue = m.tireCell == CellType::Real ? q->real(1) : 0;
            m.type = q->text(2);
            m.dated = q->type(3) != CellType::Null;
            m.date = m.dated ? instant(q->text(3)) : std::nullopt;
            m.equipmentGiven = q->type(4) != CellType::Null;
            m.positionGiven = q->type(5) != CellType::Null;
            const bool mounting = m.type == "M";
            m.equipment = mounting ? code32(*q, 4) : std::nullopt;
            m.position = mounting ? code32(*q, 5) : std::nullopt;
            outOfOrder.movement(m);
            lifeDistances.movement(m);
        }
    }
    return {outOfOrder.problems(db), lifeDistances.problems(db)};
}

} // namespace

std::vector<Problem> checkConsistency(sqlite3* db) { return checkConsistency(*sqliteSession(db)); }

std::vector<Problem> checkConsistency(Session& db) {
    // An embedded fleet opened without its server (read-only, for the check) gets the routines the rules call
    // for as long as the check runs.
    sqlite3* embedded = db.embeddedHandle();
    const bool lent = embedded && detail::installRoutines(embedded);
    std::vector<Problem> problems;
    try {
        std::optional<MovementFindings> movements;
        for (const auto& rule : kRules) {
            if (rule.kind != Rule::Kind::Statement) {
                if (!movements) movements = movementFindings(db);
                auto& found = rule.kind == Rule::Kind::LifeDistances ? movements->lifeDistances : movements->outOfOrder;
                for (auto& p : found) problems.push_back(std::move(p));
                continue;
            }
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

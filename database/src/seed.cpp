// The demo fleet: a deterministic, plausible history of mountings, retreads, repairs and scrappings.
#include "fleetdb/database.hpp"
#include "fleetdb/schema.hpp"
#include "fleetdb/sqlite.hpp"
#include "fleetdb/tools.hpp"
#include "internal.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <array>
#include <cstdio>
#include <ctime>
#include <limits>
#include <queue>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace fleetdb {
namespace {

// splitmix64: small, fast and the same on every platform (std distributions are not).
class Random {
public:
    // The seed is multiplied and offset before use, so seed 0 does not start the state at 0.
    // Copying a Random copies its whole state, which is how a vehicle's trips are drawn a second
    // time.
    explicit Random(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ULL + 0x1234567ULL) {}
    // Each call advances the state by a fixed step and mixes it, so a given state always yields
    // the same sequence.
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Inclusive at both ends: range(4, 10) gives one of 7 values. hi must not be below lo.
    int64_t range(int64_t lo, int64_t hi) { return lo + static_cast<int64_t>(next() % static_cast<uint64_t>(hi - lo + 1)); }
    // The top 53 bits scaled by 2^-53, giving a double in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    // True with probability p; chance(0) is never true. Each call uses one draw, so whether a
    // short-circuited chance below is evaluated at all shifts every later draw.
    bool chance(double p) { return unit() < p; }
    // Picks an element of a non-empty container with one range draw.
    template <typename C> const auto& pick(const C& c) { return c[static_cast<size_t>(range(0, static_cast<int64_t>(std::size(c)) - 1))]; }

private:
    uint64_t s_;
};

// Minutes counted from 1970-01-01 00:00 in civil (time-zone free) time.
using Minute = int64_t;
constexpr Minute kDay = 24 * 60;

// Counts days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar. January and February
// count with the year before, so a leap day falls last in the computed year. (1970, 1, 1) gives 0,
// (1970, 1, 2) gives 1, and earlier days are negative.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil, written as 'YYYY-MM-DD HH:MM:00', the form that datetime() returns
// and the date checks accept: civil(90) is "1970-01-01 01:30:00".
std::string civil(Minute t) {
    // Floor division for negative minutes: civil(-1) takes z = -1 and 1439 minutes into that day,
    // giving "1969-12-31 23:59:00".
    int64_t z = (t >= 0 ? t : t - kDay + 1) / kDay;
    Minute inDay = t - z * kDay;
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02lld:%02lld:00", static_cast<long long>(y + (m <= 2)), m, d,
                  static_cast<long long>(inDay / 60), static_cast<long long>(inDay % 60));
    return buf;
}

// The same day at midnight; the double modulo keeps the remainder non-negative, so civilDay(-1) is
// "1969-12-31 00:00:00".
std::string civilDay(Minute t) { return civil(t - ((t % kDay) + kDay) % kDay); }

// The local wall-clock minute, not UTC, read with POSIX localtime_r.
Minute todayMinute() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return (daysFromCivil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1), static_cast<unsigned>(tm.tm_mday)) *
            kDay) +
           tm.tm_hour * 60 + tm.tm_min;
}

// --- Code tables ------------------------------------------------------------------------------------------

const char* kTireBrands[] = {"MICHELIN", "PIRELLI", "GOODYEAR", "BRIDGESTONE", "FIRESTONE", "CONTINENTAL",
                             "DUNLOP", "FATE", "MAGGION", "BKT", "TITAN"};
const char* kRoadSizes[] = {"295/80R22.5", "275/80R22.5", "11.00R22", "1000R20", "215/75R17.5", "12R22.5",
                            "315/80R22.5", "385/65R22.5"};
const char* kAgriSizes[] = {"18.4-34", "14.9-24", "23.1-30", "7.50-16", "12.4-24"};
const char* kTireTypes[] = {"LISO", "BORRACHUDO", "MISTO", "TRAÇÃO", "DIRECIONAL"};
const char* kDesigns[] = {"Liso longitudinal", "Borrachudo tração", "Misto rodoviário", "Bloco fora de estrada",
                          "Garra agrícola R1", "Direcional rib"};
const char* kRubbers[] = {"Original de fábrica", "Pré-moldada 220", "Pré-moldada 240", "Camelback A",
                          "Camelback B", "Banda fria premium"};
const char* kServices[] = {"Recapagem", "Recauchutagem", "Remoldagem", "Conserto", "Vulcanização"};
const char* kScrapReasons[] = {"Desgaste excessivo abaixo do sulco mínimo legal",
                               "Corte lateral irreparável na carcaça",
                               "Estouro com danos na carcaça",
                               "Recusado pela reformadora na inspeção",
                               "Separação de lonas",
                               "Bolha no costado",
                               "Fim da vida útil após reformas"};
const char* kMotives[] = {"Desgaste", "Rodízio", "Avaria", "Envio para reforma", "Troca preventiva",
                          "Venda do equipamento"};
const char* kCauses[] = {"Furo", "Corte", "Desgaste irregular", "Bolha", "Estouro", "Fim de vida útil",
                         "Desalinhamento"};
const char* kEquipBrands[] = {"VOLVO", "SCANIA", "MERCEDES-BENZ", "VOLKSWAGEN", "FORD", "IVECO", "DAF",
                              "JOHN DEERE", "MASSEY FERGUSON", "NEW HOLLAND", "VALTRA", "CASE IH"};
const char* kRoadModels[] = {"FH 540", "R 450", "Actros 2651", "Constellation 24.280", "Cargo 2429",
                             "Tector 240E28", "XF 530", "Atego 1719", "Delivery 11.180", "VM 270"};
const char* kAgriModels[] = {"6110J", "MF 4707", "T7.245", "A950", "Magnum 340", "8R 410"};
const char* kGroups[] = {"Cavalo mecânico", "Caminhão", "Utilitário", "Trator agrícola"};
const char* kDenominations[] = {"Caminhão toco", "Caminhão truck", "Cavalo 6x2", "Cavalo 6x4", "Camionete",
                                "Trator 4x4"};
const char* kFleetTypes[] = {"Própria", "Agregada", "Terceirizada"};
const char* kOwners[] = {"Trivo Transportes Ltda", "Agropecuária Boa Vista", "Locadora Sul Frotas",
                         "Cooperativa Vale Verde"};
const char* kSuppliers[] = {"Rodoban Pneus e Serviços Ltda",   "Recapadora Vipal Centro-Oeste",
                            "Borracharia São Cristóvão",       "Michelin Distribuidora Sul",
                            "Pneus Pirelli Revenda Campinas",  "Bandag Reformadora Paulista",
                            "TRR Recauchutagem Rio Verde Ltda", "Goodyear Centro Automotivo",
                            "Reformadora Irmãos Tonetto",      "Casa do Pneu Agrícola"};
constexpr int kDealers = 5;    // suppliers 1..5 sell new tires
constexpr int kRetreaders = 5; // suppliers 6..10 retread and repair

struct Position {
    int code;
    const char* name;
    const char* abbreviation;
    int axle;
    int countsDistance;
};
// A position's code is its index here plus one, which the simulation relies on to read
// countsDistance. The spare (11) has axle 0 and counts no distance.
const Position kPositions[] = {
    {1, "Dianteiro esquerdo", "DE", 1, 1},          {2, "Dianteiro direito", "DD", 1, 1},
    {3, "Tração esquerdo externo", "2EE", 2, 1},    {4, "Tração esquerdo interno", "2EI", 2, 1},
    {5, "Tração direito interno", "2DI", 2, 1},     {6, "Tração direito externo", "2DE", 2, 1},
    {7, "Truck esquerdo externo", "3EE", 3, 1},     {8, "Truck esquerdo interno", "3EI", 3, 1},
    {9, "Truck direito interno", "3DI", 3, 1},      {10, "Truck direito externo", "3DE", 3, 1},
    {11, "Estepe", "EST", 0, 0},                    {12, "Traseiro esquerdo", "TE", 2, 1},
    {13, "Traseiro direito", "TD", 2, 1},
};
// Wheel layouts by denomination (index into kDenominations).
const std::vector<int> kLayouts[] = {
    {1, 2, 3, 4, 5, 6, 11},                  // toco
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},     // truck
    {1, 2, 3, 4, 5, 6, 11},                  // cavalo 6x2
    {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},     // cavalo 6x4
    {1, 2, 12, 13, 11},                      // camionete
    {1, 2, 12, 13},                          // trator
};

// The road models (codes into kRoadModels, from 1) by denomination, each model in one only; the agricultural
// models are all tractors.
const std::vector<int> kModelsByDenomination[] = {
    {8, 10},   // toco: Atego 1719, VM 270
    {4, 5, 6}, // truck: Constellation 24.280, Cargo 2429, Tector 240E28
    {2, 7},    // cavalo 6x2: R 450, XF 530
    {1, 3},    // cavalo 6x4: FH 540, Actros 2651
    {9},       // camionete: Delivery 11.180
    {},        // trator: the agricultural models
};

// These location codes match the LOCALIZACAO rows written by seedCodeTables; code 4, the
// retreader, is used below as a bare number.
constexpr int kStock = 1, kScrap = 2, kWorkshop = 3, kWarranty = 5;

// Descriptions are kept in upper case, as the fleet's legacy data is: the search dialogs upper-case the typed
// word and LIKE is case-sensitive, so mixed-case descriptions could never be found.
std::string upperPt(std::string_view text) {
    // Lower-case accented Portuguese letters and their capitals, each two bytes in UTF-8, so a
    // match is tested on two bytes and replaced by two.
    static const std::pair<const char*, const char*> accented[] = {
        {"á", "Á"}, {"à", "À"}, {"â", "Â"}, {"ã", "Ã"}, {"é", "É"}, {"ê", "Ê"}, {"í", "Í"},
        {"ó", "Ó"}, {"ô", "Ô"}, {"õ", "Õ"}, {"ú", "Ú"}, {"ü", "Ü"}, {"ç", "Ç"}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [lower, upperCase] : accented) {
            // At the last byte substr returns one byte, which never equals a two-byte pair.
            if (text.substr(i, 2) == lower) {
                out += upperCase;
                i += 2;
                replaced = true;
                break;
            }
        }
        // Every other byte is upper-cased on its own: "Tração" becomes "TRAÇÃO".
        if (!replaced) out += static_cast<char>(std::toupper(static_cast<unsigned char>(text[i++])));
    }
    return out;
}

// Writes the items as codes 1..n in list order, so an item's code is its index plus one; that is
// why code draws below use range(1, count). One prepared statement is bound and run for each row.
void insertCodes(sqlite3* db, const char* table, const char* codeCol, const char* descCol,
                 const char* const* items, size_t n) {
    Statement ins(db, std::string("INSERT INTO TRIVO_FRO.") + table + " (" + codeCol + ", " + descCol +
                          ") VALUES (?, ?)");
    for (size_t i = 0; i < n; ++i) ins.bind(1, static_cast<int64_t>(i + 1)).bind(2, upperPt(items[i])).run();
}

// Takes the array's length from its type, so the arrays above need no count.
template <size_t N>
void insertCodes(sqlite3* db, const char* table, const char* codeCol, const char* descCol, const char* const (&items)[N]) {
    insertCodes(db, table, codeCol, descCol, items, N);
}

void seedCodeTables(sqlite3* db) {
    insertCodes(db, "MARCA_PNEU", "CODIGO_MARCA", "DESCRICAO", kTireBrands);
    std::vector<const char*> sizes(std::begin(kRoadSizes), std::end(kRoadSizes));
    sizes.insert(sizes.end(), std::begin(kAgriSizes), std::end(kAgriSizes));
    // Road sizes get codes 1..8 and agricultural sizes 9..13, the split that newTire draws within.
    insertCodes(db, "MEDIDA", "CODIGO_MEDIDA", "DESCRICAO", sizes.data(), sizes.size());
    insertCodes(db, "TIPO_PNEU", "CODIGO_TIPO", "DESCRICAO", kTireTypes);
    const char* categories[] = {"Rodoviário", "Agrícola"};
    insertCodes(db, "CATEGORIA", "CODIGO_CATEGORIA", "DESCRICAO", categories);
    insertCodes(db, "DESENHO", "CODIGO_DESENHO", "DESCRICAO", kDesigns);
    insertCodes(db, "BORRACHA", "CODIGO_BORRACHA", "DESCRICAO", kRubbers);
    insertCodes(db, "TIPO_SERVICO", "CODIGO_SERVICO", "DESCRICAO", kServices);
    insertCodes(db, "SUCATEAMENTO_PNEU", "CODIGO_SUCATEAMENTO", "DESCRICAO", kScrapReasons);
    insertCodes(db, "MOTIVO_RETIRADA_PNEU", "CODIGO_MOTIVO", "DESCRICAO", kMotives);
    insertCodes(db, "CAUSA_RETIRADA_PNEU", "CODIGO_CAUSA", "DESCRICAO", kCauses);
    const char* stores[] = {"Almoxarifado Central", "Almoxarifado Filial Campinas", "Almoxarifado Filial Rio Verde"};
    insertCodes(db, "ALMOXARIFADO_AUTOMOTIVO", "CODIGO_ALMOXARIFADO", "DESCRICAO", stores);
    insertCodes(db, "MARCA", "CODIGO_MARCA", "DESCRICAO", kEquipBrands);
    std::vector<const char*> models(std::begin(kRoadModels), std::end(kRoadModels));
    models.insert(models.end(), std::begin(kAgriModels), std::end(kAgriModels));
    // Road models get codes 1..10 and agricultural ones 11..16; the equipment writer adds the road
    // count to an agricultural draw.
    insertCodes(db, "MODELO", "CODIGO_MODELO", "DESCRICAO", models.data(), models.size());
    insertCodes(db, "GRUPO", "CODIGO_GRUPO", "DESCRICAO", kGroups);
    insertCodes(db, "DENOMINACAO", "CODIGO_DENOMINACAO", "DESCRICAO", kDenominations);
    insertCodes(db, "TIPO_FROTA", "CODIGO_TIPO", "DESCRICAO", kFleetTypes);
    insertCodes(db, "PROPRIETARIO", "CODIGO_PROPRIETARIO", "DESCRICAO", kOwners);

    // Codes 1 to 5 are the ones kStock, kScrap, kWorkshop, the retreader (4) and kWarranty stand
    // for.
    exec(db, "INSERT INTO TRIVO_FRO.LOCALIZACAO (CODIGO_LOCALIZACAO, DESCRICAO, PERMITE_MONTAGEM_PNEU) VALUES "
             "(1, 'ALMOXARIFADO DE PNEUS', 0), (2, 'SUCATA', 1), (3, 'BORRACHARIA', 0), "
             "(4, 'REFORMADORA', 1), (5, 'AGUARDANDO GARANTIA', 1)");
    exec(db, "INSERT INTO TRIVO_FRO.CONFIG (ESTOQUE_PNEU, SUCATA_PNEU) VALUES (1, 2)");
    // Positions keep their own codes instead of list order, although in kPositions the two agree.
    Statement pos(db, "INSERT INTO TRIVO_FRO.POSICAO (CODIGO_POSICAO, DESCRICAO_POSICAO, SIGLA_POSICAO, NR_EIXO, "
                      "ATUALIZA_KM) VALUES (?, ?, ?, ?, ?)");
    for (const auto& p : kPositions)
        pos.bind(1, p.code).bind(2, upperPt(p.name)).bind(3, p.abbreviation).bind(4, p.axle).bind(5, p.countsDistance).run();
    Statement sup(db, "INSERT INTO TRIVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (?, ?)");
    // Suppliers get codes 1..10 in list order, which kDealers and kRetreaders split.
    for (size_t i = 0; i < std::size(kSuppliers); ++i) sup.bind(1, static_cast<int64_t>(i + 1)).bind(2, upperPt(kSuppliers[i])).run();
    exec(db, "INSERT INTO TRIVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES "
             "(1, 'TRIVO TRANSPORTES E LOGÍSTICA LTDA'), (2, 'TRIVO AGRONEGÓCIOS S.A.')");
}

// --- The simulation -----------------------------------------------------------------------------------------
//
// A fleet of a million tires does not fit in memory as objects (its trips alone run to tens of millions), so it
// is written while it is made and only what a later step needs is kept, in small records. The random stream is
// drawn in the same order as ever, so a seed and an end date still give the same fleet row for row.

// Minutes of the small records: 32 bits reach the year 6000.
using Minute32 = int32_t;

// A trip is a single moment; its distance is kmEnd - kmStart.
struct Trip {
    Minute when;
    int64_t kmStart, kmEnd;
};

// One vehicle's trips as the random stream draws them; `each` is given every trip in date order.
template <typename Each>
void drawTrips(Random& rnd, bool agricultural, Minute begin, Minute until, Each&& each) {
    // The draw order is part of the result: starting odometer, first-day offset, then for each
    // trip the hour, the distance, the chance of an unrecorded gap and its size, and the days
    // until the next trip. Replaying from a copied Random gives the same trips only while this
    // order holds.
    int64_t km = agricultural ? rnd.range(500, 6000) : rnd.range(40000, 450000);
    for (Minute t = begin + rnd.range(0, 5) * kDay; t < until; t += rnd.range(4, 10) * kDay) {
        // The trip falls between 05:00 and 20:00 of the day t is on.
        Minute when = t - (t % kDay) + rnd.range(5 * 60, 20 * 60);
        // t is before until, but the drawn hour can pass it on the last day; such a trip is
        // dropped and the loop ends.
        if (when > until) break;
        int64_t run = agricultural ? rnd.range(8, 60) : rnd.range(250, 2200);
        each(Trip{when, km, km + run});
        // One trip in ten is followed by up to 30 km that no trip records, so the next trip can
        // start above this one's end.
        km += run + (rnd.chance(0.1) ? rnd.range(0, 30) : 0);
    }
}

// The trips of the one vehicle whose positions are being drawn.
struct Trips {
    std::vector<Trip> trips;
    std::vector<int64_t> prefix; // prefix[i] = distance of trips[0..i)

    // Distance of the trips in [from, to], as the history card counts it.
    int64_t distance(Minute from, Minute to) const {
        // Both ends are included and found by binary search. With distances 300, 500 and 200,
        // prefix is {0, 300, 800, 1000}; a range holding the second and third trips gives 1000 -
        // 300 = 700.
        auto lo = std::lower_bound(trips.begin(), trips.end(), from, [](const Trip& t, Minute m) { return t.when < m; });
        auto hi = std::upper_bound(trips.begin(), trips.end(), to, [](Minute m, const Trip& t) { return m < t.when; });
        return prefix[static_cast<size_t>(hi - trips.begin())] - prefix[static_cast<size_t>(lo - trips.begin())];
    }
    // The odometer at a moment is the end of the last trip at or before it.
    int64_t odometer(Minute at) const {
        auto it = std::upper_bound(trips.begin(), trips.end(), at, [](Minute m, const Trip& t) { return m < t.when; });
        // Before the first trip the odometer reads that trip's start; a vehicle with no trips
        // reads 0.
        if (it == trips.begin()) return trips.empty() ? 0 : trips.front().kmStart;
        return std::prev(it)->kmEnd;
    }
};

struct Equipment {
    Random tripDraws{0}; // the stream where this vehicle's trips begin: they are drawn again from here
    int64_t lastKm = -1; // odometer after the last trip; < 0: no trip
    int code = 0;
    bool active = false;
    bool agricultural = false;
    int denomination = 0;
};

// A tire's time on one position; the odometers and the distance come from the vehicle's trips, which are gone
// by the time the stint is played.
struct Stint {
    Minute32 start, end; // end < 0: still mounted
    int32_t equipment;
    int32_t odometerStart, odometerEnd, km;
    int8_t position;
};

struct Life {
    Minute32 start;
    float price; // whole or half reais: exact in a float
    int32_t km;
    // These are codes into the supplier, rubber, design and service tables; service 0 is written
    // as NULL. tread is the groove depth at the start of the life, in whole units.
    uint8_t supplier, rubber, design, service, tread;
};

constexpr int kMostLives = 4; // a tire goes for retread while it has fewer lives than this

struct Tire {
    // The current groove depth, worn down stint by stint and never below 2.0.
    double tread = 0;
    // readyAt is when the tire may next be mounted, and -1 while it is at the retreader.
    Minute32 readyAt = 0, scrapDate = 0, refusedAt = 0;
    // code is the tire's index in tires plus one. mountedOn is 0 when the tire is on no equipment,
    // since equipment codes start at 1.
    int32_t code = 0, mountedOn = 0;
    std::array<Life, kMostLives> lives{};
    // lifeCount 0 marks a tire with no life record; brand, size and type are 1-based codes.
    uint8_t lifeCount = 0, brand = 0, size = 0, type = 0, location = kStock, mountedAt = 0, scrapReason = 0;
    bool agricultural = false, used = false, scrapped = false, refused = false;

    // Needs lifeCount of at least 1; every tire from newTire starts with one life.
    Life& lastLife() { return lives[lifeCount - 1u]; }
};

// A movement row waiting to be written. km is the odometer, written as the mounting or dismounting
// reading by type.
struct Event {
    Minute32 when;
    int32_t tire, equipment, km;
    double tread;
    char type; // 'M' or 'D'
    int8_t position, motive, cause, scrapReason;
    bool remark;
};

// The movements' order in the table: by date, then tire, a mounting before a dismounting.
struct EventAfter {
    // The priority queue puts on top what this comparator orders last, so the top is the earliest
    // event, then the lowest tire code, then 'M' before 'D', because a.type < b.type holds when a
    // is 'D' and b is 'M'.
    bool operator()(const Event& a, const Event& b) const {
        return a.when != b.when ? a.when > b.when : a.tire != b.tire ? a.tire > b.tire : a.type < b.type;
    }
};

struct Dispatch {
    int32_t tire, document;
    Minute32 sent, returned; // returned < 0: still away
    // Groove depth in tenths: 15.94 is kept as 159 and written as 15.9.
    int32_t treadTenths;
    uint8_t supplier, service, design, rubber, store, height;
};

} // namespace

namespace {

// `forUse` false: a fleet only to be copied elsewhere, read once from end to end, needs no indexes, triggers or
// statistics.
SeedSummary seed(const fs::path& dir, const SeedOptions& options, bool forUse) {
    // Rejects impossible requests before anything on disk is touched.
    if (options.equipment < 1 || options.tires < 1 || options.years < 1)
        throw DatabaseError("equipment, tires and years must be at least 1");
    std::error_code ec;
    std::vector<std::pair<std::string, std::string>> keptSettings;
    // An existing folder must be a fleet database with no tires and no equipment. Its server
    // settings, except VERSAO_ESQUEMA, are carried into the new fleet. The raw handle is closed on
    // every path, including the throw for a fleet that is not empty.
    if (fs::exists(dir, ec)) {
        if (auto why = notAFleetDatabase(dir)) throw DatabaseError(*why);
        sqlite3* db = openRaw(dir, false);
        try {
            Statement q(db, "SELECT (SELECT COUNT(*) FROM TRIVO_FRO.PNEU) + (SELECT COUNT(*) FROM TRIVO_FRO.EQUIPAMENTO)");
            q.step();
            if (q.integer(0) > 0)
                throw DatabaseError(dir.string() +
                                    " already holds a fleet; create an empty one first (frotadb init --replace)");
            Statement s(db, "SELECT NOME, VALOR FROM TRIVO.PARAMETRO_SERVIDOR WHERE NOME <> 'VERSAO_ESQUEMA'");
            while (s.step()) keptSettings.emplace_back(s.text(0), s.text(1));
        } catch (...) {
            sqlite3_close(db);
            throw;
        }
        sqlite3_close(db);
    }

    // Reports a stage and a fraction in [0, 1] when the caller gave a callback, and does nothing
    // otherwise.
    auto progress = [&](const std::string& stage, double done) {
        if (options.progress) options.progress(stage, done);
    };

    Random rnd(options.seed);
    // until is the last moment of the history; when not given, it is the local time now.
    const Minute until = options.until ? *options.until : todayMinute();
    // The span counts every year as 365 days. The test that follows needs begin to stay 730 days
    // after 0001-01-01, for tires bought before the history, and until to stay before 6000-01-01.
    const Minute begin = until - static_cast<Minute>(options.years) * 365 * kDay;
    // The tires bought before the history begins reach two years further back.
    if (begin - 730 * kDay < daysFromCivil(1, 1, 1) * kDay || until >= daysFromCivil(6000, 1, 1) * kDay)
        throw DatabaseError("the demo's history cannot reach before the year 3 or beyond the year 6000");
    SeedSummary summary;

    // --- Written into a staging database as it is made, then put in place. ---
    detail::removeStaleStaging(dir);
    // The fleet is built in a sibling folder and moved over dir only after a clean close; a
    // failure before the move removes the sibling, and dir is not touched.
    fs::path staging = detail::siblingPath(dir, "seed");
    fs::remove_all(staging, ec);
    try {
        detail::makeStaging(staging);
        sqlite3* db = openRaw(staging, true);
        try {
            // Every schema loads with no journal and no syncing, since a failed load is thrown
            // away whole; the fleet made for use switches to WAL at the end.
            for (const auto& s : schemaNames()) exec(db, "PRAGMA " + s + ".journal_mode = OFF; PRAGMA " + s + ".synchronous = OFF");
            // The index sorts of a large fleet spill to files, not to this process's memory.
            exec(db, "PRAGMA temp_store = FILE");
            detail::createTables(db);
            // Everything written from here until commit is one transaction.
            Transaction tx(db);
            for (const auto& [name, value] : keptSettings) setSetting(db, name, value);
            seedCodeTables(db);

            // Equipment: the trips are drawn only to move the stream past them; each vehicle remembers where its
            // own begin.
            progress("equipment and trips", 0);
            std::vector<Equipment> equipment(static_cast<size_t>(options.equipment));
            for (int i = 0; i < options.equipment; ++i) {
                Equipment& e = equipment[static_cast<size_t>(i)];
                e.code = i + 1;
                // Each vehicle draws, in order: whether it is active (96%), whether it is
                // agricultural (15%), and, for road vehicles only, a denomination 0..4.
                // Agricultural vehicles are always 5, the tractor. Inactive vehicles draw no
                // trips, keep lastKm -1 and get no stints.
                e.active = !rnd.chance(0.04);
                e.agricultural = rnd.chance(0.15);
                e.denomination = e.agricultural ? 5 : static_cast<int>(rnd.range(0, 4));
                if (!e.active) continue;
                // A copy of the stream just before this vehicle's trips; replaying from it later
                // gives the same trips without storing them.
                e.tripDraws = rnd;
                // Only the last odometer is kept here; the trips themselves are drawn again in the
                // next loop.
                drawTrips(rnd, e.agricultural, begin, until, [&](const Trip& trip) { e.lastKm = trip.kmEnd; });
            }

            // Slots (equipment x position) and their stints, vehicle by vehicle with its trips drawn again, which
            // are written on the way.
            Statement tripRow(db, "INSERT INTO TRIVO_FRO.LANCAMENTO_DESPESA (CODIGO_EQUIPAMENTO, DATA_VIAGEM, "
                                  "KM_INICIAL, KM_FINAL) VALUES (?,?,?,?)");
            std::vector<Stint> stints;
            {
                // Room for the shortest stints everywhere; what is never filled is never touched either.
                size_t slots = 0;
                for (const auto& e : equipment)
                    if (e.active) slots += kLayouts[e.denomination].size();
                // A stint lasts at least 50 days less 300 minutes, plus a gap of at least 30
                // minutes, so a slot holds at most span / 49 days + 1 stints. Five years (1825
                // days) give 37 + 2 = 39 per slot.
                stints.reserve(slots * static_cast<size_t>((until - begin) / (49 * kDay) + 2));
            }
            Trips trips;
            for (auto& e : equipment) {
                if (!e.active) continue;
                if (e.code % 2000 == 0) progress("equipment and trips", static_cast<double>(e.code) / options.equipment);
                trips.trips.clear();
                // The replay runs on a copy, so the main stream does not move and goes straight on
                // to the position draws.
                Random again = e.tripDraws;
                drawTrips(again, e.agricultural, begin, until, [&](const Trip& trip) {
                    trips.trips.push_back(trip);
                    // Trip rows go out by vehicle, then by date.
                    tripRow.bind(1, e.code).bind(2, civil(trip.when)).bind(3, trip.kmStart).bind(4, trip.kmEnd).run();
                });
                summary.trips += static_cast<int64_t>(trips.trips.size());
                // prefix[k + 1] adds trip k's distance, for Trips::distance.
                trips.prefix.assign(trips.trips.size() + 1, 0);
                for (size_t k = 0; k < trips.trips.size(); ++k)
                    trips.prefix[k + 1] = trips.prefix[k] + (trips.trips[k].kmEnd - trips.trips[k].kmStart);

                // Each wheel slot of the layout is played from begin to until in turn, all on the
                // main stream.
                for (int position : kLayouts[e.denomination]) {
                    const bool spare = position == 11;
                    // kPositions is indexed by code - 1, which holds because its codes run 1..13
                    // in order.
                    const bool counts = kPositions[position - 1].countsDistance != 0;
                    auto add = [&](Minute start, Minute end) {
                        Stint s{};
                        s.start = static_cast<Minute32>(start);
                        s.end = static_cast<Minute32>(end);
                        s.equipment = e.code;
                        s.position = static_cast<int8_t>(position);
                        s.odometerStart = static_cast<int32_t>(trips.odometer(start));
                        // A stint still mounted keeps odometerEnd at 0 and counts its distance up
                        // to until; the spare counts none.
                        if (end >= 0) s.odometerEnd = static_cast<int32_t>(trips.odometer(end));
                        s.km = counts ? static_cast<int32_t>(trips.distance(start, end < 0 ? until : end)) : 0;
                        stints.push_back(s);
                    };
                    // The first mounting falls within 90 days of begin, between 06:00 and 18:00.
                    Minute t = begin + rnd.range(0, 90) * kDay + rnd.range(6 * 60, 18 * 60);
                    while (t < until) {
                        // A spare stays on 200 to 700 days and a running position 50 to 210,
                        // either give or take up to five hours.
                        Minute length = (spare ? rnd.range(200, 700) : rnd.range(50, 210)) * kDay + rnd.range(-300, 300);
                        Minute end = t + length;
                        // Of the stints reaching until, 92% stay mounted today; the rest leave the
                        // slot empty.
                        if (end >= until) {
                            // Most positions are occupied today; a few are free for the next mounting.
                            if (!rnd.chance(0.08)) add(t, -1);
                            break;
                        }
                        add(t, end);
                        // The next tire goes on 0..3 days plus 30..240 minutes after the last one
                        // came off.
                        t = end + rnd.range(0, 3) * kDay + rnd.range(30, 240);
                    }
                }
            }
            // Swapping with an empty vector frees the capacity, which clear() would keep.
            std::vector<Trip>().swap(trips.trips);
            std::vector<int64_t>().swap(trips.prefix);
            // No two stints of one slot share a start, so start, equipment and position give a
            // total order, and the draws that follow do not depend on how the sort breaks ties.
            std::sort(stints.begin(), stints.end(), [](const Stint& a, const Stint& b) {
                return a.start != b.start ? a.start < b.start : a.equipment != b.equipment ? a.equipment < b.equipment : a.position < b.position;
            });

            // Tires: created on demand when a stint finds no tire ready in stock.
            std::vector<Tire> tires;
            // Reserving options.tires keeps every Tire in place: newTire runs only while fewer
            // tires exist, so push_back never reallocates, and the references and pointers into
            // tires stay valid.
            tires.reserve(static_cast<size_t>(options.tires));
            // Draws, in order: brand, size, type, supplier, design (road only), price and tread.
            // Agricultural sizes are offset past the road sizes.
            auto newTire = [&](bool agricultural, Minute bought) -> Tire& {
                Tire t;
                t.code = static_cast<int>(tires.size()) + 1;
                t.agricultural = agricultural;
                t.brand = static_cast<uint8_t>(rnd.range(1, static_cast<int64_t>(std::size(kTireBrands))));
                t.size = static_cast<uint8_t>(agricultural ? static_cast<int>(std::size(kRoadSizes) + rnd.range(1, std::size(kAgriSizes)))
                                                           : static_cast<int>(rnd.range(1, std::size(kRoadSizes))));
                t.type = static_cast<uint8_t>(rnd.range(1, std::size(kTireTypes)));
                Life& life = t.lives[0];
                t.lifeCount = 1;
                life.start = static_cast<Minute32>(bought);
                life.supplier = static_cast<uint8_t>(rnd.range(1, kDealers));
                life.rubber = 1;
                // At purchase, agricultural tires always get design 5 and road tires 1..3; a
                // retread can give a road tire design 4.
                life.design = static_cast<uint8_t>(agricultural ? 5 : rnd.range(1, 3));
                life.service = 0;
                // The price is drawn before the tread and multiplied afterwards, so an
                // agricultural tire costs 3750..8500 with the same draws as a road tire.
                double price = static_cast<double>(rnd.range(1500, 3400));
                life.tread = static_cast<uint8_t>(rnd.range(16, 22));
                if (agricultural) price *= 2.5;
                life.price = static_cast<float>(price);
                t.tread = life.tread;
                // A bought tire is ready from the moment of its purchase.
                t.readyAt = static_cast<Minute32>(bought);
                tires.push_back(t);
                return tires.back();
            };

            // Tires ready in stock, by category: (ready time, tire index) in a min-heap; `ready` holds those due.
            using Entry = std::pair<Minute, int>;
            // Index 0 holds road tires and index 1 agricultural ones; a tire only returns to
            // vehicles of its own category.
            std::priority_queue<Entry, std::vector<Entry>, std::greater<>> waiting[2];
            std::vector<int> ready[2];
            std::vector<Dispatch> dispatches;

            // Movements go out in their table's order as soon as none can come before them: a stint's mounting
            // is at its start and its dismounting later, and the stints are played by start.
            std::priority_queue<Event, std::vector<Event>, EventAfter> pending;
            Statement mov(db, "INSERT INTO TRIVO_FRO.CONTA_CORRENTE_PNEU (DATA_MOVIMENTO, TIPO_MOVIMENTO, CODIGO_PNEU, "
                              "CODIGO_EQUIPAMENTO, CODIGO_POSICAO, CODIGO_LOCALIZACAO, CODIGO_MOTIVO, CODIGO_CAUSA, "
                              "CODIGO_SERVICO, SULCO_MONTAGEM, SULCO_DESMONTAGEM, KMHS_MONTAGEM, KMHS_DESMONTAGEM, "
                              "OBSERVACAO) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
            // Writes, in table order, every pending movement strictly before the given moment.
            // Calling it with a stint's start is enough because later stints start no earlier and
            // add events only at or after their start. An event at that very moment waits, since a
            // later stint with the same start may add a mounting with a lower tire code.
            auto writeUpTo = [&](Minute before) {
                while (!pending.empty() && pending.top().when < before) {
                    const Event& ev = pending.top();
                    const bool mount = ev.type == 'M';
                    // Groove depth rounded to tenths: 15.94 becomes 15.9.
                    const double tread = std::round(ev.tread * 10) / 10;
                    const int64_t km = ev.km;
                    mov.bind(1, civil(ev.when)).bind(2, mount ? "M" : "D").bind(3, ev.tire).bind(4, ev.equipment)
                        .bind(5, static_cast<int>(ev.position));
                    // A mounting fills the mounting depth and odometer and leaves the dismounting
                    // columns, location, motive and cause NULL; a dismounting fills the other set,
                    // with location kStock.
                    if (mount) {
                        mov.bind(6, nullptr).bind(7, nullptr).bind(8, nullptr).bind(9, nullptr).bind(10, tread)
                            .bind(11, nullptr).bind(12, km).bind(13, nullptr);
                    } else {
                        mov.bind(6, kStock).bind(7, static_cast<int>(ev.motive)).bind(8, static_cast<int>(ev.cause));
                        if (ev.scrapReason) mov.bind(9, static_cast<int>(ev.scrapReason)); else mov.bind(9, nullptr);
                        mov.bind(10, nullptr).bind(11, tread).bind(12, nullptr).bind(13, km);
                    }
                    if (ev.remark) mov.bind(14, "Verificar calibragem dos demais pneus do eixo."); else mov.bind(14, nullptr);
                    mov.run();
                    ++summary.movements;
                    pending.pop();
                }
            };
            // Every repair carries service 4 from the SQL text, the fourth entry of kServices.
            Statement rep(db, "INSERT INTO TRIVO_FRO.CONSERTO_PNEU (CODIGO_PNEU, DATA_MOVIMENTO, CODIGO_FORNECEDOR, "
                              "CODIGO_SERVICO, CUSTO) VALUES (?,?,?,4,?)");

            // Tires without any life record are legacy data: a few, never mounted (they are in no available list).
            const int reservedUnused = std::max(1, options.tires / 500);
            const int tiresForStints = options.tires - reservedUnused;

            progress("writing movements", 0);
            for (size_t si = 0; si < stints.size(); ++si) {
                if (si % 20000 == 0) progress("writing movements", static_cast<double>(si) / static_cast<double>(stints.size()));
                const Stint& s = stints[si];
                // Writes the movements that nothing can now precede, before this stint adds its
                // own.
                writeUpTo(s.start);
                const Equipment& e = equipment[static_cast<size_t>(s.equipment - 1)];
                const int cat = e.agricultural ? 1 : 0;
                // Tires whose readyAt is more than half a day before this start become available.
                while (!waiting[cat].empty() && waiting[cat].top().first < s.start - kDay / 2) {
                    ready[cat].push_back(waiting[cat].top().second);
                    waiting[cat].pop();
                }
                int ti;
                // When tires are ready, 85% of stints reuse one, and all of them do once the tire
                // budget is spent; the chance is drawn only when the ready list is not empty. The
                // chosen tire is removed by moving the last one into its place.
                if (!ready[cat].empty() && (rnd.chance(0.85) || static_cast<int>(tires.size()) >= tiresForStints)) {
                    size_t k = static_cast<size_t>(rnd.range(0, static_cast<int64_t>(ready[cat].size()) - 1));
                    ti = ready[cat][k];
                    ready[cat][k] = ready[cat].back();
                    ready[cat].pop_back();
                } else if (static_cast<int>(tires.size()) < tiresForStints) {
                    // Otherwise a new tire is bought 1..60 days before the mounting, while the
                    // budget lasts.
                    ti = newTire(e.agricultural, s.start - rnd.range(1, 60) * kDay).code - 1;
                } else {
                    continue; // no tire to spare: the position stays empty for this stint
                }
                Tire* t = &tires[static_cast<size_t>(ti)];
                t->used = true;
                // The mounting goes in with the stint's start odometer and the depth before wear.
                pending.push({s.start, t->code, s.equipment, s.odometerStart, t->tread, 'M', s.position, 0, 0, 0, false});

                const int64_t km = s.km;
                // The whole stint distance goes to the current life, counted up to until for a
                // stint still on the vehicle.
                t->lastLife().km += s.km;
                // Wear is one unit per 9000 km on the road and per 300 on agricultural vehicles,
                // floored at 2.0: a road stint of 18000 km takes a depth of 18 to 16.
                t->tread = std::max(2.0, t->tread - static_cast<double>(km) / (e.agricultural ? 300.0 : 9000.0));
                // A stint running past until leaves the tire mounted and puts it in no waiting
                // list.
                if (s.end < 0) {
                    t->mountedOn = s.equipment;
                    t->mountedAt = static_cast<uint8_t>(s.position);
                    t->location = kStock;
                    continue;
                }

                // The tire comes off: scrapped, sent for retread, repaired, or back to stock.
                const int lives = t->lifeCount;
                const bool worn = t->tread <= 4.0;
                // The scrap chance grows 6 points with each life after the first and gains 50 for
                // a worn tire on its fourth life: 4% on a first life, 72% for a worn fourth.
                const double scrapChance = 0.04 + 0.06 * (lives - 1) + (worn && lives >= 4 ? 0.5 : 0.0);
                // Motive, cause and remark are drawn for every dismounting, before the scrap
                // chance, whatever the outcome.
                Event d{s.end, t->code, s.equipment, s.odometerEnd, t->tread, 'D', s.position, 0, 0, 0, false};
                d.motive = static_cast<int8_t>(rnd.range(1, std::size(kMotives)));
                d.cause = static_cast<int8_t>(rnd.range(1, std::size(kCauses)));
                d.remark = rnd.chance(0.05);
                if (rnd.chance(scrapChance)) {
                    d.scrapReason = static_cast<int8_t>(rnd.range(1, std::size(kScrapReasons)));
                    // Motive 3 (Avaria) marks a scrapping; a scrapped tire enters no waiting list
                    // and is never mounted again.
                    d.motive = 3;
                    pending.push(d);
                    t->scrapped = true;
                    t->scrapDate = s.end;
                    t->scrapReason = static_cast<uint8_t>(d.scrapReason);
                    t->location = kScrap;
                    // Reason 4 is the refusal by the retreader; the refusal date falls 1..20 days
                    // before the scrapping.
                    if (d.scrapReason == 4) {
                        t->refused = true;
                        t->refusedAt = static_cast<Minute32>(s.end - rnd.range(1, 20) * kDay);
                    }
                    continue;
                }
                // A tire goes for retread when worn or on a 25% draw, made only when it is not
                // worn, and only while it has fewer than four lives; the motive is 4 (Envio para
                // reforma).
                if ((worn || rnd.chance(0.25)) && lives < kMostLives) {
                    d.motive = 4;
                    pending.push(d);
                    Dispatch disp{};
                    disp.tire = t->code;
                    Minute sent = s.end + rnd.range(1, 5) * kDay;
                    // A retreader, codes 6..10, and a rubber from 2 upward, never the factory
                    // original.
                    disp.supplier = static_cast<uint8_t>(kDealers + rnd.range(1, kRetreaders));
                    disp.service = static_cast<uint8_t>(rnd.range(1, 3));
                    disp.design = static_cast<uint8_t>(t->agricultural ? 5 : rnd.range(1, 4));
                    disp.rubber = static_cast<uint8_t>(rnd.range(2, std::size(kRubbers)));
                    disp.store = static_cast<uint8_t>(rnd.range(1, 3));
                    disp.treadTenths = static_cast<int32_t>(std::round(t->tread * 10));
                    disp.height = static_cast<uint8_t>(rnd.range(90, 115));
                    disp.document = static_cast<int32_t>(rnd.range(1000, 999999));
                    // Nothing of the demo lies after its end: a tire dismounted in its last days is sent on the last one.
                    sent = std::min(sent, until);
                    // Cut to midnight, since the dispatch date is written as a day.
                    sent -= sent % kDay;
                    disp.sent = static_cast<Minute32>(sent);
                    Minute back = sent + rnd.range(12, 45) * kDay;
                    // A return on or after until leaves the tire at the retreader (location 4)
                    // with readyAt -1, outside every list, and its dispatch gets no return row.
                    if (back >= until) {
                        disp.returned = -1; // still at the retreader
                        dispatches.push_back(disp);
                        t->location = 4;
                        t->readyAt = -1;
                        continue;
                    }
                    disp.returned = static_cast<Minute32>(back);
                    dispatches.push_back(disp);
                    // lives is below kMostLives here, so the next slot exists.
                    Life& next = t->lives[static_cast<size_t>(lives)];
                    t->lifeCount = static_cast<uint8_t>(lives + 1);
                    // The new life starts nine hours after the return, never after until; the tire
                    // is ready a day after the return.
                    next.start = static_cast<Minute32>(std::min(back + 9 * 60, until));
                    next.supplier = disp.supplier;
                    next.rubber = disp.rubber;
                    next.design = disp.design;
                    next.service = disp.service;
                    next.price = static_cast<float>(rnd.range(450, 900));
                    next.tread = static_cast<uint8_t>(rnd.range(13, 18));
                    next.km = 0;
                    t->tread = next.tread;
                    t->readyAt = static_cast<Minute32>(back + kDay);
                } else {
                    pending.push(d);
                    // Back to stock: 12% pass through a repair first, written at once at a cost of
                    // 40..380, and are ready 2..5 days after coming off; the others are ready
                    // after 1..3 days.
                    if (rnd.chance(0.12)) {
                        Minute when = s.end + rnd.range(0, 2) * kDay + 10 * 60;
                        const int supplier = kDealers + static_cast<int>(rnd.range(1, kRetreaders));
                        const double cost = static_cast<double>(rnd.range(40, 380));
                        when = std::min(when, until);
                        rep.bind(1, t->code).bind(2, civil(when)).bind(3, supplier).bind(4, cost).run();
                        t->readyAt = static_cast<Minute32>(s.end + rnd.range(2, 5) * kDay);
                    } else {
                        t->readyAt = static_cast<Minute32>(s.end + rnd.range(1, 3) * kDay);
                    }
                }
                // Each tire that came off and was neither scrapped nor left at the retreader waits
                // here until its readyAt.
                waiting[cat].push({t->readyAt, ti});
            }
            // Writes every movement still pending, including the dismountings of the last stints.
            writeUpTo(std::numeric_limits<Minute>::max());
            std::vector<Stint>().swap(stints);

            // Tires never needed by the history are new in stock; the last few have no life record at all.
            while (static_cast<int>(tires.size()) < options.tires) {
                // Tires up to tiresForStints that the history did not use are new tires with one
                // life; those past it get no life. Each is agricultural on a 15% draw and bought
                // 1..700 days before until.
                const bool withoutLives = static_cast<int>(tires.size()) >= tiresForStints;
                Tire& t = newTire(rnd.chance(0.15), until - rnd.range(1, 700) * kDay);
                if (withoutLives) t.lifeCount = 0;
            }
            // A few tires in stock wait for a warranty claim or sit at the workshop.
            for (auto& t : tires) {
                // Only tires in stock, unmounted and not scrapped are affected: 1% go to warranty,
                // then 2% of the rest go to the workshop, the second draw made only when the first
                // fails.
                if (t.scrapped || t.mountedOn || t.location != kStock) continue;
                if (rnd.chance(0.01)) t.location = kWarranty;
                else if (rnd.chance(0.02)) t.location = kWorkshop;
            }

            progress("writing equipment", 0);
            Statement eq(db, "INSERT INTO TRIVO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, CODIGO_MARCA, "
                             "CODIGO_MODELO, CODIGO_GRUPO, CODIGO_DENOMINACAO, CODIGO_TIPO, CODIGO_PROPRIETARIO, "
                             "CONDICAO_EQUIPAMENTO, ATIVO_INATIVO, ANO_MODELO, CODIGO_COR, CODIGO_MATERIAL, "
                             "CODIGO_OBJETO_CUSTO, DATA_AQUISICAO, DATA_BAIXA, ODOMETRO_HORIMETRO, "
                             "ULTIMO_ODOMETRO_HORIMETRO, NUMERO_CHASSIS, SITUACAO) "
                             "VALUES (?,?,?,?,?,?,?,?,?,?,?,1,1,1,?,?,?,?,?,?)");
            for (const auto& e : equipment) {
                const int roadModels = static_cast<int>(std::size(kRoadModels));
                // Rows are written for every vehicle, inactive ones included, with draws from the
                // main stream. Agricultural brands are codes 8..12 and road brands 1..7.
                int brand = e.agricultural ? static_cast<int>(rnd.range(8, 12)) : static_cast<int>(rnd.range(1, 7));
                // Each model has one wheel layout, as real vehicles do: the draw picks among the models of the
                // vehicle's layout.
                const int drawn = e.agricultural ? static_cast<int>(rnd.range(1, std::size(kAgriModels)))
                                                 : static_cast<int>(rnd.range(1, roadModels));
                const std::vector<int>& ofLayout = kModelsByDenomination[e.denomination];
                // A road model is drawn over all ten codes and folded into the layout's list: a
                // truck ({4, 5, 6}) drawing 7 takes 7 % 3 = 1, giving model 5. Agricultural models
                // are 11..16.
                int model = e.agricultural ? roadModels + drawn : ofLayout[static_cast<size_t>(drawn) % ofLayout.size()];
                // Group 4 for agricultural vehicles, 3 for the camionete (denomination 4), 1 for
                // both cavalos (2 and 3), and 2 for toco and truck.
                int group = e.agricultural ? 4 : e.denomination == 4 ? 3 : e.denomination >= 2 ? 1 : 2;
                char plate[16];
                // Three letters, a digit, a letter from A to J, and the vehicle code modulo 100 in
                // two digits, e.g. "ABC1D07".
                std::snprintf(plate, sizeof plate, "%c%c%c%d%c%02d", static_cast<char>('A' + rnd.range(0, 25)),
                              static_cast<char>('A' + rnd.range(0, 25)), static_cast<char>('A' + rnd.range(0, 25)),
                              static_cast<int>(rnd.range(0, 9)), static_cast<char>('A' + rnd.range(0, 9)),
                              static_cast<int>(e.code % 100));
                // N on 1%, then P on 80% of the rest, otherwise T; the second draw happens only
                // when the first fails.
                const char* condition = rnd.chance(0.01) ? "N" : rnd.chance(0.8) ? "P" : "T";
                // Acquired 30..3000 days before begin, with a model year of 2008..2024; an
                // inactive vehicle is written off 1..200 days before begin.
                Minute bought = begin - rnd.range(30, 3000) * kDay;
                eq.bind(1, e.code).bind(2, plate).bind(3, brand).bind(4, model).bind(5, group)
                    .bind(6, e.denomination + 1).bind(7, static_cast<int>(rnd.range(1, 3)))
                    .bind(8, static_cast<int>(rnd.range(1, std::size(kOwners)))).bind(9, condition)
                    .bind(10, e.active ? "A" : "I").bind(11, std::to_string(2008 + rnd.range(0, 16)))
                    .bind(12, civilDay(bought));
                if (e.active) eq.bind(13, nullptr); else eq.bind(13, civilDay(begin - rnd.range(1, 200) * kDay));
                eq.bind(14, e.agricultural ? "H" : "O");
                // The last odometer of the vehicle's trips, or NULL when it had none.
                if (e.lastKm < 0) eq.bind(15, nullptr); else eq.bind(15, e.lastKm);
                char chassis[24];
                // Fourteen digits after the fixed prefix; the largest draw, 99999999999999, still
                // fits the format.
                std::snprintf(chassis, sizeof chassis, "9BW%014llu", static_cast<unsigned long long>(rnd.range(0, 99999999999999LL)));
                eq.bind(16, chassis).bind(17, "N").run();
                // Only active vehicles are counted, although inactive ones are written too.
                if (e.active) ++summary.equipment;
            }

            progress("writing tires", 0);
            Statement pneu(db, "INSERT INTO TRIVO_FRO.PNEU (CODIGO_PNEU, CODIGO_CATEGORIA, CODIGO_MEDIDA, CODIGO_TIPO, "
                               "CODIGO_MARCA, NR_SERIE, NR_VIDA_ATUAL, NR_LONAS, SULCO_MINIMO, PRESSAO_MINIMA, "
                               "PRESSAO_MAXIMA, NOVO_USADO, EQUIPAMENTO_MONTADO, CODIGO_LOCALIZACAO, "
                               "CODIGO_SUCATEAMENTO, DATA_SUCATEAMENTO, DATA_RECUSA, ALTURA_PNEU) "
                               "VALUES (?,?,?,?,?,?,?,?,3,?,?,?,?,?,?,?,?,?)");
            Statement vida(db, "INSERT INTO TRIVO_FRO.PNEUS_VIDAS (CODIGO_PNEU, NR_VIDA, KMHS_ACUMULADO, "
                               "DATA_AQUIS_RECONS, VR_AQUIS_RECONS, SULCO_MAXIMO, OBSERVACAO, CODIGO_SERVICO, "
                               "CODIGO_FORNECEDOR, CODIGO_BORRACHA, CODIGO_DESENHO) VALUES (?,?,?,?,?,?,?,?,?,?,?)");
            for (const auto& t : tires) {
                char serial[24];
                // The first two letters of the brand, then eight digits: tire 3 of brand 1 gives 3
                // * 7 = 21, so "MI10000021".
                std::snprintf(serial, sizeof serial, "%.2s%08d", kTireBrands[t.brand - 1], 10000000 + t.code * 7 % 90000000);
                // NR_VIDA_ATUAL is at least 1, even for a tire without lives; the ply count and
                // NOVO_USADO (5% used) are drawn here, in tire order.
                pneu.bind(1, t.code).bind(2, t.agricultural ? 2 : 1).bind(3, static_cast<int>(t.size))
                    .bind(4, static_cast<int>(t.type)).bind(5, static_cast<int>(t.brand))
                    .bind(6, serial).bind(7, std::max<int64_t>(1, static_cast<int64_t>(t.lifeCount)))
                    .bind(8, static_cast<int>(rnd.range(12, 18))).bind(9, t.agricultural ? 20 : 95)
                    .bind(10, t.agricultural ? 35 : 120).bind(11, rnd.chance(0.05) ? "U" : "N");
                if (t.mountedOn) pneu.bind(12, t.mountedOn); else pneu.bind(12, nullptr);
                pneu.bind(13, static_cast<int>(t.location));
                if (t.scrapped) pneu.bind(14, static_cast<int>(t.scrapReason)).bind(15, civilDay(t.scrapDate));
                else pneu.bind(14, nullptr).bind(15, nullptr);
                if (t.refused) pneu.bind(16, civilDay(t.refusedAt)); else pneu.bind(16, nullptr);
                pneu.bind(17, t.agricultural ? 1500 : 1050).run();
                // One PNEUS_VIDAS row per life, and none for lifeCount 0; the first life is the
                // purchase and each later one a retread.
                for (int n = 1; n <= t.lifeCount; ++n) {
                    const Life& l = t.lives[static_cast<size_t>(n - 1)];
                    vida.bind(1, t.code).bind(2, n).bind(3, static_cast<int64_t>(l.km)).bind(4, civil(l.start))
                        .bind(5, static_cast<double>(l.price)).bind(6, static_cast<double>(l.tread))
                        .bind(7, n == 1 ? "Compra" : "Reforma");
                    // The purchased life has service 0, written as NULL.
                    if (l.service) vida.bind(8, static_cast<int>(l.service)); else vida.bind(8, nullptr);
                    vida.bind(9, static_cast<int>(l.supplier)).bind(10, static_cast<int>(l.rubber))
                        .bind(11, static_cast<int>(l.design)).run();
                    ++summary.lives;
                }
                if (t.scrapped) ++summary.scrapped;
                if (t.mountedOn) ++summary.mounted;
            }
            summary.tires = static_cast<int64_t>(tires.size());

            // Placements go in after the tire rows they refer to. Had TR_MONTAGEM_PNEU been in
            // place while the movements were written, each historical mounting would have added a
            // placement as well.
            Statement mounted(db, "INSERT INTO TRIVO_FRO.PNEU_EQUIPAMENTO (CODIGO_EQUIPAMENTO, CODIGO_POSICAO, "
                                  "CODIGO_PNEU) VALUES (?, ?, ?)");
            for (const auto& t : tires)
                if (t.mountedOn) mounted.bind(1, t.mountedOn).bind(2, static_cast<int>(t.mountedAt)).bind(3, t.code).run();
            // The tires are no longer needed; the swap frees their memory before the dispatches
            // are written.
            std::vector<Tire>().swap(tires);

            Statement disp(db, "INSERT INTO TRIVO_FRO.MANUTENCAO_EXTERNA (CODIGO_PNEU, DATA, NUMERO_DOCUMENTO, "
                               "CODIGO_FORNECEDOR, CODIGO_ALMOXARIFADO, CODIGO_SERVICO, CODIGO_DESENHO, CODIGO_BORRACHA, "
                               "PROFUNDIDADE_SULCO, ALTURA) VALUES (?,?,?,?,?,?,?,?,?,?)");
            Statement ret(db, "INSERT INTO TRIVO_FRO.RETORNO_MANUTENCAO_EXTERNA (SEQUENCIAL_MANUTENCAO_EXTERNA, DATA, "
                              "NUMERO_NOTA_FISCAL, CODIGO_FORNECEDOR, CODIGO_SERVICO, CODIGO_DESENHO, CODIGO_BORRACHA, "
                              "PROFUNDIDADE_SULCO, ALTURA, VALOR, GARANTIA, RECUSADO) VALUES (?,?,?,?,?,?,?,?,?,?,'0','0')");
            // Dispatches go out by send date, so their auto keys follow the calendar; the stable
            // sort keeps creation order within a day.
            std::stable_sort(dispatches.begin(), dispatches.end(), [](const Dispatch& a, const Dispatch& b) { return a.sent < b.sent; });
            for (const auto& d : dispatches) {
                const double height = d.height;
                const int64_t document = d.document;
                disp.bind(1, d.tire).bind(2, civilDay(d.sent)).bind(3, document).bind(4, static_cast<int>(d.supplier))
                    .bind(5, static_cast<int>(d.store)).bind(6, static_cast<int>(d.service)).bind(7, static_cast<int>(d.design))
                    .bind(8, static_cast<int>(d.rubber)).bind(9, d.treadTenths / 10.0).bind(10, height).run();
                if (d.returned < 0) {
                    ++summary.openDispatches;
                    continue;
                }
                // The return points at the dispatch just inserted through last_insert_rowid, so
                // nothing may be inserted between the two. Its invoice number is the document plus
                // 17, and its height is one more.
                ret.bind(1, static_cast<int64_t>(sqlite3_last_insert_rowid(db))).bind(2, civilDay(d.returned)).bind(3, document + 17)
                    .bind(4, static_cast<int>(d.supplier)).bind(5, static_cast<int>(d.service)).bind(6, static_cast<int>(d.design))
                    .bind(7, static_cast<int>(d.rubber)).bind(8, static_cast<double>(rnd.range(13, 18))).bind(9, height + 1)
                    .bind(10, static_cast<double>(rnd.range(450, 900))).run();
            }
            // All data is committed at once, before any index is built.
            tx.commit();

            // Indexes and triggers come only after the data; ANALYZE then gathers statistics on
            // the loaded fleet, and each schema moves from no journal to WAL.
            if (forUse) {
                progress("indexes", 0);
                detail::createIndexesAndTriggers(db);
                progress("statistics", 0);
                exec(db, "ANALYZE");
                for (const auto& s : schemaNames()) exec(db, "PRAGMA " + s + ".journal_mode = WAL");
            }
        } catch (...) {
            sqlite3_close(db);
            throw;
        }
        // The close is checked, so an error here throws before the staging folder replaces dir.
        check(db, sqlite3_close(db), "closing the seeded database");
        detail::replaceFolder(staging, dir);
    } catch (const DatabaseError&) {
        // A DatabaseError passes unchanged, while any other standard exception is wrapped with the
        // folder's path; either way the staging folder is removed.
        fs::remove_all(staging, ec);
        throw;
    } catch (const std::exception& e) {
        fs::remove_all(staging, ec);
        throw DatabaseError("cannot seed " + dir.string() + ": " + e.what());
    }
    progress("done", 1);
    return summary;
}

} // namespace

// The fleet for use, with indexes, triggers, statistics and WAL.
SeedSummary seedDatabase(const fs::path& dir, const SeedOptions& options) { return seed(dir, options, true); }

// The fleet to be copied elsewhere: data only.
SeedSummary detail::seedForCopy(const fs::path& dir, const SeedOptions& options) { return seed(dir, options, false); }

} // namespace fleetdb

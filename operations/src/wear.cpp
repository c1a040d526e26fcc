/*
 * Estimates how worn each mounted tire is and turns the estimates into a worklist. Closed
 * mountings, with tread at mounting and removal and the run between, give a tire's own pooled wear
 * rate and each group's median rate. project prefers the tire's own rate once it has run
 * kOwnDistance, falls back to the fleet median, then derives the tread left, the run left to the
 * pull point and a removal date. Group medians live in one process-wide store that mounted fills
 * wholly and fleetRate one brand and size at a time. worklist turns the estimates and settings
 * into findings of kinds a to e, sorted by urgency.
 */
#include "operations/wear.hpp"

#include "operations/routines.hpp"
#include "operations/sql/movement.hpp"

#include <engine/dataset.hpp>
#include <engine/oneoff.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <unordered_map>

namespace operations {

// Spare positions are their own kind whatever their axle; otherwise only axle 1 is steer.
AxleKind axleKind(const QString& abbreviation, int axle) {
    if (wheelPlace(abbreviation, axle).row == WheelPlace::Row::Spare) return AxleKind::Spare;
    return axle == 1 ? AxleKind::Steer : AxleKind::Other;
}

QString sourceText(WearSource source) {
    switch (source) {
    case WearSource::Own:
        return QStringLiteral("próprio");
    case WearSource::Fleet:
        return QStringLiteral("frota");
    default:
        return QStringLiteral("sem estimativa");
    }
}

namespace {

// Readings that cannot both be true: the tread grew while the tire was on, or the trips ran backwards.
bool nonsense(const ClosedMounting& m) {
    return (m.treadOn && m.treadOff && *m.treadOff > *m.treadOn) || (m.run && *m.run < 0);
}

// A mounting counts only with all three readings, a positive run and no nonsense; one with a zero
// run or a missing reading is neither counted nor discarded.
bool counts(const ClosedMounting& m) { return m.treadOn && m.treadOff && m.run && *m.run > 0 && !nonsense(m); }

} // namespace

std::optional<double> OwnWear::rate() const {
    if (run <= 0) return std::nullopt;
    // Wear per 1000 units run: 6 mm over 30000 gives 0.2.
    return drop / run * 1000;
}

OwnWear ownWear(const std::vector<ClosedMounting>& mountings) {
    OwnWear own;
    // Drops and runs are summed, so the rate is pooled: 4 mm over 10000 and 2 mm over 30000 give 6
    // / 40000 * 1000 = 0.15, not the 0.23 that averaging 0.4 and 0.067 would give.
    for (const auto& m : mountings) {
        if (nonsense(m)) {
            ++own.discarded;
        } else if (counts(m)) {
            own.drop += *m.treadOn - *m.treadOff;
            own.run += *m.run;
            ++own.mountings;
        }
    }
    return own;
}

std::optional<double> mountingRate(const ClosedMounting& m) {
    if (!counts(m)) return std::nullopt;
    return (*m.treadOn - *m.treadOff) / *m.run * 1000;
}

std::optional<double> medianRate(std::vector<double> rates, size_t least) {
    // No rates, or fewer than least, give no median.
    if (rates.empty() || rates.size() < least) return std::nullopt;
    const size_t half = rates.size() / 2;
    // nth_element leaves the middle value at half with no larger value before it, so for an even
    // count the lower middle is the largest of the first half: {3, 1, 4, 2} gives upper 3, lower
    // 2, median 2.5.
    std::nth_element(rates.begin(), rates.begin() + half, rates.end());
    const double upper = rates[half];
    if (rates.size() % 2) return upper;
    return (*std::max_element(rates.begin(), rates.begin() + half) + upper) / 2;
}

Tread TireWear::state() const { return treadState(true, estimate, pullPoint); }

void project(TireWear& w, const OwnWear& own, std::optional<double> fleetRate, const QDate& today) {
    // Every output is reset first, so a tire projected again keeps nothing from the last call.
    w.discarded = own.discarded;
    w.rate.reset();
    w.source = WearSource::None;
    // The tire's own rate wins only once its counted mountings ran at least kOwnDistance;
    // otherwise the group median is used, and with neither the source stays None.
    if (own.run >= kOwnDistance && own.rate()) {
        w.rate = own.rate();
        w.source = WearSource::Own;
    } else if (fleetRate) {
        w.rate = fleetRate;
        w.source = WearSource::Fleet;
    }
    w.estimate.reset();
    w.left.reset();
    w.removal = QDate();
    if (!w.rate || !w.treadAtMounting) return;
    // A missing or negative run since mounting counts as 0, and the estimate never goes below 0:
    // 16 mm at mounting, rate 0.2 and 25000 run give 11 mm.
    const double run = std::max(0.0, w.runSinceMounting.value_or(0));
    w.estimate = std::max(0.0, *w.treadAtMounting - *w.rate * run / 1000);
    if (!w.pullPoint) return;
    // At or under the pull point nothing is left; above it, 11 mm against a pull point of 3 at
    // rate 0.2 leaves 40000. A rate of zero or less above the pull point leaves no figure and so
    // no removal date.
    if (*w.estimate <= *w.pullPoint) w.left = 0;
    else if (*w.rate > 0) w.left = (*w.estimate - *w.pullPoint) / *w.rate * 1000;
    // 40000 left at 500 a day gives removal 80 days from today, and nothing left gives today; the
    // 1e-9 keeps float error just over a whole number from adding a day.
    if (!w.left || !w.pacePerDay || *w.pacePerDay <= 0) return;
    // Rounded up: a tire must be off by that day, not the day after it.
    w.removal = today.addDays(static_cast<qint64>(std::ceil(*w.left / *w.pacePerDay - 1e-9)));
}

namespace {

std::optional<double> optionalField(engine::DataSet& rows, const char* name) {
    return rows.fieldByName(name)->asOptionalFloat();
}

// One closed mounting with the tire it was for and the group its position then put it in.
struct ClosedRow {
    qint64 tire;
    WearGroup group;
    ClosedMounting mounting;
};

std::vector<ClosedRow> closedMountings(const QString& narrowing, std::initializer_list<engine::Binding> params) {
    std::vector<ClosedRow> out;
    // narrowing is a statement fragment placed between the shared start and end; an empty one
    // reads every closed mounting of the fleet.
    auto rows = engine::openQuery(QString(sql::kWearClosedMountings) + narrowing + sql::kWearClosedMountingsEnd, params);
    for (rows->first(); !rows->eof(); rows->next()) {
        ClosedRow r;
        r.tire = rows->fieldByName("CODIGO_PNEU")->asInteger();
        r.group.brand = rows->fieldByName("CODIGO_MARCA")->asInteger();
        r.group.size = rows->fieldByName("CODIGO_MEDIDA")->asInteger();
        r.group.kind = axleKind(rows->fieldByName("SIGLA_POSICAO")->asString(),
                                static_cast<int>(rows->fieldByName("NR_EIXO")->asInteger()));
        // A meter type of H marks the group as hours, so hour and distance readings never share a
        // median.
        r.group.hours = rows->fieldByName("ODOMETRO_HORIMETRO")->asString() == "H";
        r.mounting = {optionalField(*rows, "SULCO_MONTAGEM"), optionalField(*rows, "SULCO_DESMONTAGEM"),
                      optionalField(*rows, "KMHS")};
        out.push_back(r);
    }
    return out;
}

// Only mountings that count give a rate; a group with none is absent from the result, and one for
// which medianRate gives nothing maps to an empty value.
std::map<WearGroup, std::optional<double>> medians(const std::vector<ClosedRow>& rows) {
    std::map<WearGroup, std::vector<double>> rates;
    for (const auto& r : rows)
        if (auto rate = mountingRate(r.mounting)) rates[r.group].push_back(*rate);
    std::map<WearGroup, std::optional<double>> out;
    for (auto& [group, list] : rates) out[group] = medianRate(std::move(list));
    return out;
}

// The tires on the fleet (or the one tire) as the statement gives them, without their rates.
std::vector<TireWear> mountedRows(const QDateTime& now, std::optional<qint64> tire) {
    std::vector<TireWear> out;
    // The statement gets now and the moment 30 days before it, and RITMO divided by 30 becomes the
    // daily pace that project turns into a removal date.
    const QDateTime since = now.addDays(-30);
    std::unique_ptr<engine::Query> rows;
    // A single tire adds its own fragment and the pneu parameter to the same statement.
    if (tire) rows = engine::openQuery(QString(sql::kWearMountedTires) + sql::kWearMountedOneTire, {{"agora", now}, {"desde", since}, {"pneu", *tire}});
    else rows = engine::openQuery(sql::kWearMountedTires, {{"agora", now}, {"desde", since}});
    for (rows->first(); !rows->eof(); rows->next()) {
        TireWear w;
        w.tire = rows->fieldByName("CODIGO_PNEU")->asInteger();
        w.equipment = rows->fieldByName("CODIGO_EQUIPAMENTO")->asInteger();
        w.position = rows->fieldByName("CODIGO_POSICAO")->asInteger();
        w.abbreviation = rows->fieldByName("SIGLA_POSICAO")->asString();
        w.axle = static_cast<int>(rows->fieldByName("NR_EIXO")->asInteger());
        w.place = wheelPlace(w.abbreviation, w.axle);
        w.hours = rows->fieldByName("ODOMETRO_HORIMETRO")->asString() == "H";
        w.plate = rows->fieldByName("NUMERO_PLACA")->asString();
        w.group = {rows->fieldByName("CODIGO_MARCA")->asInteger(), rows->fieldByName("CODIGO_MEDIDA")->asInteger(),
                   axleKind(w.abbreviation, w.axle), w.hours};
        w.pullPoint = optionalField(*rows, "SULCO_MINIMO");
        w.treadAtMounting = optionalField(*rows, "SULCO_MONTAGEM");
        if (!rows->fieldByName("DATA_MONTAGEM")->isNull()) w.mounted = rows->fieldByName("DATA_MONTAGEM")->asDateTime();
        w.runSinceMounting = optionalField(*rows, "KMHS");
        w.pacePerDay = rows->fieldByName("RITMO")->asFloat() / 30;
        out.push_back(w);
    }
    return out;
}

} // namespace

// A set now_ overrides the server's date, which is otherwise read again on every call.
QDateTime WearModel::now() const { return now_.isValid() ? now_ : DataServidor(); }

namespace {

// The medians kept for the fleet the module's connection is attached to.
struct KeptMedians {
    quint64 attachment = 0;
    std::chrono::steady_clock::time_point since;
    std::map<WearGroup, std::optional<double>> byGroup;
};
// Each access checks the store: a different attachment of the module's connection, or an age past
// kMediansKept seconds, clears every group and restarts the clock.
KeptMedians& keptMedians() {
    static KeptMedians kept;
    const quint64 attachment = engine::moduleConnection().attachment();
    if (kept.attachment != attachment ||
        std::chrono::steady_clock::now() - kept.since > std::chrono::seconds(WearModel::kMediansKept)) {
        kept.byGroup.clear();
        kept.attachment = attachment;
        kept.since = std::chrono::steady_clock::now();
    }
    return kept;
}

} // namespace

// Only the groups are cleared; attachment and age stay, so the store still expires from its
// earlier start.
void WearModel::forget() { keptMedians().byGroup.clear(); }

std::optional<double> WearModel::fleetRate(const WearGroup& group) {
    auto& kept = keptMedians().byGroup;
    auto known = kept.find(group);
    // A kept empty value is returned too, so a group known to have no median is not read again.
    if (known != kept.end()) return known->second;
    // One brand and size at a time: every kind of position of it comes with the same reading.
    const auto read = medians(closedMountings(sql::kWearClosedOneGroup, {{"marca", group.brand}, {"medida", group.size}}));
    // All six kind and hours combinations are stored, absent ones as empty, so a miss on brand 7
    // size 3 steer also settles the other five for later lookups.
    for (AxleKind kind : {AxleKind::Steer, AxleKind::Other, AxleKind::Spare})
        for (bool hours : {false, true}) {
            const WearGroup g{group.brand, group.size, kind, hours};
            auto found = read.find(g);
            kept[g] = found == read.end() ? std::nullopt : found->second;
        }
    return kept[group];
}

std::optional<TireWear> WearModel::tire(qint64 code) {
    const QDateTime at = now();
    auto rows = mountedRows(at, code);
    if (rows.empty()) return std::nullopt;
    TireWear w = rows.front();
    std::vector<ClosedMounting> own;
    for (const auto& r : closedMountings(sql::kWearClosedOneTire, {{"pneu", code}})) own.push_back(r.mounting);
    const OwnWear mine = ownWear(own);
    // When the tire's own run reaches kOwnDistance, project uses its own rate, so the fleet median
    // is not looked up.
    project(w, mine, mine.run >= kOwnDistance ? std::nullopt : fleetRate(w.group), at.date());
    return w;
}

std::vector<TireWear> WearModel::mounted() {
    const QDateTime at = now();
    std::vector<TireWear> tires = mountedRows(at, std::nullopt);
    const std::vector<ClosedRow> closed = closedMountings(QString(), {});
    // Every group's median read afresh, and kept for the windows that ask for one group.
    auto& kept = keptMedians();
    kept.byGroup = medians(closed);
    kept.since = std::chrono::steady_clock::now();
    std::unordered_map<qint64, std::vector<ClosedMounting>> byTire;
    for (const auto& r : closed) byTire[r.tire].push_back(r.mounting);
    for (TireWear& w : tires) {
        auto found = kept.byGroup.find(w.group);
        // byTire creates an empty history for a tire with no closed mounting, whose own wear is
        // then zero and yields to the fleet median.
        project(w, ownWear(byTire[w.tire]), found == kept.byGroup.end() ? std::nullopt : found->second, at.date());
    }
    return tires;
}

WorklistSettings WorklistSettings::read() {
    WorklistSettings s;
    auto rows = engine::openQuery(sql::kWearSettings);
    for (rows->first(); !rows->eof(); rows->next()) {
        const QString name = rows->fieldByName("NOME")->asString();
        const QString value = rows->fieldByName("VALOR")->asString().trimmed();
        bool ok = false;
        // Numbers are read in the C locale with a comma taken as a decimal point, so 2,5 gives
        // 2.5. ATENDER_TIPOS is kept as lower-case text even when it is no number, day counts are
        // truncated so 7.9 gives 7, and unknown names are ignored.
        const double number = QLocale::c().toDouble(QString(value).replace(',', '.'), &ok);
        // A setting that is no number keeps its default, as a wrong setting must not empty the list.
        if (name == "ATENDER_TIPOS") s.kinds = value.toLower();
        else if (!ok || number < 0) continue;
        else if (name == "ATENDER_MARGEM_SULCO") s.treadMargin = number;
        else if (name == "ATENDER_DIAS_REMOCAO") s.removalDays = static_cast<int>(number);
        else if (name == "ATENDER_DIFERENCA_GEMEOS") s.dualGap = number;
        else if (name == "ATENDER_DIAS_RECAPAGEM") s.dispatchDays = static_cast<int>(number);
    }
    return s;
}

namespace {

// Brazilian Portuguese formatting with one decimal: 2.5 shows as 2,5 mm.
QString mm(double v) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 1) + " mm"; }

} // namespace

namespace {

// Kind d: the positions of each active equipment's layout that no tire of the fleet is on, spares left out.
void emptyPositions(const std::vector<TireWear>& tires, double urgency, std::vector<Finding>& out) {
    // An equipment's layout is every position a vehicle of its model has had a tire on, as the axle diagram
    // draws it; a position is empty when no tire of the fleet is on it (one away at a retreader is not).
    std::unordered_map<qint64, std::pair<QString, int>> positions;
    // Position code to its abbreviation and axle, needed to leave spares out.
    auto p = engine::openQuery(sql::kWearPositions);
    for (p->first(); !p->eof(); p->next())
        positions[p->fieldByName("CODIGO_POSICAO")->asInteger()] = {p->fieldByName("SIGLA_POSICAO")->asString(),
                                                                    static_cast<int>(p->fieldByName("NR_EIXO")->asInteger())};
    std::unordered_map<qint64, qint64> modelOf;
    std::vector<std::tuple<qint64, qint64, QString>> active; // equipment, model, plate
    auto e = engine::openQuery(sql::kWearActiveEquipment);
    for (e->first(); !e->eof(); e->next()) {
        const qint64 code = e->fieldByName("CODIGO_EQUIPAMENTO")->asInteger();
        const qint64 model = e->fieldByName("CODIGO_MODELO")->asInteger();
        modelOf[code] = model;
        active.emplace_back(code, model, e->fieldByName("NUMERO_PLACA")->asString());
    }
    // Only uses by active equipment feed a model's layout, as modelOf holds active equipment
    // alone.
    std::map<qint64, std::set<qint64>> layout; // by model
    auto used = engine::openQuery(sql::kWearUsedPositions);
    for (used->first(); !used->eof(); used->next()) {
        auto model = modelOf.find(used->fieldByName("CODIGO_EQUIPAMENTO")->asInteger());
        if (model != modelOf.end()) layout[model->second].insert(used->fieldByName("CODIGO_POSICAO")->asInteger());
    }
    std::set<std::pair<qint64, qint64>> taken;
    for (const TireWear& w : tires) taken.insert({w.equipment, w.position});
    for (const auto& [equipment, model, plate] : active) {
        auto l = layout.find(model);
        if (l == layout.end()) continue;
        for (qint64 position : l->second) {
            auto where = positions.find(position);
            // Positions missing from the positions statement are skipped, as are those a tire is
            // on.
            if (where == positions.end() || taken.count({equipment, position})) continue;
            if (wheelPlace(where->second.first, where->second.second).row == WheelPlace::Row::Spare) continue;
            Finding f;
            f.kind = 'd';
            f.equipment = equipment;
            f.position = position;
            f.plate = plate;
            f.abbreviation = where->second.first;
            f.text = "Posição vazia";
            f.urgency = urgency;
            out.push_back(f);
        }
    }
}

} // namespace

std::vector<Finding> worklist(WearModel& wear, const WorklistSettings& settings) {
    std::vector<Finding> out;
    const QDateTime now = wear.now();
    const QDate today = now.date();
    // Mounted tires are read only when a kind that needs them is shown; kind c reads its own
    // statement.
    const std::vector<TireWear> tires =
        settings.shows('a') || settings.shows('b') || settings.shows('d') || settings.shows('e') ? wear.mounted()
                                                                                               : std::vector<TireWear>();
    auto finding = [&](char kind, const TireWear& w) {
        Finding f;
        f.kind = kind;
        f.equipment = w.equipment;
        f.position = w.position;
        f.tire = w.tire;
        f.plate = w.plate;
        f.abbreviation = w.abbreviation;
        return f;
    };
    // Kinds in their order of urgency; within one, the figure orders.
    constexpr double rank = 1e9;
    for (const TireWear& w : tires) {
        if (settings.shows('a') && w.estimate && w.pullPoint) {
            const bool near = *w.estimate < *w.pullPoint + settings.treadMargin;
            // No removal date gives -1, which is never soon.
            const qint64 days = w.removal.isValid() ? today.daysTo(w.removal) : -1;
            const bool soon = days >= 0 && days <= settings.removalDays;
            if (near || soon) {
                Finding f = finding('a', w);
                f.figure = *w.estimate;
                if (*w.estimate <= *w.pullPoint)
                    f.text = QString("Sulco estimado de %1, no limite de %2 ou abaixo dele").arg(mm(*w.estimate), mm(*w.pullPoint));
                else
                    f.text = QString("Sulco estimado de %1, limite de %2").arg(mm(*w.estimate), mm(*w.pullPoint));
                if (days >= 0)
                    f.text += QString("; remoção prevista em %1").arg(w.removal.toString("dd/MM/yyyy"));
                // Days to removal, or removalDays without a date, plus a hundredth of the tread
                // above the limit: 10 days with 5 mm against 3 mm gives 10.02.
                f.urgency = 0 * rank + (days >= 0 ? days : settings.removalDays) + (*w.estimate - *w.pullPoint) / 100;
                out.push_back(f);
            }
        }
        if (settings.shows('e') && !w.treadAtMounting) {
            Finding f = finding('e', w);
            f.text = "Sem leitura de sulco";
            // Every tire without a tread reading ranks equally, so the sort's tie-break orders
            // them.
            f.urgency = 3 * rank;
            out.push_back(f);
        }
    }
    if (settings.shows('b')) {
        // The two wheels of a pair: one equipment, one axle, one side, inner and outer.
        std::map<std::tuple<qint64, int, int>, std::vector<const TireWear*>> pairs;
        for (const TireWear& w : tires)
            if (w.place.row == WheelPlace::Row::Axle && w.estimate && w.place.side != WheelPlace::Side::None)
                pairs[{w.equipment, w.axle, static_cast<int>(w.place.side)}].push_back(&w);
        for (const auto& [key, wheels] : pairs) {
            const TireWear* inner = nullptr;
            const TireWear* outer = nullptr;
            // A later wheel on the same inner or outer place replaces the earlier one; a pair
            // lacking either place, or with other than exactly two wheels, is skipped.
            for (const TireWear* w : wheels) (w->place.inner ? inner : outer) = w;
            if (!inner || !outer || wheels.size() != 2) continue;
            const double gap = std::abs(*inner->estimate - *outer->estimate);
            if (gap <= settings.dualGap) continue;
            Finding f = finding('b', *inner);
            f.figure = gap;
            f.text = QString("Gêmeos com %1 de diferença (%2: %3; %4: %5)")
                         .arg(mm(gap), inner->abbreviation, mm(*inner->estimate), outer->abbreviation, mm(*outer->estimate));
            // The wider the gap, the sooner: a 4 mm gap ranks before a 2 mm one.
            f.urgency = 2 * rank - gap;
            out.push_back(f);
        }
    }
    if (settings.shows('c')) {
        // The cutoff is midnight, dispatchDays days before today.
        auto rows = engine::openQuery(sql::kWearLongDispatches, {{"desde", QDateTime(today.addDays(-settings.dispatchDays), QTime(0, 0))}});
        for (rows->first(); !rows->eof(); rows->next()) {
            Finding f;
            f.kind = 'c';
            f.dispatch = rows->fieldByName("SEQUENCIAL_MANUTENCAO_EXTERNA")->asInteger();
            f.tire = rows->fieldByName("CODIGO_PNEU")->asInteger();
            const qint64 days = rows->fieldByName("DATA")->asDateTime().date().daysTo(today);
            f.figure = static_cast<double>(days);
            f.text = QString("Na reforma há %1 dias (remessa %2)").arg(days).arg(f.dispatch);
            f.urgency = 1 * rank - static_cast<double>(days);
            out.push_back(f);
        }
    }
    if (settings.shows('d')) emptyPositions(tires, 4 * rank, out);
    // Equal urgencies fall back to equipment, position, tire and dispatch, and the stable sort
    // keeps insertion order for full ties.
    std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
        if (a.urgency != b.urgency) return a.urgency < b.urgency;
        return std::tie(a.equipment, a.position, a.tire, a.dispatch) < std::tie(b.equipment, b.position, b.tire, b.dispatch);
    });
    return out;
}

} // namespace operations

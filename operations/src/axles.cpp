/*
 * Works out where each wheel position of a vehicle sits on the axle diagram, and which tire, tread
 * and state it holds. wheelPlace reads a position's abbreviation and axle, and positions turns a
 * statement's rows into wheels with that place. AxleLayouts::wheels joins the model's positions
 * with the vehicle's own, orders them, fills in the mounted tires, and rates each tire with
 * treadState.
 */
#include "operations/axles.hpp"

#include "operations/sql/movement.hpp"

#include <engine/dataset.hpp>
#include <engine/oneoff.hpp>

#include <QRegularExpression>

#include <algorithm>

namespace operations {

WheelPlace wheelPlace(const QString& abbreviation, int axle) {
    const QString a = abbreviation.trimmed().toUpper();
    WheelPlace place;
    if (axle == 0 || a.startsWith("EST")) {
        place.row = WheelPlace::Row::Spare;
        return place;
    }
    static const QRegularExpression single(R"(^[DT]?([ED])$)");
    static const QRegularExpression paired(R"(^\d+([ED])([EI])?$)");
    QRegularExpressionMatch m = single.match(a);
    if (!m.hasMatch()) m = paired.match(a);
    if (!m.hasMatch()) return place; // Outras
    place.row = WheelPlace::Row::Axle;
    place.side = m.captured(1) == "E" ? WheelPlace::Side::Left : WheelPlace::Side::Right;
    place.inner = m.lastCapturedIndex() >= 2 && m.captured(2) == "I";
    return place;
}

// Near means less than 2 mm above the minimum: with a minimum of 3, a tread of 3 is Worn, 4.5 is
// Near and 5 is Good. A missing tread or minimum gives Unknown, even on a mounted wheel.
Tread treadState(bool mounted, std::optional<double> tread, std::optional<double> minimum) {
    if (!mounted) return Tread::Empty;
    if (!tread || !minimum) return Tread::Unknown;
    if (*tread <= *minimum) return Tread::Worn;
    return *tread < *minimum + 2 ? Tread::Near : Tread::Good;
}

namespace {

std::vector<VehicleWheel> positions(const char* statement, const char* parameter, qint64 value) {
    std::vector<VehicleWheel> wheels;
    auto rows = engine::openQuery(statement, {{parameter, value}});
    for (rows->first(); !rows->eof(); rows->next()) {
        VehicleWheel w;
        w.position = rows->fieldByName("CODIGO_POSICAO")->asInteger();
        w.abbreviation = rows->fieldByName("SIGLA_POSICAO")->asString();
        w.description = rows->fieldByName("DESCRICAO_POSICAO")->asString();
        w.axle = static_cast<int>(rows->fieldByName("NR_EIXO")->asInteger());
        w.place = wheelPlace(w.abbreviation, w.axle);
        wheels.push_back(w);
    }
    return wheels;
}

} // namespace

std::vector<VehicleWheel> vehicleWheels(qint64 equipment) { return AxleLayouts().wheels(equipment); }

// Model positions are read once per model code into this instance's models_. vehicleWheels builds
// a new AxleLayouts on each call, so it reads them every time. A vehicle's own position whose code
// the model already has is dropped, so the model's entry stands.
std::vector<VehicleWheel> AxleLayouts::wheels(qint64 equipment) {
    std::vector<VehicleWheel> wheels;
    auto model = engine::openQuery(sql::kVehicleModel, {{"equipamento", equipment}});
    if (!model->isEmpty() && !model->fields().front()->isNull()) {
        const qint64 code = model->fields().front()->asInteger();
        auto known = models_.find(code);
        if (known == models_.end()) known = models_.emplace(code, positions(sql::kModelPositions, "modelo", code)).first;
        wheels = known->second;
    }
    for (VehicleWheel& own : positions(sql::kVehicleOwnPositions, "equipamento", equipment))
        if (std::none_of(wheels.begin(), wheels.end(), [&](const VehicleWheel& w) { return w.position == own.position; }))
            wheels.push_back(std::move(own));
    // Sorted by axle, then by position code, so axle 0 spares come first.
    std::sort(wheels.begin(), wheels.end(), [](const VehicleWheel& a, const VehicleWheel& b) {
        return a.axle != b.axle ? a.axle < b.axle : a.position < b.position;
    });
    // Each tire row fills the wheel with the same position code, and a tire on a position not in
    // the list is not shown. mounted stays invalid when DATA_MONTAGEM is null.
    auto tires = engine::openQuery(sql::kVehicleTires, {{"equipamento", equipment}});
    for (tires->first(); !tires->eof(); tires->next()) {
        const qint64 position = tires->fieldByName("CODIGO_POSICAO")->asInteger();
        for (VehicleWheel& w : wheels) {
            if (w.position != position) continue;
            w.tire = tires->fieldByName("CODIGO_PNEU")->asInteger();
            w.life = static_cast<int>(tires->fieldByName("NR_VIDA_ATUAL")->asInteger());
            w.tireDescription = tires->fieldByName("DESCRICAO_PNEU")->asString();
            w.tread = tires->fieldByName("SULCO")->asOptionalFloat();
            w.minimum = tires->fieldByName("SULCO_MINIMO")->asOptionalFloat();
            if (!tires->fieldByName("DATA_MONTAGEM")->isNull()) w.mounted = tires->fieldByName("DATA_MONTAGEM")->asDateTime();
            w.run = tires->fieldByName("KMHS")->asOptionalFloat();
            w.state = treadState(true, w.tread, w.minimum);
        }
    }
    return wheels;
}

} // namespace operations

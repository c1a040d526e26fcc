#include "operations/axles.hpp"

#include "operations/sql/movement.hpp"

#include <engine/dataset.hpp>
#include <engine/oneoff.hpp>

#include <QRegularExpression>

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

Tread treadState(bool mounted, std::optional<double> tread, std::optional<double> minimum) {
    if (!mounted) return Tread::Empty;
    if (!tread || !minimum) return Tread::Unknown;
    if (*tread <= *minimum) return Tread::Worn;
    return *tread < *minimum + 2 ? Tread::Near : Tread::Good;
}

std::vector<VehicleWheel> vehicleWheels(qint64 equipment) {
    std::vector<VehicleWheel> wheels;
    auto positions = engine::openQuery(sql::kVehiclePositions, {{"equipamento", equipment}});
    for (positions->first(); !positions->eof(); positions->next()) {
        VehicleWheel w;
        w.position = positions->fieldByName("CODIGO_POSICAO")->asInteger();
        w.abbreviation = positions->fieldByName("SIGLA_POSICAO")->asString();
        w.description = positions->fieldByName("DESCRICAO_POSICAO")->asString();
        w.axle = static_cast<int>(positions->fieldByName("NR_EIXO")->asInteger());
        w.place = wheelPlace(w.abbreviation, w.axle);
        wheels.push_back(w);
    }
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

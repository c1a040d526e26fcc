// A tire whose wear the module can project, written into a test's fleet with its dates counted back from the
// server's now, so that the equipment's pace over its last 30 days gives a removal day.
#pragma once

#include <testing/fleet.hpp>

#include <QDateTime>

#include <string>

namespace testing_fleet {

class WornTires {
public:
    WornTires(FleetFixture& fleet, const QDateTime& now) : fleet_(fleet), now_(now) {}

    // The day `days` before now, at now's time of day, as the database's date text.
    std::string before(int days) const { return now_.addDays(-days).toString("yyyy-MM-dd HH:mm:ss").toStdString(); }

    // A tire whose current life began 400 days before, that went on at `position` of `equipment` at `on` mm 300
    // days before and came off at `off` mm 200 days before, then went on again there at `again` mm 100 days before.
    void wornThenOn(int tire, int equipment, int position, double on, double off, double again) {
        fleet_.addTire(tire, 1, ("W" + std::to_string(tire)).c_str());
        fleet_.addLife(tire, 1, before(400));
        reading(fleet_.move(tire, "M", before(300), position, equipment), "SULCO_MONTAGEM", on);
        reading(fleet_.move(tire, "D", before(200), position, equipment), "SULCO_DESMONTAGEM", off);
        // A dismounting takes the tire off its position, as the module's own does.
        fleet_.run("DELETE FROM TRIVO_FRO.PNEU_EQUIPAMENTO WHERE CODIGO_PNEU = " + std::to_string(tire));
        reading(fleet_.move(tire, "M", before(100), position, equipment), "SULCO_MONTAGEM", again);
    }
    // The equipment's trips: 40,000 km while those tires were first on, 20,000 since they went on again, 15,000 of
    // them in the last 30 days (500 km a day). With 18 to 14 mm, then 16 mm, and a pull point of 3 mm: 0,100 mm per
    // 1.000 km of its own, 14,0 mm now, 110.000 km and 220 days to go.
    void trips(int equipment) {
        fleet_.trip(before(250), 40000, equipment);
        fleet_.trip(before(60), 5000, equipment);
        fleet_.trip(before(10), 15000, equipment);
    }

private:
    void reading(int64_t movement, const char* column, double value) {
        fleet_.run(std::string("UPDATE TRIVO_FRO.CONTA_CORRENTE_PNEU SET ") + column + " = " + std::to_string(value) +
                   " WHERE SEQUENCIAL = " + std::to_string(movement));
    }
    FleetFixture& fleet_;
    QDateTime now_;
};

} // namespace testing_fleet

// How fast the tires on the fleet wear, how much tread each has left now, and when it will have to come off; and
// the list of what needs a tire manager's attention. Widget-free: the windows and frotadb show the same figures.
#pragma once

#include "operations/axles.hpp"

#include <QDate>
#include <QLocale>
#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace operations {

// Where on a vehicle a position sits, as wear tells positions apart: a steering wheel (axle 1), a spare (which
// runs nothing), or any other (drive or trailing).
enum class AxleKind { Steer, Other, Spare };
AxleKind axleKind(const QString& abbreviation, int axle);

// Where a tire's wear rate comes from: its own closed mountings of the current life, the fleet's median for
// tires like it, or nowhere.
enum class WearSource { Own, Fleet, None };
QString sourceText(WearSource source); // "próprio", "frota", "sem estimativa"

inline constexpr double kOwnDistance = 5000;  // km (or hours) of closed mountings a tire's own rate needs
inline constexpr size_t kFleetMountings = 10; // closed mountings a fleet median needs

// One mounting that has ended: the tread at its mounting and at its dismounting, and the distance (km or hours)
// the equipment ran between them where the position counts it.
struct ClosedMounting {
    std::optional<double> treadOn, treadOff, run;
};

// What the closed mountings of a life say. Mountings without both readings or without distance say nothing; those
// whose readings make no sense (the tread grew, the distance is negative) are left out and counted.
struct OwnWear {
    double drop = 0, run = 0; // over the mountings that count
    int mountings = 0, discarded = 0;
    std::optional<double> rate() const; // mm per 1,000 km or hours; none without distance
};
OwnWear ownWear(const std::vector<ClosedMounting>& mountings);
// The rate of one mounting that counts, or none.
std::optional<double> mountingRate(const ClosedMounting& mounting);
// The median of the rates, or none when there are fewer than `least`.
std::optional<double> medianRate(std::vector<double> rates, size_t least = kFleetMountings);

// Tires alike for wear: brand, size, the kind of position, and whether the equipment counts hours.
struct WearGroup {
    qint64 brand = 0, size = 0;
    AxleKind kind = AxleKind::Other;
    bool hours = false;
    auto operator<=>(const WearGroup&) const = default;
};

// The projection for one mounted tire.
struct TireWear {
    qint64 tire = 0, equipment = 0, position = 0;
    QString plate, abbreviation; // of the equipment, of the position
    int axle = 0;
    WheelPlace place;
    bool hours = false; // the equipment counts hours, not km
    WearGroup group;
    std::optional<double> rate;
    WearSource source = WearSource::None;
    int discarded = 0; // readings of this tire left out as making no sense
    std::optional<double> treadAtMounting, runSinceMounting, pullPoint;
    QDateTime mounted;
    std::optional<double> estimate; // never below 0
    std::optional<double> left;     // km or hours until the pull point; 0 when at or below it
    std::optional<double> pacePerDay; // the equipment's km or hours a day over its last 30 days
    QDate removal;                  // invalid without a pace or a rate
    Tread state() const;            // of the estimate against the pull point
};

// The projection itself, from the figures above, as of `today`.
void project(TireWear& wear, const OwnWear& own, std::optional<double> fleetRate, const QDate& today);

// The fleet's thresholds for the worklist, kept in the fleet's settings (frotadb setting), with their defaults.
struct WorklistSettings {
    double treadMargin = 2;  // mm above the pull point        ATENDER_MARGEM_SULCO
    int removalDays = 30;    // removal predicted within        ATENDER_DIAS_REMOCAO
    double dualGap = 3;      // mm between a pair's two tires   ATENDER_DIFERENCA_GEMEOS
    int dispatchDays = 30;   // days away at a retreader        ATENDER_DIAS_RECAPAGEM
    QString kinds = "abcde"; // the kinds shown                 ATENDER_TIPOS
    static WorklistSettings read();
    bool shows(char kind) const { return kinds.contains(QLatin1Char(kind)); }
};

// Reads the projections on the module's connection. Each tire's own figures are read afresh. The fleet's medians
// move slowly and reading one looks through many tires: they are kept by group for every window of the module, for
// the fleet it is attached to, for up to kMediansKept or until forget(): one more closed mounting moves a median
// of many little.
class WearModel {
public:
    // One mounted tire; none when it is on no position (or scrapped, or away at a retreader).
    std::optional<TireWear> tire(qint64 tire);
    // Every mounted tire, set-based: a few statements whatever the fleet's size.
    std::vector<TireWear> mounted();
    // The fleet's median for a group, from the closed mountings of the current lives of the tires on the fleet.
    std::optional<double> fleetRate(const WearGroup& group);
    void forget();
    static constexpr int kMediansKept = 3600; // seconds: on a large fleet a group's median takes most of a second
    // The day the projections count from: the server's, unless set (tests, reports of another day).
    void setNow(const QDateTime& now) { now_ = now; }
    QDateTime now() const;

private:
    QDateTime now_;
};

// One finding of the worklist.
struct Finding {
    char kind = 'a'; // a: tread near the pull point or removal near; b: a pair's treads apart; c: away too long;
                     // d: an empty position; e: no tread reading
    qint64 equipment = 0, position = 0, tire = 0, dispatch = 0;
    QString plate, abbreviation;
    std::optional<double> figure; // what shows it: mm, days
    QString text;                 // in the module's words
    double urgency = 0;           // smaller first
};

// The worklist, sorted by urgency, on the module's connection.
std::vector<Finding> worklist(WearModel& wear, const WorklistSettings& settings);

} // namespace operations

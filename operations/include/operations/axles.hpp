// Where a wheel sits on the drawing of its vehicle: the row (an axle, the spare box, or "Outras"), the side and
// whether it is the inner wheel of a pair, read from the position's abbreviation as fleets write it.
#pragma once

#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace operations {

struct WheelPlace {
    enum class Row { Axle, Spare, Other };
    enum class Side { None, Left, Right };
    Row row = Row::Other;
    Side side = Side::None;
    bool inner = false; // of a pair of wheels on one side
    bool operator==(const WheelPlace&) const = default;
};

// The rule, for the abbreviation (`POSICAO.SIGLA_POSICAO`) and the axle (`NR_EIXO`) of a position:
// - axle 0, or an abbreviation starting "EST" (estepe), is a spare;
// - "E" or "D" after an optional "D" (dianteiro) or "T" (traseiro) is a single wheel, left (esquerdo) or right
//   (direito): "DE", "DD", "TE", "TD";
// - an axle's digits, then "E" or "D" for the side, then "E" (externo) or "I" (interno) for a pair: "2EE", "2EI",
//   "2DI", "2DE"; without the last letter, a single wheel: "3E";
// - anything else goes to the row "Outras", never lost: the wheel is still drawn there.
// Blanks around it and the letters' case do not matter.
WheelPlace wheelPlace(const QString& abbreviation, int axle);

// How much tread a wheel's tire has left against its minimum: at least 2 mm above it, within 2 mm, at or below
// it; an empty position; a tire with no reading (or no minimum) to judge from.
enum class Tread { Good, Near, Worn, Empty, Unknown };
Tread treadState(bool mounted, std::optional<double> tread, std::optional<double> minimum);

// One position of a vehicle, and the tire on it when there is one (tire 0: empty).
struct VehicleWheel {
    qint64 position = 0;
    QString abbreviation, description;
    int axle = 0;
    WheelPlace place;
    qint64 tire = 0;
    QString tireDescription;
    int life = 0;
    std::optional<double> tread, minimum; // at the mounting in force; the tire's pull point
    QDateTime mounted;                    // the mounting in force; invalid when none is recorded
    std::optional<double> run;            // km or hours since then, where the position counts them
    Tread state = Tread::Empty;
};

// The wheels of a vehicle, by axle: the positions vehicles of its model have used and those holding a tire on
// it now, each with its tire as the mounted list shows it (a tire away at a retreader is not on the vehicle).
std::vector<VehicleWheel> vehicleWheels(qint64 equipment);

// The same, keeping each model's positions from history until told to forget them: reading them means looking
// through every movement of the model's vehicles, while a user moving along the equipment list meets the same
// few models again and again. What is on the vehicle now is always read afresh; a position first used by another
// vehicle of the model since is drawn once the positions are forgotten (the screen forgets them whenever it
// reads its lists again after a movement).
class AxleLayouts {
public:
    std::vector<VehicleWheel> wheels(qint64 equipment);
    void forget() { models_.clear(); }

private:
    std::map<qint64, std::vector<VehicleWheel>> models_; // by model: its positions, without tires
};

} // namespace operations

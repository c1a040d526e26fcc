// Where a wheel sits on the drawing of its vehicle: the row (an axle, the spare box, or "Outras"), the side and
// whether it is the inner wheel of a pair, read from the position's abbreviation as fleets write it.
#pragma once

#include <QString>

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

} // namespace operations

// The wear projection (wear.hpp) in the module's words: the mounted list's column, the axle diagram's tooltip and
// the cards' "Desgaste" group say the same figures the same way.
#pragma once

#include "operations/wear.hpp"

#include <QStringList>

namespace operations {

QString treadText(double mm);                    // "14,0 mm"
QString rateText(double rate, bool hours);       // "0,100 mm/1.000 km", "0,100 mm/1.000 h"
QString distanceText(double distance, bool hours); // "110.000 km", "1.250 h"
QString dayText(const QDate& day);               // in the module's short date format

// What a card shows of its current tire's wear, one text per label; "—" where there is no figure.
struct WearTexts {
    QString estimate, rate, source, left, removal;
    QString leftCaption; // "Km até o limite", or "Horas até o limite" where the equipment counts hours
};
// Tire 0 is no tire (an empty card, a record being entered); `wear` none is a tire on no vehicle ("não montado").
WearTexts wearTexts(qint64 tire, const std::optional<TireWear>& wear);

// The axle diagram's lines for a mounted tire: "Sulco estimado: 14,0 mm (próprio, 0,100 mm/1.000 km)" and
// "Remoção prevista: 12/05/2027 (110.000 km)", or "Sulco estimado: sem estimativa".
QStringList wearLines(const TireWear& wear);

} // namespace operations

#include "operations/axles.hpp"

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

} // namespace operations

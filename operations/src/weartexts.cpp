/*
 * Turns a tire's projected wear into the strings the screens show: tread in millimetres with one
 * decimal, wear rate in millimetres per thousand units, distance left with grouped thousands, and
 * the removal day. The unit is hours or km according to `wear->hours`. `wearTexts` fills a
 * `WearTexts` with one field per label, starting every value at the placeholder `kNone`.
 * `wearLines` gives one line of text, or two when a distance left is known.
 */
#include "operations/weartexts.hpp"

#include <engine/format.hpp>

namespace operations {

namespace {

const QString kNone = QStringLiteral("—");

QString unit(bool hours) { return hours ? QStringLiteral("h") : QStringLiteral("km"); }

} // namespace

QString treadText(double mm) { return engine::formatNumber(mm, "0.0") + " mm"; }

// The rate is expressed per thousand units, so the text reads e.g. "0.500 mm/1.000 km" in the
// formatter's separators.
QString rateText(double rate, bool hours) { return engine::formatNumber(rate, "0.000") + " mm/1.000 " + unit(hours); }

// No decimals, with thousands grouped: 12345.6 km comes out as about "12,346 km" in the
// formatter's separators.
QString distanceText(double distance, bool hours) { return engine::formatNumber(distance, "###,###,##0") + " " + unit(hours); }

// The date is taken at midnight, so only its short-date form is shown.
QString dayText(const QDate& day) { return engine::formatDateTime(QDateTime(day, QTime(0, 0)), engine::shortDateFormat()); }

WearTexts wearTexts(qint64 tire, const std::optional<TireWear>& wear) {
    // Every value starts as the placeholder, and the caption defaults to km, so any value missing
    // below keeps the placeholder.
    WearTexts t{kNone, kNone, kNone, kNone, kNone, QStringLiteral("Km até o limite")};
    // Tire 0 means no record is current, so every label shows the placeholder.
    if (tire == 0) return t;
    if (!wear) {
        // A tire on no vehicle wears no further: there is nothing to project.
        t.estimate = QStringLiteral("não montado");
        return t;
    }
    if (wear->hours) t.leftCaption = QStringLiteral("Horas até o limite");
    // With a rate but no estimate, the estimate label shows the text for `WearSource::None`
    // instead of a tread.
    t.estimate = wear->estimate ? treadText(*wear->estimate) : sourceText(WearSource::None);
    if (wear->rate) t.rate = rateText(*wear->rate, wear->hours);
    t.source = sourceText(wear->source);
    if (wear->left) t.left = distanceText(*wear->left, wear->hours);
    if (wear->removal.isValid()) t.removal = dayText(wear->removal);
    return t;
}

QStringList wearLines(const TireWear& wear) {
    // Both estimate and rate are needed for the full first line; missing either one gives a single
    // line with no removal line.
    if (!wear.estimate || !wear.rate) return {"Sulco estimado: " + sourceText(WearSource::None)};
    QStringList lines{QString("Sulco estimado: %1 (%2, %3)")
                          .arg(treadText(*wear.estimate), sourceText(wear.source), rateText(*wear.rate, wear.hours))};
    if (wear.left) {
        // Without a recent pace of the equipment there is no day, but the distance still tells how far it can go.
        const QString day = wear.removal.isValid() ? dayText(wear.removal) : QStringLiteral("sem data");
        lines << QString("Remoção prevista: %1 (%2)").arg(day, distanceText(*wear.left, wear.hours));
    }
    return lines;
}

} // namespace operations

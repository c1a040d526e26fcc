// Display and edit formats of the fleet application: Brazilian separators (comma for decimals, dot for
// thousands) and dates as dd/mm/yyyy.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace engine {

// Formats a number by a picture such as "0.00", "###,###,##0.00" or "#############0": '0' always shows a
// digit, '#' only a significant one, a ',' anywhere groups thousands, '.' places the decimal point. Up to three
// sections separated by ';' apply to positive, negative and zero values.
QString formatNumber(double value, const QString& picture);

// A number without a picture, as the application shows it: no grouping, comma for decimals, no trailing zeros.
QString formatNumberPlain(double value);

// Reads a number typed by a user: an optional sign, digits, and a comma (or a dot) for decimals; empty text
// is "no value". Throws EngineError for anything else.
std::optional<double> parseNumber(const QString& text);
// What the user typed, as a message quotes it: a long entry cut to its beginning.
QString typedExcerpt(const QString& text);

// The short date format, a picture of dd, mm and yyyy (or yy) with separators: every conversion of a date to
// text and back that names no picture of its own follows it. "dd/mm/yyyy" until the module sets it.
void setShortDateFormat(const QString& picture);
QString shortDateFormat();
// The input mask of an edit that takes a date in the short date format (with the time of day: "hh:nn:ss").
QString shortDateInputMask(bool withTime);

// Formats a date by a picture of dd, mm, yyyy, yy, hh, nn, ss (case-insensitive) and literal characters.
QString formatDateTime(const QDateTime& value, const QString& picture);
// The short date format, with hh:nn:ss when the time of day is not midnight.
QString formatDateTimePlain(const QDateTime& value);
// Reads a date in the short date format with an optional hh:nn[:ss]; empty text is "no value". Throws
// EngineError otherwise.
std::optional<QDateTime> parseDateTime(const QString& text);

// The database's date text ('YYYY-MM-DD HH:MM:SS') and back.
QString toDatabaseText(const QDateTime& value);
std::optional<QDateTime> fromDatabaseText(const QString& text);

} // namespace engine

/*
 * Checks the engine's text conversions: number pictures and plain numbers, date formatting and
 * parsing, database date text and the shared short date format. Numbers use a comma for decimals
 * and a dot for thousands. Number pictures run as a parameterised suite of value, picture and
 * expected text. The short date format is global state, so the test that changes it restores it,
 * and the time-zone test sets and restores TZ around its reads.
 */
#include <engine/dataset.hpp>
#include <engine/error.hpp>
#include <engine/format.hpp>

#include <gtest/gtest.h>

#include <ctime>

#include <cmath>

using namespace engine;

struct NumberCase {
    double value;
    const char* picture;
    const char* expected;
};

// GoogleTest finds PrintTo by argument lookup and uses it to show a failing case's value and
// picture.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.value << " " << c.picture; }

class NumberFormat : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFormat, MatchesThePicture) {
    EXPECT_EQ(formatNumber(GetParam().value, GetParam().picture).toStdString(), GetParam().expected);
}

// Halves round away from zero: 2.125 gives 2,13 and -1234.5 gives -1235, while -0.001 rounds to an
// unsigned 0,00. '#' shows no digit for zero, so 0 with ###,###,### is empty, whereas a final '0'
// forces one digit. Sections split by ';' format positive, negative and zero values, and the
// negative section brings its own parentheses instead of a minus.
INSTANTIATE_TEST_SUITE_P(
    Pictures, NumberFormat,
    ::testing::Values(NumberCase{1234.5, "0.00", "1234,50"}, NumberCase{0, "0.00", "0,00"},
                      NumberCase{-3.456, "0.00", "-3,46"}, NumberCase{2.125, "0.00", "2,13"},
                      NumberCase{-0.001, "0.00", "0,00"}, NumberCase{1234.5, "0", "1235"},
                      NumberCase{-1234.5, "0", "-1235"}, NumberCase{1234567.891, "###,###,##0", "1.234.568"},
                      NumberCase{1234567.891, "###,###,###", "1.234.568"}, NumberCase{0, "###,###,###", ""},
                      NumberCase{0, "###,###,##0", "0"}, NumberCase{999.999, "###,##0.00", "1.000,00"},
                      NumberCase{1234567.891, "###,###,##0.00", "1.234.567,89"},
                      NumberCase{-1234567.891, "###,###,##0.00", "-1.234.567,89"},
                      NumberCase{1e15, "###,###,##0.00", "1.000.000.000.000.000,00"},
                      NumberCase{98765432.1, "#############0", "98765432"}, NumberCase{0, "#############0", "0"},
                      NumberCase{12.5, "0.00;(0.00);zero", "12,50"}, NumberCase{-12.5, "0.00;(0.00);zero", "(12,50)"},
                      NumberCase{0, "0.00;(0.00);zero", "zero"}));

TEST(PlainFormats, NumbersAndDates) {
    // Plain formatting uses a comma, drops trailing zeros and adds no thousands separators.
    EXPECT_EQ(formatNumberPlain(16.5).toStdString(), "16,5");
    EXPECT_EQ(formatNumberPlain(1000).toStdString(), "1000");
    EXPECT_EQ(formatNumberPlain(-0.25).toStdString(), "-0,25");
    const QDateTime t(QDate(2024, 2, 29), QTime(8, 5, 9));
    // mm in this picture is the month, not minutes.
    EXPECT_EQ(formatDateTime(t, "dd/mm/yyyy").toStdString(), "29/02/2024");
    EXPECT_EQ(formatDateTimePlain(t).toStdString(), "29/02/2024 08:05:09");
    // A midnight time is left out of plain formatting.
    EXPECT_EQ(formatDateTimePlain(QDateTime(QDate(2024, 2, 29), QTime(0, 0))).toStdString(), "29/02/2024");
    // An invalid QDateTime formats as empty text.
    EXPECT_EQ(formatDateTime(QDateTime(), "dd/mm/yyyy").toStdString(), "");
}

TEST(Parsing, AcceptsWhatUsersTypeAndRefusesTheRest) {
    EXPECT_EQ(parseNumber("16,5"), 16.5);
    // Surrounding spaces are ignored and a point is also taken as the decimal separator; thousands
    // separators are refused.
    EXPECT_EQ(parseNumber(" -3.25 "), -3.25);
    // Empty text is no value, not zero.
    EXPECT_EQ(parseNumber(""), std::nullopt);
    for (const char* bad : {"abc", "1.234,5", "1,2,3", "12a", "--1"}) EXPECT_THROW(parseNumber(bad), EngineError) << bad;
    try {
        parseNumber("abc");
    } catch (const EngineError& e) {
        EXPECT_EQ(e.message().toStdString(), "'abc' não é um valor numérico válido");
    }
    try { // a long entry is quoted by its beginning
        parseNumber(QString(10000, 'x'));
    } catch (const ValueError& e) {
        // The message quotes only the first 40 characters, followed by an ellipsis.
        EXPECT_EQ(e.message(), "'" + QString(40, 'x') + "…' não é um valor numérico válido");
    }
    EXPECT_EQ(parseDateTime("29/02/2024"), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    // A masked date-and-time edit hands over an untyped time as its separators: that day.
    EXPECT_EQ(parseDateTime("01/12/2026 ::"), QDateTime(QDate(2026, 12, 1), QTime(0, 0)));
    // Day and month may have one digit, a two-digit year 24 becomes 2024, and seconds may be left
    // out.
    EXPECT_EQ(parseDateTime("1/3/24 7:05"), QDateTime(QDate(2024, 3, 1), QTime(7, 5)));
    EXPECT_EQ(parseDateTime(" "), std::nullopt);
    // A day the month lacks, an ISO date, month 13 and plain words are all refused.
    for (const char* bad : {"30/02/2024", "2024-02-01", "12/13/2024", "ontem"}) EXPECT_THROW(parseDateTime(bad), EngineError) << bad;
    // fromDatabaseText reads the stored yyyy-MM-dd form and returns nullopt, not an exception, for
    // invalid or empty text.
    EXPECT_EQ(fromDatabaseText("2024-02-29 08:05:09"), QDateTime(QDate(2024, 2, 29), QTime(8, 5, 9)));
    EXPECT_EQ(fromDatabaseText("2024-02-29"), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    for (const char* bad : {"2024-02-30 08:05:09", "2024-13-01 00:00:00", "abcd-02-01 00:00:00", "2024-02-01 24:00:00", ""})
        EXPECT_EQ(fromDatabaseText(bad), std::nullopt) << bad;
    EXPECT_EQ(toDatabaseText(QDateTime(QDate(2024, 2, 29), QTime(8, 5, 9))).toStdString(), "2024-02-29 08:05:09");
}

// Dates go to text and back by the one short date format, wherever it is set.
TEST(ShortDateFormat, EveryConversionFollowsIt) {
    const QString before = shortDateFormat();
    // The change is process-wide: formatting, parsing, input masks and Field text all follow it.
    setShortDateFormat("mm-dd-yyyy");
    const QDateTime t(QDate(2024, 2, 29), QTime(8, 5, 9));
    EXPECT_EQ(formatDateTimePlain(t).toStdString(), "02-29-2024 08:05:09");
    EXPECT_EQ(parseDateTime("02-29-2024 08:05"), QDateTime(QDate(2024, 2, 29), QTime(8, 5)));
    EXPECT_THROW(parseDateTime("29/02/2024"), EngineError);
    // The mask puts a 9 for each digit of the format; passing true adds the time part.
    EXPECT_EQ(shortDateInputMask(false).toStdString(), "99-99-9999;_");
    Query q; // a date field shows itself in the format too
    Field date(&q, "D", FieldType::Date, 0, FieldKind::Data);
    EXPECT_EQ(date.textFor(QDateTime(QDate(2024, 3, 1), QTime(0, 0))).toStdString(), "03-01-2024");
    // Restoring the saved format keeps later tests on the default.
    setShortDateFormat(before);
    EXPECT_EQ(formatDateTimePlain(t).toStdString(), "29/02/2024 08:05:09");
    EXPECT_EQ(shortDateInputMask(true).toStdString(), "99/99/9999 99:99:99;_");
}

// A stored time the local clock skipped (the start of summer time, here at midnight) is read as it was before the
// fast path: Qt's parser decides, not the hand-made reading.
TEST(DatabaseText, ATimeTheClockSkippedIsReadAsQtReadsIt) {
    const QByteArray before = qgetenv("TZ");
    // Only the two fromDatabaseText calls run under this zone; tzset makes the C library pick up
    // each change of TZ.
    qputenv("TZ", "America/Sao_Paulo");
    ::tzset();
    const QString skipped = "2018-11-04 00:30:00";
    // The expected value is what Qt's own parser gives, or midnight of that date when Qt finds the
    // time invalid; fromDatabaseText only has to agree with it.
    QDateTime expected = QDateTime::fromString(skipped, "yyyy-MM-dd HH:mm:ss");
    if (!expected.isValid()) expected = QDateTime(QDate::fromString(skipped, "yyyy-MM-dd"), QTime(0, 0));
    const auto read = fromDatabaseText(skipped);
    const auto ordinary = fromDatabaseText("2018-11-05 00:30:00");
    if (before.isNull()) qunsetenv("TZ");
    else qputenv("TZ", before);
    ::tzset();
    EXPECT_EQ(read.has_value(), expected.isValid());
    if (read && expected.isValid()) {
        EXPECT_EQ(*read, expected);
    }
    // A day later the same time is ordinary and reads exactly.
    EXPECT_EQ(ordinary, QDateTime(QDate(2018, 11, 5), QTime(0, 30)));
}

// Running Oracle-dialect statements on a connection, and the Oracle built-ins the translation relies on.
#include "fleetdb/dialect.hpp"
#include "fleetdb/sqlite.hpp"
#include "internal.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace fleetdb {
namespace {

// --- SUBSTR with Oracle's positions: 0 counts as 1, negative counts from the end, empty is NULL ---------------

size_t utf8Length(const std::string& s) {
    // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which is the number of
    // characters. For example, "ação" has 6 bytes and 4 characters.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Byte offset of the character with index `chars` (0-based); s.size() past the end.
size_t utf8Offset(const std::string& s, size_t chars) {
    // Counts lead bytes until it reaches character number `chars`. For example, in "ação" index 2
    // ('ã') is at byte 3. An index equal to the length gives s.size(), the end offset that SUBSTR
    // needs.
    size_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (seen == chars) return i;
            ++seen;
        }
    }
    return s.size();
}

// sqlite3_value_numeric_type applies numeric affinity, so the text '3' counts as an integer. A
// real is truncated toward zero: 2.9 gives 2 and -2.9 gives -2. Infinities, NaN and magnitudes
// above 9e15 are refused, which keeps the cast within int64. Text that is no number gives nullopt.
std::optional<int64_t> wholeNumber(sqlite3_value* v) {
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v);
    case SQLITE_FLOAT: {
        double d = sqlite3_value_double(v);
        if (!std::isfinite(d) || std::fabs(d) > 9e15) return std::nullopt;
        return static_cast<int64_t>(std::trunc(d));
    }
    default:
        return std::nullopt;
    }
}

void oraSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A NULL in any argument makes the result NULL, as in Oracle.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    // The text is copied by its byte length. A null text pointer leaves it empty, and the range
    // check below then returns NULL.
    std::string s = p ? std::string(p, static_cast<size_t>(sqlite3_value_bytes(argv[0]))) : std::string();
    auto start = wholeNumber(argv[1]);
    // The ORA-01722 text lets the error rules recognise this failure like Oracle's own error.
    if (!start) return sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
    // Positions count characters, not bytes. With "ABCDE" (length 5): start 0 becomes 1; start -2
    // becomes 5 - 2 + 1 = 4; start 6, or -6 (which becomes 0), gives NULL. An empty text gives
    // NULL for any start.
    const int64_t length = static_cast<int64_t>(utf8Length(s));
    int64_t from = *start == 0 ? 1 : *start;
    if (from < 0) from = length + from + 1;
    if (from < 1 || from > length) return sqlite3_result_null(ctx);
    // Without a length argument the substring runs to the end of the text.
    int64_t count = length - from + 1;
    if (argc == 3) {
        auto n = wholeNumber(argv[2]);
        if (!n) return sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
        // A length below 1 gives NULL. A longer length is capped at what remains: SUBSTR('ABCDE',
        // 4, 10) has count 2 and returns "DE".
        if (*n < 1) return sqlite3_result_null(ctx);
        count = std::min(count, *n);
    }
    // The character positions become byte offsets, so a multi-byte character is never split.
    // SQLITE_TRANSIENT makes SQLite copy the bytes out of the local string.
    size_t b = utf8Offset(s, static_cast<size_t>(from - 1));
    size_t e = utf8Offset(s, static_cast<size_t>(from - 1 + count));
    sqlite3_result_text(ctx, s.data() + b, static_cast<int>(e - b), SQLITE_TRANSIENT);
}

// --- TO_DATE ------------------------------------------------------------------------------------------------

int daysIn(int year, int month) {
    // Expects a month from 1 to 12, which the caller checks first. Gregorian leap years: 2024 and
    // 2000 give 29, 1900 gives 28.
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return days[month - 1];
}

// Parses `text` by an Oracle date format (DD, MM, YYYY, YY, HH24, HH, MI, SS and separators); Oracle is
// lenient about which separator stands between the fields.
std::string toDate(const std::string& text, const std::string& format) {
    // -1 marks a date field as not yet read, so a format without DD, MM or a year fails the range
    // checks below. The time fields default to midnight.
    int year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0;
    // The database's own form is accepted whatever the format, as a date value bound to TO_DATE.
    int n = 0;
    // Both scans count only when %n shows the whole text was consumed. So "2024-03-05 10:00"
    // matches neither and falls to the format parser.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second, &n) ==
            6 &&
        static_cast<size_t>(n) == text.size()) {
    } else if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &year, &month, &day, &n) == 3 &&
               static_cast<size_t>(n) == text.size()) {
        // Clears any time fields that the failed first scan may have stored before it stopped.
        hour = minute = second = 0;
    } else {
        // Both scans may have stored partial fields before failing, so everything is reset before
        // parsing by the format.
        year = month = day = -1;
        hour = minute = second = 0;
        std::string f;
        // The format is upper-cased, so "dd/mm/yyyy" works.
        for (char c : format) f += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        size_t ti = 0, fi = 0;
        // Skips leading spaces, then reads at most maxDigits digits, and returns how many it read.
        // Finding no digit raises ORA-01858. For example, DD on "5/3/2024" reads just "5" and
        // stops at '/'.
        auto readNumber = [&](int maxDigits, int& out) {
            while (ti < text.size() && text[ti] == ' ') ++ti;
            size_t start = ti;
            int v = 0;
            while (ti < text.size() && ti - start < static_cast<size_t>(maxDigits) &&
                   std::isdigit(static_cast<unsigned char>(text[ti])))
                v = v * 10 + (text[ti++] - '0');
            if (ti == start) throw std::runtime_error("ORA-01858: a non-numeric character was found where a numeric was expected");
            out = v;
            return static_cast<int>(ti - start);
        };
        while (fi < f.size()) {
            // YYYY is tested before YY, and HH24 before HH. Otherwise "YYYY" would read as two YY
            // fields, and "HH24" as HH followed by the literal letters "24".
            if (f.compare(fi, 4, "YYYY") == 0) {
                readNumber(4, year);
                fi += 4;
            } else if (f.compare(fi, 4, "HH24") == 0) {
                readNumber(2, hour);
                fi += 4;
            } else if (f.compare(fi, 2, "YY") == 0) {
                // At most two digits are read, so 2000 is always added: "24" gives 2024 and "99"
                // gives 2099.
                int digits = readNumber(2, year);
                if (digits <= 2) year += 2000;
                fi += 2;
            } else if (f.compare(fi, 2, "DD") == 0) {
                readNumber(2, day);
                fi += 2;
            } else if (f.compare(fi, 2, "MM") == 0) {
                readNumber(2, month);
                fi += 2;
            } else if (f.compare(fi, 2, "MI") == 0) {
                readNumber(2, minute);
                fi += 2;
            } else if (f.compare(fi, 2, "SS") == 0) {
                readNumber(2, second);
                fi += 2;
            } else if (f.compare(fi, 2, "HH") == 0) {
                readNumber(2, hour);
                fi += 2;
            } else if (std::isalnum(static_cast<unsigned char>(f[fi]))) {
                throw std::runtime_error("ORA-01821: date format not recognized");
            } else {
                // A separator in the format consumes one format character and every
                // non-alphanumeric character at that point in the text. So "05-03-2024" reads with
                // "DD/MM/YYYY".
                ++fi;
                while (ti < text.size() && !std::isalnum(static_cast<unsigned char>(text[ti]))) ++ti;
            }
        }
        while (ti < text.size() && text[ti] == ' ') ++ti;
        // Only trailing spaces may remain. "05/03/2024 10:00" read by "DD/MM/YYYY" leaves "10:00"
        // and raises ORA-01830.
        if (ti < text.size())
            throw std::runtime_error("ORA-01830: date format picture ends before converting entire input string");
    }
    // Both ways of parsing end with these checks. For example, "2023-02-29" fails the day check
    // because daysIn(2023, 2) is 28.
    if (year < 1 || year > 9999) throw std::runtime_error("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    if (month < 1 || month > 12) throw std::runtime_error("ORA-01843: not a valid month");
    if (day < 1 || day > daysIn(year, month))
        throw std::runtime_error("ORA-01847: day of month must be between 1 and last day of month");
    if (hour > 23 || minute > 59 || second > 59) throw std::runtime_error("ORA-01850: hour must be between 0 and 23");
    char buf[64];
    // The result is always in the database's own form: "05/03/2024" read by "DD/MM/YYYY" gives
    // "2024-03-05 00:00:00".
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

void oraToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    std::string text = p ? p : "";
    // With one argument the default format needs the time parts. "05/03/2024" alone reaches HH24
    // at the end of the text and raises ORA-01858, while "2024-03-05" passes through the
    // database-form scan.
    std::string format = "DD/MM/YYYY HH24:MI:SS";
    if (argc == 2) {
        // A NULL format makes the result NULL, as a NULL text does.
        if (sqlite3_value_type(argv[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
        format = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    }
    try {
        std::string value = toDate(text, format);
        sqlite3_result_text(ctx, value.c_str(), -1, SQLITE_TRANSIENT);
    } catch (const std::exception& e) {
        // The exception's ORA- text becomes the SQL error message, where the error rules can match
        // codes such as ORA-01858 and ORA-01843.
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// --- Division as Oracle divides -------------------------------------------------------------------------------

// A number from a value as Oracle reads one: a text that is no number is an error, not zero.
bool numberOf(sqlite3_value* v, sqlite3_context* ctx, sqlite3_value*& out) {
    // Text that reads as a number passes, through numeric affinity. Anything else sets ORA-01722
    // on ctx and returns false, and the caller must then return without setting another result.
    if (sqlite3_value_numeric_type(v) == SQLITE_INTEGER || sqlite3_value_numeric_type(v) == SQLITE_FLOAT) {
        out = v;
        return true;
    }
    sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
    return false;
}

// a / b: decimals, whole when the quotient is; a zero divisor is Oracle's error, never NULL or a truncation.
void oraDiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A NULL operand gives NULL before the operands' types are checked.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    sqlite3_value *a = nullptr, *b = nullptr;
    if (!numberOf(argv[0], ctx, a) || !numberOf(argv[1], ctx, b)) return;
    // Two integers that divide exactly give an integer: 10 / 2 is 5. For 7 / 2, x % y is not 0, so
    // the code falls through to the double quotient 3.5. INT64_MIN / -1 also goes the double way,
    // because that integer quotient overflows.
    if (sqlite3_value_numeric_type(a) == SQLITE_INTEGER && sqlite3_value_numeric_type(b) == SQLITE_INTEGER) {
        const int64_t x = sqlite3_value_int64(a), y = sqlite3_value_int64(b);
        if (y == 0) return sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1);
        if (!(y == -1 && x == INT64_MIN) && x % y == 0) return sqlite3_result_int64(ctx, x / y);
    }
    const double y = sqlite3_value_double(b);
    // This check also catches a real zero divisor such as 0.0, which skipped the integer branch.
    if (y == 0) return sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1);
    const double q = sqlite3_value_double(a) / y;
    // A whole quotient within ±9e15 is returned as an integer, so 7.5 / 2.5 gives 3 rather than
    // 3.0.
    if (std::isfinite(q) && std::trunc(q) == q && std::fabs(q) < 9e15) return sqlite3_result_int64(ctx, static_cast<int64_t>(q));
    sqlite3_result_double(ctx, q);
}

// --- TO_CHAR ----------------------------------------------------------------------------------------------------

// A date in the database's own form ('YYYY-MM-DD HH:MM:SS', or a day), as its fields.
bool dateFields(const std::string& text, int (&f)[6]) {
    // Only the exact 19-character and 10-character forms are accepted. The length checks refuse
    // "2024-3-5", which sscanf alone would take. A day-only value has a time of midnight.
    int n = 0;
    f[3] = f[4] = f[5] = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &n) == 6 &&
        static_cast<size_t>(n) == text.size() && text.size() == 19)
        return true;
    // Clears the time fields that the failed full scan may have filled.
    f[3] = f[4] = f[5] = 0;
    return std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &f[0], &f[1], &f[2], &n) == 3 && static_cast<size_t>(n) == text.size() &&
           text.size() == 10;
}

// The format's elements (checked by the translation: DD, MM, YYYY, YY, HH24, MI, SS and separators).
std::string formatDate(const int (&f)[6], const std::string& format) {
    // The format is upper-cased only to find the elements. Separators are copied from the original
    // format. For example, 2024-03-05 10:07:00 with "DD/MM/YYYY" gives "05/03/2024".
    std::string u;
    for (char c : format) u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string out;
    char buf[16];
    for (size_t i = 0; i < u.size();) {
        // If the element starts at position i, this appends the value in the given printf form and
        // moves past the element. Otherwise it leaves everything unchanged.
        auto put = [&](const char* element, int value, const char* form) {
            if (u.compare(i, std::strlen(element), element) != 0) return false;
            std::snprintf(buf, sizeof buf, form, value);
            out += buf;
            i += std::strlen(element);
            return true;
        };
        // Tried in this order so that YYYY wins over YY. YY writes the year modulo 100, so 2024
        // gives "24". A bare "HH" has no element here and raises ORA-01821 below.
        if (put("YYYY", f[0], "%04d") || put("HH24", f[3], "%02d") || put("YY", f[0] % 100, "%02d") ||
            put("MM", f[1], "%02d") || put("DD", f[2], "%02d") || put("MI", f[4], "%02d") || put("SS", f[5], "%02d"))
            continue;
        // Any other letter is an unknown element. Non-letters, digits included, are copied as they
        // are.
        if (std::isalpha(static_cast<unsigned char>(u[i]))) throw std::runtime_error("ORA-01821: date format not recognized");
        out += format[i++];
    }
    return out;
}

// A number's text as Oracle writes it: no trailing zeros, no zero before the decimal point.
std::string numberText(sqlite3_value* v) {
    // An integer is written in full. Only reals need the handling below.
    if (sqlite3_value_numeric_type(v) == SQLITE_INTEGER) return std::to_string(sqlite3_value_int64(v));
    char buf[64];
    const double d = sqlite3_value_double(v);
    // A whole real below 1e15 is written without decimals, so 3.0 gives "3". Any other real gets
    // 15 significant digits, with %g dropping trailing zeros.
    if (std::trunc(d) == d && std::fabs(d) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", d);
    else std::snprintf(buf, sizeof buf, "%.15g", d);
    std::string t = buf;
    // Removes the zero before the point: "0.5" becomes ".5" and "-0.25" becomes "-.25".
    if (t.rfind("0.", 0) == 0) t.erase(0, 1);
    else if (t.rfind("-0.", 0) == 0) t.erase(1, 1);
    return t;
}

// TO_CHAR(value[, format]): a date (the database keeps dates as text in its own form) in the format, or by
// default as TO_DATE reads one without a format; a number as Oracle writes it; any other text as it is.
void oraToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A NULL value, or a NULL format, gives NULL.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || (argc == 2 && sqlite3_value_type(argv[1]) == SQLITE_NULL))
        return sqlite3_result_null(ctx);
    // The default format matches oraToDate's, so TO_CHAR's default output reads back through
    // TO_DATE with one argument.
    const std::string format = argc == 2 ? reinterpret_cast<const char*>(sqlite3_value_text(argv[1])) : "DD/MM/YYYY HH24:MI:SS";
    try {
        // Text in the database's date form is formatted as a date. Other text is returned
        // unchanged with one argument, and raises ORA-01722 with a format.
        if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
            auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
            const std::string text(p, static_cast<size_t>(sqlite3_value_bytes(argv[0])));
            int fields[6];
            if (dateFields(text, fields)) {
                const std::string out = formatDate(fields, format);
                return sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
            }
            if (argc == 1) return sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            return sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
        }
        // A non-text value with a format is refused, because number format models are not
        // supported here.
        if (argc == 2) return sqlite3_result_error(ctx, "ORA-01481: invalid number format model", -1);
        const std::string out = numberText(argv[0]);
        sqlite3_result_text(ctx, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
    } catch (const std::exception& e) {
        // Turns formatDate's ORA-01821 into the SQL error.
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

} // namespace

namespace detail {

// Every function is registered under an ORA_ name, once for each number of arguments it accepts.
// SQLITE_DETERMINISTIC tells SQLite that equal arguments give equal results.
void installOracleBuiltins(sqlite3* db) {
    check(db, sqlite3_create_function_v2(db, "ORA_SUBSTR", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, oraSubstr,
                                         nullptr, nullptr, nullptr));
    check(db, sqlite3_create_function_v2(db, "ORA_SUBSTR", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, oraSubstr,
                                         nullptr, nullptr, nullptr));
    check(db, sqlite3_create_function_v2(db, "ORA_TO_DATE", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, oraToDate,
                                         nullptr, nullptr, nullptr));
    check(db, sqlite3_create_function_v2(db, "ORA_TO_DATE", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, oraToDate,
                                         nullptr, nullptr, nullptr));
    check(db, sqlite3_create_function_v2(db, "ORA_DIV", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, oraDiv, nullptr,
                                         nullptr, nullptr));
    check(db, sqlite3_create_function_v2(db, "ORA_TO_CHAR", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, oraToChar,
                                         nullptr, nullptr, nullptr));
    check(db, sqlite3_create_function_v2(db, "ORA_TO_CHAR", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, oraToChar,
                                         nullptr, nullptr, nullptr));
    // Oracle's one-row table, and its case-sensitive LIKE.
    exec(db, "CREATE TEMP TABLE IF NOT EXISTS DUAL (DUMMY TEXT);"
             "INSERT INTO DUAL (DUMMY) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM DUAL);"
             "PRAGMA case_sensitive_like = ON;");
}

} // namespace detail

// --- OracleStatement ------------------------------------------------------------------------------------------

OracleStatement::OracleStatement(sqlite3* db, std::string_view oracleSql)
    : db_(db), translation_(translateOracle(oracleSql)) {
    // Every statement of the translation is prepared at construction, so an error in the SQL
    // surfaces here.
    prepareAll();
}

OracleStatement::~OracleStatement() {
    // Finalizes each prepared statement.
    for (auto* s : prepared_) sqlite3_finalize(s);
}

void OracleStatement::prepareAll() {
    for (const auto& text : translation_->statements) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &stmt, nullptr);
        // The message and the code are read before finalizing. The statements already prepared are
        // finalized here, because a constructor that throws never runs the destructor.
        if (rc != SQLITE_OK) {
            std::string message = sqlite3_errmsg(db_);
            int code = sqlite3_extended_errcode(db_);
            sqlite3_finalize(stmt);
            for (auto* s : prepared_) sqlite3_finalize(s);
            prepared_.clear();
            throw SqlError(code, message);
        }
        // prepared_ keeps the translation's order. prepared_[0] is the statement that step and the
        // column accessors use.
        prepared_.push_back(stmt);
    }
}

namespace {
// Returns SQLite's result code. Text and DateTime are bound as text, and an empty string is bound
// as NULL, as Oracle treats ''.
int bindValue(sqlite3_stmt* stmt, int index, const Value& value) {
    switch (value.kind) {
    case Value::Kind::Null:
        return sqlite3_bind_null(stmt, index);
    case Value::Kind::Integer:
        return sqlite3_bind_int64(stmt, index, value.integer);
    case Value::Kind::Real:
        return sqlite3_bind_double(stmt, index, value.real);
    case Value::Kind::Text:
    case Value::Kind::DateTime:
        return value.text.empty() ? sqlite3_bind_null(stmt, index)
                                  : sqlite3_bind_text(stmt, index, value.text.data(),
                                                      static_cast<int>(value.text.size()), SQLITE_TRANSIENT);
    }
    // Reached only by a kind that none of the cases above lists.
    return SQLITE_MISUSE;
}
} // namespace

int64_t OracleStatement::countRows() {
    // A block reports 0. Otherwise the first statement is wrapped in its own Statement so the main
    // cursor is not disturbed: "SELECT A FROM T" becomes "SELECT COUNT(*) FROM (SELECT A FROM T)".
    if (translation_->block) return 0;
    const std::string sql = "SELECT COUNT(*) FROM (" + translation_->statements[0] + ")";
    Statement count(db_, sql);
    // Rebinds every remembered value by name, skipping any name that the wrapped statement lacks.
    for (const auto& [key, value] : bound_) {
        int index = sqlite3_bind_parameter_index(count.get(), key.c_str());
        if (index > 0) check(db_, bindValue(count.get(), index, value));
    }
    count.step();
    return count.integer(0);
}

bool OracleStatement::bind(std::string_view name, const Value& value) {
    // The key is ':' followed by the normalized name, the form that sqlite3_bind_parameter_index
    // looks up.
    const std::string key = ":" + normalizeParameter(name);
    bool found = false;
    // Remembers the value, replacing it on a repeated bind, so countRows can bind it again. The
    // value is kept even when no statement names it.
    auto known = std::find_if(bound_.begin(), bound_.end(), [&](const auto& b) { return b.first == key; });
    if (known != bound_.end()) known->second = value;
    else bound_.emplace_back(key, value);
    // Binds the value on every prepared statement that has the parameter. The result tells whether
    // any statement did.
    for (auto* stmt : prepared_) {
        int index = sqlite3_bind_parameter_index(stmt, key.c_str());
        if (index == 0) continue;
        found = true;
        int rc = bindValue(stmt, index, value);
        check(db_, rc);
    }
    return found;
}

void OracleStatement::clearBindings() {
    // Forgets the remembered values and sets every parameter of each statement back to NULL.
    bound_.clear();
    for (auto* s : prepared_) sqlite3_clear_bindings(s);
}

void OracleStatement::reset() {
    // Rewinds each statement. The bound values stay in place, because sqlite3_reset does not clear
    // bindings.
    for (auto* s : prepared_) sqlite3_reset(s);
}

bool OracleStatement::step() {
    // A block runs whole on its first step and reports no row.
    if (translation_->block) {
        execute();
        return false;
    }
    int rc = sqlite3_step(prepared_[0]);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The error is read before the reset. The reset lets the statement run again.
    std::string message = sqlite3_errmsg(db_);
    int code = sqlite3_extended_errcode(db_);
    sqlite3_reset(prepared_[0]);
    throw SqlError(code, message);
}

int64_t OracleStatement::execute() {
    // Steps the statement to its end, discarding any rows, then takes the changes of that
    // statement and resets it so it can run again.
    auto runOne = [&](sqlite3_stmt* stmt) {
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            std::string message = sqlite3_errmsg(db_);
            int code = sqlite3_extended_errcode(db_);
            sqlite3_reset(stmt);
            throw SqlError(code, message);
        }
        int64_t changed = sqlite3_changes64(db_);
        sqlite3_reset(stmt);
        return changed;
    };
    if (!translation_->block) {
        // The reset first means execute also works after a partial step.
        sqlite3_reset(prepared_[0]);
        return runOne(prepared_[0]);
    }
    // A block is one unit: all of it or none of it.
    exec(db_, "SAVEPOINT oracle_block");
    int64_t total = 0;
    try {
        for (auto* stmt : prepared_) total += runOne(stmt);
    } catch (...) {
        // Rolls back to the savepoint and then releases it, so the savepoint stack is left as it
        // was before the block. The result of sqlite3_exec is ignored so that the original
        // exception is the one rethrown.
        sqlite3_exec(db_, "ROLLBACK TO oracle_block; RELEASE oracle_block", nullptr, nullptr, nullptr);
        throw;
    }
    // Releasing the savepoint keeps the block's changes in the enclosing transaction, or commits
    // them when there is none.
    exec(db_, "RELEASE oracle_block");
    // The total is the sum of each statement's changed rows.
    return total;
}

// A block has no columns. columnName reads the columns of the first statement.
int OracleStatement::columnCount() const { return translation_->block ? 0 : sqlite3_column_count(prepared_[0]); }

std::string OracleStatement::columnName(int col) const {
    const char* name = sqlite3_column_name(prepared_[0], col);
    // A null column name is returned as an empty string.
    return name ? name : "";
}

// Returns the first statement, or null when none is prepared.
sqlite3_stmt* OracleStatement::current() const { return prepared_.empty() ? nullptr : prepared_[0]; }

} // namespace fleetdb

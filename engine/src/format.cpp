/*
 * Converts numbers and date-times to and from display text, which uses ',' as the decimal
 * separator and '.' to group thousands. Numbers follow a picture of up to three ';'-separated
 * sections (positive, negative, zero). Dates follow a letter picture. One process-wide short date
 * format drives plain date formatting, the input mask and parsing; parsing goes through a cached
 * regex that is rebuilt whenever setShortDateFormat changes that format. A separate pair writes
 * and reads the database's fixed "yyyy-MM-dd HH:mm:ss" text.
 */
#include "engine/format.hpp"

#include "engine/error.hpp"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace engine {
namespace {

// Puts a '.' before each full group of three digits counted from the right, so "1234567" becomes
// "1.234.567"; the input is expected to hold digits only.
QString groupThousands(const QString& digits) {
    QString out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out += digits[i];
        const int left = n - i - 1;
        if (left > 0 && left % 3 == 0) out += '.';
    }
    return out;
}

// Formats the absolute value; the sign is left to the caller. For "R$ #,##0.00" and 1234.5:
// intPart "#,##0" gives grouping and minInt 1, fracPart "00" gives minFrac = maxFrac = 2, fixed
// "1234.50" yields "1.234" and "50", so the result is "R$ 1.234,50".
QString formatSection(double value, const QString& section) {
    // Split the picture around its decimal point; literal text before and after the digits is kept.
    int firstPlaceholder = -1, lastPlaceholder = -1;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == '0' || c == '#' || c == '.' || c == ',') {
            if (firstPlaceholder < 0) firstPlaceholder = i;
            lastPlaceholder = i;
        }
    }
    // A section with no placeholder is literal text, and the value is ignored.
    if (firstPlaceholder < 0) return section;
    const QString prefix = section.left(firstPlaceholder);
    const QString suffix = section.mid(lastPlaceholder + 1);
    const QString body = section.mid(firstPlaceholder, lastPlaceholder - firstPlaceholder + 1);

    const int point = static_cast<int>(body.indexOf('.'));
    const QString intPart = point < 0 ? body : body.left(point);
    const QString fracPart = point < 0 ? QString() : body.mid(point + 1);
    const bool grouping = intPart.contains(',');
    const int minInt = static_cast<int>(intPart.count('0'));
    const int minFrac = static_cast<int>(fracPart.count('0'));
    const int maxFrac = minFrac + static_cast<int>(fracPart.count('#'));

    // Round half away from zero to the places the picture shows.
    const double scale = std::pow(10.0, maxFrac);
    double rounded = std::round(std::fabs(value) * scale) / scale;
    QString fixed = QString::number(rounded, 'f', maxFrac);
    QString whole = fixed.section('.', 0, 0);
    QString frac = maxFrac > 0 ? fixed.section('.', 1, 1) : QString();
    while (frac.size() > minFrac && frac.endsWith('0')) frac.chop(1);
    // With no '0' in the integer part, a zero integer vanishes: "#.00" on 0.5 gives ",50".
    if (whole == "0" && minInt == 0) whole.clear();
    while (whole.size() < minInt) whole.prepend('0');
    if (grouping && !whole.isEmpty()) whole = groupThousands(whole);
    QString out = whole;
    if (!frac.isEmpty()) out += ',' + frac;
    return prefix + out + suffix;
}

} // namespace

// An exact zero uses a non-empty third section, and a negative uses a non-empty second one. The
// second section gets no '-', so it must show the sign itself: "#,##0;(#,##0)" on -1500 gives
// "(1.500)".
QString formatNumber(double value, const QString& picture) {
    if (picture.isEmpty()) return formatNumberPlain(value);
    const QStringList sections = picture.split(';');
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty()) return formatSection(0, sections[2]);
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty()) return formatSection(value, sections[1]);
    QString text = formatSection(value, sections[0]);
    // A negative value shows its sign unless it rounds to nothing.
    if (value < 0 && text.contains(QRegularExpression("[1-9]"))) text.prepend('-');
    return text;
}

QString formatNumberPlain(double value) {
    // Whole numbers below 1e15 print without decimals; anything else prints with 15 significant
    // digits, and its point becomes a comma (an exponent keeps its 'e').
    if (std::trunc(value) == value && std::fabs(value) < 1e15) return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'g', 15);
    if (text.contains('e')) return text.replace('.', ',');
    return text.replace('.', ',');
}

QString typedExcerpt(const QString& text) {
    // Keeps error messages short: the first 40 characters plus an ellipsis.
    constexpr int kShown = 40;
    return text.size() <= kShown ? text : text.left(kShown) + "…";
}

// Blank text gives nullopt. Otherwise the text takes an optional sign and at most one '.' or ','
// as the decimal point, with no grouping. ",5" reads 0.5 and "3." reads 3, while "1.234,5" throws
// ValueError.
std::optional<double> parseNumber(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    static const QRegularExpression number(R"(^[-+]?(\d+([.,]\d*)?|[.,]\d+)$)");
    if (!number.match(text).hasMatch())
        throw ValueError(QString("'%1' não é um valor numérico válido").arg(typedExcerpt(text)));
    QString normalized = text;
    normalized.replace(',', '.');
    return normalized.toDouble();
}

// Case-insensitive tokens are tried at each position, "yyyy" before "yy"; "mm" is always the month
// and minutes are "nn". Any other character, including a lone letter, is copied from the picture
// as written. An invalid value gives empty text.
QString formatDateTime(const QDateTime& value, const QString& picture) {
    if (!value.isValid()) return {};
    QString out;
    const QString p = picture.toLower();
    for (int i = 0; i < p.size();) {
        auto take = [&](const char* token) { return p.mid(i, static_cast<int>(qstrlen(token))) == token; };
        if (take("yyyy")) {
            out += QString::number(value.date().year()).rightJustified(4, '0');
            i += 4;
        } else if (take("yy")) {
            out += QString::number(value.date().year() % 100).rightJustified(2, '0');
            i += 2;
        } else if (take("dd")) {
            out += QString::number(value.date().day()).rightJustified(2, '0');
            i += 2;
        } else if (take("mm")) {
            out += QString::number(value.date().month()).rightJustified(2, '0');
            i += 2;
        } else if (take("hh")) {
            out += QString::number(value.time().hour()).rightJustified(2, '0');
            i += 2;
        } else if (take("nn")) {
            out += QString::number(value.time().minute()).rightJustified(2, '0');
            i += 2;
        } else if (take("ss")) {
            out += QString::number(value.time().second()).rightJustified(2, '0');
            i += 2;
        } else {
            out += picture[i];
            ++i;
        }
    }
    return out;
}

namespace {

QString& shortDate() {
    // A function-local static gives the default picture from first use; the mask, plain formatting
    // and parsing all read it.
    static QString picture = "dd/mm/yyyy";
    return picture;
}

// How text in the short date format is read: a pattern with one group per part, and which group is which.
struct DateReader {
    // The picture the pattern was built from, so that a change of short date format is noticed.
    QString picture;
    QRegularExpression pattern;
    // Capture group numbers. time is the hour group, and minutes and seconds follow at time + 1
    // and time + 2.
    int day = 0, month = 0, year = 0, time = 0;
};

const DateReader& dateReader() {
    static DateReader reader;
    // A cached reader is reused only once a day group was found, so a picture without 'd' is
    // rebuilt on every call.
    if (reader.picture == shortDate() && reader.pattern.isValid() && reader.day) return reader;
    reader = DateReader{shortDate(), {}, 0, 0, 0, 0};
    QString re = "^";
    int group = 0;
    const QString p = shortDate().toLower();
    for (int i = 0; i < p.size();) {
        auto run = [&](QChar c) {
            int n = 0;
            while (i + n < p.size() && p[i + n] == c) ++n;
            return n;
        };
        const QChar c = p[i];
        if (c == 'd' || c == 'm' || c == 'y') {
            const int n = run(c);
            // "dd/mm/yyyy" builds ^(\d{1,2})/(\d{1,2})/(\d{4}|\d{2}) plus the optional time, with
            // day 1, month 2, year 3 and time 4.
            re += c == 'y' ? R"((\d{4}|\d{2}))" : R"((\d{1,2}))";
            (c == 'd' ? reader.day : c == 'm' ? reader.month : reader.year) = ++group;
            i += n;
        } else {
            re += QRegularExpression::escape(QString(c));
            ++i;
        }
    }
    re += R"((?:\s+(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?$)";
    reader.time = ++group;
    reader.pattern = QRegularExpression(re);
    return reader;
}

} // namespace

void setShortDateFormat(const QString& picture) { shortDate() = picture; }

QString shortDateFormat() { return shortDate(); }

// "dd/mm/yyyy" gives "99/99/9999;_", in which each letter demands a digit and '_' shows the
// blanks.
QString shortDateInputMask(bool withTime) {
    // Each letter of the picture takes a digit; everything else stands as typed (escaped where the mask
    // language would read it as a rule).
    static const QString rules = "AaNnXx90Dd#HhBb><![]{}\\";
    QString mask;
    for (const QChar c : shortDate() + (withTime ? " hh:nn:ss" : "")) {
        if (c.isLetter()) mask += '9';
        else mask += rules.contains(c) ? QString("\\") + c : QString(c);
    }
    return mask + ";_";
}

QString formatDateTimePlain(const QDateTime& value) {
    if (!value.isValid()) return {};
    // A midnight time shows only the date.
    if (value.time() == QTime(0, 0)) return formatDateTime(value, shortDate());
    return formatDateTime(value, shortDate() + " hh:nn:ss");
}

// Blank text gives nullopt. A two-digit year means 2000 onward, so with dd/mm/yyyy "5/3/24" reads
// as 5 March 2024. Missing time parts count as zero. Text that fails to match, or an impossible
// date or time such as 31/02, throws ValueError.
std::optional<QDateTime> parseDateTime(const QString& raw) {
    // A masked edit hands over its separators with the blanks left out: a time of day not typed reads " ::",
    // and the day alone is meant (midnight, as a date without a time is everywhere else).
    static const QRegularExpression untypedTime(R"([\s:]+$)");
    QString text = raw.trimmed();
    // For example "05/03/2024  :  :" becomes "05/03/2024".
    text.remove(untypedTime);
    if (text.isEmpty()) return std::nullopt;
    const DateReader& r = dateReader();
    const auto m = r.pattern.match(text);
    if (m.hasMatch()) {
        int year = m.captured(r.year).toInt();
        if (m.captured(r.year).size() == 2) year += 2000;
        const QDate date(year, m.captured(r.month).toInt(), m.captured(r.day).toInt());
        const QTime time(m.captured(r.time).isEmpty() ? 0 : m.captured(r.time).toInt(),
                         m.captured(r.time + 1).isEmpty() ? 0 : m.captured(r.time + 1).toInt(),
                         m.captured(r.time + 2).isEmpty() ? 0 : m.captured(r.time + 2).toInt());
        if (date.isValid() && time.isValid()) return QDateTime(date, time);
    }
    throw ValueError(QString("'%1' não é uma data válida").arg(typedExcerpt(text)));
}

// Writes the fixed 24-hour form that fromDatabaseText reads back.
QString toDatabaseText(const QDateTime& value) { return value.toString("yyyy-MM-dd HH:mm:ss"); }

namespace {

// The digits of text[from, from + n), or -1.
int digits(const QString& text, int from, int n) {
    int v = 0;
    for (int i = from; i < from + n; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

} // namespace

// The fast path needs exactly the 19-character layout. Digits that form an impossible date or time
// give nullopt at once, without trying Qt's parser.
std::optional<QDateTime> fromDatabaseText(const QString& text) {
    // The form the database stores, read by hand: Qt's parser works the local time out several times over for
    // each value, which on a long list cost more than reading it. A time the local clock skipped (a change to
    // summer time) goes the parser's way below, as before.
    if (text.size() == 19 && text[4] == u'-' && text[7] == u'-' && text[10] == u' ' && text[13] == u':' && text[16] == u':') {
        const int y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
        const int h = digits(text, 11, 2), mi = digits(text, 14, 2), sec = digits(text, 17, 2);
        if (y >= 0 && mo >= 0 && d >= 0 && h >= 0 && mi >= 0 && sec >= 0) {
            const QDate date(y, mo, d);
            const QTime time(h, mi, sec);
            if (!date.isValid() || !time.isValid()) return std::nullopt;
            QDateTime fast(date, time);
            // Building a local time can shift a skipped hour, so the fields are checked; a shifted
            // value falls through to the parser.
            if (fast.isValid() && fast.time() == time && fast.date() == date) return fast;
        }
    }
    QDateTime t = QDateTime::fromString(text, "yyyy-MM-dd HH:mm:ss");
    // Text with only a date, such as "2024-03-05", reads as midnight.
    if (!t.isValid()) t = QDateTime(QDate::fromString(text, "yyyy-MM-dd"), QTime(0, 0));
    if (!t.isValid()) return std::nullopt;
    return t;
}

} // namespace engine

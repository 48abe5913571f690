/*
 * Converts stored values to and from text: 32-bit integers in decimal or as a hexadecimal bit
 * pattern, floats with a caller-given decimal separator, and dates and times. A date or time is a
 * TDateTime: whole days counted from kEpoch plus the fraction of a day. Date and time text goes
 * through the system's short date and long time patterns and through cp1251 bytes. parseFloat
 * first rewrites its input into the plain form that std::from_chars reads, and asks belowOne
 * whether an out-of-range result is an underflow. toQt and fromQt convert between TDateTime and
 * Qt's types, and each date function uses them.
 */
#include "value_text.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "shell/codepage.h"
#include "shell/system_locale.h"

namespace valuetext {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Day 0 of TDateTime; toQt adds whole days to it, so 1.5 is 31 Dec 1899 at 12:00.
const QDate kEpoch(1899, 12, 30);

// Whether a number in the normalised form [sign] digits "." digits ["e" [sign] digits], with at
// least one digit that is not 0, lies below 1 in magnitude: its first significant digit stands
// right of the point. Exponents of any length are compared without overflow.
bool belowOne(std::string_view n) {
    // Only the magnitude matters, so the sign is dropped.
    if (!n.empty() && (n.front() == '-' || n.front() == '+')) n.remove_prefix(1);
    const std::size_t e = n.find('e');
    std::string_view mantissa = n.substr(0, e);
    std::string_view exponent = e == std::string_view::npos ? std::string_view() : n.substr(e + 1);
    // With no point in the mantissa, the point counts as standing after its last digit.
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t lead = mantissa.find_first_not_of("0.");
    if (lead == std::string_view::npos) return true; // zero
    // Decimal exponent of the leading digit, before the written exponent is added.
    const long long shift = lead < point ? static_cast<long long>(point - lead - 1)
                                         : -static_cast<long long>(lead - point);
    bool negative = false;
    if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+')) {
        negative = exponent.front() == '-';
        exponent.remove_prefix(1);
    }
    // Leading zeros are stripped so that the length test below counts significant exponent digits
    // only.
    exponent.remove_prefix(std::min(exponent.find_first_not_of('0'), exponent.size()));
    // Far beyond any mantissa's length: the exponent's sign alone decides.
    if (exponent.size() > 15) return negative;
    long long exp = 0;
    for (char c : exponent)
        exp = exp * 10 + (c - '0');
    return (negative ? shift - exp : shift + exp) < 0;
}

} // namespace

std::optional<int32_t> parseInteger(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    bool hex = false;
    // "$", "x" or "X" must come right after the sign; a "0x" prefix is taken only when a digit
    // could follow.
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // A sign or prefix with no digits after it, or blank text, is not a number.
    if (i >= s.size()) return std::nullopt;
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        int d = hex ? hexDigit(s[i]) : (isDigit(s[i]) ? s[i] - '0' : -1);
        if (d < 0) return std::nullopt;
        v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
        if (hex ? v > 0xFFFFFFFFull : v > 2147483648ull) return std::nullopt;
    }
    if (hex) {
        uint32_t bits = static_cast<uint32_t>(v);
        // A hexadecimal value is negated modulo 2^32. "-$1" gives 0xFFFFFFFF, which is -1, and
        // "$FFFFFFFF" is -1 too.
        if (negative) bits = 0u - bits;
        return static_cast<int32_t>(bits);
    }
    if (!negative && v > 2147483647ull) return std::nullopt;
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(v)) : static_cast<int32_t>(v);
}

std::string formatInteger(int32_t value) {
    return std::to_string(value);
}

std::optional<long double> parseFloat(std::string_view s, char sep) {
    std::string norm;
    std::size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ')
        ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) norm += s[i++];
    bool mantissa = false;
    std::string intDigits;
    while (i < n && isDigit(s[i]))
        intDigits += s[i++];
    if (!intDigits.empty()) mantissa = true;
    // Missing integer digits become "0", so ",5" reads as 0.5 with ',' as separator.
    norm += intDigits.empty() ? "0" : intDigits;
    if (i < n && s[i] == sep) {
        mantissa = true;
        ++i;
        norm += '.';
        std::size_t start = i;
        while (i < n && isDigit(s[i]))
            norm += s[i++];
        // A separator with no digits after it gets ".0": "5," is 5, and a lone "," is 0.
        if (i == start) norm += '0';
    }
    // Text with neither integer digits nor a separator, such as "E5", is rejected.
    if (!mantissa) return std::nullopt;
    if (i < n && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        std::string exp = "e";
        if (i < n && (s[i] == '+' || s[i] == '-')) exp += s[i++];
        std::size_t start = i;
        while (i < n && isDigit(s[i]))
            exp += s[i++];
        // An exponent with no digits ("1E", "1E+") is dropped.
        if (i > start) norm += exp; // "1E" is 1
    }
    while (i < n && s[i] == ' ')
        ++i;
    // Only blanks may follow the number.
    if (i != n) return std::nullopt;

    long double v = 0;
    const char* first = norm.data();
    // std::from_chars accepts no leading '+'.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, norm.data() + norm.size(), v);
    // Out of range while the whole text was read: belowOne tells an underflow, which becomes a
    // zero of the written sign, from an overflow, which is rejected.
    if (ec == std::errc::result_out_of_range && ptr == norm.data() + norm.size()) {
        // Too small for any extended real is no unreadable text: it rounds to zero.
        if (!belowOne(norm)) return std::nullopt;
        return norm.front() == '-' ? -0.0L : 0.0L;
    }
    if (ec != std::errc() || ptr != norm.data() + norm.size()) return std::nullopt;
    // The value is handed on as a double: one that does not fit is an overflow.
    if (!std::isfinite(static_cast<double>(v))) return std::nullopt;
    return v;
}

std::string formatFloat(double value, char sep) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) return "0";
    char buf[64];
    // Fourteen decimals in scientific notation give 15 significant digits, correctly rounded.
    // 1234.5 becomes "1.23450000000000e+03".
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    std::string out;
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    int exp = std::stoi(std::string(sci.substr(e + 1)));
    // Trailing zeros go, but one digit always stays. For 1234.5 the digits are "12345" and exp is
    // 3.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    if (exp >= -4 && exp <= 14) {
        if (exp >= 0) {
            std::size_t intLen = static_cast<std::size_t>(exp) + 1;
            // Fewer digits than the integer part needs are padded with zeros: 1e14 is "1" followed
            // by 14 zeros. Otherwise, for 1234.5, intLen 4 gives "1234", the separator, then "5".
            if (digits.size() <= intLen) {
                out += digits;
                out.append(intLen - digits.size(), '0');
            } else {
                out += digits.substr(0, intLen);
                out += sep;
                out += digits.substr(intLen);
            }
        } else {
            // 0.00012 has exp -4: "0", the separator, three zeros, then "12".
            out += '0';
            out += sep;
            out.append(static_cast<std::size_t>(-exp - 1), '0');
            out += digits;
        }
    } else {
        // 1.5e-7 becomes "1,5E-7" with ',' as separator; std::to_string writes no '+' for positive
        // exponents.
        out += digits[0];
        if (digits.size() > 1) {
            out += sep;
            out += digits.substr(1);
        }
        out += 'E';
        out += std::to_string(exp);
    }
    return out;
}

namespace {

QDateTime toQt(TDateTime v) {
    // Days are truncated toward zero and the fraction is taken as a magnitude. So -1.25 is 29 Dec
    // 1899 at 06:00, not a time counted back from midnight.
    double days = std::trunc(v);
    double frac = std::fabs(v - days);
    qint64 ms = std::llround(frac * 86400000.0);
    // Rounding up to a full day would roll into the next day, so it stops at the day's last
    // millisecond.
    if (ms >= 86400000) ms = 86399999;
    return QDateTime(kEpoch.addDays(static_cast<qint64>(days)),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

TDateTime fromQt(const QDate& d, const QTime& t) {
    double days = static_cast<double>(kEpoch.daysTo(d));
    double frac = t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    // Mirrors toQt: before the epoch the time of day is subtracted, so 29 Dec 1899 06:00 gives -1
    // - 0.25 = -1.25.
    return days < 0 ? days - frac : days + frac;
}

std::string fmt(const QString& s) {
    return cp1251::fromQString(s);
}

} // namespace

std::string formatDate(TDateTime v) {
    return fmt(toQt(v).date().toString(syslocale::shortDatePattern()));
}

std::string formatTime(TDateTime v) {
    return fmt(toQt(v).time().toString(syslocale::longTimePattern()));
}

std::string formatDateTime(TDateTime v) {
    QDateTime dt = toQt(v);
    std::string out = formatDate(v);
    // Midnight is written as the date alone.
    if (dt.time() != QTime(0, 0)) out += ' ' + formatTime(v);
    return out;
}

std::optional<TDateTime> parseDate(std::string_view text) {
    QDate d = QDate::fromString(cp1251::toQString(text).trimmed(), syslocale::shortDatePattern());
    if (!d.isValid()) return std::nullopt;
    return fromQt(d, QTime(0, 0));
}

std::optional<TDateTime> parseTime(std::string_view text) {
    QString s = cp1251::toQString(text).trimmed();
    QTime t = QTime::fromString(s, syslocale::longTimePattern());
    // Text in the long pattern is tried first, then the locale's short time format.
    if (!t.isValid()) t = QTime::fromString(s, QLocale().timeFormat(QLocale::ShortFormat));
    if (!t.isValid()) return std::nullopt;
    // Only the fraction of a day; the date part is 0.
    return t.msecsSinceStartOfDay() / 86400000.0;
}

std::optional<TDateTime> parseDateTime(std::string_view text) {
    QString s = cp1251::toQString(text).trimmed();
    const QString datePattern = syslocale::shortDatePattern();
    // A text that is a date alone is taken at midnight.
    if (QDate d = QDate::fromString(s, datePattern); d.isValid()) return fromQt(d, QTime(0, 0));
    // Each blank is tried as the split between date and time, from left to right.
    for (qsizetype cut = s.indexOf(QLatin1Char(' ')); cut >= 0;
         cut = s.indexOf(QLatin1Char(' '), cut + 1)) {
        QDate d = QDate::fromString(s.left(cut), datePattern);
        if (!d.isValid()) continue;
        auto t = parseTime(cp1251::fromQString(s.mid(cut + 1)));
        // The first split whose left part is a date decides: if its right part is no time, the
        // whole text is rejected and later blanks are not tried.
        if (!t) return std::nullopt;
        return fromQt(
            d, QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::llround(*t * 86400000.0))));
    }
    return std::nullopt;
}

} // namespace valuetext

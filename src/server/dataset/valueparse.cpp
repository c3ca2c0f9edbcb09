/*
 * Parses the ASCII number, date and time forms of server answers without allocating. Digits are
 * tested with one unsigned subtraction, so bytes below '0' wrap to large values and fail the same
 * test as bytes above '9'. Numbers must first match a strict grammar; they are computed directly
 * where a double allows it exactly, and otherwise through from_chars. The date and time readers
 * move the caller's pointer only on success.
 */
#include "valueparse.h"

#include <QDate>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace orvan::valueparse {

bool readDigits(const char *p, const char *end, int count, int &value)
{
    // Exactly count bytes are read, even when more digits follow; e.g. "12345" with count 4 gives
    // 1234 and leaves the fifth byte to the caller.
    if (end - p < count)
        return false;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned digit = unsigned(p[i]) - '0';
        if (digit > 9)
            return false;
        v = v * 10 + int(digit);
    }
    value = v;
    return true;
}

bool parseInteger(const char *p, const char *end, qint64 min, qint64 max, qint64 &value)
{
    bool negative = false;
    if (p < end && *p == '-') {
        negative = true;
        ++p;
    }
    // Refuses empty text and a lone '-'; a leading '+' fails as a non-digit, while leading zeros
    // pass.
    if (p == end)
        return false;
    // Accumulate as a negative number so that the most negative value fits.
    qint64 v = 0;
    for (; p < end; ++p) {
        const unsigned digit = unsigned(*p) - '0';
        if (digit > 9)
            return false;
        // Refuses a digit before v * 10 - digit could drop below the qint64 minimum; division
        // truncating toward zero makes this bound exact for negative v.
        if (v < (std::numeric_limits<qint64>::min() + qint64(digit)) / 10)
            return false;
        v = v * 10 - qint64(digit);
    }
    if (!negative) {
        // The minimum has no positive counterpart: "9223372036854775808" is refused here, while
        // "-9223372036854775808" passes.
        if (v == std::numeric_limits<qint64>::min())
            return false;
        v = -v;
    }
    if (v < min || v > max)
        return false;
    value = v;
    return true;
}

bool parseNumber(const char *p, const char *end, double &value)
{
    // Check the grammar first: from_chars alone would take "inf", "nan" and hex.
    // The usual prices and amounts (up to 19 digits, exponents within +-22) are
    // computed on the way; the rest goes through the standard conversion.
    const char *q = p;
    const bool negative = q < end && *q == '-';
    if (negative)
        ++q;
    quint64 mantissa = 0;
    int mantissaDigits = 0;
    int exponent = 0;
    // Past nineteen digits mantissa can wrap around; both fast paths require at most nineteen
    // digits, so a wrapped value only ever reaches from_chars, which rereads the text.
    while (q < end && unsigned(*q) - '0' <= 9) {
        mantissa = mantissa * 10 + (unsigned(*q) - '0');
        ++q;
        ++mantissaDigits;
    }
    if (q < end && *q == '.') {
        ++q;
        const char *fraction = q;
        while (q < end && unsigned(*q) - '0' <= 9) {
            mantissa = mantissa * 10 + (unsigned(*q) - '0');
            ++q;
        }
        exponent = -int(q - fraction);
        mantissaDigits += int(q - fraction);
    }
    if (mantissaDigits == 0)
        return false;
    if (q < end && (*q == 'e' || *q == 'E')) {
        ++q;
        bool negativeExponent = false;
        if (q < end && (*q == '+' || *q == '-'))
            negativeExponent = *q++ == '-';
        int exponentDigits = 0;
        int e = 0;
        while (q < end && unsigned(*q) - '0' <= 9) {
            // e stops growing past 100000 so that a very long exponent cannot overflow int; such
            // an exponent leaves both fast paths to from_chars.
            if (e < 100000)
                e = e * 10 + int(unsigned(*q) - '0');
            ++q;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
        exponent += negativeExponent ? -e : e;
    }
    if (q != end)
        return false;
    // Example: "1234.5" gives mantissa 12345 and exponent -1, so 12345 / 10 = 1234.5; both
    // operands are exact doubles, and the one division rounds once.
    if (mantissaDigits <= 19 && mantissa <= (quint64(1) << 53) && exponent >= -22
            && exponent <= 22) {
        double v = double(mantissa);
        v = exponent < 0 ? v / exactPowersOfTen[-exponent] : v * exactPowersOfTen[exponent];
        value = negative ? -v : v;
        return true;
    }
#if defined(__x86_64__) && LDBL_MANT_DIG == 64
    // Up to nineteen digits ("38517.300000000003", as prices are often written):
    // one rounding to the 64-bit significand of the extended type, then to the
    // double's 53 bits. That second rounding is the right one unless the first
    // result lies within two units of a midpoint between two doubles; those few
    // go through the standard conversion.
    if (mantissaDigits <= 19 && exponent >= -27 && exponent <= 27) {
        static constexpr long double powers[] = {
            1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
            1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
            1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
        long double r = static_cast<long double>(mantissa);
        // Nineteen digits stay below 2^64, and every power up to 1e27 fits exactly in a 64-bit
        // significand, so r carries a single rounding.
        r = exponent < 0 ? r / powers[-exponent] : r * powers[exponent];
        quint64 significand = 0;
        // On x86-64 the extended type keeps its 64-bit significand in its first eight bytes; the
        // low eleven bits are the ones a double drops, and 0x400 is their halfway point.
        std::memcpy(&significand, &r, sizeof significand);
        const quint64 belowDouble = significand & 0x7ff;
        if (belowDouble + 2 < 0x400 || belowDouble > 0x400 + 2) {
            const double v = double(r);
            value = negative ? -v : v;
            return true;
        }
    }
#endif
    double v = 0;
    const auto result = std::from_chars(p, end, v);
    // A result out of range or not finite is refused, as is any text that from_chars stops short
    // of.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool readDate(const char *&p, const char *end, bool dashes, qint64 &julianDay)
{
    int year = 0;
    int month = 0;
    int day = 0;
    const char *q = p;
    if (!readDigits(q, end, 4, year))
        return false;
    q += 4;
    if (dashes) {
        if (q == end || *q != '-')
            return false;
        ++q;
    }
    if (!readDigits(q, end, 2, month))
        return false;
    q += 2;
    if (dashes) {
        if (q == end || *q != '-')
            return false;
        ++q;
    }
    if (!readDigits(q, end, 2, day))
        return false;
    q += 2;
    if (!QDate::isValid(year, month, day))
        return false;
    julianDay = QDate(year, month, day).toJulianDay();
    p = q;
    return true;
}

bool readTime(const char *&p, const char *end, int &msecs)
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    const char *q = p;
    if (end - q < 8 || q[2] != ':' || q[5] != ':')
        return false;
    if (!readDigits(q, end, 2, hour) || !readDigits(q + 3, end, 2, minute)
            || !readDigits(q + 6, end, 2, second))
        return false;
    if (hour > 23 || minute > 59 || second > 59)
        return false;
    // Example: 01:02:03 gives ((1 * 60 + 2) * 60 + 3) * 1000 = 3723000; a second of 60 was already
    // refused.
    msecs = ((hour * 60 + minute) * 60 + second) * 1000;
    p = q + 8;
    return true;
}

} // namespace orvan::valueparse

#include "valueparse.h"

#include <QDate>

#include <charconv>
#include <cmath>
#include <limits>

namespace orvan::valueparse {

bool readDigits(const char *p, const char *end, int count, int &value)
{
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
    if (p == end)
        return false;
    // Accumulate as a negative number so that the most negative value fits.
    qint64 v = 0;
    for (; p < end; ++p) {
        const unsigned digit = unsigned(*p) - '0';
        if (digit > 9)
            return false;
        if (v < (std::numeric_limits<qint64>::min() + qint64(digit)) / 10)
            return false;
        v = v * 10 - qint64(digit);
    }
    if (!negative) {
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
    const char *q = p;
    if (q < end && *q == '-')
        ++q;
    int mantissaDigits = 0;
    while (q < end && unsigned(*q) - '0' <= 9) {
        ++q;
        ++mantissaDigits;
    }
    if (q < end && *q == '.') {
        ++q;
        while (q < end && unsigned(*q) - '0' <= 9) {
            ++q;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (q < end && (*q == 'e' || *q == 'E')) {
        ++q;
        if (q < end && (*q == '+' || *q == '-'))
            ++q;
        int exponentDigits = 0;
        while (q < end && unsigned(*q) - '0' <= 9) {
            ++q;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    if (q != end)
        return false;
    double v = 0;
    const auto result = std::from_chars(p, end, v);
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
    msecs = ((hour * 60 + minute) * 60 + second) * 1000;
    p = q + 8;
    return true;
}

} // namespace orvan::valueparse

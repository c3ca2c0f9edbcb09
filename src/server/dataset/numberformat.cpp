/*
 * Formats doubles and integers as locale-aware text, either by a pattern of '#', '0', ',' and '.'
 * or in a plain form. Each double is first turned into its shortest round-tripping decimal digits,
 * which are rounded, padded and grouped as plain ASCII digit strings. Those digits are then mapped
 * onto the locale's digit set, and the locale's signs, separators and decimal point are inserted
 * around them. Non-finite values go straight to QLocale.
 */
#include "numberformat.h"

#include "dataset.h"

#include <charconv>
#include <cmath>
#include <string>

namespace orvan {

namespace {

// The shortest decimal digits of |value| that read back as value:
// |value| = 0.<digits> x 10^pointPos, digits without leading zeros ("" for 0).
struct Decimal
{
    std::string digits;
    int pointPos = 0;
};

// Reads the digits and exponent back out of std::to_chars' shortest scientific form. For example,
// 1234.5 prints as "1.2345e+03", giving digits "12345" and pointPos 3 + 1 = 4. The sign is dropped
// because fabs is used.
Decimal shortestDecimal(double value)
{
    Decimal result;
    if (value == 0.0)
        return result;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                   std::chars_format::scientific);
    const char *p = buf;
    const char *end = res.ptr;
    int exponent = 0;
    for (; p < end && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            result.digits += *p;
    }
    // from_chars does not accept a leading '+', so it is skipped; a '-' is parsed as part of the
    // exponent.
    if (p < end)
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    result.pointPos = exponent + 1;
    while (!result.digits.empty() && result.digits.back() == '0')
        result.digits.pop_back();
    return result;
}

// Rounds to `decimals` places after the point, half away from zero.
void roundDecimal(Decimal &number, int decimals)
{
    // keep counts the digits that survive. For example, 9.96 is digits "996" with pointPos 1; at
    // one decimal, keep is 2, the '6' rounds up, and "99" carries to "100" with pointPos 2, which
    // is 10 once trailing zeros go.
    const long keep = long(number.pointPos) + decimals;
    if (keep >= long(number.digits.size()))
        return;
    // The value lies wholly below the last kept place (for example, 0.0004 at two decimals, keep
    // -1), so it becomes zero.
    if (keep < 0) {
        number.digits.clear();
        number.pointPos = 0;
        return;
    }
    // Works on the magnitude, so rounding on '5' goes away from zero for both signs. With keep 0
    // (0.006 at two decimals), the digits empty and the carry inserts '1' with pointPos -1, giving
    // 0.01.
    const bool up = number.digits[size_t(keep)] >= '5';
    number.digits.resize(size_t(keep));
    if (up) {
        int i = int(keep) - 1;
        while (i >= 0 && number.digits[size_t(i)] == '9') {
            number.digits[size_t(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++number.digits[size_t(i)];
        } else {
            number.digits.insert(number.digits.begin(), '1');
            ++number.pointPos;
        }
    }
    while (!number.digits.empty() && number.digits.back() == '0')
        number.digits.pop_back();
    if (number.digits.empty())
        number.pointPos = 0;
}

// Appends ASCII digits in the locale's digit set.
void appendDigits(QString &out, const std::string &digits, const QString &zero)
{
    // ASCII digits need no mapping; otherwise each digit is offset from the locale's zero code
    // point.
    if (zero == QLatin1String("0")) {
        out += QLatin1String(digits.data(), qsizetype(digits.size()));
        return;
    }
    const QList<uint> codes = zero.toUcs4();
    const char32_t zeroCode = codes.isEmpty() ? U'0' : char32_t(codes.first());
    for (char c : digits) {
        const char32_t code = zeroCode + char32_t(c - '0');
        out += QString::fromUcs4(&code, 1);
    }
}

QString nonFiniteText(double value, const QLocale &locale)
{
    return locale.toString(value);
}

struct NumberPattern
{
    QString prefix;
    QString suffix;
    bool grouping = false;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool valid = false;
};

// Text before the first placeholder is the prefix and text after the last is the suffix.
// Non-placeholder characters in between are skipped. For example, "#,##0.00#" gives grouping, one
// minimum integer digit, two minimum decimals and three maximum decimals. A format with no
// placeholder stays invalid.
NumberPattern parsePattern(const QString &format)
{
    NumberPattern pattern;
    const auto isPlaceholder = [](QChar c) {
        return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',')
                || c == QLatin1Char('.');
    };
    int first = 0;
    while (first < format.size() && !isPlaceholder(format.at(first)))
        ++first;
    if (first == format.size())
        return pattern;
    int last = format.size() - 1;
    while (!isPlaceholder(format.at(last)))
        --last;
    pattern.prefix = format.left(first);
    pattern.suffix = format.mid(last + 1);
    bool afterPoint = false;
    for (int i = first; i <= last; ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            // A comma after the point does not turn on grouping.
            if (!afterPoint)
                pattern.grouping = true;
        } else if (c == QLatin1Char('0')) {
            if (afterPoint) {
                ++pattern.minDecimals;
                ++pattern.maxDecimals;
            } else {
                ++pattern.minIntegerDigits;
            }
        } else if (c == QLatin1Char('#')) {
            if (afterPoint)
                ++pattern.maxDecimals;
        }
    }
    pattern.valid = true;
    return pattern;
}

} // namespace

QString formatNumber(double value, const QString &format, const QLocale &locale)
{
    if (!std::isfinite(value))
        return nonFiniteText(value, locale);
    const NumberPattern pattern = parsePattern(format);
    // Without a usable pattern, the plain form is used.
    if (!pattern.valid)
        return pattern.prefix + plainNumberText(value, locale);

    Decimal number = shortestDecimal(value);
    roundDecimal(number, pattern.maxDecimals);
    // The sign is checked after rounding, so -0.001 under "0.00" prints without a minus sign.
    const bool negative = value < 0 && !number.digits.empty();

    std::string integerDigits;
    for (int i = 0; i < number.pointPos; ++i)
        integerDigits += i < int(number.digits.size()) ? number.digits[size_t(i)] : '0';
    // For values below one, integerDigits is empty; it stays empty unless the pattern asks for
    // integer digits (for example, "#.##" gives ".5").
    if (int(integerDigits.size()) < pattern.minIntegerDigits)
        integerDigits.insert(0, size_t(pattern.minIntegerDigits) - integerDigits.size(), '0');

    std::string decimals;
    for (int i = 0; i < pattern.maxDecimals; ++i) {
        const int index = number.pointPos + i;
        // Places before the first significant digit (negative pointPos) and places past the last
        // one both read as '0'.
        decimals += index >= 0 && index < int(number.digits.size())
                ? number.digits[size_t(index)] : '0';
    }
    // Trailing zeros are trimmed only down to the pattern's minimum, so "0.00#" keeps two places.
    while (int(decimals.size()) > pattern.minDecimals && decimals.back() == '0')
        decimals.pop_back();

    const QString zero = locale.zeroDigit();
    QString out = pattern.prefix;
    if (negative)
        out += locale.negativeSign();
    if (pattern.grouping && integerDigits.size() > 3) {
        const QString separator = locale.groupSeparator();
        // The first group takes the leftover digits. For example, seven digits give a head of one:
        // 1,234,567.
        size_t head = integerDigits.size() % 3;
        if (head == 0)
            head = 3;
        appendDigits(out, integerDigits.substr(0, head), zero);
        for (size_t i = head; i < integerDigits.size(); i += 3) {
            out += separator;
            appendDigits(out, integerDigits.substr(i, 3), zero);
        }
    } else {
        appendDigits(out, integerDigits, zero);
    }
    if (!decimals.empty()) {
        out += locale.decimalPoint();
        appendDigits(out, decimals, zero);
    }
    out += pattern.suffix;
    return out;
}

QString plainNumberText(double value, const QLocale &locale)
{
    if (!std::isfinite(value))
        return nonFiniteText(value, locale);
    const Decimal number = shortestDecimal(value);
    if (number.digits.empty())
        return locale.toString(0);
    const QString zero = locale.zeroDigit();
    QString out;
    if (value < 0)
        out += locale.negativeSign();
    const int count = int(number.digits.size());
    // Switches to scientific form when the point falls more than 15 places right or 4 places left
    // of the first digit. For example, 1e20 (pointPos 21) prints as 1E+20, while 0.00001 (pointPos
    // -4) stays plain.
    if (number.pointPos > 15 || number.pointPos < -4) {
        // d.ddddE+xx
        appendDigits(out, number.digits.substr(0, 1), zero);
        if (count > 1) {
            out += locale.decimalPoint();
            appendDigits(out, number.digits.substr(1), zero);
        }
        const int exponent = number.pointPos - 1;
        out += locale.exponential().toUpper();
        out += exponent < 0 ? locale.negativeSign() : locale.positiveSign();
        appendDigits(out, std::to_string(std::abs(exponent)), zero);
        return out;
    }
    std::string integerDigits;
    for (int i = 0; i < number.pointPos; ++i)
        integerDigits += i < count ? number.digits[size_t(i)] : '0';
    if (integerDigits.empty())
        integerDigits = "0";
    appendDigits(out, integerDigits, zero);
    if (number.pointPos < count) {
        std::string decimals;
        // Negative indexes stand for the zeros between the point and the first digit.
        for (int i = number.pointPos; i < count; ++i)
            decimals += i >= 0 ? number.digits[size_t(i)] : '0';
        out += locale.decimalPoint();
        appendDigits(out, decimals, zero);
    }
    return out;
}

QString plainIntegerText(qint64 value, const QLocale &locale)
{
    // The minus sign is removed from the decimal string and replaced by the locale's sign.
    std::string digits = std::to_string(value);
    QString out;
    if (value < 0) {
        out += locale.negativeSign();
        digits.erase(0, 1);
    }
    appendDigits(out, digits, locale.zeroDigit());
    return out;
}

} // namespace orvan

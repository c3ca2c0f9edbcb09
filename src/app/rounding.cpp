#include "app/rounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace orvan {

namespace {

// A double holds 15 significant decimal digits reliably.
const int kSignificantDigits = 15;
// From here on the spacing of doubles (0.125 and more) is coarser than any
// rounding to two or three decimals could change.
const double kExactLimit = 1e15;

long long powerOfTen(int n)
{
    long long p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

double ondalikYuvarla(double x, int decimals)
{
    if (!std::isfinite(x) || std::fabs(x) >= kExactLimit)
        return x;
    if (x == 0)
        return 0.0;
    if (decimals < 0)
        decimals = 0;
    if (decimals > 6)
        decimals = 6;

    // |x| as d.dddddddddddddde±XX: 15 digits, the printf rounding of the exact
    // binary value. The decimal point may be a locale's comma: only digits count.
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", kSignificantDigits - 1, std::fabs(x));
    long long mantissa = 0;
    const char *p = text;
    for (; *p && *p != 'e' && *p != 'E'; ++p) {
        if (*p >= '0' && *p <= '9')
            mantissa = mantissa * 10 + (*p - '0');
    }
    const int exponent = *p ? std::atoi(p + 1) : 0;

    // |x| * 10^decimals = mantissa * 10^shift
    const int shift = exponent - (kSignificantDigits - 1) + decimals;
    char result[64];
    if (shift >= 0) {
        // Nothing beyond the wanted decimals: the 15-digit value itself.
        std::snprintf(result, sizeof result, "%llde%d", mantissa,
                      exponent - (kSignificantDigits - 1));
    } else {
        long long rounded = 0;
        if (-shift <= kSignificantDigits) {
            const long long divisor = powerOfTen(-shift);
            rounded = mantissa / divisor;
            if ((mantissa % divisor) * 2 >= divisor)
                ++rounded;   // halves away from zero (the sign is put back below)
        }
        std::snprintf(result, sizeof result, "%llde%d", rounded, -decimals);
    }
    const double value = std::strtod(result, nullptr);
    if (value == 0)
        return 0.0;
    return x < 0 ? -value : value;
}

double IkiHaneYuvarla(double x)
{
    return ondalikYuvarla(x, 2);
}

double UcHaneYuvarla(double x)
{
    return ondalikYuvarla(x, 3);
}

} // namespace orvan

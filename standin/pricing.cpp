#include "pricing.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace standin {

double round2(double v)
{
    // Away from a half cent, the amount's decimal text cannot change the result:
    // it differs from the amount by far less than the distance to the next cent
    // boundary (and below ten million the product with 100 is exact enough to
    // tell). Most amounts take this way.
    const double m = std::fabs(v);
    if (m < 1e7) {
        const double x = m * 100.0 + 0.5;
        const double n = std::floor(x);
        if (x - n > 1e-6 && n + 1.0 - x > 1e-6) {
            const double r = n / 100.0;
            return v < 0 ? -r : r;
        }
    }
    // Through the shortest decimal text, so 1.005 (stored as 1.00499...) rounds up
    // as the decimal amount the user sees.
    // (Exactly the digits of printf's "%.10f" and the value strtod reads back, at
    // a fraction of their cost: every stock row of a search rounds several prices.)
    char buf[400];
    auto printed = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed,
                                 10);
    double a = 0;
    std::from_chars(buf, printed.ptr, a);
    double r = std::floor(a * 100.0 + 0.5 + 1e-9) / 100.0;
    return v < 0 ? -r : r;
}

double applyDiscounts(double amount, double r1, double r2, double r3, double r4)
{
    double x = amount;
    for (double r : {r1, r2, r3, r4}) {
        if (r > 0)
            x = x - x * r / 100.0;
    }
    return x;
}

namespace {

// "10", "2,5", "12,75": whole rates without decimals, others to two decimals
// without trailing zeros, decimal comma. (The digits of printf's "%.0f" and
// "%.2f", written without its cost: every stock row of a search has this text.)
void appendRateText(std::string &out, double r)
{
    char buf[400];
    const bool whole = std::fabs(r - std::round(r)) < 1e-9;
    char *end = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, whole ? 0 : 2)
                    .ptr;
    if (!whole) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    for (char *c = buf; c != end; ++c) {
        if (*c == '.')
            *c = ',';
    }
    out.append(buf, end);
}

} // namespace

std::string discountText(double r1, double r2, double r3, double r4)
{
    std::string out;
    for (double r : {r1, r2, r3, r4}) {
        if (r <= 0)
            continue;
        if (!out.empty())
            out += '+';
        appendRateText(out, r);
    }
    return out;
}

LineAmounts lineAmounts(double price, double quantity, double kdv, double r1, double r2,
                        double r3, double r4)
{
    LineAmounts a;
    double gross = price * quantity;
    double x = applyDiscounts(gross, r1, r2, r3, r4);
    a.tutar = round2(gross);
    a.netTutar = round2(x);
    a.indirimTutar = round2(a.tutar - a.netTutar);
    a.netBirimFiyat = quantity != 0 ? round2(a.netTutar / quantity) : 0;
    double kdvDahilBirim = round2(a.netBirimFiyat * (1 + kdv / 100.0));
    a.genelTutar = round2(kdvDahilBirim * quantity);
    a.vergiTutari = round2(a.genelTutar - a.netTutar);
    return a;
}

std::string turkishMoney(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", std::fabs(round2(v)));
    std::string s = buf;
    size_t dot = s.find('.');
    std::string intPart = s.substr(0, dot);
    std::string frac = s.substr(dot + 1);
    std::string grouped;
    int n = int(intPart.size());
    for (int k = 0; k < n; ++k) {
        grouped += intPart[size_t(k)];
        int rest = n - k - 1;
        if (rest > 0 && rest % 3 == 0)
            grouped += '.';
    }
    return (v < 0 && round2(v) != 0 ? "-" : "") + grouped + "," + frac;
}

} // namespace standin

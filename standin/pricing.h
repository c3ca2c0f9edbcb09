// The wholesaler's price arithmetic: rounding to cents, the chained discount,
// basket line amounts (as the client's stock line dialog computes them) and the
// texts built from rates and amounts.
#pragma once

#include <string>

namespace standin {

// Halves away from zero, on the decimal value (1.005 -> 1.01).
double round2(double v);

// Applies rates in order; rates of 0 or less are skipped.
double applyDiscounts(double amount, double r1, double r2, double r3, double r4);

// "10+5+2,5": the rates above 0, joined by "+", decimal comma.
std::string discountText(double r1, double r2, double r3, double r4);

struct LineAmounts
{
    double tutar = 0;          // price x quantity
    double indirimTutar = 0;   // tutar - net
    double netTutar = 0;       // after the discount chain
    double netBirimFiyat = 0;  // net / quantity
    double vergiTutari = 0;    // VAT of the line
    double genelTutar = 0;     // VAT-inclusive total
};

LineAmounts lineAmounts(double price, double quantity, double kdv, double r1, double r2,
                        double r3, double r4);

// 1234.5 -> "1.234,50"
std::string turkishMoney(double v);

} // namespace standin

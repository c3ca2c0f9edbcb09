#pragma once

// The amounts of the stock line dialog, without widgets: the chained discounts
// of a line and the VAT-inclusive unit price and total that follow from them.

#include <QLocale>
#include <QString>

namespace orvan {

// The four chained discount rates in percent; a rate of 0 or less is skipped.
struct IndirimOranlari
{
    double ind1 = 0;
    double ind2 = 0;
    double ind3 = 0;
    double ind4 = 0;
};

// The amount left after the chain: each rate above 0 applies, in order, to what
// the previous ones left.
double IndirimHesapla(double tutar, const IndirimOranlari &oranlar);

struct SatirTutarlari
{
    double indtutar = 0;       // discount of the line (gross − net, not rounded)
    double netTutar = 0;       // net line amount, two decimals
    double netBirim = 0;       // net unit price, two decimals (0 for quantity 0)
    double kdvdahiltutar = 0;  // VAT-inclusive unit price, two decimals
    double geneltutar = 0;     // line total with VAT, two decimals
};

// P unit price, Q quantity, the rates and the VAT rate in percent.
// Example: P 100, Q 2, rates 10 and 5, VAT 20 give the discount 29, net 171,
// net unit 85.50, VAT-inclusive unit 102.60 and total 205.20.
SatirTutarlari SatirHesapla(double fiyat, int miktar, const IndirimOranlari &oranlar,
                            double kdvoran);

// The quantity box text read as the quantity is sent (readTypedNumber, in the
// user's number format); 0 when it cannot be read, so that no amount is shown
// for a quantity that would not be sent.
int adetDegeri(const QString &metin, const QLocale &locale = QLocale());

} // namespace orvan

#include "satirhesapla.h"

#include "app/rounding.h"
#include "app/typednumber.h"

namespace orvan {

double IndirimHesapla(double tutar, const IndirimOranlari &oranlar)
{
    double x = tutar;
    for (double r : {oranlar.ind1, oranlar.ind2, oranlar.ind3, oranlar.ind4}) {
        if (r > 0)
            x = x - x * r / 100.0;
    }
    return x;
}

SatirTutarlari SatirHesapla(double fiyat, int miktar, const IndirimOranlari &oranlar,
                            double kdvoran)
{
    SatirTutarlari t;
    const double brut = fiyat * miktar;
    const double x = IndirimHesapla(brut, oranlar);
    t.indtutar = brut - x;
    t.netTutar = IkiHaneYuvarla(x);
    t.netBirim = miktar == 0 ? 0.0 : IkiHaneYuvarla(t.netTutar / miktar);
    t.kdvdahiltutar = IkiHaneYuvarla(t.netBirim * (1.0 + kdvoran / 100.0));
    t.geneltutar = IkiHaneYuvarla(t.kdvdahiltutar * miktar);
    return t;
}

int adetDegeri(const QString &metin, const QLocale &locale)
{
    // The same reading as the quantity sent: "1.000" is a thousand under Turkish
    // settings, in the amounts shown as in the line saved.
    const TypedNumber okunan = readTypedNumber(metin, TypedNumberKind::Quantity, locale);
    if (!okunan.ok || okunan.value < 0 || okunan.value > 1e9)
        return 0;
    return int(okunan.value);
}

} // namespace orvan

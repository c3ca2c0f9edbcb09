#include "satirhesapla.h"

#include "app/rounding.h"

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

int adetDegeri(const QString &metin)
{
    bool ok = false;
    const int deger = metin.trimmed().toInt(&ok);
    return ok ? deger : 1;
}

} // namespace orvan

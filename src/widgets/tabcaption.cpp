#include "tabcaption.h"

namespace orvan {

TSonuc captionSplit(const QString &caption)
{
    TSonuc sonuc;
    const int esittir = caption.indexOf(QLatin1Char('='));
    if (esittir < 0) {
        sonuc.baslik = caption;
        return sonuc;
    }

    const QString sayiYazi = caption.left(esittir).trimmed();
    bool ok = false;
    int sayi = 0;
    // Only plain digits with an optional sign: no decimals, no grouping, no hex.
    bool rakamlar = !sayiYazi.isEmpty();
    for (int i = 0; i < sayiYazi.size() && rakamlar; ++i) {
        const QChar c = sayiYazi.at(i);
        const bool isaret = i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+'));
        rakamlar = isaret || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    }
    if (rakamlar)
        sayi = sayiYazi.toInt(&ok, 10);
    sonuc.sayi = ok ? sayi : 0;

    QString baslik = caption.mid(esittir + 1, kBaslikEnUzun);
    // Never leave half of a surrogate pair at the cut.
    if (baslik.size() == kBaslikEnUzun && baslik.back().isHighSurrogate())
        baslik.chop(1);
    sonuc.baslik = baslik;
    return sonuc;
}

} // namespace orvan

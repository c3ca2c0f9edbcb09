#include "account/bakiyekurallari.h"

#include "account/siparistoplami.h"
#include "server/dataset/dataset.h"

#include <algorithm>
#include <cmath>

namespace orvan {

FiyatOnizlemesi NetHesapla(double fiyat, double oran, const QLocale &locale)
{
    if (!std::isfinite(fiyat))
        fiyat = 0;
    if (!std::isfinite(oran))
        oran = 0;
    FiyatOnizlemesi o;
    o.net = oran > 0 ? fiyat - fiyat * oran / 100 : fiyat;
    o.kdvDahil = o.net * siparisVergiCarpani;
    const QString bicim = QStringLiteral("#,###,##00.00");
    o.netMetni = formatNumber(o.net, bicim, locale);
    o.kdvDahilMetni = formatNumber(o.kdvDahil, bicim, locale);
    return o;
}

double indirimOraniSiniri(double oran)
{
    if (std::isnan(oran))
        return 0;
    return std::clamp(oran, 0.0, 100.0);
}

QString genelSayiMetni(double deger, const QLocale &locale)
{
    QLocale yerel(locale);
    yerel.setNumberOptions(yerel.numberOptions() | QLocale::OmitGroupSeparator);
    return yerel.toString(deger, 'g', QLocale::FloatingPointShortest);
}

} // namespace orvan

namespace orvan {

bool paraAlaniOku(const QString &metin, double &deger, const QLocale &locale)
{
    QString yazi = metin.trimmed();
    if (yazi.endsWith(QLatin1String("TL")))
        yazi.chop(2);
    yazi = yazi.trimmed();
    yazi.remove(locale.groupSeparator());
    bool tamam = false;
    const double okunan = locale.toDouble(yazi, &tamam);
    if (!tamam || !std::isfinite(okunan))
        return false;
    deger = okunan;
    return true;
}

QString paraAlaniMetni(double deger, const QLocale &locale)
{
    return formatNumber(deger, QStringLiteral("#,##0.00"), locale) + QStringLiteral(" TL");
}

} // namespace orvan

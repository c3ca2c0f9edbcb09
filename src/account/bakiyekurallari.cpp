/*
 * Small shared rules for the balance dialogs. NetHesapla builds the price dialog's preview of the
 * net and tax-included price, indirimOraniSiniri keeps a discount rate in 0 to 100, and
 * paraAlaniMetni formats a money amount with " TL".
 */
#include "account/bakiyekurallari.h"

#include "account/siparistoplami.h"
#include "server/dataset/dataset.h"

#include <algorithm>
#include <cmath>

namespace orvan {

FiyatOnizlemesi NetHesapla(double fiyat, double oran, const QLocale &locale)
{
    // A non-finite price or rate counts as 0.
    if (!std::isfinite(fiyat))
        fiyat = 0;
    if (!std::isfinite(oran))
        oran = 0;
    FiyatOnizlemesi o;
    // For example, price 200 and rate 10 give net 180. A rate of 0 or below leaves the price
    // unchanged.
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
    // NaN gives 0; for example 150 gives 100 and -5 gives 0.
    return std::clamp(oran, 0.0, 100.0);
}


} // namespace orvan

namespace orvan {

QString paraAlaniMetni(double deger, const QLocale &locale)
{
    return formatNumber(deger, QStringLiteral("#,##0.00"), locale) + QStringLiteral(" TL");
}

} // namespace orvan

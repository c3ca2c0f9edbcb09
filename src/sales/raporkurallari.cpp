/*
 * Turns the focused customer row or the session record into report requests, and builds the path
 * of the saved document and the date value that the report calls send. Both per-customer requests
 * go through one shared check, which turns away a missing CARINO or one that is not positive.
 */
#include "sales/raporkurallari.h"

#include "server/sonucbilgisi.h"
#include "server/tdatetime.h"

namespace orvan {

namespace {

std::optional<RaporIstegi> odakIstegi(const OdakCari &odak, int raporno, bool ikiTarih)
{
    // An invalid CARINO means no row has focus. QVariant::toInt gives 0 for a value that is not
    // numeric, and the next check turns 0 away as well.
    if (!odak.carino.isValid())
        return std::nullopt;
    const int carino = odak.carino.toInt();
    if (carino <= 0)
        return std::nullopt;
    return RaporIstegi{raporno, carino, odak.saticisi.toString(), ikiTarih};
}

} // namespace

std::optional<RaporIstegi> cariOzetiIstegi(const OdakCari &odak)
{
    return odakIstegi(odak, 6, false);
}

std::optional<RaporIstegi> cariAlisSatisIstegi(const OdakCari &odak)
{
    return odakIstegi(odak, 7, true);
}

RaporIstegi cariTopluAlacakIstegi(const TSonucBilgisi &oturum)
{
    const QString satici = oturum.MusteriTipi() == 1 ? oturum.ADI() : QStringLiteral(".");
    return RaporIstegi{6, 0, satici, false};
}

QString raporDosyaYolu(const QString &klasor, int raporno, int carino)
{
    // The sum is taken in qint64, so a large carino does not overflow int. For example, report 7
    // for customer 120 gives klasor + "/rapor127.pdf".
    return klasor + QStringLiteral("/rapor") + QString::number(qint64(raporno) + carino)
           + QStringLiteral(".pdf");
}

double raporTarihi(const QDate &tarih)
{
    return toTDateTime(tarih);
}

} // namespace orvan

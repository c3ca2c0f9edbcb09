#pragma once

// The small rules of the open-order balance changes: the price dialog's live
// preview, its discount rate range, and the plain number texts of the balance
// dialog.

#include "app/moneyformat.h"

#include <QLocale>
#include <QString>

namespace orvan {

struct FiyatOnizlemesi
{
    double net = 0;          // price less the discount (the price when the rate is 0 or less)
    double kdvDahil = 0;     // net × 1.18
    QString netMetni;        // "#,###,##00.00", nothing rounded before formatting
    QString kdvDahilMetni;
};

// Net = P − P × D / 100 when D > 0, otherwise P.
FiyatOnizlemesi NetHesapla(double fiyat, double oran, const QLocale &locale = QLocale());

// The discount rate field takes 0 to 100: a value outside is read as the nearer bound.
double indirimOraniSiniri(double oran);


} // namespace orvan

namespace orvan {

// A money field's text: ",0.00 TL" ("1.234,50 TL", "-5,00 TL").
QString paraAlaniMetni(double deger, const QLocale &locale = QLocale());

} // namespace orvan

/*
 * Computes the statement's running balance with its B/A side mark, and maps a row's type name to
 * the document window it opens.
 */
#include "account/ekstrekurallari.h"

#include "app/rounding.h"
#include "server/dataset/dataset.h"

namespace orvan {

QString bakiyeIsareti(double bakiye)
{
    // Decided on the balance as shown, in cents: 10,10 + 20,20 - 30,30 leaves a
    // binary remainder near zero that is a settled account, not a credit.
    bakiye = IkiHaneYuvarla(bakiye);
    if (bakiye > 0)
        return QStringLiteral("B");
    if (bakiye < 0)
        return QStringLiteral("A");
    return QStringLiteral(" ");
}

void EkstreBakiyeHesapla(DataSet &ekstre)
{
    if (!ekstre.isActive())
        return;
    const int borc = ekstre.fieldIndex(QStringLiteral("BORC"));
    const int alacak = ekstre.fieldIndex(QStringLiteral("ALACAK"));
    const int bakiyeAlani = ekstre.fieldIndex(QStringLiteral("BAKIYE"));
    const int isaret = ekstre.fieldIndex(QStringLiteral("D"));
    if (borc < 0 || alacak < 0 || bakiyeAlani < 0 || isaret < 0)
        return;
    double bakiye = 0;
    // Example: BORC 100 gives 100 "B", then ALACAK 150 gives −50 "A", then BORC 50 gives 0 " ".
    // The running sum itself is never rounded; only the mark is decided on cents.
    for (int satir = 0; satir < ekstre.recordCount(); ++satir) {
        bakiye += ekstre.asDouble(satir, borc) - ekstre.asDouble(satir, alacak);
        ekstre.setValue(satir, bakiyeAlani, bakiye);
        ekstre.setValue(satir, isaret, bakiyeIsareti(bakiye));
    }
    // Leaves the cursor on the first row after the writes, which are all made by row index.
    ekstre.first();
}

int HareketTuru(const QString &turAdi)
{
    if (turAdi == QLatin1String("Tediye") || turAdi == QLatin1String("Tahsilat"))
        return HareketTahsilat;
    if (turAdi.contains(QLatin1String("Fatura")))
        return HareketFatura;
    return HareketBilinmiyor;
}

} // namespace orvan

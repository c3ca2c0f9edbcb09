/*
 * Computes an order's five totals from its line dataset, checks that the lines carry both amount
 * fields, formats the totals for the footer, and builds the order-taker's note with the
 * salesperson's note appended. SepetHesapla's result feeds siparisToplamMetinleri, whose texts go
 * to the bottom panel.
 */
#include "account/siparistoplami.h"

#include "app/datasetchecks.h"
#include "app/moneyformat.h"
#include "app/rounding.h"
#include "server/dataset/dataset.h"

namespace orvan {

SiparisToplamlari SepetHesapla(DataSet &satirlar)
{
    SiparisToplamlari t;
    // An inactive dataset skips the loop and leaves every total at zero.
    if (satirlar.isActive()) {
        siparisSatirlariniDenetle(satirlar);
        const int tutar = satirlar.fieldIndex(QStringLiteral("TUTAR"));
        const int indirim = satirlar.fieldIndex(QStringLiteral("INDIRIMTUTAR"));
        for (int satir = 0; satir < satirlar.recordCount(); ++satir) {
            if (tutar >= 0)
                t.toplam = IkiHaneYuvarla(t.toplam + satirlar.asDouble(satir, tutar));
            if (indirim >= 0)
                t.indirim = IkiHaneYuvarla(t.indirim + satirlar.asDouble(satir, indirim));
        }
        satirlar.first();
    }
    t.net = IkiHaneYuvarla(t.toplam - t.indirim);
    // Example: toplam 100.00 and indirim 15.50 give net 84.50; R(84.50 × 1.18) is 99.71, so vergi
    // is 15.21 and genel is 99.71.
    t.vergi = IkiHaneYuvarla(t.net * siparisVergiCarpani) - t.net;
    t.genel = IkiHaneYuvarla(t.net + t.vergi);
    return t;
}

void siparisSatirlariniDenetle(const DataSet &satirlar)
{
    tutarAlanlariniDenetle(satirlar, {"TUTAR", "INDIRIMTUTAR"},
                           QStringLiteral("sipariş satırları"), false);
}

SiparisToplamMetinleri siparisToplamMetinleri(const SiparisToplamlari &t, const QLocale &locale)
{
    const QString bicim = paraBicimi();
    SiparisToplamMetinleri m;
    m.toplam = formatNumber(t.toplam, bicim, locale);
    m.indirim = formatNumber(t.indirim, bicim, locale);
    m.araToplam = formatNumber(t.net, bicim, locale);
    m.vergi = formatNumber(t.vergi, bicim, locale);
    m.genelToplam = formatNumber(t.genel, QStringLiteral("#,###,##00.00"), locale);
    return m;
}

QString alaninNotuMetni(const QString &bizimMesaj, const QString &saticiNotu)
{
    if (saticiNotu.trimmed().isEmpty())
        return bizimMesaj;
    QString metin = bizimMesaj;
    for (const QString &satir : {QStringLiteral("----------------------"),
                                 QStringLiteral("Satıcı Notu:"), saticiNotu}) {
        // The newline is written only after existing text, so an empty BizimMesaj gives a result
        // that starts with the hyphen line.
        if (!metin.isEmpty())
            metin += QLatin1Char('\n');
        metin += satir;
    }
    return metin;
}

} // namespace orvan

/*
 * Sums the selected basket lines into gross, discount, net, tax and grand totals, and turns those
 * figures into money texts for the totals panel. The figures come from one pass of the basket's
 * cursor; the texts are formatted only from the finished figures.
 */
#include "basket/sepettoplam.h"

#include "app/moneyformat.h"
#include "app/rounding.h"
#include "server/dataset/dataset.h"

namespace orvan {

SepetToplamlari SepetToplamHesapla(DataSet &sepet)
{
    SepetToplamlari t;
    if (!sepet.isActive())
        return t;
    // A missing field gives a negative index: deger then reads 0 for that column, and a missing
    // SEC skips every line.
    const int sec = sepet.fieldIndex(QStringLiteral("SEC"));
    const int tutar = sepet.fieldIndex(QStringLiteral("TUTAR"));
    const int indirim = sepet.fieldIndex(QStringLiteral("INDIRIMTUTAR"));
    const int vergi = sepet.fieldIndex(QStringLiteral("VERGITUTARI"));
    auto deger = [&sepet](int row, int column) {
        return column >= 0 ? sepet.asDouble(row, column) : 0.0;
    };
    for (sepet.first(); !sepet.eof(); sepet.next()) {
        const int row = sepet.recNo();
        // Only SEC exactly 1 counts; null, 0 or any other value leaves the line out.
        if (sec < 0 || sepet.isNull(row, sec) || sepet.asDouble(row, sec) != 1)
            continue;
        t.toplam = IkiHaneYuvarla(t.toplam + deger(row, tutar));
        t.indirim = IkiHaneYuvarla(t.indirim + deger(row, indirim));
        t.vergi = IkiHaneYuvarla(t.vergi + deger(row, vergi));
    }
    // Example: T 100.00, I 10.00 and V 18.00 give N 90.00 and G 108.00.
    t.araToplam = IkiHaneYuvarla(t.toplam - t.indirim);
    t.genelToplam = IkiHaneYuvarla(t.vergi + t.araToplam);
    return t;
}

SepetToplamMetinleri sepetToplamMetinleri(const SepetToplamlari &t, const QLocale &locale)
{
    return {paraMetni(t.toplam, locale), paraMetni(t.indirim, locale),
            paraMetni(t.araToplam, locale), paraMetni(t.vergi, locale),
            paraMetni(t.genelToplam, locale)};
}

} // namespace orvan

/*
 * Builds the catalogue's price texts and captions. fiyatBilgisiMetni makes the CRLF-separated
 * price block, and fiyatBilgisiZemini picks a cell tint from the record index and selection.
 * fiyatBilgisiCizici returns a draw hook that reads the row's three price fields from the grid's
 * dataset through kayitDegeri, fills the tint and draws the block. indirimEtiketleri chooses the
 * stock line dialog's discount and price captions from where the dialog was opened and the row's K
 * value.
 */
#include "fiyathucresi.h"

#include "app/moneyformat.h"
#include "server/dataset/dataset.h"
#include "widgets/gridmodel.h"
#include "widgets/gridviewmodel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace orvan {

namespace {

// The separator of the lines built by fiyatBilgisiMetni; the draw hook replaces it with a plain
// line feed before drawing.
const QString satirSonu = QStringLiteral("\r\n");

// A missing or null value gives an empty amount, so a price line keeps its caption with nothing
// after it.
QString tutar(const QVariant &deger, const QLocale &locale)
{
    if (!deger.isValid() || deger.isNull())
        return QString();
    return paraMetni(deger.toDouble(), locale);
}

// Returns an invalid QVariant when the field is absent or the record index is outside
// 0..recordCount-1, which tutar then shows as an empty amount.
QVariant kayitDegeri(const DataSet &veri, int kayit, const char *alan)
{
    const int sutun = veri.fieldIndex(QLatin1String(alan));
    if (sutun < 0 || kayit < 0 || kayit >= veri.recordCount())
        return QVariant();
    return veri.value(kayit, sutun);
}

} // namespace

// Example: list 120, campaign null and net 100 give two lines, "Liste Fiyatı: " F(120) and
// "NetFiyat: " F(100), each ended by CRLF. A campaign price of 0 or below is left out too.
QString fiyatBilgisiMetni(const QVariant &listeFiyati, const QVariant &kampanyaFiyati,
                          const QVariant &netFiyat, const QLocale &locale)
{
    QString metin = QStringLiteral("Liste Fiyatı: ") + tutar(listeFiyati, locale) + satirSonu;
    if (kampanyaFiyati.isValid() && !kampanyaFiyati.isNull() && kampanyaFiyati.toDouble() > 0)
        metin += QStringLiteral("Kampanyalı Fiyat: ") + tutar(kampanyaFiyati, locale) + satirSonu;
    metin += QStringLiteral("NetFiyat: ") + tutar(netFiyat, locale) + satirSonu;
    return metin;
}

// Example: record 3, not selected, is odd and gets (244, 249, 255); record 4 gets (252, 246, 254).
QColor fiyatBilgisiZemini(int kayit, bool secili)
{
    if (secili)
        return QColor(210, 240, 249);
    return kayit % 2 == 0 ? QColor(252, 246, 254) : QColor(244, 249, 255);
}

GridDrawHook fiyatBilgisiCizici()
{
    return [](QPainter *painter, const QStyleOptionViewItem &option,
              const QModelIndex &index) {
        const auto *gorunum = qobject_cast<const GridViewModel *>(index.model());
        // Without a GridViewModel there is no dataset: only the background is painted.
        const DataSet *veri = gorunum ? gorunum->sourceModel()->dataSet() : nullptr;
        const int kayit = index.data(GridRole::Record).toInt();
        const bool secili = option.state & QStyle::State_Selected;

        painter->fillRect(option.rect, fiyatBilgisiZemini(kayit, secili));
        if (!veri)
            return true;
        QString metin = fiyatBilgisiMetni(kayitDegeri(*veri, kayit, "LISTEFIYAT1"),
                                          kayitDegeri(*veri, kayit, "KAMPFIYAT"),
                                          kayitDegeri(*veri, kayit, "NETFIYAT"),
                                          gorunum->sourceModel()->locale());
        // The painter breaks lines at line feeds; the closing break would only
        // push the block off centre.
        metin.replace(satirSonu, QStringLiteral("\n"));
        // After the replace, the last character is the closing line feed, which chop removes.
        metin.chop(1);

        // 10 pixels of margin on the left and right, none at the top or bottom.
        const QRect alan = option.rect.adjusted(10, 0, -10, 0);
        painter->setFont(option.font);
        painter->setPen(Qt::black);
        painter->drawText(alan, Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap, metin);
        return true;
    };
}

IndirimEtiketleri indirimEtiketleri(SatirKaynagi kaynak, const QVariant &k,
                                    const QString &indirimYazi)
{
    const bool kBos = !k.isValid() || k.isNull();
    // An empty K reads as 0 here, but the stock list case tests kBos separately, so an empty K
    // there is not treated like K = 0.
    const qint64 kDegeri = kBos ? 0 : k.toLongLong();
    const IndirimEtiketleri kampanyali{QStringLiteral("Kampanyalı ") + indirimYazi,
                                       QStringLiteral("Kampanyalı Fiyat:")};
    // Example: the text "10" gives "İndirim: %10" beside "Fiyat:".
    const IndirimEtiketleri duz{QStringLiteral("İndirim: %") + indirimYazi, fiyatEtiketi()};

    switch (kaynak) {
    case SatirKaynagi::SepetSatiri:
        return duz;
    case SatirKaynagi::StokListesi:
        if (kBos || kDegeri < 0)
            return {bosIndirimEtiketi(), fiyatEtiketi()};
        return kDegeri > 0 ? kampanyali : duz;
    case SatirKaynagi::YeniStoklar:
        if (!kBos && kDegeri > 0)
            return kampanyali;
        return {QStringLiteral("İndirim:  % ") + indirimYazi, fiyatEtiketi()};
    case SatirKaynagi::KampanyaliStoklar:
        return kampanyali;
    }
    // Each case above returns, so this line is reached only for a value outside the four
    // enumerators.
    return {bosIndirimEtiketi(), fiyatEtiketi()};
}

QString bosIndirimEtiketi()
{
    return QStringLiteral("İndirim:");
}

QString fiyatEtiketi()
{
    return QStringLiteral("Fiyat:");
}

} // namespace orvan

#pragma once

// How prices and discounts read in the catalogue: the text and the colours of
// the "Fiyat Bilgisi" cell of the stock list, its draw hook, and the discount
// and price captions of the stock line dialog.

#include "widgets/gridcolumn.h"

#include <QColor>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace orvan {

// "Liste Fiyatı: " F(list) CRLF, then "Kampanyalı Fiyat: " F(campaign) CRLF only
// when the campaign price is above 0, then "NetFiyat: " F(net) CRLF; F is the
// money format "#,###,##0.00" in the locale. An empty (null) list or net price
// leaves its amount empty; an empty campaign price counts as none.
QString fiyatBilgisiMetni(const QVariant &listeFiyati, const QVariant &kampanyaFiyati,
                          const QVariant &netFiyat, const QLocale &locale = QLocale());

// Background of the cell: two very light tints alternating by the record's index
// in the loaded result (not by its place on screen), light blue when selected.
QColor fiyatBilgisiZemini(int kayit, bool secili);

// Draw hook of the "Fiyat Bilgisi" column: reads LISTEFIYAT1, KAMPFIYAT and
// NETFIYAT of the row's record from the grid's dataset, fills the background,
// and draws the text right-aligned and vertically centred, 10 pixels in from
// both sides, wrapped, in the grid's font.
GridDrawHook fiyatBilgisiCizici();

// Where the stock line dialog was opened from.
enum class SatirKaynagi { SepetSatiri, StokListesi, YeniStoklar, KampanyaliStoklar };

struct IndirimEtiketleri
{
    QString indirim;   // the discount label beside the discount amount
    QString fiyat;     // the caption of the unit price
};

// The dialog's labels from the row's campaign flag K (null when empty) and its
// discount text INDIRIMYAZI, as they stand:
//   basket line: "İndirim: %" + text, "Fiyat:";
//   stock list:  K = 0 "İndirim: %" + text; K > 0 "Kampanyalı " + text and
//                "Kampanyalı Fiyat:"; K < 0 or empty "İndirim:" and "Fiyat:";
//   new stocks:  K > 0 as the stock list; otherwise "İndirim:  % " + text;
//   campaign:    always "Kampanyalı " + text and "Kampanyalı Fiyat:".
IndirimEtiketleri indirimEtiketleri(SatirKaynagi kaynak, const QVariant &k,
                                    const QString &indirimYazi);

// The labels before an opener sets them.
QString bosIndirimEtiketi();   // "İndirim:"
QString fiyatEtiketi();        // "Fiyat:"

} // namespace orvan

/*
 * Describes the columns of the three stock grids as plain GridColumn values, built by small
 * helpers for text, centred and picture columns. The new-stock and campaign lists share a common
 * run of columns and then append their own price and flag columns, while the stock list spells out
 * its whole order itself. stokListesiKolonlari picks a set by list kind, rolKolonlariniUygula
 * adjusts an already built grid for the user type, and kampanyaSayfasiGorunur says whether the
 * campaign page is offered.
 */
#include "stokkolonlari.h"

#include "app/picturelists.h"
#include "fiyathucresi.h"
#include "widgets/grid.h"
#include "widgets/gridimagelist.h"

namespace orvan {

namespace {

using Y = GridShown;

// Text column bound to field alan; agirlik is the weight handed to GridColumn::text, and sarili
// turns word wrapping on or off for every cell of the column.
GridColumn etiket(const char *alan, const QString &baslik, int agirlik, GridShown gorunur,
                  bool sarili)
{
    GridColumn c = GridColumn::text(QLatin1String(alan), baslik, agirlik, gorunur);
    c.wordWrap = sarili;
    return c;
}

GridColumn ortali(GridColumn c)
{
    c.alignment = Qt::AlignCenter;
    return c;
}

// Each picture column gets its own shared, const copy of the list, so a list must be complete
// before it is passed here; yeniStokKolonlari adds its extra item before the call.
GridColumn resimli(const char *alan, const QString &baslik, int agirlik,
                   const GridImageList &liste, GridShown gorunur)
{
    return GridColumn::picture(QLatin1String(alan), baslik, agirlik,
                               std::make_shared<const GridImageList>(liste), gorunur);
}

// The columns the three lists share from "Kod" to "Özel Kod"; the stock list
// orders them a little differently and builds its own.
void ortakBaslangic(QVector<GridColumn> &k, bool sarili, bool resimKolonu)
{
    // Columns appear in the grid in the order they are appended, so moving a line here moves the
    // column in both lists that use this run.
    k << etiket("FINISHKOD", QStringLiteral("Kod"), 2, Y::Yes, sarili)
      << etiket("OEM1", QStringLiteral("Oem1"), 2, Y::Yes, sarili)
      << etiket("OEM2", QStringLiteral("Oem2"), 2, Y::Yes, sarili)
      << etiket("OEM3", QStringLiteral("Oem3"), 2, Y::Yes, sarili)
      << etiket("BARKOD", QStringLiteral("Barkod"), 2, Y::User, sarili)
      << etiket("ADI", QStringLiteral("Açıklama"), 3, Y::Yes, sarili)
      << etiket("OEM4", QStringLiteral("Oem4"), 2, Y::User, sarili)
      << etiket("STOK_STOKNO", QString(), 1, Y::No, sarili);
    // The picture column goes between STOK_STOKNO and URETICIKODU only for the campaign list; the
    // new-stock list passes false and has no RESIM column.
    if (resimKolonu)
        k << resimli("RESIM", QStringLiteral("Resim"), 1, resimImageList(), Y::Yes);
    k << etiket("URETICIKODU", QStringLiteral("Üretici Kod"), 2, Y::User, sarili)
      << etiket("BARKOD_BARKODNO", QString(), 1, Y::No, sarili)
      << etiket("DIGERADI", QStringLiteral("Diğer Adı"), 3, Y::User, sarili)
      << etiket("DPKOD", QString(), 2, Y::No, sarili)
      << etiket("OEMNO", QStringLiteral("Oem No"), 2, Y::User, sarili)
      << etiket("BIRIM", QStringLiteral("Birim"), 1, Y::Yes, sarili)
      << etiket("MARKA", QStringLiteral("Marka"), 2, Y::Yes, sarili)
      << etiket("MODEL", QStringLiteral("Model"), 2, Y::User, sarili)
      << etiket("ANAGRUP", QStringLiteral("Ana Grup"), 2, Y::User, sarili)
      << etiket("OZELKOD", QStringLiteral("Özel Kod"), 2, Y::User, sarili)
      << etiket("KALAN", QString(), 1, Y::No, sarili)
      << etiket("PKOD", QString(), 1, Y::No, sarili)
      << etiket("KDV", QString(), 1, Y::User, sarili)
      << etiket("ALINANSIPARIS", QString(), 1, Y::No, sarili)
      << etiket("VERILENSIPARIS", QString(), 1, Y::No, sarili);
}

void rolKolonuGoster(Grid &grid, const QString &alan, bool goster)
{
    // A field missing from this grid's column set is skipped, so the same role rules can run on
    // any of the three lists.
    if (grid.columnIndex(alan) < 0)
        return;
    // Visibility and being offered move together, so a column hidden by role cannot be chosen back
    // by the user.
    grid.setColumnVisible(alan, goster);
    grid.setColumnOffered(alan, goster);
}

} // namespace

QString fiyatBilgisiBasligi()
{
    return QStringLiteral("Fiyat Bilgisi");
}

QVector<GridColumn> stokKolonlari()
{
    const bool s = true;   // word-wrapped labels
    QVector<GridColumn> k;
    // The stock list orders the shared fields differently from ortakBaslangic: DURUM comes first,
    // OEM3 and BIRIM are only user-selectable, and RESIM follows URETICIKODU.
    k << resimli("DURUM", QStringLiteral("Durum"), 1, durumImageList(), Y::Yes)
      << etiket("FINISHKOD", QStringLiteral("Kod"), 2, Y::Yes, s)
      << etiket("OEM1", QStringLiteral("Oem1"), 2, Y::Yes, s)
      << etiket("OEM2", QStringLiteral("Oem2"), 2, Y::Yes, s)
      << etiket("OEM3", QStringLiteral("Oem3"), 2, Y::User, s)
      << etiket("BARKOD", QStringLiteral("Barkod"), 2, Y::User, s)
      << etiket("ADI", QStringLiteral("Açıklama"), 3, Y::Yes, s)
      << etiket("OEM4", QStringLiteral("Oem4"), 2, Y::User, s)
      << etiket("STOK_STOKNO", QString(), 1, Y::No, s)
      << etiket("URETICIKODU", QStringLiteral("Üretici Kod"), 2, Y::User, s)
      << resimli("RESIM", QStringLiteral("Resim"), 1, resimImageList(), Y::Yes)
      << etiket("BARKOD_BARKODNO", QString(), 1, Y::No, s)
      << etiket("DIGERADI", QStringLiteral("Diğer Adı"), 3, Y::User, s)
      << etiket("DPKOD", QString(), 2, Y::No, s)
      << etiket("OEMNO", QStringLiteral("Oem No"), 2, Y::User, s)
      << etiket("BIRIM", QStringLiteral("Birim"), 1, Y::User, s)
      << etiket("MARKA", QStringLiteral("Marka"), 2, Y::Yes, s)
      << etiket("MODEL", QStringLiteral("Model"), 2, Y::User, s)
      << etiket("ANAGRUP", QStringLiteral("Ana Grup"), 2, Y::User, s)
      << etiket("OZELKOD", QStringLiteral("Özel Kod"), 2, Y::User, s)
      << etiket("KALAN", QString(), 1, Y::No, s)
      << etiket("PKOD", QStringLiteral(" "), 1, Y::No, s)
      << etiket("KDV", QString(), 1, Y::User, s)
      << etiket("ALINANSIPARIS", QString(), 1, Y::No, s)
      << etiket("VERILENSIPARIS", QString(), 1, Y::No, s)
      << etiket("LISTEFIYAT1", QStringLiteral("Liste Fiyatı"), 2, Y::Yes, s)
      << etiket("KAMPFIYAT", QStringLiteral("Kampanyalı Fiyat"), 2, Y::User, s)
      << etiket("FIYAT", QStringLiteral("Liste Fiyatı"), 2, Y::User, s)
      << resimli("Y", QStringLiteral("Yeni"), 1, yeniImageList(), Y::User)
      << resimli("K", QStringLiteral("Kampanyalı"), 1, kampanyaImageList(), Y::User)
      << ortali(etiket("INDIRIMYAZI", QStringLiteral("İndirim Oran"), 2, Y::Yes, s))
      << etiket("NETFIYAT", QStringLiteral("Net Fiyatı"), 2, Y::Yes, s)
      << etiket("KDVDAHIL", QStringLiteral("KDV Dahil Fiyat"), 3, Y::User, s);
    // The owner-drawn column has no field and is found by its caption, so the page toggles it
    // through fiyatBilgisiBasligi(); it starts hidden and only the narrow layout shows it.
    GridColumn fiyat = GridColumn::ownerDrawn(fiyatBilgisiBasligi(), 2, fiyatBilgisiCizici(),
                                              Y::No);
    fiyat.offered = false;   // shown and hidden by the layout, not by the user
    k << fiyat;
    return k;
}

QVector<GridColumn> yeniStokKolonlari()
{
    const bool s = false;  // plain text cells
    // Only this list's copy of the campaign picture list gets the extra "Hayır" item; the other
    // lists call kampanyaImageList() afresh.
    GridImageList kampanya = kampanyaImageList();
    kampanya.addItem(0, 0, QStringLiteral("Hayır"));
    QVector<GridColumn> k;
    ortakBaslangic(k, s, false);
    k << etiket("FIYAT", QStringLiteral("Liste Fiyatı2"), 2, Y::User, s)
      << resimli("K", QStringLiteral("Kampanyalı"), 1, kampanya, Y::Yes)
      << etiket("LISTEFIYAT1", QStringLiteral("Liste Fiyatı"), 2, Y::Yes, s)
      << etiket("KAMPFIYAT", QStringLiteral("Kampanyalı Fiyatı"), 2, Y::Yes, s)
      // The caption is spelled with a plain I in this list.
      << ortali(etiket("INDIRIMYAZI", QStringLiteral("Indirim Oran"), 2, Y::Yes, s))
      << etiket("INDIRIM", QStringLiteral("İndirim Oran"), 1, Y::No, s)
      << etiket("NETFIYAT", QStringLiteral("Net Fiyatı"), 2, Y::Yes, s)
      << etiket("KDVDAHIL", QStringLiteral("KDV Dahil Fiyat"), 2, Y::User, s);
    return k;
}

QVector<GridColumn> kampanyaliStokKolonlari()
{
    const bool s = true;
    QVector<GridColumn> k;
    ortakBaslangic(k, s, true);
    // Here ESKIFIYAT carries the list price and FIYAT the campaign price, while in the new-stock
    // list FIYAT is the second list price.
    k << etiket("ESKIFIYAT", QStringLiteral("Liste Fiyatı"), 2, Y::Yes, s)
      << etiket("FIYAT", QStringLiteral("Kampanyalı Fiyatı"), 2, Y::Yes, s)
      << resimli("Y", QStringLiteral("Yeni"), 1, yeniImageList(), Y::Yes)
      << resimli("K", QStringLiteral("Kampanyalı"), 1, kampanyaImageList(), Y::Yes)
      << etiket("INDIRIM", QStringLiteral("İndirim Oran"), 1, Y::No, s)
      << ortali(etiket("INDIRIMYAZI", QStringLiteral("İndirim Oran"), 2, Y::Yes, s))
      << etiket("NETFIYAT", QStringLiteral("Net Fiyatı"), 2, Y::Yes, s)
      << etiket("KDVDAHIL", QStringLiteral("KDV Dahil Fiyat"), 2, Y::User, s)
      << resimli("DURUM", QStringLiteral("Durum"), 1, durumImageList(), Y::Yes);
    return k;
}

QVector<GridColumn> stokListesiKolonlari(StokListesiTuru tur)
{
    switch (tur) {
    case StokListesiTuru::StokListesi: return stokKolonlari();
    case StokListesiTuru::YeniStoklar: return yeniStokKolonlari();
    case StokListesiTuru::KampanyaliStoklar: return kampanyaliStokKolonlari();
    }
    // Reached only for a value outside the three enumerators, which yields an empty column set.
    return {};
}

void rolKolonlariniUygula(Grid &grid, StokListesiTuru tur, int musteriTipi)
{
    // Only user types 1 and 2 count as salespeople; type 3 or 4, for example, hides the three
    // quantity columns and withdraws them from the user.
    const bool satici = musteriTipi == 1 || musteriTipi == 2;
    for (const char *alan : {"KALAN", "ALINANSIPARIS", "VERILENSIPARIS"})
        rolKolonuGoster(grid, QLatin1String(alan), satici);
    // Type 4 loses the campaign price and flag on the stock and new-stock lists; the campaign list
    // has no KAMPFIYAT column and keeps its K flag.
    if (musteriTipi == 4 && tur != StokListesiTuru::KampanyaliStoklar) {
        rolKolonuGoster(grid, QStringLiteral("KAMPFIYAT"), false);
        rolKolonuGoster(grid, QStringLiteral("K"), false);
    }
}

bool kampanyaSayfasiGorunur(int musteriTipi)
{
    // Every user type except 4, unknown values included, is offered the page.
    return musteriTipi != 4;
}

} // namespace orvan

/*
 * Produces the column list for order-line grids in one fixed order, varying some columns by view.
 * The two balance views (every view except the single-order detail) add the first price, the stock
 * number, the stock at hand, the status picture and the order-flag fields. The history view shows
 * the first discount rate where the other views show the discount text. Columns fall into three
 * groups: shown, hidden but offered to the user, and hidden and never offered.
 * siparisSatiriGridiHazirla applies the list with the shared view settings, and kolonuAc and
 * kolonuKapat change single columns by field name afterwards.
 */
#include "account/siparissatirkolonlari.h"

#include "app/picturelists.h"
#include "widgets/grid.h"

namespace orvan {

namespace {

// Withdrawing every No column from the chooser makes No always mean hidden and not offered. Yes
// and User columns keep the offered value that GridColumn::text gives them.
GridColumn metin(const char *alan, const QString &baslik, int agirlik,
                 GridShown gorunum = GridShown::Yes)
{
    GridColumn kolon = GridColumn::text(QString::fromLatin1(alan), baslik, agirlik, gorunum);
    if (gorunum == GridShown::No)
        kolon.offered = false;
    return kolon;
}

} // namespace

QVector<GridColumn> siparisSatiriKolonlari(SiparisSatiriGorunumu gorunum)
{
    const GridShown Evet = GridShown::Yes;
    const GridShown Kullanici = GridShown::User;
    const GridShown Hayir = GridShown::No;
    // Traced per view: SiparisAyrintisi gives bakiye false and hareket false; BakiyeSiparisleri
    // gives bakiye true and hareket false; SiparisHareketleri gives both true.
    const bool bakiye = gorunum != SiparisSatiriGorunumu::SiparisAyrintisi;
    const bool hareket = gorunum == SiparisSatiriGorunumu::SiparisHareketleri;

    QVector<GridColumn> k;
    k << metin("VERILISTARIHI", QStringLiteral("Sipariş Tarihi"), 1)
      << metin("BARKOD", QStringLiteral("Barkod"), 2)
      << metin("FINISHKOD", QStringLiteral("FinishKod"), 2)
      << metin("OEMNO", QStringLiteral("OEMNo"), 2)
      << metin("STOKADI", QStringLiteral("Stok Açıklama"), 3)
      << metin("MIKTAR", QStringLiteral("Miktar"), 1)
      << metin("BIRIMFIYAT", QStringLiteral("Birim Fiyat"), 1);
    if (bakiye)
        k << metin("ILKFIYAT", QStringLiteral("İlk Fiyat"), 1, Hayir);
    k << metin("TUTAR", QStringLiteral("Tutar"), 1);
    // INDIRIMORANI1 is a shown column only in the history view. The other views show the centred
    // INDIRIMYAZI text here and add INDIRIMORANI1 further down as a User column, so each view
    // holds the field exactly once.
    if (hareket) {
        k << metin("INDIRIMORANI1", QStringLiteral("İn.Oranı%"), 1);
    } else {
        GridColumn yazi = metin("INDIRIMYAZI", QStringLiteral("İn.Oranı%"), 2);
        yazi.alignment = Qt::AlignCenter;
        k << yazi;
    }
    k << metin("NETBIRIMFIYAT", QStringLiteral("Net Fiyat"), 1)
      << metin("KDV", QString(), 1)
      << metin("VERGITUTARI", QStringLiteral("Vergi Tutarı"), 1)
      << metin("NETTUTAR", QStringLiteral("Net Tutar"), 1)
      << metin("VEREN", QStringLiteral("Veren"), 1)
      << metin("TESLIMEDILEN", QStringLiteral("Teslim Edilen"), 1)
      << metin("KALAN", QStringLiteral("Kalan Bakiye"), 1);
    // The DURUM column is a picture column whose image list is built from durumImageList(), and it
    // is shown. The other four columns of this group stay hidden and not offered.
    if (bakiye) {
        k << metin("STOKHAR_NO", QString(), 0, Hayir)
          << metin("ELDEKI", QStringLiteral("Eldeki"), 1, Hayir)
          << GridColumn::picture(QStringLiteral("DURUM"), QStringLiteral("Durum"), 1,
                                 std::make_shared<GridImageList>(durumImageList()), Evet)
          << metin("ALINANSIPARIS", QString(), 1, Hayir)
          << metin("VERILENSIPARIS", QString(), 1, Hayir);
    }

    // Hidden columns the user may show.
    k << metin("TARIH", QStringLiteral("Tarih"), 1, Kullanici);
    if (!hareket)
        k << metin("INDIRIMORANI1", QStringLiteral("İn.Oranı%"), 1, Kullanici);
    // In the history view rates 2 and 3 are hidden and never offered, and rate 4 is left out
    // entirely. In the other views rates 2 to 4 are all offered to the user.
    const GridShown digerOranlar = hareket ? Hayir : Kullanici;
    k << metin("INDIRIMORANI2", QString(), 1, digerOranlar)
      << metin("INDIRIMORANI3", QString(), 1, digerOranlar);
    if (!hareket)
        k << metin("INDIRIMORANI4", QString(), 1, Kullanici);
    // SIPARISNO at the end of this chain is offered only in the single-order view; both balance
    // views carry it hidden and not offered.
    k << metin("KUR", QStringLiteral("Kur"), 1, Kullanici)
      << metin("SAAT", QStringLiteral("Saat"), 1, Kullanici)
      << metin("ACIKLAMA", QStringLiteral("Açıklama"), 1, Kullanici)
      << metin("OEM1", QString(), 1, Kullanici)
      << metin("OEM2", QString(), 1, Kullanici)
      << metin("OEM3", QString(), 1, Kullanici)
      << metin("OEM4", QString(), 1, Kullanici)
      << metin("DIGERADI", QString(), 1, Kullanici)
      << metin("DPKOD", QString(), 1, Kullanici)
      << metin("MARKA", QStringLiteral("Marka"), 1, Kullanici)
      << metin("MODEL", QStringLiteral("Model"), 1, Kullanici)
      << metin("ANAGRUP", QStringLiteral("Ana Grup"), 1, Kullanici)
      << metin("OZELKOD", QStringLiteral("Özel Kod"), 1, Kullanici)
      << metin("PKOD", QString(), 1, Kullanici)
      << metin("SIPARISNO", QStringLiteral("Sipariş No"), 0, bakiye ? Hayir : Kullanici);

    // Hidden columns that are not offered.
    k << metin("SIRANO", QString(), 0, Hayir);
    // CARINO is present only in the single-order detail; the balance views do not add it at all.
    if (!bakiye)
        k << metin("CARINO", QString(), 0, Hayir);
    k << metin("AKTAR", QString(), 0, Hayir)
      << metin("STOKNO", QString(), 0, Hayir)
      << metin("TESLIM", QString(), 0, Hayir)
      << metin("KARGO", QString(), 0, Hayir)
      << metin("INDIRIMTUTAR", QStringLiteral("İndirim Tutar"), 1, Hayir)
      << metin("KURTL", QString(), 1, Hayir)
      << metin("VERENIDNO", QString(), 1, Hayir)
      << metin("TESLIMID", QString(), 1, Hayir)
      << metin("KARGOID", QString(), 1, Hayir)
      << metin("IDNO", QString(), 1, Hayir)
      << metin("VERENSIRANO", QString(), 1, Hayir)
      << metin("CARIKOD", QStringLiteral("Cari Kod"), 1, Hayir)
      << metin("CARIADI", QStringLiteral("Cari Adı"), 1, Hayir)
      << metin("STOK_STOKNO", QString(), 1, Hayir)
      << metin("URETICIKODU", QString(), 1, Hayir);
    return k;
}

// The columns are set before the footer settings, which name fields. Those fields, VERILISTARIHI,
// MIKTAR and KALAN, are in the list for every view.
void siparisSatiriGridiHazirla(Grid &grid, SiparisSatiriGorunumu gorunum)
{
    grid.setColumns(siparisSatiriKolonlari(gorunum));
    grid.setRowHeight(40);
    grid.setHeaderHeight(40);
    grid.setFilterButtons(true);
    grid.setIncrementalSearch(true);
    grid.setFooterVisible(true);
    grid.setFooterCount(QStringLiteral("VERILISTARIHI"));
    grid.setFooterSums({QStringLiteral("MIKTAR"), QStringLiteral("KALAN")});
}

void kolonuAc(Grid &grid, const QString &alan)
{
    grid.setColumnOffered(alan, true);
    grid.setColumnVisible(alan, true);
}

// The steps of kolonuAc are undone in reverse order: the column is hidden first, then withdrawn
// from the chooser.
void kolonuKapat(Grid &grid, const QString &alan)
{
    grid.setColumnVisible(alan, false);
    grid.setColumnOffered(alan, false);
}

} // namespace orvan

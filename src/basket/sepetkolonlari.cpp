/*
 * Builds the basket grid's column list and the per-user-type states of two of its columns. Most
 * columns come from a local helper that makes a text column whose field name is given as Latin-1.
 * The first column is a check-box column on SEC and one is a picture column on DURUM, which takes
 * the image list passed in. Each column starts as GridShown Yes, User or No. sepetRolKolonlari
 * returns entries naming columns of this list by field, for the page to apply on top of their
 * start states.
 */
#include "basket/sepetkolonlari.h"

#include "widgets/gridimagelist.h"

namespace orvan {

namespace {

// Without a fourth argument the column starts as GridShown::Yes.
GridColumn metin(const char *alan, const QString &baslik, int agirlik,
                 GridShown gorunum = GridShown::Yes)
{
    return GridColumn::text(QString::fromLatin1(alan), baslik, agirlik, gorunum);
}

} // namespace

QVector<GridColumn> sepetKolonlari(std::shared_ptr<const GridImageList> durumResimleri)
{
    // Short local names keep each line of the list on one line.
    const GridShown Evet = GridShown::Yes;
    const GridShown Kullanici = GridShown::User;
    const GridShown Hayir = GridShown::No;

    GridColumn sec = GridColumn::checkBox(QStringLiteral("SEC"), QStringLiteral("Seç"), 1);
    // The tick column is kept out of the header's column menu.
    sec.offered = false;
    GridColumn indirimYazi = metin("INDIRIMYAZI", QStringLiteral("İndirim Oran"), 2);
    // Only the discount text column is centred. The others keep GridColumn::text's alignment.
    indirimYazi.alignment = Qt::AlignHCenter;

    // The field names here are the names other code looks columns up by, such as SEC, SIRANO,
    // DURUM and KALAN. Renaming one here means renaming it wherever it is used.
    return {
        sec,
        metin("VERILISTARIHI", QStringLiteral("Sipariş Tarihi"), 1),
        metin("SIRANO", QString(), 0, Hayir),
        metin("SIPARISNO", QStringLiteral("Sipariş No"), 0, Kullanici),
        metin("CARINO", QString(), 0, Hayir),
        metin("TARIH", QStringLiteral("Tarih"), 1, Kullanici),
        metin("AKTAR", QString(), 0, Hayir),
        metin("STOKNO", QString(), 0, Hayir),
        metin("BARKOD", QStringLiteral("Barkod"), 2, Kullanici),
        metin("FINISHKOD", QStringLiteral("Kod"), 2),
        metin("OEMNO", QStringLiteral("OEMNo"), 2, Kullanici),
        metin("STOKADI", QStringLiteral("Stok Açıklama"), 3),
        metin("MIKTAR", QStringLiteral("Miktar"), 1),
        metin("BIRIMFIYAT", QStringLiteral("Birim Fiyat"), 1),
        metin("TUTAR", QStringLiteral("Tutar"), 1),
        indirimYazi,
        metin("INDIRIMORANI1", QStringLiteral("İndirim Oranı %"), 1, Hayir),
        metin("INDIRIMORANI2", QString(), 1, Hayir),
        metin("INDIRIMORANI3", QString(), 1, Hayir),
        metin("INDIRIMTUTAR", QStringLiteral("İndirim Tutar"), 1, Hayir),
        metin("NETBIRIMFIYAT", QStringLiteral("Net Fiyat"), 1),
        metin("KDV", QString(), 1, Kullanici),
        metin("VERGITUTARI", QStringLiteral("Vergi Tutarı"), 1, Kullanici),
        metin("NETTUTAR", QStringLiteral("Net Tutar"), 1),
        metin("KUR", QStringLiteral("Kur"), 1, Kullanici),
        metin("KURTL", QString(), 1, Hayir),
        metin("VERENIDNO", QString(), 1, Hayir),
        metin("SAAT", QStringLiteral("Saat"), 1, Kullanici),
        metin("TESLIMID", QString(), 1, Hayir),
        metin("KARGOID", QString(), 1, Hayir),
        metin("ACIKLAMA", QStringLiteral("Açıklama"), 1, Kullanici),
        metin("IDNO", QString(), 1, Hayir),
        metin("VERENSIRANO", QString(), 1, Hayir),
        metin("VEREN", QStringLiteral("Veren"), 1),
        metin("CARIKOD", QStringLiteral("Cari Kod"), 1, Hayir),
        metin("CARIADI", QStringLiteral("Cari Adı"), 1, Hayir),
        metin("OEM1", QString(), 1, Kullanici),
        metin("OEM2", QString(), 1, Kullanici),
        metin("OEM3", QString(), 1, Kullanici),
        metin("OEM4", QString(), 1, Kullanici),
        metin("STOK_STOKNO", QString(), 1, Hayir),
        metin("URETICIKODU", QString(), 1, Hayir),
        metin("DIGERADI", QString(), 1, Kullanici),
        metin("DPKOD", QString(), 1, Kullanici),
        metin("MARKA", QStringLiteral("Marka"), 1, Kullanici),
        metin("MODEL", QStringLiteral("Model"), 1, Kullanici),
        metin("ANAGRUP", QStringLiteral("Ana Grup"), 1, Kullanici),
        metin("OZELKOD", QStringLiteral("Özel Kod"), 1, Kullanici),
        metin("PKOD", QString(), 1, Kullanici),
        GridColumn::picture(QStringLiteral("DURUM"), QStringLiteral("Durum"), 1,
                            std::move(durumResimleri), Evet),
        metin("KALAN", QStringLiteral("Kalan"), 1, Hayir),
        metin("INDIRIMORANI4", QString(), 0, Kullanici),
    };
}

QVector<SepetKolonDurumu> sepetRolKolonlari(int musteriTipi)
{
    // Only types 1 and 2 count as salespeople, and only exactly 3 hides DURUM. Type 2 gives DURUM
    // and KALAN both shown and offered. Type 3 gives both hidden and not offered. Type 0 or any
    // other value gives DURUM shown and KALAN hidden. In every entry the shown and offered values
    // are the same.
    const bool satici = musteriTipi == 1 || musteriTipi == 2;
    const bool bayi3 = musteriTipi == 3;
    return {
        {QStringLiteral("DURUM"), !bayi3, !bayi3},
        {QStringLiteral("KALAN"), satici, satici},
    };
}

} // namespace orvan

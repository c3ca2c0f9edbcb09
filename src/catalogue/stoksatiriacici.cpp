#include "stoksatiriacici.h"

#include "app/anapencerebaglami.h"
#include "app/mesajkutusu.h"
#include "sepeteekle.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/dataset/dataset.h"
#include "server/servererror.h"
#include "server/servermethods.h"
#include "server/sonucbilgisi.h"
#include "stokayrintidialog.h"
#include "stokresmi.h"


#include <cmath>
#include <memory>

namespace orvan {

namespace {

std::function<void(const QString &)> &resimHataGosterici()
{
    static std::function<void(const QString &)> g;
    return g;
}

void resimHatasiGoster(const QString &metin)
{
    if (resimHataGosterici()) {
        resimHataGosterici()(metin);
        return;
    }
    MesajKutusu(metin, MesajTipi::Ozel, DugmeTamam, 0, DugmeTamam);
}

QString gorunen(const DataSet &veri, const char *alan)
{
    const int sutun = veri.fieldIndex(QLatin1String(alan));
    if (sutun < 0 || veri.recNo() < 0)
        return QString();
    return veri.displayText(veri.recNo(), sutun);
}

double sayi(const DataSet &veri, const char *alan)
{
    const QVariant v = veri.fieldByName(QLatin1String(alan));
    return v.isValid() ? v.toDouble() : 0.0;
}

bool saticiMi(AnaPencereBaglami &baglam)
{
    const int tip = baglam.sbilgi().MusteriTipi();
    return tip == 1 || tip == 2;
}

// Runs an opener's body; a server error that escapes it goes to the general
// error report, as an error of a window's event would.
template <typename F>
void hataRaporuyla(F &&govde)
{
    try {
        govde();
    } catch (const std::exception &hata) {
        reportGeneralError(errorText(hata));
    }
}

// The steps every list variant shares: header from the positioned row, VAT,
// labels, price editability. The price and rates differ by variant.
void satirBasliklari(Tstokayarinti &d, const DataSet &veri, const char *adAlani)
{
    d.basliklariYaz(gorunen(veri, "BARKOD"), gorunen(veri, adAlani),
                    gorunen(veri, "FINISHKOD"), gorunen(veri, "MARKA"), gorunen(veri, "MODEL"));
    d.kdvoran = sayi(veri, "KDV");
}

void listeSatiriAc(AnaPencereBaglami &baglam, DataSet &veri, int stokno, SatirKaynagi kaynak)
{
    if (!veri.locate(QStringLiteral("STOK_STOKNO"), stokno))
        return;
    Tstokayarinti d(baglam.pencere());
    satirBasliklari(d, veri, "ADI");
    d.kdvlifiyat = sayi(veri, "KDVDAHIL");
    const QVariant k = veri.fieldByName(QStringLiteral("K"));
    d.etiketleriYaz(indirimEtiketleri(kaynak, k, veri.fieldByName(
                                                    QStringLiteral("INDIRIMYAZI")).toString()));
    d.setFiyatDuzenlenebilir(saticiMi(baglam));

    if (kaynak == SatirKaynagi::StokListesi) {
        d._stokno = stokno;
        const bool kGecerli = k.isValid() && !k.isNull() && k.toLongLong() >= 0;
        if (kGecerli) {
            d.ind1 = sayi(veri, "IND1");
            d.ind2 = sayi(veri, "IND2");
            d.ind3 = sayi(veri, "IND3");
            d.ind4 = sayi(veri, "IND4");
        }
        d.setBirimFiyat(kGecerli ? sayi(veri, "FIYAT") : 0.0);
    } else {
        // No discount rates: the dialog shows the amounts at the row's price.
        d.setBirimFiyat(sayi(veri, "FIYAT"));
        ResimYukle(baglam, stokno, d);
    }

    if (d.goster() != QDialog::Accepted || !d.degerleriOku())
        return;
    // The dialog may have run other events: stand on the row again.
    if (!veri.locate(QStringLiteral("STOK_STOKNO"), stokno))
        return;
    SepeteEkle(baglam, veri, d.gonderilecekAdet());
}

} // namespace

void SepetSatiriAc(AnaPencereBaglami &baglam, int sirano)
{
    hataRaporuyla([&] {
        DataSet &sepet = baglam.sepetVerisi();
        if (!sepet.locate(QStringLiteral("SIRANO"), sirano))
            return;
        Tstokayarinti d(baglam.pencere());
        satirBasliklari(d, sepet, "STOKADI");
        d._stokno = int(sayi(sepet, "STOKNO"));
        d.ind1 = sayi(sepet, "INDIRIMORANI1");
        d.ind2 = sayi(sepet, "INDIRIMORANI2");
        d.ind3 = sayi(sepet, "INDIRIMORANI3");
        d.ind4 = sayi(sepet, "INDIRIMORANI4");
        d.etiketleriYaz(indirimEtiketleri(
            SatirKaynagi::SepetSatiri, QVariant(),
            sepet.fieldByName(QStringLiteral("INDIRIMYAZI")).toString()));
        d.setFiyatDuzenlenebilir(saticiMi(baglam));
        d.setBirimFiyat(sayi(sepet, "BIRIMFIYAT"));
        d.setAdet(int(std::lround(sayi(sepet, "MIKTAR"))));
        if (d.goster() != QDialog::Accepted || !d.degerleriOku())
            return;
        // The basket is reloaded after every change: an accepted change reloads it
        // itself; after a refused or failed one the view shows what the server
        // holds all the same.
        if (!SepetSatirGuncelle(baglam, sirano, d.gonderilecekAdet(), d.birimFiyat()))
            baglam.sepetYukle();
    });
}

void StokSatiriAc(AnaPencereBaglami &baglam, DataSet &stok, int stokno)
{
    hataRaporuyla([&] { listeSatiriAc(baglam, stok, stokno, SatirKaynagi::StokListesi); });
}

void YeniStokSatiriAc(AnaPencereBaglami &baglam, DataSet &yeniler, int stokno)
{
    hataRaporuyla([&] { listeSatiriAc(baglam, yeniler, stokno, SatirKaynagi::YeniStoklar); });
}

void KampanyaliStokSatiriAc(AnaPencereBaglami &baglam, DataSet &kampstok, int stokno)
{
    hataRaporuyla(
        [&] { listeSatiriAc(baglam, kampstok, stokno, SatirKaynagi::KampanyaliStoklar); });
}

void stokSatiriniAc(AnaPencereBaglami &baglam, DataSet &kaynak, SatirKaynagi kaynakTuru,
                    int stokno)
{
    hataRaporuyla([&] {
        DataSet &sepet = baglam.sepetVerisi();
        const qint32 carino = baglam.sbilgi().CARINO();
        if (!sepet.isActive() || !baglam.sepetSurumu().gecerli(carino))
            baglam.sepetYukle();
        // A line is added or changed only on a basket loaded for this customer;
        // a failed load has said why.
        if (!baglam.sepetSurumu().gecerli(carino))
            return;
        if (!kaynak.locate(QStringLiteral("STOK_STOKNO"), stokno))
            return;
        if (sepet.isActive() && sepet.locate(QStringLiteral("STOKNO"), stokno)) {
            SepetSatiriAc(baglam, int(sayi(sepet, "SIRANO")));
            return;
        }
        switch (kaynakTuru) {
        case SatirKaynagi::StokListesi: StokSatiriAc(baglam, kaynak, stokno); break;
        case SatirKaynagi::YeniStoklar: YeniStokSatiriAc(baglam, kaynak, stokno); break;
        case SatirKaynagi::KampanyaliStoklar:
            KampanyaliStokSatiriAc(baglam, kaynak, stokno);
            break;
        case SatirKaynagi::SepetSatiri: break;
        }
    });
}

bool ResimYukle(AnaPencereBaglami &baglam, int stokno, Tstokayarinti &dialog)
{
    ServerConnection &bagc = baglam.bagc();
    if (!Baglan(bagc, true))
        return false;
    bool gosterildi = false;
    try {
        TServerMethods1Client proxy(bagc);
        qint64 boy = 0;
        const QByteArray *akis = proxy.ResimVer5(stokno, boy);
        QByteArray veri;
        if (boy != 0 && copyStream(akis, boy, veri)) {
            // A picture that arrived whole but cannot be decoded is an error of
            // its own, reported like the others.
            QString neden;
            const QImage resim = resimBaytlariniCoz(veri, &neden);
            if (resim.isNull()) {
                resimHatasiGoster(QStringLiteral("JpegError: ") + neden);
            } else {
                dialog.resimYaz(resim);
                gosterildi = true;
            }
        }
    } catch (const ServerError &hata) {
        resimHatasiGoster(QStringLiteral("ServerError: ") + hata.message());
    } catch (const std::exception &hata) {
        resimHatasiGoster(QStringLiteral("Exception: ") + QString::fromUtf8(hata.what()));
    }
    bagc.close();
    return gosterildi;
}

void setResimHataGosterici(std::function<void(const QString &)> gosterici)
{
    resimHataGosterici() = std::move(gosterici);
}

} // namespace orvan

#include "sepeteekle.h"

#include "app/anapencerebaglami.h"
#include "app/mesajkutusu.h"
#include "app/sepetsurumu.h"
#include "server/baglan.h"
#include "server/dataset/dataset.h"
#include "server/servererror.h"
#include "server/serverconnection.h"
#include "server/servermethods.h"
#include "server/sonucbilgisi.h"

#include <cmath>
#include <memory>

namespace orvan {

namespace {

double sayi(const DataSet &veri, const char *alan)
{
    const QVariant v = veri.fieldByName(QLatin1String(alan));
    return v.isValid() ? v.toDouble() : 0.0;
}

qint32 tamSayi(const DataSet &veri, const char *alan)
{
    return qint32(std::lround(sayi(veri, alan)));
}

QString metin(const DataSet &veri, const char *alan)
{
    return veri.fieldByName(QLatin1String(alan)).toString();
}

// The condition of a change: the revision of the basket shown, when it is the
// session customer's.
HttpHeaders kosul(AnaPencereBaglami &baglam)
{
    const SepetSurumu &surum = baglam.sepetSurumu();
    return surum.gecerli(baglam.sbilgi().CARINO()) ? sepetKosulu(surum) : HttpHeaders();
}

// After a refusal because the basket changed elsewhere: the basket as the server
// holds it now, and the message over it. Nothing else is sent.
void baskaYerdeDegisti(AnaPencereBaglami &baglam)
{
    baglam.sepetYukle();
    MesajKutusu(sepetDegistiMesaji(), MesajTipi::Uyari, DugmeTamam, 0, DugmeTamam);
}

} // namespace

bool SepeteEkle(AnaPencereBaglami &baglam, DataSet &stokSatiri, double miktar)
{
    ServerConnection &bagc = baglam.bagc();
    if (!Baglan(bagc, true))
        return false;
    qint32 sonuc = 0;
    try {
        BaglantiKapatici kapat(bagc);
        TServerMethods1Client proxy(bagc);
        proxy.setRequestHeaders(kosul(baglam));
        const TSonucBilgisi &s = baglam.sbilgi();
        sonuc = proxy.SepetEkle2(s.kopyasi(), s.CARINO(),
                                 tamSayi(stokSatiri, "STOK_STOKNO"), metin(stokSatiri, "BARKOD"),
                                 metin(stokSatiri, "ADI"), miktar,
                                 double(tamSayi(stokSatiri, "KDV")), sayi(stokSatiri, "FIYAT"),
                                 sayi(stokSatiri, "IND1"), s.Sirano(),
                                 tamSayi(stokSatiri, "K"), sayi(stokSatiri, "IND2"),
                                 sayi(stokSatiri, "IND3"), sayi(stokSatiri, "IND4"));
    } catch (const ServerError &e) {
        if (sepetBaskaYerdeDegisti(e)) {
            baskaYerdeDegisti(baglam);
            return false;
        }
        // The server may have added the line although its answer was lost: the
        // basket is loaded again, so that the stock's next double click opens
        // that line instead of adding the quantity a second time.
        baglam.sepetYukle();
        throw;
    }
    if (sonuc != 1)
        return false;
    baglam.sepetYukle();
    return true;
}

bool SepetSatirGuncelle(AnaPencereBaglami &baglam, int sirano, double miktar, double fiyat)
{
    DataSet &sepet = baglam.sepetVerisi();
    if (!sepet.locate(QStringLiteral("SIRANO"), sirano))
        return false;
    ServerConnection &bagc = baglam.bagc();
    if (!Baglan(bagc, true))
        return false;
    qint32 sonuc = 0;
    try {
        BaglantiKapatici kapat(bagc);
        TServerMethods1Client proxy(bagc);
        proxy.setRequestHeaders(kosul(baglam));
        const TSonucBilgisi &s = baglam.sbilgi();
        sonuc = proxy.SepetGuncelle2(s.kopyasi(), s.CARINO(), 0,
                                     metin(sepet, "BARKOD"), metin(sepet, "STOKADI"), miktar,
                                     double(tamSayi(sepet, "KDV")), fiyat,
                                     sayi(sepet, "INDIRIMORANI1"), s.Sirano(), sirano,
                                     sayi(sepet, "INDIRIMORANI2"), sayi(sepet, "INDIRIMORANI3"),
                                     sayi(sepet, "INDIRIMORANI4"));
    } catch (const ServerError &e) {
        if (sepetBaskaYerdeDegisti(e)) {
            baskaYerdeDegisti(baglam);
            return false;
        }
        // The server may have changed the line although its answer was lost:
        // the basket shows the server's quantity and price, which an order
        // sent next is made of.
        baglam.sepetYukle();
        throw;
    }
    if (sonuc != 1)
        return false;
    baglam.sepetYukle();
    return true;
}

} // namespace orvan

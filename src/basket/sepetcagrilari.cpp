#include "basket/sepetcagrilari.h"

#include "server/baglan.h"
#include "server/dataset/dataset.h"
#include "server/resultcopy.h"
#include "server/servererror.h"
#include "server/serverconnection.h"
#include "server/servermethods.h"
#include "server/sonucbilgisi.h"

#include <memory>

namespace orvan {

namespace {

void secenekleriOku(const TableReader *okuyucu, QVector<Secenek> &hedef)
{
    DataSet tablo;
    if (okuyucu)
        copyReader(*okuyucu, tablo);
    QVector<Secenek> secenekler;
    if (tablo.fieldCount() >= 2) {
        for (int row = 0; row < tablo.recordCount(); ++row)
            secenekler.append({int(tablo.asInt(row, 0)), tablo.asString(row, 1)});
    }
    hedef = secenekler;
}

} // namespace

bool sepetVerisiAl(const ServerConnection &bagc, qint32 carino, DataSet &hedef)
{
    std::unique_ptr<ServerConnection> klon = bagc.clone();
    if (!Baglan(*klon, true))
        return false;
    BaglantiKapatici kapat(*klon);
    TServerMethods1Client proxy(*klon);
    const QByteArray paket = proxy.SepetVer2(carino);
    DataSet yeni;
    assignDataPacket(paket, yeni);
    hedef.assignFrom(std::move(yeni));
    return true;
}

bool SepetSecimKaydet(const ServerConnection &bagc, int sirano, int secim, bool *gonderildi)
{
    if (gonderildi)
        *gonderildi = false;
    std::unique_ptr<ServerConnection> klon = bagc.clone();
    if (!Baglan(*klon, false))
        return false;
    BaglantiKapatici kapat(*klon);
    try {
        TServerMethods1Client proxy(*klon);
        proxy.SepetSecimGuncelle(sirano, secim);
    } catch (const ServerError &) {
        if (gonderildi)
            *gonderildi = true;
        return false;
    }
    return true;
}

bool cariBakiyeUyarisiAl(ServerConnection &klon, qint32 carino, QString &metin)
{
    if (!Baglan(klon, false))
        return false;
    BaglantiKapatici kapat(klon);
    try {
        TServerMethods1Client proxy(klon);
        metin = proxy.CariVadeGunGecmismiBul(carino);
    } catch (const ServerError &) {
        metin.clear();
    }
    return true;
}

bool sepetSatiriSil(ServerConnection &bagc, const TSonucBilgisi &oturum, int sirano,
                    const QString &aciklama)
{
    if (!Baglan(bagc, true))
        return false;
    BaglantiKapatici kapat(bagc);
    TServerMethods1Client proxy(bagc);
    proxy.SepetSatirSil(oturum.kopyasi(), sirano, aciklama);
    return true;
}

bool sepetiBosalt(ServerConnection &bagc, const TSonucBilgisi &oturum)
{
    if (!Baglan(bagc, true))
        return false;
    BaglantiKapatici kapat(bagc);
    TServerMethods1Client proxy(bagc);
    proxy.SepetHepsiniSil(oturum.kopyasi());
    return true;
}

bool teslimVeKargoTurleriAl(const ServerConnection &bagc, QVector<Secenek> &teslim,
                            QVector<Secenek> &kargoTurleri)
{
    std::unique_ptr<ServerConnection> klon = bagc.clone();
    if (!Baglan(*klon, true))
        return false;
    BaglantiKapatici kapat(*klon);
    {
        TServerMethods1Client proxy(*klon);
        secenekleriOku(proxy.TeslimVer(), teslim);
    }
    {
        TServerMethods1Client proxy(*klon);
        secenekleriOku(proxy.KargoVer(), kargoTurleri);
    }
    return true;
}

bool kargoFirmalariAl(ServerConnection &bagc, int kargoTuru, DataSet &kargo)
{
    if (!Baglan(bagc, true))
        return false;
    BaglantiKapatici kapat(bagc);
    TServerMethods1Client proxy(bagc);
    const TableReader *okuyucu = proxy.KargolarVer(kargoTuru);
    DataSet yeni;
    if (okuyucu)
        copyReader(*okuyucu, yeni);
    kargo.assignFrom(std::move(yeni));
    return true;
}

bool SiparisGonder(ServerConnection &bagc, const TSonucBilgisi &oturum,
                   const SiparisSecimleri &s)
{
    std::unique_ptr<TSonucBilgisi> bb = oturum.kopyasi();
    if (!Baglan(bagc, true))
        return false;
    BaglantiKapatici kapat(bagc);
    TServerMethods1Client proxy(bagc);
    return proxy.SiparisKaydet(std::move(bb), oturum.CARINO(), s.teslim, s.kargoTuru,
                               s.aciklama, oturum.Sirano(), s.kargoFirmasi);
}

} // namespace orvan

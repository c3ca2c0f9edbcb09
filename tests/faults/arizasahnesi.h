#pragma once

// What the fault tests share: the demo dealer's session from the stand-in,
// the messages the client showed (through the message dialog's responder, the
// connection message and the general error report, wired as the program wires
// them), and a look at the stand-in's own data on a connection of the test's,
// past any relay.

#include "app/mesajkutusu.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/dataset/dataset.h"
#include "server/serverconnection.h"
#include "server/servermethods.h"
#include "server/sonucbilgisi.h"
#include "standinprocess.h"

#include <QStringList>
#include <QtTest>

#include <memory>

namespace orvan::test {

// Every message the client showed, in order; general error reports apart.
struct MesajKaydi
{
    QStringList mesajlar;
    QStringList genelHatalar;

    void bagla()
    {
        setMesajKutusuResponder([this](const MesajKutusuIstek &istek) {
            mesajlar << istek.metin;
            return istek.tip == MesajTipi::Soru ? int(SonucEvet) : int(SonucTamam);
        });
        setBaglanMessage([](const QString &metin) {
            MesajKutusu(metin, MesajTipi::Hata, DugmeTamam, 0, DugmeTamam);
        });
        setGeneralErrorReport([this](const QString &metin) { genelHatalar << metin; });
    }
    static void coz()
    {
        setMesajKutusuResponder({});
        setBaglanMessage({});
        setGeneralErrorReport({});
    }
    void temizle()
    {
        mesajlar.clear();
        genelHatalar.clear();
    }
    int baglantiMesajlari() const { return int(mesajlar.count(baglantiKurulamiyorMesaji())); }
};

// The stand-in's own view, on a connection straight to it.
class SunucuGozu
{
public:
    explicit SunucuGozu(quint16 port)
    {
        m_baglanti.setHostName(QStringLiteral("127.0.0.1"));
        m_baglanti.setPort(QString::number(port));
        m_baglanti.setConnectTimeout(2000);
    }

    // The demo dealer's session record, as the login gets it.
    bool oturumAl(TSonucBilgisi &hedef, const QString &bilgisayar = QStringLiteral("DEMO-BAYI"))
    {
        BaglantiKapatici kapat(m_baglanti);
        StandinProcess::demoLogin(m_baglanti, bilgisayar);
        m_baglanti.open();
        TServerMethods1Client proxy(m_baglanti);
        const TSonucBilgisi *oturum = proxy.BuyukGetir(bilgisayar);
        if (!oturum)
            return false;
        hedef.Kopyala(*oturum);
        return hedef.CARINO() > 0;
    }

    DataSet sepet(qint32 carino)
    {
        DataSet veri;
        BaglantiKapatici kapat(m_baglanti);
        m_baglanti.open();
        TServerMethods1Client proxy(m_baglanti);
        assignDataPacket(proxy.SepetVer2(carino), veri);
        return veri;
    }

    DataSet siparisler(qint32 carino)
    {
        DataSet veri;
        BaglantiKapatici kapat(m_baglanti);
        m_baglanti.open();
        TServerMethods1Client proxy(m_baglanti);
        const TableReader *okuyucu = proxy.OncekiSiparisler(carino);
        if (okuyucu)
            copyReader(*okuyucu, veri);
        return veri;
    }

    DataSet siparisSatirlari(qint32 carino, int idno)
    {
        DataSet veri;
        BaglantiKapatici kapat(m_baglanti);
        m_baglanti.open();
        TServerMethods1Client proxy(m_baglanti);
        const TableReader *okuyucu = proxy.SiparisAyrintisi2(carino, idno);
        if (okuyucu)
            copyReader(*okuyucu, veri);
        return veri;
    }

    DataSet yeniStoklar(qint32 carino)
    {
        DataSet veri;
        BaglantiKapatici kapat(m_baglanti);
        m_baglanti.open();
        TServerMethods1Client proxy(m_baglanti);
        assignDataPacket(proxy.YenilerVer2(carino), veri);
        return veri;
    }

    void sepetiBosalt(const TSonucBilgisi &oturum)
    {
        BaglantiKapatici kapat(m_baglanti);
        m_baglanti.open();
        TServerMethods1Client proxy(m_baglanti);
        proxy.SepetHepsiniSil(oturum.kopyasi());
    }

    // A basket line for the row of a stock list, as the stock line dialog adds it.
    qint32 sepeteEkle(const TSonucBilgisi &oturum, const DataSet &stoklar, int row,
                      double miktar)
    {
        auto alan = [&](const char *ad) {
            return stoklar.value(row, stoklar.fieldIndex(QString::fromLatin1(ad)));
        };
        BaglantiKapatici kapat(m_baglanti);
        m_baglanti.open();
        TServerMethods1Client proxy(m_baglanti);
        return proxy.SepetEkle2(oturum.kopyasi(), oturum.CARINO(), alan("STOK_STOKNO").toInt(),
                                alan("BARKOD").toString(), alan("ADI").toString(), miktar,
                                double(alan("KDV").toInt()), alan("FIYAT").toDouble(),
                                alan("IND1").toDouble(), oturum.Sirano(), alan("K").toInt(),
                                alan("IND2").toDouble(), alan("IND3").toDouble(),
                                alan("IND4").toDouble());
    }

    void secimYaz(int sirano, bool secili)
    {
        BaglantiKapatici kapat(m_baglanti);
        m_baglanti.open();
        TServerMethods1Client proxy(m_baglanti);
        proxy.SepetSecimGuncelle(sirano, secili ? 1 : 0);
    }

private:
    ServerConnection m_baglanti;
};

// How many rows of a dataset hold the value in the field.
inline int satirSayisi(const DataSet &veri, const char *alan, qint64 deger)
{
    const int i = veri.fieldIndex(QString::fromLatin1(alan));
    int n = 0;
    for (int row = 0; i >= 0 && row < veri.recordCount(); ++row)
        n += veri.value(row, i).toLongLong() == deger ? 1 : 0;
    return n;
}

} // namespace orvan::test

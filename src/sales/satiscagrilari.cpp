/*
 * Wraps each remote method of the salesperson's windows in one function. The function opens the
 * connection, holds a BaglantiKapatici for its own scope, calls through a fresh
 * TServerMethods1Client proxy with bilgi.kopyasi(), and copies the answer into the caller's
 * object. raporGetir works on a connection that is already open. raporTablosuAl first closes the
 * connection and reopens it through Baglan.
 */
#include "sales/satiscagrilari.h"

#include "server/baglan.h"
#include "server/dataset/dataset.h"
#include "server/resultcopy.h"
#include "server/serverconnection.h"
#include "server/servererror.h"
#include "server/servermethods.h"
#include "server/sonucbilgisi.h"
#include "server/tussonuclari.h"

namespace orvan {

namespace {

// A table result into a fresh dataset first, so that a malformed answer keeps
// what the window shows.
void tabloyaKopyala(const TableReader *okuyucu, DataSet &hedef)
{
    // A null reader becomes a Protocol ServerError before anything is touched, so hedef keeps its
    // rows.
    if (!okuyucu)
        throw ServerError(ServerError::Protocol,
                          QStringLiteral("Sunucu cevabı beklenen biçimde değil: tablo yok."));
    // The copy goes into yeni and is only then moved into hedef. If copyReader throws, hedef still
    // holds what it had.
    DataSet yeni;
    copyReader(*okuyucu, yeni);
    hedef.assignFrom(std::move(yeni));
}

} // namespace

int sepetSayisiAl(ServerConnection &bag, const TSonucBilgisi &bilgi)
{
    bag.open();
    // The closer is made only after open() returns. From this point every exit passes through its
    // destructor, a throwing call included.
    BaglantiKapatici kapat(bag);
    TServerMethods1Client proxy(bag);
    return proxy.SepetSayisi(bilgi.kopyasi());
}

void tusSonuclariAl(ServerConnection &bag, const TSonucBilgisi &bilgi, TTusSonuclari &hedef)
{
    bag.open();
    BaglantiKapatici kapat(bag);
    TServerMethods1Client proxy(bag);
    const TTusSonuclari *sonuc = proxy.TusSonuclariVer(bilgi.kopyasi());
    // A null answer becomes a Protocol error, so hedef.Kopyala runs only on a real result.
    if (!sonuc)
        throw ServerError(ServerError::Protocol,
                          QStringLiteral("Sunucu cevabı beklenen biçimde değil: "
                                         "sipariş durum sayıları yok."));
    hedef.Kopyala(*sonuc);
}

void cariAraAl(ServerConnection &bag, const TSonucBilgisi &bilgi, const QString &aranan,
               DataSet &hedef)
{
    bag.open();
    BaglantiKapatici kapat(bag);
    TServerMethods1Client proxy(bag);
    tabloyaKopyala(proxy.CariAra(bilgi.kopyasi(), aranan), hedef);
}

void cariSepetAl(ServerConnection &bag, const TSonucBilgisi &bilgi, int n, DataSet &hedef)
{
    bag.open();
    BaglantiKapatici kapat(bag);
    TServerMethods1Client proxy(bag);
    tabloyaKopyala(proxy.CariSepetVer(bilgi.kopyasi(), n), hedef);
}

void raporGetir(ServerConnection &bag, int raporno, int idno, int carino,
                const QString &saticiadi, double tarih1, double tarih2, QByteArray &veri,
                qint64 &boy)
{
    TServerMethods1Client proxy(bag);
    // boy is set to 0 before the call, so no size from an earlier call is left in it.
    boy = 0;
    // raporno goes out twice: once as the report number and once as the section.
    const QByteArray *akis =
        proxy.RaporGetir(raporno, raporno, idno, carino, saticiadi, tarih1, tarih2, boy);
    copyStream(akis, boy, veri);
}

bool raporTablosuAl(ServerConnection &bag, const TSonucBilgisi &bilgi, RaporTablosu tur,
                    double tarih1, double tarih2, DataSet &hedef)
{
    // Closing first means Baglan always starts from a closed connection. When Baglan fails, the
    // function returns false before any closer exists.
    bag.close();
    if (!Baglan(bag, false))
        return false;
    BaglantiKapatici kapat(bag);
    TServerMethods1Client proxy(bag);
    // Only AlinanSiparisler picks the received-orders call. Any other value fetches the
    // best-selling stocks.
    const TableReader *okuyucu =
        tur == RaporTablosu::AlinanSiparisler
            ? proxy.RaporAlinanSiparisler(bilgi.kopyasi(), tarih1, tarih2)
            : proxy.RaporEnCokSatilanStoklar(bilgi.kopyasi(), tarih1, tarih2);
    tabloyaKopyala(okuyucu, hedef);
    return true;
}

} // namespace orvan

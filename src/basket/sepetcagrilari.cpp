/*
 * Implements the basket tab's remote calls. Each opens its connection with Baglan, either on a
 * clone of the page's connection or on the connection it is given. It then holds a
 * BaglantiKapatici for the rest of the function, so the connection is closed on every return and
 * every throw, and makes its call through a TServerMethods1Client proxy. The calls that change the
 * basket send sepetKosulu(surum) as request headers and read the new revision back from the
 * answer's headers with sepetSurumunuAl. The revision passes between calls only through the
 * SepetSurumu the caller holds.
 */
#include "basket/sepetcagrilari.h"

#include "app/datasetchecks.h"
#include "server/baglan.h"
#include "server/dataset/dataset.h"
#include "server/resultcopy.h"
#include "server/servererror.h"
#include "server/serverconnection.h"
#include "server/servermethods.h"
#include "server/sonucbilgisi.h"

#include <QRandomGenerator>

#include <memory>

namespace orvan {

namespace {

// Column 0 of each row becomes the identifier and column 1 the name. A table with fewer than two
// fields gives an empty list.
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
    // The target is replaced only after the whole list is built, so an earlier list is never left
    // half filled.
    hedef = secenekler;
}

} // namespace

bool sepetVerisiAl(const ServerConnection &bagc, qint32 carino, DataSet &hedef,
                   SepetSurumu *surum)
{
    std::unique_ptr<ServerConnection> klon = bagc.clone();
    if (!Baglan(*klon, true))
        return false;
    BaglantiKapatici kapat(*klon);
    TServerMethods1Client proxy(*klon);
    const QByteArray paket = proxy.SepetVer2(carino);
    // The answer is parsed into a local set and checked before hedef is touched. If the check
    // throws, the basket already shown is kept.
    DataSet yeni;
    assignDataPacket(paket, yeni);
    tutarAlanlariniDenetle(yeni, {"SIRANO", "SEC", "TUTAR", "INDIRIMTUTAR", "VERGITUTARI"},
                           QStringLiteral("SepetVer2"), false);
    hedef.assignFrom(std::move(yeni));
    if (surum) {
        // Cleared first, so any label surum holds afterwards came from this answer's headers.
        surum->etiket.clear();
        sepetSurumunuAl(*surum, proxy.answerHeaders());
    }
    return true;
}

bool SepetSecimKaydet(const ServerConnection &bagc, int sirano, int secim, bool *gonderildi,
                      SepetSurumu *surum, bool *degisti)
{
    if (gonderildi)
        *gonderildi = false;
    if (degisti)
        *degisti = false;
    std::unique_ptr<ServerConnection> klon = bagc.clone();
    if (!Baglan(*klon, false))
        return false;
    BaglantiKapatici kapat(*klon);
    try {
        TServerMethods1Client proxy(*klon);
        if (surum)
            proxy.setRequestHeaders(sepetKosulu(*surum));
        proxy.SepetSecimGuncelle(sirano, secim);
        if (surum)
            sepetSurumunuAl(*surum, proxy.answerHeaders());
    } catch (const ServerError &e) {
        // A refusal counts as "changed elsewhere" only when the caller asked for degisti.
        // Otherwise it is treated like any other error of the call.
        if (degisti && sepetBaskaYerdeDegisti(e)) {
            *degisti = true;
            return false;
        }
        // Any other error of the call means the request reached the wire, so the server may hold
        // the new flag.
        if (gonderildi)
            *gonderildi = true;
        return false;
    }
    return true;
}

// Works on the caller's connection, not a clone, because the caller keeps that connection so it
// can abort it.
bool cariBakiyeUyarisiAl(ServerConnection &klon, qint32 carino, QString &metin)
{
    if (!Baglan(klon, false))
        return false;
    BaglantiKapatici kapat(klon);
    try {
        TServerMethods1Client proxy(klon);
        metin = proxy.CariVadeGunGecmismiBul(carino);
    } catch (const ServerError &) {
        // An error still returns true. The caller then writes the empty text, clearing any earlier
        // warning.
        metin.clear();
    }
    return true;
}

bool sepetSatiriSil(ServerConnection &bagc, const TSonucBilgisi &oturum, int sirano,
                    const QString &aciklama, SepetSurumu &surum)
{
    if (!Baglan(bagc, true))
        return false;
    BaglantiKapatici kapat(bagc);
    TServerMethods1Client proxy(bagc);
    proxy.setRequestHeaders(sepetKosulu(surum));
    proxy.SepetSatirSil(oturum.kopyasi(), sirano, aciklama);
    sepetSurumunuAl(surum, proxy.answerHeaders());
    return true;
}

bool sepetiBosalt(ServerConnection &bagc, const TSonucBilgisi &oturum, SepetSurumu &surum)
{
    if (!Baglan(bagc, true))
        return false;
    BaglantiKapatici kapat(bagc);
    TServerMethods1Client proxy(bagc);
    proxy.setRequestHeaders(sepetKosulu(surum));
    proxy.SepetHepsiniSil(oturum.kopyasi());
    sepetSurumunuAl(surum, proxy.answerHeaders());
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
    // The reader may be null. In that case kargo gets an empty set.
    const TableReader *okuyucu = proxy.KargolarVer(kargoTuru);
    DataSet yeni;
    if (okuyucu)
        copyReader(*okuyucu, yeni);
    kargo.assignFrom(std::move(yeni));
    return true;
}

QByteArray siparisAnahtariUret()
{
    // Four 32-bit words give 16 random bytes, which become 32 hexadecimal digits.
    quint32 kelimeler[4];
    QRandomGenerator::system()->fillRange(kelimeler);
    return QByteArray(reinterpret_cast<const char *>(kelimeler), sizeof kelimeler).toHex();
}

SiparisSonucu SiparisGonder(ServerConnection &bagc, const TSonucBilgisi &oturum,
                            const SiparisSecimleri &s, const SepetSurumu &surum,
                            const QByteArray &anahtar, QString *sonHata)
{
    // The headers are built once, so every attempt carries the same revision and the same key.
    HttpHeaders basliklar = sepetKosulu(surum);
    basliklar.append({QByteArrayLiteral("Idempotency-Key"), anahtar});
    // deneme runs from 0 to siparisTekrarSayisi. With 3, that is the first send plus up to three
    // repeats.
    for (int deneme = 0;; ++deneme) {
        // The first connection is opened with the message; a repeat tries quietly,
        // as the order may already be saved.
        if (!Baglan(bagc, deneme == 0)) {
            // Only a failure of the first connection means nothing was sent. A later failure
            // records its message and goes on to the next repeat.
            if (deneme == 0)
                return SiparisSonucu::BaglantiYok;
            if (sonHata)
                *sonHata = baglantiKurulamiyorMesaji();
        } else {
            try {
                // The closer lives inside the try, so the connection is closed before the catch
                // runs and before the wait.
                BaglantiKapatici kapat(bagc);
                TServerMethods1Client proxy(bagc);
                proxy.setRequestHeaders(basliklar);
                const bool kaydedildi = proxy.SiparisKaydet(
                    oturum.kopyasi(), oturum.CARINO(), s.teslim, s.kargoTuru, s.aciklama,
                    oturum.Sirano(), s.kargoFirmasi);
                return kaydedildi ? SiparisSonucu::Kaydedildi : SiparisSonucu::Kaydedilmedi;
            } catch (const ServerError &e) {
                // A refusal because the basket changed ends the loop, also on a repeat.
                if (sepetBaskaYerdeDegisti(e))
                    return SiparisSonucu::SepetDegisti;
                // A whole error answer is the server's word on this order.
                if (e.kind() != ServerError::Transport && e.kind() != ServerError::Protocol)
                    throw;
                if (sonHata)
                    *sonHata = e.message();
            }
        }
        // For example, when deneme reaches 3 with siparisTekrarSayisi 3, the fourth attempt has
        // failed and the outcome is Belirsiz. Before that, the loop waits 1000 ms and tries again.
        if (deneme == siparisTekrarSayisi)
            return SiparisSonucu::Belirsiz;
        baglanBekle(siparisTekrarBeklemeMs);
    }
}

} // namespace orvan

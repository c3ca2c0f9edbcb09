#pragma once

// The remote calls of the basket tab. Each opens its connection with Baglan,
// makes one call on a proxy of its own and closes the connection again, also
// when the call fails. A false result means the connection could not be opened
// (Baglan has then shown its message when asked to); errors of the call itself
// (ServerError) reach the caller unless the function says otherwise.

#include "app/sepetsurumu.h"

#include <QString>
#include <QVector>

namespace orvan {

class DataSet;
class ServerConnection;
class TSonucBilgisi;

// One item of a delivery or cargo type list: the server's identifier and name.
struct Secenek
{
    int kimlik = 0;
    QString ad;
};

// SepetVer2 on a clone of bagc, with the message; the answer replaces hedef and
// its revision goes to surum (when given). A basket whose lines lack an amount
// the totals add up (TUTAR, INDIRIMTUTAR, VERGITUTARI) or the selection and line
// number is malformed: a Protocol ServerError, and hedef is left as it was.
bool sepetVerisiAl(const ServerConnection &bagc, qint32 carino, DataSet &hedef,
                   SepetSurumu *surum = nullptr);

// SepetSecimGuncelle for one line on a clone of bagc, without the message: the
// caller puts the line's flag back and says once that the server was not reached.
// True when the call went through; no connection or an error of the call gives
// false. An error of the call sets *gonderildi (when given): the request went
// out, and the server may hold the new flag although its answer was lost.
// With surum, the call names its revision and takes the answer's; a refusal
// because the basket changed elsewhere sets *degisti (and gives false).
bool SepetSecimKaydet(const ServerConnection &bagc, int sirano, int secim,
                      bool *gonderildi = nullptr, SepetSurumu *surum = nullptr,
                      bool *degisti = nullptr);

// CariVadeGunGecmismiBul on the given unopened clone, without message (runs on
// the warning's own thread). False when the clone cannot be opened; an error of
// the call gives the empty text.
bool cariBakiyeUyarisiAl(ServerConnection &klon, qint32 carino, QString &metin);

// SepetSatirSil and SepetHepsiniSil on bagc itself, with the message, naming the
// revision of surum and taking the answer's. Their results are not looked at.
bool sepetSatiriSil(ServerConnection &bagc, const TSonucBilgisi &oturum, int sirano,
                    const QString &aciklama, SepetSurumu &surum);
bool sepetiBosalt(ServerConnection &bagc, const TSonucBilgisi &oturum, SepetSurumu &surum);

// TeslimVer and KargoVer on one clone of bagc, with the message.
bool teslimVeKargoTurleriAl(const ServerConnection &bagc, QVector<Secenek> &teslim,
                            QVector<Secenek> &kargoTurleri);

// KargolarVer on bagc itself, with the message; the firms replace kargo.
bool kargoFirmalariAl(ServerConnection &bagc, int kargoTuru, DataSet &kargo);

// What the order call carries besides the session.
struct SiparisSecimleri
{
    int teslim = 0;         // identifier of the delivery option
    int kargoTuru = 0;      // identifier of the cargo type
    int kargoFirmasi = 0;   // SIRANO of the cargo firm
    QString aciklama;       // the note as typed
};

// The outcome of sending an order.
enum class SiparisSonucu {
    Kaydedildi,     // the server answered true
    Kaydedilmedi,   // the server answered false
    BaglantiYok,    // the first connection could not be opened; nothing was sent
    SepetDegisti,   // refused: the basket is no longer the one shown (412)
    Belirsiz        // sent, but no whole answer came back, also after the repeats
};

// How often and after what pause an order without a whole answer is sent again.
constexpr int siparisTekrarSayisi = 3;
constexpr int siparisTekrarBeklemeMs = 1000;

// A fresh order key (128 random bits as 32 hexadecimal digits), made when the
// user confirms.
QByteArray siparisAnahtariUret();

// SiparisKaydet on bagc itself, with the message for the first connection; the
// call names the basket's revision and carries the order key. When the call got
// no whole answer (the connection failed, or the answer was cut or malformed),
// it is sent again with the same key, up to siparisTekrarSayisi times, after the
// Baglan wait; the server answers a repeated key with its first answer and
// saves nothing. An error answer of the server (other than 412) is raised;
// *sonHata (when given) gets the text of the last failure of a Belirsiz outcome.
SiparisSonucu SiparisGonder(ServerConnection &bagc, const TSonucBilgisi &oturum,
                            const SiparisSecimleri &secimler, const SepetSurumu &surum,
                            const QByteArray &anahtar, QString *sonHata = nullptr);

} // namespace orvan

#pragma once

// The remote calls of the basket tab. Each opens its connection with Baglan,
// makes one call on a proxy of its own and closes the connection again, also
// when the call fails. A false result means the connection could not be opened
// (Baglan has then shown its message when asked to); errors of the call itself
// (ServerError) reach the caller unless the function says otherwise.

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

// SepetVer2 on a clone of bagc, with the message; the answer replaces hedef.
bool sepetVerisiAl(const ServerConnection &bagc, qint32 carino, DataSet &hedef);

// SepetSecimGuncelle for one line on a clone of bagc, without the message: the
// caller puts the line's flag back and says once that the server was not reached.
// True when the call went through; no connection or an error of the call gives
// false. An error of the call sets *gonderildi (when given): the request went
// out, and the server may hold the new flag although its answer was lost.
bool SepetSecimKaydet(const ServerConnection &bagc, int sirano, int secim,
                      bool *gonderildi = nullptr);

// CariVadeGunGecmismiBul on the given unopened clone, without message (runs on
// the warning's own thread). False when the clone cannot be opened; an error of
// the call gives the empty text.
bool cariBakiyeUyarisiAl(ServerConnection &klon, qint32 carino, QString &metin);

// SepetSatirSil and SepetHepsiniSil on bagc itself, with the message. Their
// results are not looked at.
bool sepetSatiriSil(ServerConnection &bagc, const TSonucBilgisi &oturum, int sirano,
                    const QString &aciklama);
bool sepetiBosalt(ServerConnection &bagc, const TSonucBilgisi &oturum);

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

// SiparisKaydet on bagc itself, with the message: false when the connection
// cannot be opened, otherwise the server's answer.
bool SiparisGonder(ServerConnection &bagc, const TSonucBilgisi &oturum,
                   const SiparisSecimleri &secimler);

} // namespace orvan

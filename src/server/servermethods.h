#pragma once

// Client-side proxy of the server class TServerMethods1: one operation per
// remote method, named as the server names it, with the in-arguments in the
// server's order and out-arguments as reference parameters.
//
// Ownership, as every call site relies on it:
// - a session record argument is consumed: the caller passes a fresh copy
//   (made with Kopyala from the shared record), the proxy serialises and
//   destroys it; an empty pointer is sent as null;
// - object results, table readers and streams belong to the proxy: the previous
//   result of a method is released when that method is called again, and all of
//   them when the proxy is destroyed. Copy them out first (Kopyala, copyReader,
//   copyStream); a null object result is returned as nullptr;
// - texts, numbers, Booleans and data packets are plain values of the caller;
//   a data packet is its XML text in UTF-8 (assignDataPacket takes it as is).
//
// Every failure raises ServerError: Transport (connection lost, timeout),
// Protocol (an answer of the wrong shape) or Server (the server's error text).
// A proxy is created on an open connection and used on one thread only.

#include "acilisekran.h"
#include "mobilcaribilgisi.h"
#include "resultcopy.h"
#include "resultlist.h"
#include "serverconnection.h"
#include "siparisdipayrinti.h"
#include "sonucbilgisi.h"
#include "tussonuclari.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <memory>
#include <string>

namespace orvan {

class TServerMethods1Client
{
public:
    // Raises a Transport ServerError when the connection is not open.
    explicit TServerMethods1Client(ServerConnection &connection);
    ~TServerMethods1Client();
    TServerMethods1Client(const TServerMethods1Client &) = delete;
    TServerMethods1Client &operator=(const TServerMethods1Client &) = delete;

    ServerConnection &connection() const { return m_connection; }

    // Header fields sent with every call of this proxy from now on (conditions
    // and keys the caller adds to the fixed ones).
    void setRequestHeaders(const HttpHeaders &headers) { m_requestHeaders = headers; }
    // The header fields of the last call's answer (also of an error answer).
    const HttpHeaders &answerHeaders() const { return m_answerHeaders; }

    TAcilisEkranlariki *AcilisEkranlarVer2();
    qint32 AcilisReklamAdet();
    TAcilisEkran *AcilisREklamVer(qint32 sira);
    qint32 BakiyeDegistir(std::unique_ptr<TSonucBilgisi> k, qint32 stokno, qint32 sepetsirano,
                          qint32 siparissirano, double Adet, double Bakiye, const QString &barkod);
    qint32 BakiyeDuzenle(std::unique_ptr<TSonucBilgisi> k, qint32 stokno, qint32 sepetsirano,
                         qint32 siparissirano, double Adet, double Bakiye, const QString &barkod);
    qint32 BakiyeFiyatDegistir(std::unique_ptr<TSonucBilgisi> k, qint32 stokno, qint32 sepetsirano,
                               qint32 siparissirano, double Adet, double Bakiye,
                               const QString &barkod, double fiyat, double ind);
    const TableReader *BakiyelerVer2(qint32 carino);
    const TableReader *BalonGetir(std::unique_ptr<TSonucBilgisi> bil);
    const QByteArray *BannerResimVer(qint64 &size);
    const QByteArray *BannerResimVer2(qint64 &size);
    const QByteArray *BannerResimVer3(qint64 &size);
    TSonucBilgisi *BuyukGetir(const QString &idsi);
    const TableReader *CariAra(std::unique_ptr<TSonucBilgisi> bil, const QString &aranan);
    QString CariDurumVer(qint32 carino);
    const TableReader *CariEkstreVer(qint32 carino);
    const TableReader *CariSepetVer(std::unique_ptr<TSonucBilgisi> bil, qint32 n);
    QString CariVadeGunGecmismiBul(qint32 carino);
    const TableReader *FaturaAltGetir(qint32 idnosu);
    const TableReader *FaturaGetir(qint32 carino, qint32 idnosu);
    QByteArray KampanyaliVer2(qint32 cario, qint32 satici);
    const TableReader *KargolarVer(qint32 gn);
    const TableReader *KargoVer();
    QString KayanYaziGetir();
    qint32 MailGonserCari(const QString &idsi, const QString &baslik, const QString &firmaadi,
                          const QString &adres1, const QString &adres2, const QString &ilce,
                          const QString &sehir, const QString &telefon, const QString &fax,
                          const QString &vd, const QString &vn, const QString &yetkili,
                          const QString &kullaniciadi, const QString &sifre, const QString &mail,
                          const QString &kargoambar);
    qint32 MailGonserCariNormal(const QString &idsi, const QString &baslik,
                                const QString &firmaadi, const QString &adres1,
                                const QString &adres2, const QString &ilce, const QString &sehir,
                                const QString &telefon, const QString &fax, const QString &vd,
                                const QString &vn, const QString &yetkili,
                                const QString &kullaniciadi, const QString &sifre,
                                const QString &mail, const QString &kargoambar,
                                const QString &konu);
    TMobilCariBilgisi *MobilCariBilgisiGetir(qint32 sirano, const QString &_idsi);
    const TableReader *OncekiSiparisler(qint32 carino);
    const TableReader *RaporAlinanSiparisler(std::unique_ptr<TSonucBilgisi> bilgi, double tarih1,
                                             double tarih2);
    const TableReader *RaporEnCokSatilanStoklar(std::unique_ptr<TSonucBilgisi> bilgi,
                                                double tarih1, double tarih2);
    const QByteArray *RaporGetir(qint32 raporno, qint32 bolum, qint32 idno, qint32 carino,
                                 const QString &saticiadi, double tarih1, double tarih2,
                                 qint64 &size);
    const QByteArray *ResimVer5(qint32 stokno, qint64 &boy);
    const QByteArray *SAnalPosPdfVer(qint32 sirano, qint64 &boy);
    qint32 SanalposSiranoVer(qint32 idnosu);
    qint32 SepetEkle2(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno,
                      const QString &barkod, const QString &stokadi, double miktar, double kdv,
                      double fiyat, double ind1, qint32 verenid, qint32 k, double ind2,
                      double ind3, double ind4);
    qint32 SepetGuncelle2(std::unique_ptr<TSonucBilgisi> bilgim, qint32 carino, qint32 stokno,
                          const QString &barkod, const QString &stokadi, double miktar, double kdv,
                          double fiyat, double ind1, qint32 verenid, qint32 _sepetsirano,
                          double ind2, double ind3, double ind4);
    qint32 SepetHepsiniSil(std::unique_ptr<TSonucBilgisi> bilgi);
    qint32 SepetSatirSil(std::unique_ptr<TSonucBilgisi> bilgi, qint32 satirno,
                         const QString &aciklamam);
    qint32 SepetSayisi(std::unique_ptr<TSonucBilgisi> bil);
    void SepetSecimGuncelle(qint32 sirano, qint32 secim);
    QByteArray SepetVer2(qint32 carino);
    const TableReader *SiparisAyrintisi2(qint32 carino, qint32 idnosu);
    TSiparisDipAyrinti *SiparisAytintisiDip(qint32 carino, qint32 siranosu);
    bool SiparisKaydet(std::unique_ptr<TSonucBilgisi> BB, qint32 _carino, qint32 _teslim,
                       qint32 _kargo, const QString &_aciklama, qint32 _verenid,
                       qint32 _kargoyeni);
    QByteArray StokAraGetirOrvan(const QString &kod, std::unique_ptr<TSonucBilgisi> bilgi);
    const TableReader *Tahsilat(qint32 idnosu);
    const TableReader *TeslimVer();
    const TableReader *TumSiparislerVer(qint32 carino, qint32 stokno);
    TTusSonuclari *TusSonuclariVer(std::unique_ptr<TSonucBilgisi> bil);
    QByteArray YenilerVer2(qint32 carino);

private:
    // The one call routine behind every operation: releases the method's previous
    // result, writes the in-arguments in order, calls, and checks the length of
    // the result list (out-arguments first, then the return value).
    template <typename... Args>
    ResultList call(const char *method, int resultCount, Args &&...args)
    {
        QByteArray arguments;
        (appendArgument(arguments, std::forward<Args>(args)), ...);
        return invoke(method, resultCount, arguments);
    }
    // The same for a method whose first result is a data packet, decoded while
    // the answer arrives.
    template <typename... Args>
    ResultList callForDataPacket(const char *method, int resultCount, Args &&...args)
    {
        QByteArray arguments;
        (appendArgument(arguments, std::forward<Args>(args)), ...);
        return invoke(method, resultCount, arguments, true);
    }
    ResultList invoke(const char *method, int resultCount, const QByteArray &arguments,
                      bool firstIsString = false);

    static void appendArgument(QByteArray &out, qint32 value);
    static void appendArgument(QByteArray &out, double value);
    static void appendArgument(QByteArray &out, const QString &value);
    static void appendArgument(QByteArray &out, std::unique_ptr<TSonucBilgisi> record);

    qint32 resultInt32(const ResultList &result, int index) const;
    qint64 resultInt64(const ResultList &result, int index) const;
    bool resultBool(const ResultList &result, int index) const;
    QString resultText(const ResultList &result, int index) const;
    QByteArray resultDataPacket(ResultList &&result, int index) const;
    const TableReader *resultTable(ResultList &&result, int index);
    const QByteArray *resultStream(const ResultList &result, int index);
    template <class T> T *resultObject(const ResultList &result, int index)
    {
        std::unique_ptr<T> object = T::fromJson(resultValue(result, index));
        return keep(std::move(object));
    }
    template <class T> T *keep(std::unique_ptr<T> object)
    {
        T *raw = object.get();
        if (object)
            m_owned[m_method] = std::shared_ptr<void>(std::move(object));
        return raw;
    }
    QJsonValue resultValue(const ResultList &result, int index) const;
    [[noreturn]] void wrongShape(int index, const char *expected) const;

    ServerConnection &m_connection;
    std::string m_method; // the method being called
    HttpHeaders m_requestHeaders;
    HttpHeaders m_answerHeaders;
    std::map<std::string, std::shared_ptr<void>> m_owned; // last result per method
};

} // namespace orvan

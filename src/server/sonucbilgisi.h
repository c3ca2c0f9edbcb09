#pragma once

// The session record: who is logged in, for which customer account, from which
// machine. One shared instance lives in the main window; every remote call gets
// a fresh copy made with Kopyala. Properties are read as NAME() and written as
// setNAME() (the setter only stores the value), NAME being the property name
// exactly as the wire and the server know it (FNAME on the wire).

#include "marshal.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <array>
#include <memory>

namespace orvan {

class TSonucBilgisi
{
public:
    static constexpr const char *TypeName = "baglantiu.TSonucBilgisi";

    const QString &BILGISAYARID() const { return FBILGISAYARID; }
    void setBILGISAYARID(const QString &value) { FBILGISAYARID = value; }
    const QString &SaticiMail() const { return FSaticiMail; }
    void setSaticiMail(const QString &value) { FSaticiMail = value; }
    qint32 Sirano() const { return FSirano; }
    void setSirano(qint32 value) { FSirano = value; }
    const QString &CariAdi() const { return FCariAdi; }
    void setCariAdi(const QString &value) { FCariAdi = value; }
    const QString &SIFRE() const { return FSIFRE; }
    void setSIFRE(const QString &value) { FSIFRE = value; }
    qint32 SaticiNo() const { return FSaticiNo; }
    void setSaticiNo(qint32 value) { FSaticiNo = value; }
    qint32 CARINO() const { return FCARINO; }
    void setCARINO(qint32 value) { FCARINO = value; }
    qint32 AKTIF() const { return FAKTIF; }
    void setAKTIF(qint32 value) { FAKTIF = value; }
    const QString &Kullanicimail() const { return FKullanicimail; }
    void setKullanicimail(const QString &value) { FKullanicimail = value; }
    const QString &ADI() const { return FADI; }
    void setADI(const QString &value) { FADI = value; }
    const QString &SaticiTelefon() const { return FSaticiTelefon; }
    void setSaticiTelefon(const QString &value) { FSaticiTelefon = value; }
    const QString &carikod() const { return Fcarikod; }
    void setcarikod(const QString &value) { Fcarikod = value; }
    bool Varmi() const { return FVarmi; }
    void setVarmi(bool value) { FVarmi = value; }
    const QString &SaticiAdi() const { return FSaticiAdi; }
    void setSaticiAdi(const QString &value) { FSaticiAdi = value; }
    const QString &BilgiSayarAdi() const { return FBilgiSayarAdi; }
    void setBilgiSayarAdi(const QString &value) { FBilgiSayarAdi = value; }
    const QString &Disip() const { return FDisip; }
    void setDisip(const QString &value) { FDisip = value; }
    const QString &Icip() const { return FIcip; }
    void setIcip(const QString &value) { FIcip = value; }
    const QString &BilgisayarKullanici() const { return FBilgisayarKullanici; }
    void setBilgisayarKullanici(const QString &value) { FBilgisayarKullanici = value; }
    qint32 MusteriTipi() const { return FMusteriTipi; }
    void setMusteriTipi(qint32 value) { FMusteriTipi = value; }
    qint32 Version() const { return FVersion; }
    void setVersion(qint32 value) { FVersion = value; }

    // Copies every field of source into this record; afterwards the two
    // records share nothing.
    void Kopyala(const TSonucBilgisi &source);
    // A fresh copy, as a remote call takes it (the proxy consumes the argument).
    std::unique_ptr<TSonucBilgisi> kopyasi() const;

    // Wire form: the marshalled object with every storage field in declared
    // order (id 1 for a value of its own).
    QByteArray toJson(int id = 1) const;
    void writeJson(QByteArray &out, int id) const;
    // Reads a marshalled value; null gives nullptr. Raises a Protocol
    // ServerError for a wrong type name, a fields member that is not an object
    // or a member of the wrong JSON type. Missing members keep their defaults.
    static std::unique_ptr<TSonucBilgisi> fromJson(const QJsonValue &value);
    static std::unique_ptr<TSonucBilgisi> fromJson(const QByteArray &text);

    // The storage fields in declared order with their wire names.
    static const std::array<WireField<TSonucBilgisi>, 20> &wireFields();

private:
    QString FBILGISAYARID;
    QString FSaticiMail;
    qint32 FSirano = 0;
    QString FCariAdi;
    QString FSIFRE;
    qint32 FSaticiNo = 0;
    qint32 FCARINO = 0;
    qint32 FAKTIF = 0;
    QString FKullanicimail;
    QString FADI;
    QString FSaticiTelefon;
    QString Fcarikod;
    bool FVarmi = false;
    QString FSaticiAdi;
    QString FBilgiSayarAdi;
    QString FDisip;
    QString FIcip;
    QString FBilgisayarKullanici;
    qint32 FMusteriTipi = 1;
    qint32 FVersion = 1;
};

} // namespace orvan

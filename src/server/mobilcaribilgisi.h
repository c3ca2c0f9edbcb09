#pragma once

// Master data of one customer account: address, phones, e-mail, tax office,
// contact, grouping codes, account number/code/name, salesperson, balances in
// Turkish lira, user name and password. Used to fill the request forms.

#include "marshal.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <array>
#include <memory>

namespace orvan {

class TMobilCariBilgisi
{
public:
    static constexpr const char *TypeName = "mobilstokunit.TMobilCariBilgisi";

    const QString &BILGISAYARID() const { return FBILGISAYARID; }
    void setBILGISAYARID(const QString &value) { FBILGISAYARID = value; }
    const QString &SEHIR() const { return FSEHIR; }
    void setSEHIR(const QString &value) { FSEHIR = value; }
    const QString &FAX1() const { return FFAX1; }
    void setFAX1(const QString &value) { FFAX1 = value; }
    const QString &SATICIMAIL() const { return FSATICIMAIL; }
    void setSATICIMAIL(const QString &value) { FSATICIMAIL = value; }
    const QString &SATICIADI() const { return FSATICIADI; }
    void setSATICIADI(const QString &value) { FSATICIADI = value; }
    const QString &CARIADI() const { return FCARIADI; }
    void setCARIADI(const QString &value) { FCARIADI = value; }
    const QString &EMAIL() const { return FEMAIL; }
    void setEMAIL(const QString &value) { FEMAIL = value; }
    const QString &VERGIDAIRESI() const { return FVERGIDAIRESI; }
    void setVERGIDAIRESI(const QString &value) { FVERGIDAIRESI = value; }
    const QString &YETKILI() const { return FYETKILI; }
    void setYETKILI(const QString &value) { FYETKILI = value; }
    const QString &AltGrup() const { return FAltGrup; }
    void setAltGrup(const QString &value) { FAltGrup = value; }
    const QString &TEL2() const { return FTEL2; }
    void setTEL2(const QString &value) { FTEL2 = value; }
    const QString &SIFRE() const { return FSIFRE; }
    void setSIFRE(const QString &value) { FSIFRE = value; }
    const QString &GSM() const { return FGSM; }
    void setGSM(const QString &value) { FGSM = value; }
    const QString &TEL1() const { return FTEL1; }
    void setTEL1(const QString &value) { FTEL1 = value; }
    const QString &ADRES2() const { return FADRES2; }
    void setADRES2(const QString &value) { FADRES2 = value; }
    double TLBORC() const { return FTLBORC; }
    void setTLBORC(double value) { FTLBORC = value; }
    double TLALACAK() const { return FTLALACAK; }
    void setTLALACAK(double value) { FTLALACAK = value; }
    const QString &ADRES1() const { return FADRES1; }
    void setADRES1(const QString &value) { FADRES1 = value; }
    const QString &ULKE() const { return FULKE; }
    void setULKE(const QString &value) { FULKE = value; }
    const QString &AnaGrup() const { return FAnaGrup; }
    void setAnaGrup(const QString &value) { FAnaGrup = value; }
    qint32 CARINO() const { return FCARINO; }
    void setCARINO(qint32 value) { FCARINO = value; }
    double TLBAKIYE() const { return FTLBAKIYE; }
    void setTLBAKIYE(double value) { FTLBAKIYE = value; }
    const QString &VERGINO() const { return FVERGINO; }
    void setVERGINO(const QString &value) { FVERGINO = value; }
    const QString &MAIL() const { return FMAIL; }
    void setMAIL(const QString &value) { FMAIL = value; }
    const QString &OzelKod() const { return FOzelKod; }
    void setOzelKod(const QString &value) { FOzelKod = value; }
    const QString &KULLANICIADI() const { return FKULLANICIADI; }
    void setKULLANICIADI(const QString &value) { FKULLANICIADI = value; }
    const QString &SATICITELEFON() const { return FSATICITELEFON; }
    void setSATICITELEFON(const QString &value) { FSATICITELEFON = value; }
    const QString &CARIKOD() const { return FCARIKOD; }
    void setCARIKOD(const QString &value) { FCARIKOD = value; }
    const QString &FAX2() const { return FFAX2; }
    void setFAX2(const QString &value) { FFAX2 = value; }
    const QString &ILCE() const { return FILCE; }
    void setILCE(const QString &value) { FILCE = value; }

    // Copies every field of source into this record; afterwards the two
    // records share nothing.
    void Kopyala(const TMobilCariBilgisi &source);

    // Wire form: the marshalled object with every storage field in declared
    // order (id 1 for a value of its own).
    QByteArray toJson(int id = 1) const;
    void writeJson(QByteArray &out, int id) const;
    // Reads a marshalled value; null gives nullptr. Raises a Protocol
    // ServerError for a wrong type name, a fields member that is not an object
    // or a member of the wrong JSON type. Missing members keep their defaults.
    static std::unique_ptr<TMobilCariBilgisi> fromJson(const QJsonValue &value);
    static std::unique_ptr<TMobilCariBilgisi> fromJson(const QByteArray &text);

    // The storage fields in declared order with their wire names.
    static const std::array<WireField<TMobilCariBilgisi>, 30> &wireFields();

private:
    QString FBILGISAYARID;
    QString FSEHIR;
    QString FFAX1;
    QString FSATICIMAIL;
    QString FSATICIADI;
    QString FCARIADI;
    QString FEMAIL;
    QString FVERGIDAIRESI;
    QString FYETKILI;
    QString FAltGrup;
    QString FTEL2;
    QString FSIFRE;
    QString FGSM;
    QString FTEL1;
    QString FADRES2;
    double FTLBORC = 0;
    double FTLALACAK = 0;
    QString FADRES1;
    QString FULKE;
    QString FAnaGrup;
    qint32 FCARINO = 0;
    double FTLBAKIYE = 0;
    QString FVERGINO;
    QString FMAIL;
    QString FOzelKod;
    QString FKULLANICIADI;
    QString FSATICITELEFON;
    QString FCARIKOD;
    QString FFAX2;
    QString FILCE;
};

} // namespace orvan

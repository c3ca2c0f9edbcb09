#pragma once

// One opening screen (advertisement or announcement): its sequence number, the
// picture as hexadecimal text, a title and the search term it leads to.
// Readers take the fields they need before the proxy that returned it goes.

#include "marshal.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace orvan {

class TAcilisEkran
{
public:
    static constexpr const char *TypeName = "mobilstokunit.TAcilisEkran";

    qint32 SiraNo() const { return FSiraNo; }
    void setSiraNo(qint32 value) { FSiraNo = value; }
    const QString &Resim() const { return FResim; }
    void setResim(const QString &value) { FResim = value; }
    const QString &Baslik() const { return FBaslik; }
    void setBaslik(const QString &value) { FBaslik = value; }
    const QString &Arama() const { return FArama; }
    void setArama(const QString &value) { FArama = value; }

    // Wire form: the marshalled object with every storage field in declared
    // order (id 1 for a value of its own).
    QByteArray toJson(int id = 1) const;
    void writeJson(QByteArray &out, int id) const;
    // Reads a marshalled value; null gives nullptr. Raises a Protocol
    // ServerError for a wrong type name, a fields member that is not an object
    // or a member of the wrong JSON type. Missing members keep their defaults.
    static std::unique_ptr<TAcilisEkran> fromJson(const QJsonValue &value);
    static std::unique_ptr<TAcilisEkran> fromJson(const QByteArray &text);

    // The storage fields in declared order with their wire names.
    static const std::array<WireField<TAcilisEkran>, 4> &wireFields();

private:
    qint32 FSiraNo = 0;
    QString FResim;
    QString FBaslik;
    QString FArama;
};

// The list of all opening screens: one field FEkranlar, on the wire a JSON
// array of TAcilisEkran objects (ids counting on from the list's own id).
class TAcilisEkranlariki
{
public:
    static constexpr const char *TypeName = "mobilstokunit.TAcilisEkranlariki";
    using EkranListesi = std::vector<std::unique_ptr<TAcilisEkran>>;

    const EkranListesi &Ekranlar() const { return FEkranlar; }
    void setEkranlar(EkranListesi &&value) { FEkranlar = std::move(value); }

    QByteArray toJson(int id = 1) const;
    // Writes this list with the given id and its elements with the ids that
    // follow; returns the last id used.
    int writeJson(QByteArray &out, int id) const;
    // As TAcilisEkran::fromJson; a null element of the array is rejected.
    static std::unique_ptr<TAcilisEkranlariki> fromJson(const QJsonValue &value);
    static std::unique_ptr<TAcilisEkranlariki> fromJson(const QByteArray &text);

private:
    EkranListesi FEkranlar;
};

} // namespace orvan

#pragma once

// The footer of one order (messages, status, who placed it, cargo and delivery
// types, the salesperson's note), as the order detail views show it.

#include "marshal.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <array>
#include <memory>

namespace orvan {

class TSiparisDipAyrinti
{
public:
    static constexpr const char *TypeName = "baglantiu.TSiparisDipAyrinti";

    const QString &SizinMesaj() const { return FSizinMesaj; }
    void setSizinMesaj(const QString &value) { FSizinMesaj = value; }
    const QString &Durumu() const { return FDurumu; }
    void setDurumu(const QString &value) { FDurumu = value; }
    const QString &Veren() const { return FVeren; }
    void setVeren(const QString &value) { FVeren = value; }
    const QString &Kargo() const { return FKargo; }
    void setKargo(const QString &value) { FKargo = value; }
    const QString &BizimMesaj() const { return FBizimMesaj; }
    void setBizimMesaj(const QString &value) { FBizimMesaj = value; }
    const QString &TeslimCinsi() const { return FTeslimCinsi; }
    void setTeslimCinsi(const QString &value) { FTeslimCinsi = value; }
    const QString &KargoCinsi() const { return FKargoCinsi; }
    void setKargoCinsi(const QString &value) { FKargoCinsi = value; }
    const QString &SaticiNotu() const { return FSaticiNotu; }
    void setSaticiNotu(const QString &value) { FSaticiNotu = value; }

    // Copies every field of source into this record; afterwards the two
    // records share nothing.
    void Kopyala(const TSiparisDipAyrinti &source);

    // Wire form: the marshalled object with every storage field in declared
    // order (id 1 for a value of its own).
    QByteArray toJson(int id = 1) const;
    void writeJson(QByteArray &out, int id) const;
    // Reads a marshalled value; null gives nullptr. Raises a Protocol
    // ServerError for a wrong type name, a fields member that is not an object
    // or a member of the wrong JSON type. Missing members keep their defaults.
    static std::unique_ptr<TSiparisDipAyrinti> fromJson(const QJsonValue &value);
    static std::unique_ptr<TSiparisDipAyrinti> fromJson(const QByteArray &text);

    // The storage fields in declared order with their wire names.
    static const std::array<WireField<TSiparisDipAyrinti>, 8> &wireFields();

private:
    QString FSizinMesaj;
    QString FDurumu;
    QString FVeren;
    QString FKargo;
    QString FBizimMesaj;
    QString FTeslimCinsi;
    QString FKargoCinsi;
    QString FSaticiNotu;
};

} // namespace orvan

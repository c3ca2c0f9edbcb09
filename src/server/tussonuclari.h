#pragma once

// Order-state counters of a salesperson's customers (received, approved, partly
// prepared, shipped, prepared, seen), shown on the order-status board.

#include "marshal.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <array>
#include <memory>

namespace orvan {

class TTusSonuclari
{
public:
    static constexpr const char *TypeName = "baglantiu.TTusSonuclari";

    qint32 Alindi() const { return FAlindi; }
    void setAlindi(qint32 value) { FAlindi = value; }
    qint32 Onaylandi() const { return FOnaylandi; }
    void setOnaylandi(qint32 value) { FOnaylandi = value; }
    qint32 ParcaliHazirlandi() const { return FParcaliHazirlandi; }
    void setParcaliHazirlandi(qint32 value) { FParcaliHazirlandi = value; }
    qint32 SevkEdildi() const { return FSevkEdildi; }
    void setSevkEdildi(qint32 value) { FSevkEdildi = value; }
    qint32 Hazirlandi() const { return FHazirlandi; }
    void setHazirlandi(qint32 value) { FHazirlandi = value; }
    qint32 Goruldu() const { return FGoruldu; }
    void setGoruldu(qint32 value) { FGoruldu = value; }

    // Copies every field of source into this record; afterwards the two
    // records share nothing.
    void Kopyala(const TTusSonuclari &source);

    // Wire form: the marshalled object with every storage field in declared
    // order (id 1 for a value of its own).
    QByteArray toJson(int id = 1) const;
    void writeJson(QByteArray &out, int id) const;
    // Reads a marshalled value; null gives nullptr. Raises a Protocol
    // ServerError for a wrong type name, a fields member that is not an object
    // or a member of the wrong JSON type. Missing members keep their defaults.
    static std::unique_ptr<TTusSonuclari> fromJson(const QJsonValue &value);
    static std::unique_ptr<TTusSonuclari> fromJson(const QByteArray &text);

    // The storage fields in declared order with their wire names.
    static const std::array<WireField<TTusSonuclari>, 6> &wireFields();

private:
    qint32 FAlindi = 0;
    qint32 FOnaylandi = 0;
    qint32 FParcaliHazirlandi = 0;
    qint32 FSevkEdildi = 0;
    qint32 FHazirlandi = 0;
    qint32 FGoruldu = 0;
};

} // namespace orvan

/*
 * Copies the order-status counter record of six 32-bit integers, all zero by default, and converts
 * it to and from JSON. The JSON methods hand the object to writeMarshalled and
 * readMarshalledValue, with the text overload of fromJson parsing first. wireFields pairs each
 * wire name with its member pointer.
 */
#include "tussonuclari.h"

namespace orvan {

void TTusSonuclari::Kopyala(const TTusSonuclari &source)
{
    // The class holds nothing but its storage fields: a member-wise
    // assignment copies every one of them.
    if (&source != this)
        *this = source;
}

QByteArray TTusSonuclari::toJson(int id) const
{
    QByteArray out;
    // writeJson appends to out, so starting from an empty buffer leaves this object alone in the
    // result.
    writeJson(out, id);
    return out;
}

void TTusSonuclari::writeJson(QByteArray &out, int id) const
{
    writeMarshalled(out, *this, id);
}

std::unique_ptr<TTusSonuclari> TTusSonuclari::fromJson(const QJsonValue &value)
{
    return readMarshalledValue<TTusSonuclari>(value);
}

std::unique_ptr<TTusSonuclari> TTusSonuclari::fromJson(const QByteArray &text)
{
    return fromJson(parseJsonValue(text));
}

const std::array<WireField<TTusSonuclari>, 6> &TTusSonuclari::wireFields()
{
    static const std::array<WireField<TTusSonuclari>, 6> fields = {{
        {"FAlindi", &TTusSonuclari::FAlindi},
        {"FOnaylandi", &TTusSonuclari::FOnaylandi},
        {"FParcaliHazirlandi", &TTusSonuclari::FParcaliHazirlandi},
        {"FSevkEdildi", &TTusSonuclari::FSevkEdildi},
        {"FHazirlandi", &TTusSonuclari::FHazirlandi},
        {"FGoruldu", &TTusSonuclari::FGoruldu},
    }};
    return fields;
}

} // namespace orvan

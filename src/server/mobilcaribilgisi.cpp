/*
 * Gives TMobilCariBilgisi its copy, its JSON writing and its JSON reading, all driven by the one
 * field table that wireFields returns. Writing follows the table's order, while reading looks
 * members up by name, so incoming member order does not matter.
 */
#include "mobilcaribilgisi.h"

namespace orvan {

void TMobilCariBilgisi::Kopyala(const TMobilCariBilgisi &source)
{
    // The class holds nothing but its storage fields: a member-wise
    // assignment copies every one of them.
    if (&source != this)
        *this = source;
}

QByteArray TMobilCariBilgisi::toJson(int id) const
{
    // Returns a fresh array, whereas writeJson appends to an existing one, so several records can
    // share one body.
    QByteArray out;
    writeJson(out, id);
    return out;
}

void TMobilCariBilgisi::writeJson(QByteArray &out, int id) const
{
    writeMarshalled(out, *this, id);
}

std::unique_ptr<TMobilCariBilgisi> TMobilCariBilgisi::fromJson(const QJsonValue &value)
{
    // A JSON null gives nullptr rather than an object; any other malformed value raises a Protocol
    // ServerError.
    return readMarshalledValue<TMobilCariBilgisi>(value);
}

std::unique_ptr<TMobilCariBilgisi> TMobilCariBilgisi::fromJson(const QByteArray &text)
{
    // Text that is not valid JSON and a value that is not a valid record both raise a Protocol
    // ServerError.
    return fromJson(parseJsonValue(text));
}

const std::array<WireField<TMobilCariBilgisi>, 30> &TMobilCariBilgisi::wireFields()
{
    // The function-local static is built once on first call. The count 30 must match the entries:
    // more entries fail to compile, while fewer leave trailing entries with a null name.
    static const std::array<WireField<TMobilCariBilgisi>, 30> fields = {{
        {"FBILGISAYARID", &TMobilCariBilgisi::FBILGISAYARID},
        {"FSEHIR", &TMobilCariBilgisi::FSEHIR},
        {"FFAX1", &TMobilCariBilgisi::FFAX1},
        {"FSATICIMAIL", &TMobilCariBilgisi::FSATICIMAIL},
        {"FSATICIADI", &TMobilCariBilgisi::FSATICIADI},
        {"FCARIADI", &TMobilCariBilgisi::FCARIADI},
        {"FEMAIL", &TMobilCariBilgisi::FEMAIL},
        {"FVERGIDAIRESI", &TMobilCariBilgisi::FVERGIDAIRESI},
        {"FYETKILI", &TMobilCariBilgisi::FYETKILI},
        {"FAltGrup", &TMobilCariBilgisi::FAltGrup},
        {"FTEL2", &TMobilCariBilgisi::FTEL2},
        {"FSIFRE", &TMobilCariBilgisi::FSIFRE},
        {"FGSM", &TMobilCariBilgisi::FGSM},
        {"FTEL1", &TMobilCariBilgisi::FTEL1},
        {"FADRES2", &TMobilCariBilgisi::FADRES2},
        {"FTLBORC", &TMobilCariBilgisi::FTLBORC},
        {"FTLALACAK", &TMobilCariBilgisi::FTLALACAK},
        {"FADRES1", &TMobilCariBilgisi::FADRES1},
        {"FULKE", &TMobilCariBilgisi::FULKE},
        {"FAnaGrup", &TMobilCariBilgisi::FAnaGrup},
        {"FCARINO", &TMobilCariBilgisi::FCARINO},
        {"FTLBAKIYE", &TMobilCariBilgisi::FTLBAKIYE},
        {"FVERGINO", &TMobilCariBilgisi::FVERGINO},
        {"FMAIL", &TMobilCariBilgisi::FMAIL},
        {"FOzelKod", &TMobilCariBilgisi::FOzelKod},
        {"FKULLANICIADI", &TMobilCariBilgisi::FKULLANICIADI},
        {"FSATICITELEFON", &TMobilCariBilgisi::FSATICITELEFON},
        {"FCARIKOD", &TMobilCariBilgisi::FCARIKOD},
        {"FFAX2", &TMobilCariBilgisi::FFAX2},
        {"FILCE", &TMobilCariBilgisi::FILCE},
    }};
    return fields;
}

} // namespace orvan

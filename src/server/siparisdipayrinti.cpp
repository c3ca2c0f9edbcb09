/*
 * Copies the order-footer record of eight strings and converts it to and from the marshalled JSON
 * wire form. toJson and writeJson hand the whole object to writeMarshalled with an object id. The
 * text overload of fromJson parses first, then takes the same path as the QJsonValue overload
 * through readMarshalledValue. wireFields pairs each wire name with its member pointer.
 */
#include "siparisdipayrinti.h"

namespace orvan {

void TSiparisDipAyrinti::Kopyala(const TSiparisDipAyrinti &source)
{
    // The class holds nothing but its storage fields: a member-wise
    // assignment copies every one of them.
    if (&source != this)
        *this = source;
}

QByteArray TSiparisDipAyrinti::toJson(int id) const
{
    QByteArray out;
    writeJson(out, id);
    return out;
}

void TSiparisDipAyrinti::writeJson(QByteArray &out, int id) const
{
    writeMarshalled(out, *this, id);
}

std::unique_ptr<TSiparisDipAyrinti> TSiparisDipAyrinti::fromJson(const QJsonValue &value)
{
    return readMarshalledValue<TSiparisDipAyrinti>(value);
}

std::unique_ptr<TSiparisDipAyrinti> TSiparisDipAyrinti::fromJson(const QByteArray &text)
{
    return fromJson(parseJsonValue(text));
}

const std::array<WireField<TSiparisDipAyrinti>, 8> &TSiparisDipAyrinti::wireFields()
{
    // Built once, on the first call. The 8 in the array type must grow with any added field, or
    // the extra initializer will not compile.
    static const std::array<WireField<TSiparisDipAyrinti>, 8> fields = {{
        {"FSizinMesaj", &TSiparisDipAyrinti::FSizinMesaj},
        {"FDurumu", &TSiparisDipAyrinti::FDurumu},
        {"FVeren", &TSiparisDipAyrinti::FVeren},
        {"FKargo", &TSiparisDipAyrinti::FKargo},
        {"FBizimMesaj", &TSiparisDipAyrinti::FBizimMesaj},
        {"FTeslimCinsi", &TSiparisDipAyrinti::FTeslimCinsi},
        {"FKargoCinsi", &TSiparisDipAyrinti::FKargoCinsi},
        {"FSaticiNotu", &TSiparisDipAyrinti::FSaticiNotu},
    }};
    return fields;
}

} // namespace orvan

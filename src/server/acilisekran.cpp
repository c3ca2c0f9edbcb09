/*
 * Turns opening screens and their list to and from the server's marshalled JSON form. TAcilisEkran
 * hands both directions to the generic marshal helpers through its wireFields table.
 * TAcilisEkranlariki writes and reads its single array field by hand, so that each element gets an
 * id of its own and null elements are handled.
 */
#include "acilisekran.h"

namespace orvan {

QByteArray TAcilisEkran::toJson(int id) const
{
    QByteArray out;
    writeJson(out, id);
    return out;
}

void TAcilisEkran::writeJson(QByteArray &out, int id) const
{
    writeMarshalled(out, *this, id);
}

std::unique_ptr<TAcilisEkran> TAcilisEkran::fromJson(const QJsonValue &value)
{
    return readMarshalledValue<TAcilisEkran>(value);
}

std::unique_ptr<TAcilisEkran> TAcilisEkran::fromJson(const QByteArray &text)
{
    return fromJson(parseJsonValue(text));
}

const std::array<WireField<TAcilisEkran>, 4> &TAcilisEkran::wireFields()
{
    // The function-local static builds the name-to-member table once; its order is the order the
    // fields take on the wire.
    static const std::array<WireField<TAcilisEkran>, 4> fields = {{
        {"FSiraNo", &TAcilisEkran::FSiraNo},
        {"FResim", &TAcilisEkran::FResim},
        {"FBaslik", &TAcilisEkran::FBaslik},
        {"FArama", &TAcilisEkran::FArama},
    }};
    return fields;
}

QByteArray TAcilisEkranlariki::toJson(int id) const
{
    QByteArray out;
    writeJson(out, id);
    return out;
}

int TAcilisEkranlariki::writeJson(QByteArray &out, int id) const
{
    beginMarshalled(out, TypeName, id);
    json::appendKey(out, "FEkranlar", true);
    out.append('[');
    // Ids count on from the list's own id: a list with id 1 and three screens writes them as 2, 3
    // and 4 and returns 4. A null slot writes null and uses no id.
    int next = id;
    for (size_t i = 0; i < FEkranlar.size(); ++i) {
        if (i > 0)
            out.append(',');
        if (FEkranlar[i])
            FEkranlar[i]->writeJson(out, ++next);
        else
            json::appendNull(out);
    }
    out.append(']');
    endMarshalled(out);
    return next;
}

std::unique_ptr<TAcilisEkranlariki> TAcilisEkranlariki::fromJson(const QJsonValue &value)
{
    if (value.isNull())
        return nullptr;
    // One id set serves the list and all of its elements.
    QSet<qint64> ids;
    MarshalReader reader(value, TypeName, ids);
    auto list = std::make_unique<TAcilisEkranlariki>();
    QJsonArray items;
    // When readArray finds no FEkranlar array, the list stays empty.
    if (reader.readArray("FEkranlar", items)) {
        list->FEkranlar.reserve(items.size());
        for (const QJsonValue &item : std::as_const(items)) {
            if (item.isNull())
                reader.fail(QStringLiteral("FEkranlar içinde null eleman"));
            list->FEkranlar.push_back(readMarshalled<TAcilisEkran>(item, ids));
        }
    }
    return list;
}

std::unique_ptr<TAcilisEkranlariki> TAcilisEkranlariki::fromJson(const QByteArray &text)
{
    return fromJson(parseJsonValue(text));
}

} // namespace orvan

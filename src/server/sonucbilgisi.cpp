/*
 * Copies the session record of twenty fields (strings, 32-bit integers and one bool) and converts
 * it to and from JSON. kopyasi builds a default record and fills it through Kopyala, so each
 * caller gets an object of its own. The JSON methods go through writeMarshalled and
 * readMarshalledValue like the other records, and wireFields pairs every wire name with its member
 * pointer.
 */
#include "sonucbilgisi.h"

namespace orvan {

void TSonucBilgisi::Kopyala(const TSonucBilgisi &source)
{
    // The class holds nothing but its storage fields: a member-wise
    // assignment copies every one of them.
    if (&source != this)
        *this = source;
}

std::unique_ptr<TSonucBilgisi> TSonucBilgisi::kopyasi() const
{
    // The defaults (MusteriTipi and Version 1) last only until Kopyala overwrites every field with
    // this record's values.
    auto copy = std::make_unique<TSonucBilgisi>();
    copy->Kopyala(*this);
    return copy;
}

QByteArray TSonucBilgisi::toJson(int id) const
{
    QByteArray out;
    writeJson(out, id);
    return out;
}

void TSonucBilgisi::writeJson(QByteArray &out, int id) const
{
    writeMarshalled(out, *this, id);
}

std::unique_ptr<TSonucBilgisi> TSonucBilgisi::fromJson(const QJsonValue &value)
{
    return readMarshalledValue<TSonucBilgisi>(value);
}

std::unique_ptr<TSonucBilgisi> TSonucBilgisi::fromJson(const QByteArray &text)
{
    return fromJson(parseJsonValue(text));
}

const std::array<WireField<TSonucBilgisi>, 20> &TSonucBilgisi::wireFields()
{
    // Entries follow the declared member order. Each wire name keeps its member's exact spelling
    // and case, Fcarikod included.
    static const std::array<WireField<TSonucBilgisi>, 20> fields = {{
        {"FBILGISAYARID", &TSonucBilgisi::FBILGISAYARID},
        {"FSaticiMail", &TSonucBilgisi::FSaticiMail},
        {"FSirano", &TSonucBilgisi::FSirano},
        {"FCariAdi", &TSonucBilgisi::FCariAdi},
        {"FSIFRE", &TSonucBilgisi::FSIFRE},
        {"FSaticiNo", &TSonucBilgisi::FSaticiNo},
        {"FCARINO", &TSonucBilgisi::FCARINO},
        {"FAKTIF", &TSonucBilgisi::FAKTIF},
        {"FKullanicimail", &TSonucBilgisi::FKullanicimail},
        {"FADI", &TSonucBilgisi::FADI},
        {"FSaticiTelefon", &TSonucBilgisi::FSaticiTelefon},
        {"Fcarikod", &TSonucBilgisi::Fcarikod},
        {"FVarmi", &TSonucBilgisi::FVarmi},
        {"FSaticiAdi", &TSonucBilgisi::FSaticiAdi},
        {"FBilgiSayarAdi", &TSonucBilgisi::FBilgiSayarAdi},
        {"FDisip", &TSonucBilgisi::FDisip},
        {"FIcip", &TSonucBilgisi::FIcip},
        {"FBilgisayarKullanici", &TSonucBilgisi::FBilgisayarKullanici},
        {"FMusteriTipi", &TSonucBilgisi::FMusteriTipi},
        {"FVersion", &TSonucBilgisi::FVersion},
    }};
    return fields;
}

} // namespace orvan

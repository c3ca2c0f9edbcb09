/*
 * Reads and writes the session record as a marshalled object of the form
 * {"type":"baglantiu.TSonucBilgisi","id":N,"fields":{...}}. Reading first checks the type name and
 * that fields is an object, then passes each field through a take helper that checks its JSON
 * type. Writing starts the object with appendObjectStart and adds each field through the text and
 * integer helpers, in the same fixed order used for reading.
 */
#include "sessionrecord.h"

#include <limits>

namespace standin {

namespace {

bool takeText(const JsonValue &fields, const char *name, std::string &out, std::string &error)
{
    const JsonValue *m = fields.member(name);
    // A missing member is not an error: out keeps its earlier value, so an absent FMusteriTipi
    // leaves the default 1.
    if (!m)
        return true;
    if (!m->isString()) {
        error = std::string("session record field ") + name + " must be a string";
        return false;
    }
    out = m->toString();
    return true;
}

bool takeInt(const JsonValue &fields, const char *name, int32_t &out, std::string &error)
{
    const JsonValue *m = fields.member(name);
    if (!m)
        return true;
    // The value must be an integer literal within the int32 range; for example, 3000000000 or 1.5
    // is rejected.
    if (!m->isIntegerLiteral() || m->toInt64() < std::numeric_limits<int32_t>::min()
        || m->toInt64() > std::numeric_limits<int32_t>::max()) {
        error = std::string("session record field ") + name + " must be a 32-bit integer";
        return false;
    }
    out = int32_t(m->toInt64());
    return true;
}

bool takeBool(const JsonValue &fields, const char *name, bool &out, std::string &error)
{
    const JsonValue *m = fields.member(name);
    if (!m)
        return true;
    if (!m->isBool()) {
        error = std::string("session record field ") + name + " must be true or false";
        return false;
    }
    out = m->toBool();
    return true;
}

// Only the first field passes comma=false, so the fields object opens without a leading comma.
void text(std::string &out, const char *name, const std::string &v, bool comma = true)
{
    if (comma)
        out += ',';
    appendJsonString(out, name);
    out += ':';
    appendJsonString(out, v);
}

// This helper always writes a leading comma, so it must never write the first field.
void integer(std::string &out, const char *name, int64_t v)
{
    out += ',';
    appendJsonString(out, name);
    out += ':';
    appendJsonInt(out, v);
}

} // namespace

bool readSessionRecord(const JsonValue &v, SessionRecord &r, std::string &error)
{
    if (!v.isObject()) {
        error = "session record must be a marshalled object";
        return false;
    }
    const JsonValue *type = v.member("type");
    if (!type || !type->isString() || type->toString() != "baglantiu.TSonucBilgisi") {
        error = "session record must have type baglantiu.TSonucBilgisi";
        return false;
    }
    const JsonValue *f = v.member("fields");
    if (!f || !f->isObject()) {
        error = "session record fields must be an object";
        return false;
    }
    // The && chain stops at the first failing field, leaving its message in error; fields read
    // before it have already been stored in r, and the later ones are left untouched.
    return takeText(*f, "FBILGISAYARID", r.BILGISAYARID, error)
        && takeText(*f, "FSaticiMail", r.SaticiMail, error)
        && takeInt(*f, "FSirano", r.Sirano, error)
        && takeText(*f, "FCariAdi", r.CariAdi, error)
        && takeText(*f, "FSIFRE", r.SIFRE, error)
        && takeInt(*f, "FSaticiNo", r.SaticiNo, error)
        && takeInt(*f, "FCARINO", r.CARINO, error)
        && takeInt(*f, "FAKTIF", r.AKTIF, error)
        && takeText(*f, "FKullanicimail", r.Kullanicimail, error)
        && takeText(*f, "FADI", r.ADI, error)
        && takeText(*f, "FSaticiTelefon", r.SaticiTelefon, error)
        && takeText(*f, "Fcarikod", r.carikod, error)
        && takeBool(*f, "FVarmi", r.Varmi, error)
        && takeText(*f, "FSaticiAdi", r.SaticiAdi, error)
        && takeText(*f, "FBilgiSayarAdi", r.BilgiSayarAdi, error)
        && takeText(*f, "FDisip", r.Disip, error)
        && takeText(*f, "FIcip", r.Icip, error)
        && takeText(*f, "FBilgisayarKullanici", r.BilgisayarKullanici, error)
        && takeInt(*f, "FMusteriTipi", r.MusteriTipi, error)
        && takeInt(*f, "FVersion", r.Version, error);
}

// The fields object is left open here: the caller writes its contents and both closing braces.
void appendObjectStart(std::string &out, const char *type, int id)
{
    out += "{\"type\":";
    appendJsonString(out, type);
    out += ",\"id\":";
    appendJsonInt(out, id);
    out += ",\"fields\":";
}

void appendSessionRecord(std::string &out, const SessionRecord &r)
{
    // The object id written here is always 1.
    appendObjectStart(out, "baglantiu.TSonucBilgisi", 1);
    out += '{';
    text(out, "FBILGISAYARID", r.BILGISAYARID, false);
    text(out, "FSaticiMail", r.SaticiMail);
    integer(out, "FSirano", r.Sirano);
    text(out, "FCariAdi", r.CariAdi);
    text(out, "FSIFRE", r.SIFRE);
    integer(out, "FSaticiNo", r.SaticiNo);
    integer(out, "FCARINO", r.CARINO);
    integer(out, "FAKTIF", r.AKTIF);
    text(out, "FKullanicimail", r.Kullanicimail);
    text(out, "FADI", r.ADI);
    text(out, "FSaticiTelefon", r.SaticiTelefon);
    text(out, "Fcarikod", r.carikod);
    // FVarmi is written inline because no helper writes a bool.
    out += ",\"FVarmi\":";
    out += r.Varmi ? "true" : "false";
    text(out, "FSaticiAdi", r.SaticiAdi);
    text(out, "FBilgiSayarAdi", r.BilgiSayarAdi);
    text(out, "FDisip", r.Disip);
    text(out, "FIcip", r.Icip);
    text(out, "FBilgisayarKullanici", r.BilgisayarKullanici);
    integer(out, "FMusteriTipi", r.MusteriTipi);
    integer(out, "FVersion", r.Version);
    // This closes the fields object and then the outer object opened by appendObjectStart.
    out += "}}";
}

} // namespace standin

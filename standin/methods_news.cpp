// News: scrolling text, banners, announcements and opening advertisements, and
// the mail and request calls (kept in an outbox table).
#include "methodhelpers.h"

namespace standin {

namespace {

std::string KayanYaziGetir(Call &c)
{
    // A missing kayanyazi key answers an empty text through the "" default.
    return resultText(
        c.db.scalar("SELECT deger FROM ayar WHERE anahtar = 'kayanyazi'", {}, DbValue(""))
            .toText());
}

std::string banner(Call &c, int no)
{
    // The raw bytes (.s) of the banner's blob are sent as a stream; a number without a row falls
    // back to an empty blob and so to an empty stream.
    return resultStream(
        c.db.scalar("SELECT veri FROM banner WHERE no = ?", {no}, DbValue::blob("")).s);
}

// Writes two upper-case hex digits per byte, high nibble first, so the output is twice as long as
// the input; for example the byte 0x3C becomes "3C".
void appendHex(std::string &out, const std::string &bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char b : bytes) {
        out += hex[b >> 4];
        out += hex[b & 15];
    }
}

// The picture goes into FResim as hex text rather than as a stream, and the two closing braces end
// both the field object and the object begun by appendObjectStart.
void appendScreen(std::string &out, const DbRow &r, int id)
{
    appendObjectStart(out, "mobilstokunit.TAcilisEkran", id);
    out += "{\"FSiraNo\":";
    appendJsonInt(out, r[0].toInt());
    out += ",\"FResim\":\"";
    appendHex(out, r[1].s);
    out += "\",\"FBaslik\":";
    appendJsonString(out, r[2].toText());
    out += ",\"FArama\":";
    appendJsonString(out, r[3].toText());
    out += "}}";
}

// The outer object takes id 1 and the screens 2, 3, and so on in sirano order; the result is this
// one JSON object rather than one built by a result helper.
std::string AcilisEkranlarVer2(Call &c)
{
    std::string out;
    appendObjectStart(out, "mobilstokunit.TAcilisEkranlariki", 1);
    out += "{\"FEkranlar\":[";
    int id = 2;
    for (const DbRow &r :
         c.db.query("SELECT sirano, resim, baslik, arama FROM acilis_ekran ORDER BY sirano")
             .rows) {
        // Only the first screen (id 2) is written without a leading comma.
        if (id > 2)
            out += ',';
        appendScreen(out, r, id++);
    }
    out += "]}}";
    return out;
}

std::string AcilisReklamAdet(Call &c)
{
    return resultInt(c.db.scalar("SELECT count(*) FROM acilis_ekran").toInt());
}

// sira is a zero-based position in sirano order: 0 gives the first screen, written with id 1,
// while a negative value or one past the last screen answers "null".
std::string AcilisREklamVer(Call &c)
{
    const int sira = c.i(0);
    if (sira < 0)
        return "null";
    QueryResult q = c.db.query("SELECT sirano, resim, baslik, arama FROM acilis_ekran"
                               " ORDER BY sirano LIMIT 1 OFFSET ?",
                               {sira});
    if (q.empty())
        return "null";
    std::string out;
    appendScreen(out, q.rows.front(), 1);
    return out;
}

// Builds a JSON object that pairs each name with the text argument at the same position, so the
// names here must stay in the order used at registration; the first 16 are stored, plus konu when
// withSubject is set.
std::string storeMail(Call &c, const char *kind, bool withSubject)
{
    static const char *names[] = {"idsi", "baslik", "firmaadi", "adres1", "adres2", "ilce",
                                  "sehir", "telefon", "fax", "vd", "vn", "yetkili",
                                  "kullaniciadi", "sifre", "mail", "kargoambar", "konu"};
    std::string fields = "{";
    const size_t n = withSubject ? 17 : 16;
    for (size_t k = 0; k < n; ++k) {
        if (k)
            fields += ',';
        appendJsonString(fields, names[k]);
        fields += ':';
        appendJsonString(fields, c.s(k));
    }
    fields += '}';
    // Argument 0 is stored as bilgisayarid and argument 1 as baslik beside the full field object;
    // konu is left empty for the 16-argument form.
    inTransaction(c.db, [&] {
        c.db.exec("INSERT INTO giden_posta (tur, bilgisayarid, baslik, konu, alanlar, tarih)"
                  " VALUES (?,?,?,?,?,?)",
                  {kind, c.s(0), c.s(1), withSubject ? c.s(16) : std::string(), fields,
                   nowText()});
    });
    return resultInt(1);
}

std::string MailGonserCari(Call &c)
{
    return storeMail(c, "sifre-istegi", false);
}

std::string MailGonserCariNormal(Call &c)
{
    return storeMail(c, "mail", true);
}

} // namespace

// None of these methods takes a session, and only the two mail methods write.
void registerNewsMethods(MethodRegistry &r)
{
    r.add("KayanYaziGetir", {}, KayanYaziGetir);
    r.add("BannerResimVer", {}, [](Call &c) { return banner(c, 1); });
    r.add("BannerResimVer2", {}, [](Call &c) { return banner(c, 2); });
    r.add("BannerResimVer3", {}, [](Call &c) { return banner(c, 3); });
    r.add("AcilisEkranlarVer2", {}, AcilisEkranlarVer2);
    r.add("AcilisReklamAdet", {}, AcilisReklamAdet);
    r.add("AcilisREklamVer", {{"sira", ArgType::Int32}}, AcilisREklamVer);
    std::vector<ArgSpec> mail;
    for (const char *n : {"idsi", "baslik", "firmaadi", "adres1", "adres2", "ilce", "sehir",
                          "telefon", "fax", "vd", "vn", "yetkili", "kullaniciadi", "sifre",
                          "mail", "kargoambar"})
        mail.push_back({n, ArgType::Text});
    // add takes the vector by value, so MailGonserCari keeps the 16 entries it has now; appending
    // konu afterwards affects only MailGonserCariNormal, which thereby gets a 17th argument at
    // position 16.
    r.add("MailGonserCari", mail, MailGonserCari, MethodKind::Writes);
    mail.push_back({"konu", ArgType::Text});
    r.add("MailGonserCariNormal", mail, MailGonserCariNormal, MethodKind::Writes);
}

} // namespace standin

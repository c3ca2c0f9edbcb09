// Log-in record, customer master data and the tab badge counts.
#include "methodhelpers.h"

namespace standin {

namespace {

std::string BuyukGetir(Call &c)
{
    // The normalised ID is used for the lookup, but the record echoes the ID exactly as the client
    // sent it.
    const std::string id = normaliseComputerId(c.s(0));
    SessionRecord r;
    r.BILGISAYARID = c.s(0);
    r.MusteriTipi = 0;
    r.Version = int(c.db.scalar("SELECT deger FROM ayar WHERE anahtar = 'version'", {},
                                DbValue(int64_t(c.app.options.expectedVersion)))
                        .toInt());
    QueryResult q = c.db.query(
        "SELECT k.sirano, k.adi, k.sifre, k.aktif, k.musteritipi, k.carino, k.saticino, k.mail,"
        " c.cariadi, c.carikod, c.saticino"
        " FROM bilgisayar b JOIN kullanici k ON k.sirano = b.kullanici"
        " LEFT JOIN cari c ON c.carino = k.carino WHERE b.bilgisayarid = ?",
        {id});
    // An unknown computer ID leaves the record's defaults untouched apart from the ID, the version
    // and customer type 0.
    if (!q.empty()) {
        const DbRow &u = q.rows.front();
        r.Varmi = true;
        r.Sirano = int(u[0].toInt());
        r.ADI = u[1].toText();
        r.SIFRE = u[2].toText();
        r.AKTIF = int(u[3].toInt());
        r.MusteriTipi = int(u[4].toInt());
        r.CARINO = int(u[5].toInt());
        r.Kullanicimail = u[7].toText();
        r.CariAdi = u[8].toText();
        r.carikod = u[9].toText();
        // A user tied to a customer gets that customer's salesperson; a user with no customer
        // (CARINO 0) gets its own salesperson number.
        int satici = r.CARINO ? int(u[10].toInt()) : int(u[6].toInt());
        r.SaticiNo = satici;
        QueryResult s = c.db.query("SELECT adi, telefon, mail FROM satici WHERE saticino = ?",
                                   {satici});
        // The salesperson's name, phone and mail are filled only when that salesperson row exists;
        // otherwise they keep their defaults.
        if (!s.empty()) {
            r.SaticiAdi = s.rows[0][0].toText();
            r.SaticiTelefon = s.rows[0][1].toText();
            r.SaticiMail = s.rows[0][2].toText();
        }
    }
    std::string out;
    appendSessionRecord(out, r);
    return out;
}

void field(std::string &out, const char *name, const DbValue &v, bool number = false)
{
    // A comma is added unless the object has just been opened, so out must already end with '{'
    // before the first call. The number flag writes the value as a JSON number instead of a
    // string.
    if (out.back() != '{')
        out += ',';
    appendJsonString(out, name);
    out += ':';
    if (number)
        appendJsonDouble(out, v.toDouble());
    else
        appendJsonString(out, v.toText());
}

std::string MobilCariBilgisiGetir(Call &c)
{
    // The account is always the one tied to the computer ID. A user number (the
    // client sends 0) must be that computer's user: it never reaches another account.
    QueryResult u = c.db.query("SELECT k.carino, k.adi, k.sifre, k.sirano FROM bilgisayar b"
                               " JOIN kullanici k ON k.sirano = b.kullanici"
                               " WHERE b.bilgisayarid = ?",
                               {normaliseComputerId(c.s(1))});
    // The account comes only from the computer ID. A user number of 0 is accepted, any other
    // number must equal that computer's user, and every other case answers null.
    if (u.empty() || (c.i(0) != 0 && c.i(0) != int(u.rows[0][3].toInt())))
        return "null";
    const int carino = int(u.rows[0][0].toInt());
    const std::string kullanici = u.rows[0][1].toText();
    const std::string sifre = u.rows[0][2].toText();
    QueryResult q = c.db.query(
        "SELECT c.il, c.fax1, s.mail, s.adi, c.cariadi, c.email, c.vergidairesi, c.yetkili,"
        " c.altgrup, c.tel2, c.gsm, c.tel1, c.adres2,"
        " (SELECT coalesce(sum(borc),0) FROM ekstre WHERE carino = c.carino),"
        " (SELECT coalesce(sum(alacak),0) FROM ekstre WHERE carino = c.carino),"
        " c.adres1, c.ulke, c.anagrup, c.carino, c.vergino, c.email, c.ozelkod, s.telefon,"
        " c.carikod, c.fax2, c.ilce"
        " FROM cari c LEFT JOIN satici s ON s.saticino = c.saticino WHERE c.carino = ?",
        {carino});
    if (q.empty())
        return "null";
    const DbRow &r = q.rows.front();
    double borc = r[13].toDouble(), alacak = r[14].toDouble();
    std::string out;
    appendObjectStart(out, "mobilstokunit.TMobilCariBilgisi", 1);
    out += '{';
    field(out, "FBILGISAYARID", c.s(1));
    field(out, "FSEHIR", r[0]);
    field(out, "FFAX1", r[1]);
    field(out, "FSATICIMAIL", r[2]);
    field(out, "FSATICIADI", r[3]);
    field(out, "FCARIADI", r[4]);
    field(out, "FEMAIL", r[5]);
    field(out, "FVERGIDAIRESI", r[6]);
    field(out, "FYETKILI", r[7]);
    field(out, "FAltGrup", r[8]);
    field(out, "FTEL2", r[9]);
    field(out, "FSIFRE", sifre);
    field(out, "FGSM", r[10]);
    field(out, "FTEL1", r[11]);
    field(out, "FADRES2", r[12]);
    field(out, "FTLBORC", borc, true);
    field(out, "FTLALACAK", alacak, true);
    field(out, "FADRES1", r[15]);
    field(out, "FULKE", r[16]);
    field(out, "FAnaGrup", r[17]);
    // FCARINO is written by hand as an integer, not through field. The next field call still adds
    // its comma because out then ends with a digit.
    out += ",\"FCARINO\":";
    appendJsonInt(out, r[18].toInt());
    // The balance is debit minus credit, so 150 in debits and 40 in credits gives 110.
    field(out, "FTLBAKIYE", borc - alacak, true);
    field(out, "FVERGINO", r[19]);
    field(out, "FMAIL", r[20]);
    field(out, "FOzelKod", r[21]);
    field(out, "FKULLANICIADI", kullanici);
    field(out, "FSATICITELEFON", r[22]);
    field(out, "FCARIKOD", r[23]);
    field(out, "FFAX2", r[24]);
    field(out, "FILCE", r[25]);
    out += "}}";
    return out;
}

std::string BalonGetir(Call &c)
{
    const SessionRecord &s = c.session(0);
    // The session's customer type is used only when the user cannot be loaded; otherwise the
    // stored user type replaces it.
    int type = s.MusteriTipi;
    UserInfo u;
    if (loadUser(c.db, s.Sirano, u))
        type = u.type;
    ResultSet rs;
    rs.add("SEPET", ColType::Int);
    rs.add("YENI", ColType::Int);
    rs.add("KAMPANYA", ColType::Int);
    rs.add("DUYURU", ColType::Int);
    rs.add("BAKIYE", ColType::Double);
    DbRow row;
    row.push_back(c.db.scalar("SELECT count(*) FROM sepet WHERE carino = ?", {s.CARINO}));
    row.push_back(c.db.scalar("SELECT count(*) FROM stok WHERE yeni = 1"));
    // Customer type 4 always sees 0 campaigns, whatever the stock table holds.
    row.push_back(type == 4 ? DbValue(0)
                            : c.db.scalar("SELECT count(*) FROM stok WHERE kampanya > 0"));
    row.push_back(c.db.scalar("SELECT count(*) FROM acilis_ekran"));
    // BAKIYE counts the customer's open order lines; it is a count, sent as a double to match its
    // declared column type.
    row.push_back(DbValue(double(
        c.db.scalar("SELECT count(*) FROM siparis_satir WHERE carino = ? AND kalan > 0",
                    {s.CARINO})
            .toInt())));
    rs.rows.push_back(std::move(row));
    return resultTable(rs);
}

} // namespace

void registerSessionMethods(MethodRegistry &r)
{
    // The argument order here sets the positions each method reads, for example the computer ID at
    // position 1 of MobilCariBilgisiGetir.
    r.add("BuyukGetir", {{"idsi", ArgType::Text}}, BuyukGetir);
    r.add("MobilCariBilgisiGetir", {{"sirano", ArgType::Int32}, {"_idsi", ArgType::Text}},
          MobilCariBilgisiGetir);
    r.add("BalonGetir", {{"bil", ArgType::Session}}, BalonGetir);
}

} // namespace standin

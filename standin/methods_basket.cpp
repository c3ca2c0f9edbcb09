// The basket: one per customer, lines with selection flags and amounts computed
// here (discount chain and VAT as the stock line dialog shows them).
#include "methodhelpers.h"

#include "basketrevision.h"

#include "pricing.h"

#include <cmath>

namespace standin {

namespace {

// Declared ahead so that SepetVer2 can use them before their definitions further down.
QueryResult basketLines(DbConnection &db, int carino);
std::string basketPacket(const QueryResult &q);

// A quantity must be finite and lie in (0, 100000]; this also bounds the summed quantity when
// SepetEkle2 merges into an existing line.
bool validQuantity(double q)
{
    return std::isfinite(q) && q > 0 && q <= 100000;
}

// A discount rate is accepted from 0 to 100 inclusive; NaN and infinities fail isfinite.
bool validRate(double r)
{
    return std::isfinite(r) && r >= 0 && r <= 100;
}

// Prices from 0 to 1e9 inclusive are accepted, so a free line (price 0) is allowed.
bool validPrice(double p)
{
    return std::isfinite(p) && p >= 0 && p <= 1e9;
}

// Rewrites quantity, price, rates and every derived amount together, so the stored amounts always
// match the stored inputs; kdv is used in the computation but not written, so it keeps the line's
// stored value. Only sirano is matched here, so callers must first establish that the line belongs
// to the customer.
void writeAmounts(DbConnection &db, int64_t sirano, double miktar, double fiyat, double kdv,
                  double i1, double i2, double i3, double i4)
{
    LineAmounts a = lineAmounts(fiyat, miktar, kdv, i1, i2, i3, i4);
    db.exec("UPDATE sepet SET miktar = ?, birimfiyat = ?, ind1 = ?, ind2 = ?, ind3 = ?,"
            " ind4 = ?, tutar = ?, indirimtutar = ?, netbirimfiyat = ?, nettutar = ?,"
            " vergitutari = ? WHERE sirano = ?",
            {miktar, fiyat, i1, i2, i3, i4, a.tutar, a.indirimTutar, a.netBirimFiyat,
             a.netTutar, a.vergiTutari, sirano});
}

// SepetEkle2: adds a stock, or adds the quantity to the line that already holds it.
std::string SepetEkle2(Call &c)
{
    // Only arguments 0, 1, 2, 5, 7, 8, 11, 12 and 13 are read: barcode, name, kdv and k come from
    // the stok row, and the giver is the acting user, whatever arguments 3, 4, 6, 9 and 10 say.
    const SessionRecord &s = c.session(0);
    const int carino = c.i(1), stokno = c.i(2);
    const double miktar = c.d(5);
    double fiyat = c.d(7), i1 = c.d(8), i2 = c.d(11), i3 = c.d(12), i4 = c.d(13);
    UserInfo u;
    // The quantity is checked before the permission; either failure answers 0 without touching the
    // basket, and mayActFor fills u for the user-type test below.
    if (!validQuantity(miktar) || !mayActFor(c.db, s, carino, &u))
        return resultInt(0);
    // User types 1 and 2 keep the price and rates they send, so only theirs are range-checked
    // here; any other user's values are replaced from the pricing rules inside the transaction.
    const bool salesperson = u.type == 1 || u.type == 2;
    if (salesperson && (!validPrice(fiyat) || !validRate(i1) || !validRate(i2)
                        || !validRate(i3) || !validRate(i4)))
        return resultInt(0);
    // The revision check comes first inside the transaction, ahead of every read and write, so a
    // stale basket is detected before anything changes.
    int result = inTransaction(c.db, [&]() -> int {
        checkBasketRevision(c, carino);
        QueryResult st = c.db.query("SELECT barkod, adi, fiyat, kdv, marka, kampanya, kampind"
                                    " FROM stok WHERE stokno = ?",
                                    {stokno});
        // An unknown stokno answers 0 and writes nothing.
        if (st.empty())
            return 0;
        const DbRow &r = st.rows.front();
        const double kdv = r[3].toDouble();
        const int k = int(r[5].toInt());
        if (!salesperson) {
            // Dealers always get their own prices, whatever the request says.
            Prices p = priceFor(loadPricing(c.db, carino), stokno, r[2].toDouble(), kdv,
                                r[4].toText(), k, r[6].toDouble());
            fiyat = p.fiyat;
            i1 = p.ind1;
            i2 = p.ind2;
            i3 = p.ind3;
            i4 = p.ind4;
        }
        // The oldest line (lowest sirano) holding this stock takes the added quantity; for example
        // 3 on the line plus 2 requested writes 5 at the current price and rates, while 99999 plus
        // 2 exceeds 100000 and answers 0 with the line left as it was.
        QueryResult existing = c.db.query(
            "SELECT sirano, miktar FROM sepet WHERE carino = ? AND stokno = ?"
            " ORDER BY sirano LIMIT 1",
            {carino, stokno});
        if (!existing.empty()) {
            double total = existing.rows[0][1].toDouble() + miktar;
            if (!validQuantity(total))
                return 0;
            writeAmounts(c.db, existing.rows[0][0].toInt(), total, fiyat, kdv, i1, i2, i3, i4);
            return 1;
        }
        // A new line starts selected (sec = 1) with an empty aciklama and records the acting
        // user's sirano and name as the giver.
        LineAmounts a = lineAmounts(fiyat, miktar, kdv, i1, i2, i3, i4);
        c.db.exec("INSERT INTO sepet (carino, stokno, barkod, stokadi, miktar, birimfiyat, kdv,"
                  " ind1, ind2, ind3, ind4, k, sec, verenid, veren, tarih, tutar, indirimtutar,"
                  " netbirimfiyat, nettutar, vergitutari, aciklama)"
                  " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,1,?,?,?,?,?,?,?,?,'')",
                  {carino, stokno, r[0], r[1], miktar, fiyat, kdv, i1, i2, i3, i4, k, u.sirano,
                   u.adi, nowText(), a.tutar, a.indirimTutar, a.netBirimFiyat, a.netTutar,
                   a.vergiTutari});
        return 1;
    });
    // The basket revision is answered after the transaction, and also when the result is 0, so the
    // client learns the current revision either way; listeners are notified only when a line was
    // written.
    answerBasketRevision(c, carino);
    if (result == 1)
        c.app.notify("sepet", carino);
    return resultInt(result);
}

std::string SepetGuncelle2(Call &c)
{
    // Argument 10 carries the line number here because registration replaces the "k" position for
    // this method; arguments 2, 3, 4, 6 and 9 are not read.
    const SessionRecord &s = c.session(0);
    const int carino = c.i(1);
    const double miktar = c.d(5);
    const int sirano = c.i(10);
    UserInfo u;
    if (!validQuantity(miktar) || !mayActFor(c.db, s, carino, &u))
        return resultInt(0);
    const bool salesperson = u.type == 1 || u.type == 2;
    double fiyat = c.d(7), i1 = c.d(8), i2 = c.d(11), i3 = c.d(12), i4 = c.d(13);
    if (salesperson && (!validPrice(fiyat) || !validRate(i1) || !validRate(i2)
                        || !validRate(i3) || !validRate(i4)))
        return resultInt(0);
    int result = inTransaction(c.db, [&]() -> int {
        checkBasketRevision(c, carino);
        // Matching both sirano and carino means a line of another customer is not found and the
        // call answers 0.
        QueryResult q = c.db.query("SELECT birimfiyat, kdv, ind1, ind2, ind3, ind4 FROM sepet"
                                   " WHERE sirano = ? AND carino = ?",
                                   {sirano, carino});
        if (q.empty())
            return 0;
        const DbRow &r = q.rows.front();
        if (!salesperson) {
            // A dealer changes the quantity; price and rates stay as the server set them.
            fiyat = r[0].toDouble();
            i1 = r[2].toDouble();
            i2 = r[3].toDouble();
            i3 = r[4].toDouble();
            i4 = r[5].toDouble();
        }
        // The kdv always comes from the stored line (r[1]), never from the request.
        writeAmounts(c.db, sirano, miktar, fiyat, r[1].toDouble(), i1, i2, i3, i4);
        return 1;
    });
    answerBasketRevision(c, carino);
    if (result == 1)
        c.app.notify("sepet", carino);
    return resultInt(result);
}

// Works on the session's own CARINO rather than on an argument, so only lines of that customer can
// be removed; the aciklamam argument is not read.
std::string SepetSatirSil(Call &c)
{
    const SessionRecord &s = c.session(0);
    if (!mayActFor(c.db, s, s.CARINO))
        return resultInt(0);
    int64_t n = inTransaction(c.db, [&] {
        checkBasketRevision(c, s.CARINO);
        return c.db.exec("DELETE FROM sepet WHERE sirano = ? AND carino = ?",
                         {c.i(1), s.CARINO});
    });
    answerBasketRevision(c, s.CARINO);
    if (n > 0)
        c.app.notify("sepet", s.CARINO);
    // n counts the deleted rows, so a line number that does not exist or is not this customer's
    // answers 0.
    return resultInt(n > 0 ? 1 : 0);
}

// Answers 1 even when the basket was already empty; a notification goes out only when at least one
// line was deleted.
std::string SepetHepsiniSil(Call &c)
{
    const SessionRecord &s = c.session(0);
    if (!mayActFor(c.db, s, s.CARINO))
        return resultInt(0);
    int64_t n = inTransaction(c.db, [&] {
        checkBasketRevision(c, s.CARINO);
        return c.db.exec("DELETE FROM sepet WHERE carino = ?", {s.CARINO});
    });
    answerBasketRevision(c, s.CARINO);
    if (n > 0)
        c.app.notify("sepet", s.CARINO);
    return resultInt(1);
}

// No session argument is taken: the line is found by its sirano alone, and the owning carino read
// from the line decides which basket revision is checked and reported.
std::string SepetSecimGuncelle(Call &c)
{
    const int secim = c.i(1);
    // A value other than 0 or 1 is refused with status 400 before any database work.
    if (secim != 0 && secim != 1)
        throw MethodError(400, "SepetSecimGuncelle: secim must be 0 or 1");
    const int carino = inTransaction(c.db, [&]() -> int {
        const DbValue owner = c.db.scalar("SELECT carino FROM sepet WHERE sirano = ?", {c.i(0)});
        if (owner.isNull()) {
            // The line is gone: a client that names the revision it saw is told
            // that the basket changed.
            if (c.requestHeader("if-match"))
                throw MethodError(412, "Sepet başka bir yerden değiştirildi.");
            return 0;
        }
        // The update runs only after the revision check for the owner's basket has passed, in the
        // same transaction.
        checkBasketRevision(c, int(owner.toInt()));
        c.db.exec("UPDATE sepet SET sec = ? WHERE sirano = ?", {secim, c.i(0)});
        return int(owner.toInt());
    });
    // A missing line leaves carino at 0, so no revision is answered; the empty return means the
    // method gives no result.
    if (carino != 0)
        answerBasketRevision(c, carino);
    return std::string();
}

std::string SepetVer2(Call &c)
{
    // The revision is read before and after the lines: a change in between is
    // read again, so the ETag always names the lines sent.
    const int carino = c.i(0);
    // For example, revision 7 is read, then the lines, then 8: the lines are read again and
    // compared with 8, and the loop ends only when two reads agree, giving an ETag such as "8" in
    // quotes.
    int64_t revision = basketRevision(c.db, carino);
    QueryResult q;
    for (;;) {
        q = basketLines(c.db, carino);
        const int64_t after = basketRevision(c.db, carino);
        if (after == revision)
            break;
        revision = after;
    }
    c.addAnswerHeader("ETag", '"' + std::to_string(revision) + '"');
    return basketPacket(q);
}

// Both joins are LEFT JOINs, so a basket line whose stock or customer row is missing is still
// listed, with empty stock and customer cells; the cell indexes 0 to 39 are what basketPacket
// reads.
QueryResult basketLines(DbConnection &db, int carino)
{
    return db.query(
        "SELECT b.sec, b.tarih, b.sirano, b.carino, b.stokno, b.barkod, s.kod, s.oemno,"
        " b.stokadi, b.miktar, b.birimfiyat, b.tutar, b.ind1, b.ind2, b.ind3, b.ind4,"
        " b.indirimtutar, b.netbirimfiyat, b.kdv, b.vergitutari, b.nettutar, b.verenid,"
        " b.aciklama, b.veren, c.carikod, c.cariadi, s.oem1, s.oem2, s.oem3, s.oem4,"
        " s.ureticikodu, s.digeradi, s.dpkod, s.marka, s.model, s.anagrup, s.ozelkod, s.pkod,"
        " s.durum, s.kalan"
        " FROM sepet b LEFT JOIN stok s ON s.stokno = b.stokno"
        " LEFT JOIN cari c ON c.carino = b.carino WHERE b.carino = ? ORDER BY b.sirano",
        {carino});
}

// Maps the 40 query cells onto 52 columns in column order: tarih fills VERILISTARIHI, TARIH and
// SAAT, verenid fills both VERENIDNO and VERENSIRANO, stokno fills both STOKNO and STOK_STOKNO,
// and SIPARISNO, AKTAR, TESLIMID, KARGOID and IDNO are always 0.
std::string basketPacket(const QueryResult &q)
{
    ResultSet rs;
    rs.add("SEC", ColType::Int);
    rs.add("VERILISTARIHI", ColType::DateTime);
    rs.add("SIRANO", ColType::Int);
    rs.add("SIPARISNO", ColType::Int);
    rs.add("CARINO", ColType::Int);
    rs.add("TARIH", ColType::Date);
    rs.add("AKTAR", ColType::Int);
    rs.add("STOKNO", ColType::Int);
    rs.add("BARKOD", ColType::Text, 30);
    rs.add("FINISHKOD", ColType::Text, 30);
    rs.add("OEMNO", ColType::Text, 40);
    rs.add("STOKADI", ColType::Text, 200);
    rs.add("MIKTAR", ColType::Double);
    rs.add("BIRIMFIYAT", ColType::Double);
    rs.add("TUTAR", ColType::Double);
    rs.add("INDIRIMYAZI", ColType::Text, 40);
    rs.add("INDIRIMORANI1", ColType::Double);
    rs.add("INDIRIMORANI2", ColType::Double);
    rs.add("INDIRIMORANI3", ColType::Double);
    rs.add("INDIRIMORANI4", ColType::Double);
    rs.add("INDIRIMTUTAR", ColType::Double);
    rs.add("NETBIRIMFIYAT", ColType::Double);
    rs.add("KDV", ColType::Double);
    rs.add("VERGITUTARI", ColType::Double);
    rs.add("NETTUTAR", ColType::Double);
    rs.add("KUR", ColType::Text, 5);
    rs.add("KURTL", ColType::Double);
    rs.add("VERENIDNO", ColType::Int);
    rs.add("SAAT", ColType::Text, 8);
    rs.add("TESLIMID", ColType::Int);
    rs.add("KARGOID", ColType::Int);
    rs.add("ACIKLAMA", ColType::Text, 200);
    rs.add("IDNO", ColType::Int);
    rs.add("VERENSIRANO", ColType::Int);
    rs.add("VEREN", ColType::Text, 50);
    rs.add("CARIKOD", ColType::Text, 25);
    rs.add("CARIADI", ColType::Text, 100);
    rs.add("OEM1", ColType::Text, 40);
    rs.add("OEM2", ColType::Text, 40);
    rs.add("OEM3", ColType::Text, 40);
    rs.add("OEM4", ColType::Text, 40);
    rs.add("STOK_STOKNO", ColType::Int);
    rs.add("URETICIKODU", ColType::Text, 40);
    rs.add("DIGERADI", ColType::Text, 200);
    rs.add("DPKOD", ColType::Text, 20);
    rs.add("MARKA", ColType::Text, 50);
    rs.add("MODEL", ColType::Text, 100);
    rs.add("ANAGRUP", ColType::Text, 50);
    rs.add("OZELKOD", ColType::Text, 50);
    rs.add("PKOD", ColType::Text, 20);
    rs.add("DURUM", ColType::Int);
    rs.add("KALAN", ColType::Double);
    for (const DbRow &r : q.rows) {
        const std::string tarih = r[1].toText();
        // Any stock with a positive kalan is reported with DURUM 1; otherwise the stock's own
        // durum is passed on.
        const double kalan = r[39].toDouble();
        DbRow row{r[0], tarih, r[2], 0, r[3], tarih, 0, r[4], r[5], r[6], r[7], r[8], r[9],
                  r[10], r[11],
                  discountText(r[12].toDouble(), r[13].toDouble(), r[14].toDouble(),
                               r[15].toDouble()),
                  r[12], r[13], r[14], r[15], r[16], r[17], r[18], r[19], r[20], "TL", 1.0,
                  r[21], tarih.size() >= 19 ? tarih.substr(11, 8) : std::string(), 0, 0, r[22],
                  0, r[21], r[23], r[24], r[25], r[26], r[27], r[28], r[29], r[4], r[30], r[31],
                  r[32], r[33], r[34], r[35], r[36], r[37],
                  kalan > 0 ? DbValue(1) : r[38], kalan};
        rs.rows.push_back(std::move(row));
    }
    // The table is answered through resultPacket rather than resultTable.
    return resultPacket(rs);
}

// Counts distinct customers that have basket lines: every customer for user type 2, those whose
// cari.saticino is the user's for type 1, and for any other type only the user's own carino,
// giving 0 or 1; an unknown user gets 0.
std::string SepetSayisi(Call &c)
{
    const SessionRecord &s = c.session(0);
    UserInfo u;
    if (!loadUser(c.db, s.Sirano, u))
        return resultInt(0);
    if (u.type == 2)
        return resultInt(c.db.scalar("SELECT count(DISTINCT carino) FROM sepet").toInt());
    if (u.type == 1)
        return resultInt(c.db.scalar("SELECT count(DISTINCT b.carino) FROM sepet b JOIN cari c"
                                     " ON c.carino = b.carino WHERE c.saticino = ?",
                                     {u.saticino})
                             .toInt());
    return resultInt(
        c.db.scalar("SELECT count(DISTINCT carino) FROM sepet WHERE carino = ?", {u.carino})
            .toInt());
}

} // namespace

void registerBasketMethods(MethodRegistry &r)
{
    // These 14 positions are the indexes the basket methods read with c.i and c.d, so reordering
    // them changes what every method reads.
    const std::vector<ArgSpec> lineArgs = {
        {"bilgim", ArgType::Session}, {"carino", ArgType::Int32}, {"stokno", ArgType::Int32},
        {"barkod", ArgType::Text},    {"stokadi", ArgType::Text}, {"miktar", ArgType::Double},
        {"kdv", ArgType::Double},     {"fiyat", ArgType::Double}, {"ind1", ArgType::Double},
        {"verenid", ArgType::Int32},  {"k", ArgType::Int32},      {"ind2", ArgType::Double},
        {"ind3", ArgType::Double},    {"ind4", ArgType::Double}};
    // Methods that change the basket are registered as Writes; SepetVer2 and SepetSayisi only read
    // and stay Reads.
    r.add("SepetEkle2", lineArgs, SepetEkle2, MethodKind::Writes);
    // The copy differs only at position 10, where "k" becomes the basket line number that
    // SepetGuncelle2 reads with c.i(10).
    std::vector<ArgSpec> changeArgs = lineArgs;
    changeArgs[10] = {"_sepetsirano", ArgType::Int32};
    r.add("SepetGuncelle2", changeArgs, SepetGuncelle2, MethodKind::Writes);
    r.add("SepetSatirSil",
          {{"bilgi", ArgType::Session}, {"satirno", ArgType::Int32}, {"aciklamam", ArgType::Text}},
          SepetSatirSil, MethodKind::Writes);
    r.add("SepetHepsiniSil", {{"bilgi", ArgType::Session}}, SepetHepsiniSil, MethodKind::Writes);
    r.add("SepetSecimGuncelle", {{"sirano", ArgType::Int32}, {"secim", ArgType::Int32}},
          SepetSecimGuncelle, MethodKind::Writes);
    r.add("SepetVer2", {{"carino", ArgType::Int32}}, SepetVer2);
    r.add("SepetSayisi", {{"bil", ArgType::Session}}, SepetSayisi);
}

} // namespace standin

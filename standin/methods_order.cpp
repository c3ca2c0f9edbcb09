// Orders: saving the selected basket lines, previous orders with lines and
// footers, delivery and cargo lists, open-order balances and their changes.
#include "methodhelpers.h"

#include "basketrevision.h"
#include "demodata.h"
#include "pricing.h"

#include <cmath>

namespace standin {

namespace {

// Builds a two-column ID/ADI table by copying each query row unchanged, so the SQL must select
// exactly the id and then the name, in that order.
ResultSet idNameTable(DbConnection &db, const char *sql)
{
    ResultSet rs;
    rs.add("ID", ColType::Int);
    rs.add("ADI", ColType::Text, 50);
    for (const DbRow &r : db.query(sql).rows)
        rs.rows.push_back(r);
    return rs;
}

std::string TeslimVer(Call &c)
{
    return resultTable(idNameTable(c.db, "SELECT id, adi FROM teslim ORDER BY id"));
}

std::string KargoVer(Call &c)
{
    return resultTable(idNameTable(c.db, "SELECT id, adi FROM kargo_tur ORDER BY id"));
}

// Lists the cargo firms of the cargo type given as argument 0, ordered by their sequence number;
// an unknown type gives an empty table with the same three columns.
std::string KargolarVer(Call &c)
{
    ResultSet rs;
    rs.add("SIRANO", ColType::Int);
    rs.add("ADI", ColType::Text, 50);
    rs.add("UYARI", ColType::Text, 200);
    for (const DbRow &r : c.db.query("SELECT sirano, adi, uyari FROM kargo_firma WHERE tur = ?"
                                     " ORDER BY sirano",
                                     {c.i(0)})
                              .rows)
        rs.rows.push_back(r);
    return resultTable(rs);
}

bool saveOrder(Call &c, const UserInfo &u, int carino, int teslim, int kargo, int firma,
               const std::string &aciklama);

// Turns exactly the selected basket lines into one order, in one transaction.
// With an Idempotency-Key the answer is kept with the key in that transaction:
// the same key again gets the same answer and saves nothing.
std::string SiparisKaydet(Call &c)
{
    // Argument positions follow the registration order: 0 session, 1 customer, 2 delivery, 3 cargo
    // type, 4 note, 5 giver id, 6 cargo firm.
    const SessionRecord &s = c.session(0);
    const int carino = c.i(1), teslim = c.i(2), kargo = c.i(3), firma = c.i(6);
    const std::string &aciklama = c.s(4);
    const std::optional<std::string> key = orderKey(c);
    UserInfo u;
    // The giver of the order is the user of the session, never another one.
    if (c.i(5) != s.Sirano || !mayActFor(c.db, s, carino, &u)) {
        // The revision is answered even when the order is refused, so the client still gets the
        // current basket state with the false result.
        answerBasketRevision(c, carino);
        return resultBool(false);
    }
    std::optional<std::string> repeated;
    bool saved = inTransaction(c.db, [&]() -> bool {
        // The stored answer is looked up inside the same transaction that would save the order. A
        // repeated key returns false from the body at once, so checkBasketRevision, saveOrder and
        // storeOrderAnswer are all skipped.
        if (key) {
            repeated = storedOrderAnswer(c.db, *key, s.Sirano);
            if (repeated)
                return false;
        }
        // The basket revision is checked before anything is written, so an order is only built
        // from the basket the client last saw.
        checkBasketRevision(c, carino);
        const bool done = saveOrder(c, u, carino, teslim, kargo, firma, aciklama);
        // The answer is stored whether the save succeeded or not, so a repeated key also repeats a
        // false answer without trying again.
        if (key)
            storeOrderAnswer(c.db, *key, s.Sirano, resultBool(done));
        return done;
    });
    answerBasketRevision(c, carino);
    // A repeated key takes precedence over saved, which is false in that case, so the client gets
    // the first answer rather than a plain false.
    if (repeated)
        return *repeated;
    // Only a real save sends the basket notification; refusals and repeats change nothing and
    // notify no one.
    if (saved)
        c.app.notify("sepet", carino);
    return resultBool(saved);
}

// The order of the selected lines; false when the choices are unknown or no line
// is selected (nothing is saved then).
bool saveOrder(Call &c, const UserInfo &u, int carino, int teslim, int kargo, int firma,
               const std::string &aciklama)
{
    // All three choices must exist, and the firm must belong to the chosen cargo type: a firm of
    // another type with the same number fails the last count.
    if (c.db.scalar("SELECT count(*) FROM teslim WHERE id = ?", {teslim}).toInt() == 0
        || c.db.scalar("SELECT count(*) FROM kargo_tur WHERE id = ?", {kargo}).toInt() == 0
        || c.db.scalar("SELECT count(*) FROM kargo_firma WHERE sirano = ? AND tur = ?",
                       {firma, kargo})
                   .toInt()
               == 0)
        return false;
    // Only lines with sec = 1 are taken; unselected lines stay in the basket untouched.
    QueryResult lines = c.db.query(
        "SELECT sirano, stokno, barkod, stokadi, miktar, birimfiyat, kdv, ind1, ind2, ind3,"
        " ind4, tutar, indirimtutar, netbirimfiyat, nettutar, vergitutari"
        " FROM sepet WHERE carino = ? AND sec = 1 ORDER BY sirano",
        {carino});
    if (lines.empty())
        return false;
    const std::string now = nowText();
    // The order header starts in state 1 with empty buyer and seller notes, and its new idno is
    // read back through RETURNING so the lines can refer to it.
    int64_t idno = c.db.scalar("INSERT INTO siparis (carino, tarih, verenidno, veren,"
                               " teslimid, kargoid, kargofirma, durum, aciklama, alannotu,"
                               " saticinotu) VALUES (?,?,?,?,?,?,?,1,?,'','')"
                               " RETURNING idno",
                               {carino, now, c.i(5), u.adi, teslim, kargo, firma, aciklama})
                           .toInt();
    c.app.faultPoint("SiparisKaydet.afterOrderInsert");
    for (const DbRow &l : lines.rows) {
        // Each basket line becomes one order line with nothing delivered yet: the ordered quantity
        // l[4] fills both miktar and kalan, and the unit price l[5] fills both birimfiyat and
        // ilkfiyat. For example, 5 units at 12.00 give miktar 5, kalan 5, teslimedilen 0.
        c.db.exec("INSERT INTO siparis_satir (idno, carino, sepetsirano, stokno, barkod,"
                  " stokadi, miktar, birimfiyat, ilkfiyat, kdv, ind1, ind2, ind3, ind4,"
                  " tutar, indirimtutar, netbirimfiyat, nettutar, vergitutari,"
                  " teslimedilen, kalan, tarih, verenid, veren)"
                  " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,?,?)",
                  {idno, carino, l[0], l[1], l[2], l[3], l[4], l[5], l[5], l[6], l[7], l[8],
                   l[9], l[10], l[11], l[12], l[13], l[14], l[15], l[4], now, c.i(5),
                   u.adi});
    }
    c.app.faultPoint("SiparisKaydet.beforeBasketUpdate");
    for (const DbRow &l : lines.rows) {
        // Each saved line must delete exactly one still-selected basket row. If a line was removed
        // or unselected meanwhile, the count is not 1 and the throw leaves the transaction body
        // without returning true.
        if (c.db.exec("DELETE FROM sepet WHERE sirano = ? AND sec = 1", {l[0]}) != 1)
            throw StorageError("basket line changed while the order was saved");
    }
    return true;
}

std::string OncekiSiparisler(Call &c)
{
    // One row per order, with its lines summed. Because the lines are LEFT JOINed, an order with
    // no lines still appears, and coalesce gives it 0 totals instead of NULL.
    QueryResult q = c.db.query(
        "SELECT o.carino, o.idno, o.tarih, o.verenidno, k.adi, t.adi, o.veren, c.carikod,"
        " c.cariadi, coalesce(sum(l.vergitutari),0), coalesce(sum(l.nettutar),0),"
        " coalesce(sum(l.tutar),0), o.durum, f.adi, o.aciklama, o.alannotu"
        " FROM siparis o LEFT JOIN siparis_satir l ON l.idno = o.idno"
        " LEFT JOIN cari c ON c.carino = o.carino LEFT JOIN teslim t ON t.id = o.teslimid"
        " LEFT JOIN kargo_tur k ON k.id = o.kargoid"
        " LEFT JOIN kargo_firma f ON f.sirano = o.kargofirma"
        " WHERE o.carino = ? GROUP BY o.idno ORDER BY o.tarih DESC, o.idno DESC",
        {c.i(0)});
    ResultSet rs;
    rs.add("CARINO", ColType::Int);
    rs.add("IDNO", ColType::Int);
    rs.add("TARIH", ColType::DateTime);
    rs.add("KUR", ColType::Text, 5);
    rs.add("KURTL", ColType::Double);
    rs.add("VERENIDNO", ColType::Int);
    rs.add("KARGO", ColType::Text, 50);
    rs.add("TESLIM", ColType::Text, 50);
    rs.add("VEREN", ColType::Text, 50);
    rs.add("CARIKOD", ColType::Text, 25);
    rs.add("CARIADI", ColType::Text, 100);
    rs.add("VERGI", ColType::Double);
    rs.add("NETTUTAR", ColType::Double);
    rs.add("TUTAR", ColType::Double);
    rs.add("DURUM", ColType::Text, 100);
    rs.add("KARGOADI", ColType::Text, 50);
    rs.add("VERENINNOTU", ColType::Text, 0);
    rs.add("ALANNOTU", ColType::Text, 0);
    for (const DbRow &r : q.rows) {
        // KUR and KURTL are constant "TL" and 1.0 for every row. The three sums are rounded, and
        // the numeric state is replaced by its name.
        rs.rows.push_back({r[0], r[1], r[2], "TL", 1.0, r[3], r[4], r[5], r[6], r[7], r[8],
                           round2(r[9].toDouble()), round2(r[10].toDouble()),
                           round2(r[11].toDouble()), orderStateName(int(r[12].toInt())), r[13],
                           r[14], r[15]});
    }
    return resultTable(rs);
}

// The where text is appended after " WHERE " and may carry its own ORDER BY. Parameters bind in
// order, so p must match the placeholders left to right. Rows are written to the answer one at a
// time as they are read; rs only supplies the column list.
std::string orderLines(Call &c, const std::string &where, const std::vector<DbValue> &p)
{
    ResultSet rs;
    addOrderLineColumns(rs);
    TableAnswer answer(c, rs.columns);
    c.db.forEachRow(std::string(kOrderLineSelect) + " WHERE " + where, p,
                    [&](const DbCell *row, size_t) {
                        writeOrderLine(answer.writer(), row);
                        answer.endRow();
                    });
    return answer.finish();
}

std::string SiparisAyrintisi2(Call &c)
{
    // Only the customer's own order: customer 0 is nobody, not everybody.
    return orderLines(c, "l.idno = ? AND l.carino = ? ORDER BY l.stokhar_no", {c.i(1), c.i(0)});
}

std::string TumSiparislerVer(Call &c)
{
    // A stock number of 0 turns the stock filter off and lists all of the customer's lines; the
    // stock number is therefore bound twice.
    return orderLines(c, "l.carino = ? AND (? = 0 OR l.stokno = ?)"
                         " ORDER BY l.tarih DESC, l.stokhar_no",
                      {c.i(0), c.i(1), c.i(1)});
}

std::string BakiyelerVer2(Call &c)
{
    // Only lines with something still open (kalan > 0) are listed, newest first.
    return orderLines(c, "l.carino = ? AND l.kalan > 0 ORDER BY l.tarih DESC, l.stokhar_no",
                      {c.i(0)});
}

std::string SiparisAytintisiDip(Call &c)
{
    // When the customer argument is 0, the customer filter is off and the order is found by its
    // number alone.
    QueryResult q = c.db.query(
        "SELECT o.aciklama, o.durum, o.veren, f.adi, o.alannotu, t.adi, k.adi, o.saticinotu"
        " FROM siparis o LEFT JOIN teslim t ON t.id = o.teslimid"
        " LEFT JOIN kargo_tur k ON k.id = o.kargoid"
        " LEFT JOIN kargo_firma f ON f.sirano = o.kargofirma"
        " WHERE o.idno = ? AND (? = 0 OR o.carino = ?)",
        {c.i(1), c.i(0), c.i(0)});
    // An unknown order answers the JSON literal null rather than an object.
    if (q.empty())
        return "null";
    const DbRow &r = q.rows.front();
    std::string out;
    appendObjectStart(out, "baglantiu.TSiparisDipAyrinti", 1);
    const char *names[] = {"FSizinMesaj", "FDurumu", "FVeren", "FKargo",
                           "FBizimMesaj", "FTeslimCinsi", "FKargoCinsi", "FSaticiNotu"};
    out += '{';
    // The eight names line up with the eight selected columns by position. Only index 1, the
    // state, is turned into its name; the other seven are sent as text.
    for (int k = 0; k < 8; ++k) {
        if (k)
            out += ',';
        appendJsonString(out, names[k]);
        out += ':';
        appendJsonString(out, k == 1 ? std::string(orderStateName(int(r[1].toInt())))
                                     : r[size_t(k)].toText());
    }
    out += "}}";
    return out;
}

// The three balance changes share their first seven arguments.
enum class BalanceChange { Cancel, Quantity, Price };

// Shared arguments: 1 stock number, 3 order line number (stokhar_no), 5 new open quantity; the
// price change also reads 7 price and 8 discount. Every refusal returns 0 and a completed update
// returns 1.
int changeBalance(Call &c, BalanceChange kind)
{
    const SessionRecord &s = c.session(0);
    const int stokno = c.i(1), satir = c.i(3);
    const double bakiye = c.d(5);
    UserInfo u;
    if (!loadUser(c.db, s.Sirano, u))
        return 0;
    // The open quantity is only checked when it is used: it must be a finite number from 0 to
    // 100000, so NaN, infinity and negatives are refused.
    if (kind == BalanceChange::Quantity && !(std::isfinite(bakiye) && bakiye >= 0
                                             && bakiye <= 100000))
        return 0;
    double fiyat = 0, ind = 0;
    if (kind == BalanceChange::Price) {
        if (u.type != 1 && u.type != 2)
            return 0; // only salespeople change prices
        fiyat = c.d(7);
        // The discount is clamped rather than refused, so 150 becomes 100 and -5 becomes 0. The
        // price itself is refused when it is not finite, negative or above 1e9.
        ind = std::min(100.0, std::max(0.0, c.d(8)));
        if (!std::isfinite(fiyat) || fiyat < 0 || fiyat > 1e9)
            return 0;
    }
    int result = inTransaction(c.db, [&]() -> int {
        QueryResult q = c.db.query("SELECT carino, stokno, miktar, birimfiyat, kdv, ind1, ind2,"
                                   " ind3, ind4, teslimedilen, kalan FROM siparis_satir"
                                   " WHERE stokhar_no = ?",
                                   {satir});
        if (q.empty())
            return 0;
        const DbRow &r = q.rows.front();
        // Rights are checked against the customer the line belongs to, not against any customer
        // named in the arguments.
        if (!mayActFor(c.db, s, int(r[0].toInt())))
            return 0;
        // A stock number of 0 skips this check; any other value must match the line's stock, so a
        // stale line number cannot change a different item.
        if (stokno != 0 && r[1].toInt() != stokno)
            return 0;
        double teslim = r[9].toDouble();
        double kalan = r[10].toDouble();
        double price = r[3].toDouble(), i1 = r[5].toDouble();
        switch (kind) {
        case BalanceChange::Cancel: kalan = 0; break;
        case BalanceChange::Quantity: kalan = bakiye; break;
        case BalanceChange::Price:
            price = fiyat;
            i1 = ind;
            break;
        }
        // The ordered quantity is always rebuilt as delivered plus open. With 3 delivered, a
        // cancel gives kalan 0 and miktar 3, while a new open quantity of 5 gives miktar 8. A
        // price change keeps kalan and replaces only the unit price and the first discount.
        double miktar = teslim + kalan;
        // All amounts are recomputed from the new price, quantity, tax and the four discounts, so
        // the stored totals stay consistent with the changed fields.
        LineAmounts a = lineAmounts(price, miktar, r[4].toDouble(), i1, r[6].toDouble(),
                                    r[7].toDouble(), r[8].toDouble());
        c.db.exec("UPDATE siparis_satir SET miktar = ?, kalan = ?, birimfiyat = ?, ind1 = ?,"
                  " tutar = ?, indirimtutar = ?, netbirimfiyat = ?, nettutar = ?,"
                  " vergitutari = ? WHERE stokhar_no = ?",
                  {miktar, kalan, price, i1, a.tutar, a.indirimTutar, a.netBirimFiyat,
                   a.netTutar, a.vergiTutari, satir});
        return 1;
    });
    // The notification names the session's customer and is sent only after a successful update.
    if (result)
        c.app.notify("bakiye", s.CARINO);
    return result;
}

std::string BakiyeDuzenle(Call &c)
{
    return resultInt(changeBalance(c, BalanceChange::Cancel));
}

std::string BakiyeDegistir(Call &c)
{
    return resultInt(changeBalance(c, BalanceChange::Quantity));
}

std::string BakiyeFiyatDegistir(Call &c)
{
    return resultInt(changeBalance(c, BalanceChange::Price));
}

} // namespace

// The order of each argument list sets the positions read with c.i, c.s and c.d. The methods
// marked Writes are the ones that change the database.
void registerOrderMethods(MethodRegistry &r)
{
    r.add("TeslimVer", {}, TeslimVer);
    r.add("KargoVer", {}, KargoVer);
    r.add("KargolarVer", {{"gn", ArgType::Int32}}, KargolarVer);
    r.add("SiparisKaydet",
          {{"BB", ArgType::Session}, {"_carino", ArgType::Int32}, {"_teslim", ArgType::Int32},
           {"_kargo", ArgType::Int32}, {"_aciklama", ArgType::Text}, {"_verenid", ArgType::Int32},
           {"_kargoyeni", ArgType::Int32}},
          SiparisKaydet, MethodKind::Writes);
    r.add("OncekiSiparisler", {{"carino", ArgType::Int32}}, OncekiSiparisler);
    r.add("SiparisAyrintisi2", {{"carino", ArgType::Int32}, {"idnosu", ArgType::Int32}},
          SiparisAyrintisi2);
    r.add("SiparisAytintisiDip", {{"carino", ArgType::Int32}, {"siranosu", ArgType::Int32}},
          SiparisAytintisiDip);
    r.add("TumSiparislerVer", {{"carino", ArgType::Int32}, {"stokno", ArgType::Int32}},
          TumSiparislerVer);
    r.add("BakiyelerVer2", {{"carino", ArgType::Int32}}, BakiyelerVer2);
    // The three balance changes share these seven positions even where a method leaves some
    // unused; the price change appends price at 7 and discount at 8.
    const std::vector<ArgSpec> balanceArgs = {
        {"k", ArgType::Session},        {"stokno", ArgType::Int32}, {"sepetsirano", ArgType::Int32},
        {"siparissirano", ArgType::Int32}, {"Adet", ArgType::Double}, {"Bakiye", ArgType::Double},
        {"barkod", ArgType::Text}};
    r.add("BakiyeDuzenle", balanceArgs, BakiyeDuzenle, MethodKind::Writes);
    r.add("BakiyeDegistir", balanceArgs, BakiyeDegistir, MethodKind::Writes);
    std::vector<ArgSpec> priceArgs = balanceArgs;
    priceArgs.push_back({"fiyat", ArgType::Double});
    priceArgs.push_back({"ind", ArgType::Double});
    r.add("BakiyeFiyatDegistir", priceArgs, BakiyeFiyatDegistir, MethodKind::Writes);
}

} // namespace standin

/*
 * Holds the checks and builders that the method groups share. It loads users and decides which
 * customers a session may act for. It reads a customer's price rules and prices a stock with them,
 * and turns day counts into date text. It also writes stock rows and order lines in fixed column
 * orders. Cells are read by position in kStockSelect and kOrderLineSelect, and written in the
 * order addStockColumns and addOrderLineColumns declare, so the SELECT lists, the column lists and
 * the writers must change together.
 */
#include "methodhelpers.h"

#include "datapacket.h"
#include "demodata.h"
#include "pricing.h"

#include <QDateTime>

#include <cctype>
#include <cmath>

namespace standin {

bool loadUser(DbConnection &db, int sirano, UserInfo &out)
{
    // The user is found by number only. out is filled for an existing inactive user too, but the
    // result is false in that case.
    QueryResult q = db.query("SELECT sirano, adi, musteritipi, carino, saticino, aktif"
                             " FROM kullanici WHERE sirano = ?",
                             {sirano});
    if (q.empty())
        return false;
    const DbRow &r = q.rows.front();
    out.sirano = int(r[0].toInt());
    out.adi = r[1].toText();
    out.type = int(r[2].toInt());
    out.carino = int(r[3].toInt());
    out.saticino = int(r[4].toInt());
    // Only a stored 1 counts as active; any other value leaves the user inactive.
    out.aktif = r[5].toInt() == 1;
    return out.aktif;
}

// Removes spaces, tabs, CR and LF anywhere in the ID and upper-cases each remaining byte, so " ab
// 12\n" becomes "AB12".
std::string normaliseComputerId(const std::string &id)
{
    std::string out;
    for (char c : id) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            out += char(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

bool sessionIsGenuine(DbConnection &db, const SessionRecord &s)
{
    // One query requires the user to exist, be active and own the normalised computer ID. The
    // stored password must then equal SIFRE exactly; a missing row or any difference gives false.
    QueryResult q = db.query("SELECT k.sifre FROM kullanici k"
                             " JOIN bilgisayar b ON b.kullanici = k.sirano"
                             " WHERE k.sirano = ? AND k.aktif = 1 AND b.bilgisayarid = ?",
                             {s.Sirano, normaliseComputerId(s.BILGISAYARID)});
    return !q.empty() && q.rows.front()[0].toText() == s.SIFRE;
}

bool customerExists(DbConnection &db, int carino)
{
    return db.scalar("SELECT count(*) FROM cari WHERE carino = ?", {carino}).toInt() > 0;
}

bool mayActFor(DbConnection &db, const SessionRecord &s, int carino, UserInfo *user)
{
    // Loading the user first means an unknown or inactive user may act for nobody. user is filled
    // before the customer check, even when the answer turns out false.
    UserInfo u;
    if (!loadUser(db, s.Sirano, u))
        return false;
    if (user)
        *user = u;
    // Type 2 may act for any existing customer, and type 1 only for customers whose saticino is
    // the user's own. Any other type may act only for the user's stored carino, so a dealer with
    // carino 42 asking for 43 gets false.
    if (u.type == 2)
        return customerExists(db, carino);
    if (u.type == 1) {
        return db.scalar("SELECT count(*) FROM cari WHERE carino = ? AND saticino = ?",
                         {carino, u.saticino})
                   .toInt()
               > 0;
    }
    return u.carino == carino;
}

std::string nowText()
{
    return QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss").toStdString();
}

std::string dateFromDays(double t)
{
    // NaN, infinities and values outside the accepted range throw a 400 MethodError before any
    // date arithmetic.
    if (!std::isfinite(t) || t < -657434 || t > 2958465)
        throw MethodError(400, "date out of range");
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    // The day offset uses floor for t >= 0 and ceil for negative t, and the time is added on top.
    // So t = 1.5 gives 1899-12-31 12:00:00, and t = -1.25 gives day -1 plus a quarter day,
    // 1899-12-29 06:00:00.
    double days = std::floor(t);
    // The fraction is the time of day, also before the epoch (where days < 0).
    double frac = std::fabs(t - days);
    if (t < 0)
        frac = std::fabs(t - std::ceil(t));
    // The fraction is rounded to whole milliseconds, so 0.5 becomes exactly 43200000.
    qint64 ms = qint64(std::llround(frac * 86400000.0));
    QDateTime d = epoch.addDays(qint64(t < 0 ? std::ceil(t) : days)).addMSecs(ms);
    return d.toString("yyyy-MM-dd hh:mm:ss").toStdString();
}

Pricing loadPricing(DbConnection &db, int carino)
{
    Pricing p;
    QueryResult c = db.query("SELECT indirim, anagrup, ozelkod FROM cari WHERE carino = ?",
                             {carino});
    // An unknown customer gets the default Pricing: no general discount, not cash, and no brand or
    // special prices.
    if (c.empty())
        return p;
    p.indirim = c.rows[0][0].toDouble();
    std::string grup = c.rows[0][1].toText();
    // Cash only when ozelkod equals this literal exactly.
    p.cash = c.rows[0][2].toText() == "PEŞİN";
    // Brand rates are those of the customer's anagrup, keyed by brand text; if a brand appears
    // twice, the later row wins.
    for (const auto &r : db.query("SELECT marka, oran FROM marka_iskonto WHERE anagrup = ?",
                                  {grup})
                             .rows)
        p.brand[r[0].toText()] = r[1].toDouble();
    // Special prices are keyed by stokno; a duplicate row overwrites the earlier one.
    for (const auto &r :
         db.query("SELECT stokno, fiyat FROM ozel_fiyat WHERE carino = ?", {carino}).rows)
        p.special[int(r[0].toInt())] = r[1].toDouble();
    return p;
}

Prices priceFor(const Pricing &p, int stokno, double listPrice, double kdv,
                const std::string &marka, int kampanya, double kampInd)
{
    auto b = p.brand.find(marka);
    return priceFor(p, stokno, listPrice, kdv, b == p.brand.end() ? 0 : b->second, kampanya,
                    kampInd);
}

Prices priceFor(const Pricing &p, int stokno, double listPrice, double kdv, double brandRate,
                int kampanya, double kampInd)
{
    // x starts zero-initialised, so with a special price ind1 and ind2 stay 0. The special price
    // then replaces the list price and the general and brand discounts, while the campaign and
    // cash discounts still apply.
    Prices x{};
    auto sp = p.special.find(stokno);
    if (sp != p.special.end()) {
        x.fiyat = sp->second;
    } else {
        x.fiyat = listPrice;
        x.ind1 = p.indirim;
        x.ind2 = brandRate;
    }
    x.ind3 = kampanya > 0 ? kampInd : 0;
    x.ind4 = p.cash ? 2 : 0;
    x.net = round2(applyDiscounts(x.fiyat, x.ind1, x.ind2, x.ind3, x.ind4));
    // kdvDahil is computed from the already rounded net and rounded again, so net 80 with kdv 20
    // gives 96.
    x.kdvDahil = round2(x.net * (1 + kdv / 100.0));
    // The campaign price always derives from the list price, never from a special price: list 100
    // with kampInd 15 gives 85. Without a campaign it is 0.
    x.kampFiyat = kampanya > 0 ? round2(listPrice * (1 - kampInd / 100.0)) : 0;
    return x;
}

// Readers index into this list, for example 14 is marka, 18 fiyat, 24 kalan and 28 arama, so
// reordering it shifts every reader.
const char *kStockSelect =
    "SELECT s.stokno, s.kod, s.barkod, s.adi, s.digeradi, s.oem1, s.oem2, s.oem3, s.oem4,"
    " s.oemno, s.ureticikodu, s.dpkod, s.pkod, s.birim, s.marka, s.model, s.anagrup,"
    " s.ozelkod, s.fiyat, s.kdv, s.kampanya, s.kampind, s.yeni, s.resim, s.kalan,"
    " s.alinan, s.verilen, s.durum, s.arama FROM stok s";

// Columns go in the order writeStockRow writes cells: 20 head, 5 price, 4 middle, 3 net and 5 tail
// columns. After them come one extra column for the new list or two for the campaign list.
void addStockColumns(ResultSet &rs, StockList list)
{
    rs.add("STOK_STOKNO", ColType::Int);
    rs.add("FINISHKOD", ColType::Text, 30);
    rs.add("BARKOD", ColType::Text, 30);
    rs.add("ADI", ColType::Text, 200);
    rs.add("OEM1", ColType::Text, 40);
    rs.add("OEM2", ColType::Text, 40);
    rs.add("OEM3", ColType::Text, 40);
    rs.add("OEM4", ColType::Text, 40);
    rs.add("OEMNO", ColType::Text, 40);
    rs.add("URETICIKODU", ColType::Text, 40);
    rs.add("BARKOD_BARKODNO", ColType::Text, 30);
    rs.add("DIGERADI", ColType::Text, 200);
    rs.add("DPKOD", ColType::Text, 20);
    rs.add("PKOD", ColType::Text, 20);
    rs.add("BIRIM", ColType::Text, 10);
    rs.add("MARKA", ColType::Text, 50);
    rs.add("MODEL", ColType::Text, 100);
    rs.add("ANAGRUP", ColType::Text, 50);
    rs.add("OZELKOD", ColType::Text, 50);
    rs.add("KDV", ColType::Double);
    rs.add("FIYAT", ColType::Double);
    rs.add("IND1", ColType::Double);
    rs.add("IND2", ColType::Double);
    rs.add("IND3", ColType::Double);
    rs.add("IND4", ColType::Double);
    rs.add("K", ColType::Int);
    rs.add("Y", ColType::Int);
    rs.add("LISTEFIYAT1", ColType::Double);
    rs.add("KAMPFIYAT", ColType::Double);
    rs.add("NETFIYAT", ColType::Double);
    rs.add("KDVDAHIL", ColType::Double);
    rs.add("INDIRIMYAZI", ColType::Text, 40);
    rs.add("DURUM", ColType::Int);
    rs.add("RESIM", ColType::Int);
    rs.add("KALAN", ColType::Double);
    rs.add("ALINANSIPARIS", ColType::Double);
    rs.add("VERILENSIPARIS", ColType::Double);
    if (list == StockList::New)
        rs.add("INDIRIM", ColType::Double);
    if (list == StockList::Campaign) {
        rs.add("ESKIFIYAT", ColType::Double);
        rs.add("INDIRIM", ColType::Double);
    }
}

StockFacts stockFacts(const DbCell *r)
{
    StockFacts f;
    f.stokno = int(r[0].toInt());
    f.listPrice = r[18].toDouble();
    f.kdv = r[19].toDouble();
    f.kampanya = int(r[20].toInt());
    f.kampInd = r[21].toDouble();
    return f;
}

Prices stockPrices(const Pricing &p, const StockFacts &f, double brandRate, StockList list)
{
    Prices x = priceFor(p, f.stokno, f.listPrice, f.kdv, brandRate, f.kampanya, f.kampInd);
    if (list == StockList::Campaign) {
        // The campaign list sells at the campaign price with no further discount.
        x.fiyat = x.kampFiyat;
        x.ind1 = x.ind2 = x.ind3 = x.ind4 = 0;
        x.net = x.kampFiyat;
        // kdvDahil is recomputed from the campaign price, so 85 with kdv 20 gives 102.
        x.kdvDahil = round2(x.net * (1 + f.kdv / 100.0));
    }
    return x;
}

void writeStockCells(DataPacketWriter &w, const DbCell *r, const StockFacts &f,
                     StockCells which)
{
    // Every part reads only the row and f, never Pricing, so its cells are the same for every
    // customer.
    switch (which) {
    case StockCells::Head:
        w.cell(DbValue(f.stokno));
        w.cell(r[1]);  // FINISHKOD
        w.cell(r[2]);  // BARKOD
        w.cell(r[3]);  // ADI
        // OEM1 to OEM4, OEMNO and URETICIKODU, from positions 5 to 10.
        w.cell(r[5]);
        w.cell(r[6]);
        w.cell(r[7]);
        w.cell(r[8]);
        w.cell(r[9]);
        w.cell(r[10]);
        w.cell(r[2]);  // BARKOD_BARKODNO
        // DIGERADI, then DPKOD, PKOD, BIRIM, MARKA, MODEL, ANAGRUP and OZELKOD, from positions 11
        // to 17.
        w.cell(r[4]);
        w.cell(r[11]);
        w.cell(r[12]);
        w.cell(r[13]);
        w.cell(r[14]);
        w.cell(r[15]);
        w.cell(r[16]);
        w.cell(r[17]);
        w.cell(DbValue(f.kdv));
        break;
    case StockCells::Middle:
        // K and Y come first, then the list price and a campaign price computed from the facts
        // alone. The formula is the same one priceFor uses for kampFiyat.
        w.cell(DbValue(f.kampanya));
        w.cell(r[22]);
        w.cell(DbValue(f.listPrice));
        w.cell(DbValue(f.kampanya > 0 ? round2(f.listPrice * (1 - f.kampInd / 100.0)) : 0));
        break;
    case StockCells::Tail: {
        // Stock on hand forces DURUM to 1: kalan 3 gives 1, while kalan 0 with a stored durum of 4
        // gives 4.
        const double kalan = r[24].toDouble();
        w.cell(DbValue(kalan > 0 ? 1 : int(r[27].toInt()))); // DURUM
        w.cell(r[23]);
        w.cell(DbValue(kalan));
        w.cell(r[25]);
        w.cell(r[26]);
        break;
    }
    }
}

void writeStockPrices(DataPacketWriter &w, const Prices &x, StockCells which)
{
    if (which == StockCells::Head) {
        for (double v : {x.fiyat, x.ind1, x.ind2, x.ind3, x.ind4})
            w.cell(DbValue(v));
    } else {
        w.cell(DbValue(x.net));
        w.cell(DbValue(x.kdvDahil));
        w.text(discountText(x.ind1, x.ind2, x.ind3, x.ind4));
    }
}

void writeStockListCells(DataPacketWriter &w, const StockFacts &f, const Prices &x,
                         StockList list)
{
    if (list == StockList::New)
        w.cell(DbValue(x.fiyat > 0 ? round2(100.0 * (1 - x.net / x.fiyat)) : 0));
    if (list == StockList::Campaign) {
        // ESKIFIYAT is the list price and INDIRIM is measured against it, so list 100 and net 85
        // give 15.
        w.cell(DbValue(f.listPrice));
        w.cell(DbValue(f.listPrice > 0 ? round2(100.0 * (1 - x.net / f.listPrice)) : 0.0));
    }
}

void writeStockRow(DataPacketWriter &w, const DbCell *r, const Pricing &p, StockList list)
{
    std::string scratch;
    const StockFacts f = stockFacts(r);
    // The brand text is copied into a key for the lookup; a brand with no rate for the group is
    // priced with 0.
    auto b = p.brand.find(std::string(r[14].text(scratch)));
    const Prices x = stockPrices(p, f, b == p.brand.end() ? 0 : b->second, list);
    // Parts must follow addStockColumns: swapping two calls shifts every later cell into the wrong
    // column.
    writeStockCells(w, r, f, StockCells::Head);
    writeStockPrices(w, x, StockCells::Head);
    writeStockCells(w, r, f, StockCells::Middle);
    writeStockPrices(w, x, StockCells::Tail);
    writeStockCells(w, r, f, StockCells::Tail);
    writeStockListCells(w, f, x, list);
    w.endRow();
}

// The inner join on siparis drops lines without an order. The left joins keep lines whose stock,
// customer, delivery or cargo row is missing. writeOrderLine reads by position, for example 22 is
// tarih and 43 the stock's kalan.
const char *kOrderLineSelect =
    "SELECT l.stokhar_no, l.idno, l.carino, l.sepetsirano, l.stokno, l.barkod, l.stokadi,"
    " l.miktar, l.birimfiyat, l.ilkfiyat, l.kdv, l.ind1, l.ind2, l.ind3, l.ind4, l.tutar,"
    " l.indirimtutar, l.netbirimfiyat, l.nettutar, l.vergitutari, l.teslimedilen, l.kalan,"
    " l.tarih, l.verenid, l.veren, o.teslimid, o.kargoid, t.adi, k.adi, s.kod, s.oemno,"
    " s.oem1, s.oem2, s.oem3, s.oem4, s.digeradi, s.dpkod, s.marka, s.model, s.anagrup,"
    " s.ozelkod, s.pkod, s.ureticikodu, s.kalan, s.durum, s.alinan, s.verilen, c.carikod,"
    " c.cariadi"
    " FROM siparis_satir l JOIN siparis o ON o.idno = l.idno"
    " LEFT JOIN stok s ON s.stokno = l.stokno LEFT JOIN cari c ON c.carino = l.carino"
    " LEFT JOIN teslim t ON t.id = o.teslimid LEFT JOIN kargo_tur k ON k.id = o.kargoid";

// The order must match the cells writeOrderLine writes one by one.
void addOrderLineColumns(ResultSet &rs)
{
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
    rs.add("ILKFIYAT", ColType::Double);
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
    rs.add("TESLIM", ColType::Text, 50);
    rs.add("KARGO", ColType::Text, 50);
    rs.add("TESLIMID", ColType::Int);
    rs.add("KARGOID", ColType::Int);
    rs.add("ACIKLAMA", ColType::Text, 200);
    rs.add("IDNO", ColType::Int);
    rs.add("VERENSIRANO", ColType::Int);
    rs.add("VEREN", ColType::Text, 50);
    rs.add("TESLIMEDILEN", ColType::Double);
    rs.add("KALAN", ColType::Double);
    rs.add("STOKHAR_NO", ColType::Int);
    rs.add("ELDEKI", ColType::Text, 20);
    rs.add("DURUM", ColType::Int);
    rs.add("ALINANSIPARIS", ColType::Double);
    rs.add("VERILENSIPARIS", ColType::Double);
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
}

void writeOrderLine(JsonTableWriter &w, const DbCell *r)
{
    std::string scratch;
    // tarihText may point into scratch, so scratch is declared first and lives as long as the row
    // is being written.
    const std::string_view tarihText = r[22].text(scratch);
    const double kalanStok = r[43].toDouble();
    w.text(tarihText);               // VERILISTARIHI
    w.cell(r[3]);                    // SIRANO: the basket line the order line came from
    w.cell(r[1]);                    // SIPARISNO
    w.cell(r[2]);                    // CARINO
    w.text(tarihText);               // TARIH
    w.cell(DbValue(1));              // AKTAR
    w.cell(r[4]);                    // STOKNO
    w.cell(r[5]);                    // BARKOD
    w.cell(r[29]);                   // FINISHKOD
    w.cell(r[30]);                   // OEMNO
    w.cell(r[6]);                    // STOKADI
    w.cell(r[7]);                    // MIKTAR
    w.cell(r[8]);                    // BIRIMFIYAT
    w.cell(r[9]);                    // ILKFIYAT
    w.cell(r[15]);                   // TUTAR
    w.text(discountText(r[11].toDouble(), r[12].toDouble(), r[13].toDouble(),
                        r[14].toDouble()));
    // INDIRIMORANI1 to 4: the line's four stored discount rates.
    w.cell(r[11]);
    w.cell(r[12]);
    w.cell(r[13]);
    w.cell(r[14]);
    w.cell(r[16]);                   // INDIRIMTUTAR
    w.cell(r[17]);                   // NETBIRIMFIYAT
    w.cell(r[10]);                   // KDV
    w.cell(r[19]);                   // VERGITUTARI
    w.cell(r[18]);                   // NETTUTAR
    // KUR and KURTL are fixed: every line is in TL at rate 1.
    w.text("TL");
    w.cell(DbValue(1.0));
    w.cell(r[23]);                   // VERENIDNO
    // SAAT is the hh:mm:ss part, positions 11 to 18, of a full YYYY-MM-DD hh:mm:ss text; a shorter
    // text gives an empty SAAT.
    w.text(tarihText.size() >= 19 ? tarihText.substr(11, 8) : std::string_view());
    w.cell(r[27]);                   // TESLIM
    w.cell(r[28]);                   // KARGO
    // TESLIMID and KARGOID come from the order row.
    w.cell(r[25]);
    w.cell(r[26]);
    w.cell(r[6]);                    // ACIKLAMA: the stock's description
    w.cell(r[1]);                    // IDNO: the order
    w.cell(r[23]);                   // VERENSIRANO
    w.cell(r[24]);                   // VEREN
    w.cell(r[20]);                   // TESLIMEDILEN
    w.cell(r[21]);                   // KALAN
    w.cell(r[0]);                    // STOKHAR_NO: the order line
    w.cell(DbValue(int64_t(kalanStok))); // ELDEKI, as text
    // DURUM is 1 whenever stock is on hand, otherwise the stock's stored durum.
    w.cell(DbValue(kalanStok > 0 ? 1 : int(r[44].toInt())));
    // ALINANSIPARIS, VERILENSIPARIS, CARIKOD and CARIADI, then OEM1 to OEM4.
    w.cell(r[45]);
    w.cell(r[46]);
    w.cell(r[47]);
    w.cell(r[48]);
    w.cell(r[31]);
    w.cell(r[32]);
    w.cell(r[33]);
    w.cell(r[34]);
    w.cell(r[4]);                    // STOK_STOKNO
    // URETICIKODU, DIGERADI, DPKOD, MARKA, MODEL, ANAGRUP, OZELKOD and PKOD, the last columns of
    // addOrderLineColumns.
    w.cell(r[42]);
    w.cell(r[35]);
    w.cell(r[36]);
    w.cell(r[37]);
    w.cell(r[38]);
    w.cell(r[39]);
    w.cell(r[40]);
    w.cell(r[41]);
}

} // namespace standin

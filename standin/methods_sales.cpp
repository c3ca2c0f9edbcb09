// Salesperson views: customer lists, order-state counters and reports.
#include "methodhelpers.h"

#include "demodata.h"
#include "pdfdocuments.h"
#include "pricing.h"
#include "textfold.h"

namespace standin {

namespace {

// Which customers a session may see: "c.saticino = ?" for type 1, all for type 2,
// the own customer for dealers. Returns false for an unknown or inactive user.
bool visibleCustomers(DbConnection &db, const SessionRecord &s, std::string &where,
                      std::vector<DbValue> &params)
{
    // The where text refers to the customer table as alias c, so every caller must query cari
    // under that alias.
    UserInfo u;
    if (!loadUser(db, s.Sirano, u))
        return false;
    // Type 2 sees all customers and adds no parameter. Type 1 sees the customers of its own
    // salesperson number. Any other type sees only its own customer.
    if (u.type == 2) {
        where = "1 = 1";
    } else if (u.type == 1) {
        where = "c.saticino = ?";
        params.push_back(u.saticino);
    } else {
        where = "c.carino = ?";
        params.push_back(u.carino);
    }
    return true;
}

ResultSet customerColumns()
{
    ResultSet rs;
    rs.add("CARINO", ColType::Int);
    rs.add("CARIKOD", ColType::Text, 25);
    rs.add("CARIADI", ColType::Text, 100);
    rs.add("SATICISI", ColType::Text, 50);
    rs.add("TLBAKIYE", ColType::Double);
    rs.add("DURUM", ColType::Text, 1);
    rs.add("SEPET", ColType::Int);
    rs.add("ALINDI", ColType::Int);
    rs.add("ONAYLANDI", ColType::Int);
    rs.add("GORULDU", ColType::Int);
    rs.add("HAZIRLANDI", ColType::Int);
    rs.add("PARCALIHAZIRLANDI", ColType::Int);
    const char *text[] = {"OZELKOD", "ANAGRUP", "ALTGRUP", "YETKILI", "ADRES1", "ADRES2",
                          "ILCE", "IL", "TEL1", "TEL2", "FAX1", "FAX2", "GSM", "EMAIL",
                          "VERGIDAIRESI", "VERGINO"};
    for (const char *n : text)
        rs.add(n, ColType::Text, 100);
    rs.add("VADE", ColType::Int);
    rs.add("INDIRIM", ColType::Double);
    for (const char *n : {"KOD1", "KOD2", "KOD3", "KOD4", "KOD5"})
        rs.add(n, ColType::Text, 20);
    rs.add("VADEKONTROLGUN", ColType::Int);
    rs.add("VADEKONTROLAY", ColType::Int);
    return rs;
}

std::string customerList(DbConnection &db, const std::string &where,
                         const std::vector<DbValue> &params)
{
    // The subquery counts one customer's orders in one state; the state number is built into the
    // SQL text as a literal, not passed as a parameter.
    auto count = [](int state) {
        return "(SELECT count(*) FROM siparis o WHERE o.carino = c.carino AND o.durum = "
               + std::to_string(state) + ")";
    };
    // The five counts are selected in the order of states 1, 2, 3, 5, 4, to match the columns
    // ALINDI, ONAYLANDI, GORULDU, HAZIRLANDI and PARCALIHAZIRLANDI. The balance is debit minus
    // credit over all statement entries.
    std::string sql =
        "SELECT c.carino, c.carikod, c.cariadi, sa.adi,"
        " (SELECT coalesce(sum(borc - alacak), 0) FROM ekstre e WHERE e.carino = c.carino),"
        " (SELECT count(*) FROM sepet b WHERE b.carino = c.carino), "
        + count(1) + ", " + count(2) + ", " + count(3) + ", " + count(5) + ", " + count(4)
        + ", c.ozelkod, c.anagrup, c.altgrup, c.yetkili, c.adres1, c.adres2, c.ilce, c.il,"
          " c.tel1, c.tel2, c.fax1, c.fax2, c.gsm, c.email, c.vergidairesi, c.vergino, c.vade,"
          " c.indirim, c.kod1, c.kod2, c.kod3, c.kod4, c.kod5, c.gecikmegun"
          " FROM cari c LEFT JOIN satici sa ON sa.saticino = c.saticino WHERE "
        + where + " ORDER BY c.cariadi, c.carino";
    ResultSet rs = customerColumns();
    for (const DbRow &r : db.query(sql, params).rows) {
        double bakiye = round2(r[4].toDouble());
        // DURUM is derived from the rounded balance: "B" when it is above zero, "A" when it is
        // below zero, and empty when it is exactly zero.
        DbRow row{r[0], r[1], r[2], r[3], bakiye, bakiye > 0 ? "B" : (bakiye < 0 ? "A" : "")};
        // Columns 5 to 33 are copied in order: the basket count, the five state counts, sixteen
        // text fields, due days, discount and the five codes. Then gecikmegun fills VADEKONTROLGUN
        // and VADEKONTROLAY is always 0, which gives the 37 columns of customerColumns.
        for (size_t k = 5; k <= 33; ++k)
            row.push_back(r[k]);
        row.push_back(r[34]);
        row.push_back(0);
        rs.rows.push_back(std::move(row));
    }
    return resultTable(rs);
}

std::string CariAra(Call &c)
{
    std::string where;
    std::vector<DbValue> params;
    // An unknown or inactive user gets an empty table that still has the full column list, because
    // "0 = 1" matches nothing.
    if (!visibleCustomers(c.db, c.session(0), where, params))
        return customerList(c.db, "0 = 1", {});
    // Each search term adds its own AND condition, so a customer must match every term. The term
    // parameters come after the visibility parameter, in the same order as the placeholders.
    for (const std::string &t : searchTerms(c.s(1))) {
        where += " AND icerir(c.arama, ?)";
        params.push_back(t);
    }
    return customerList(c.db, where, params);
}

std::string CariSepetVer(Call &c)
{
    const int n = c.i(1);
    if (n < 1 || n > 7)
        throw MethodError(400, "CariSepetVer: list code n must be 1 to 7");
    std::string where;
    std::vector<DbValue> params;
    if (!visibleCustomers(c.db, c.session(0), where, params))
        return customerList(c.db, "0 = 1", {});
    // Code 1 lists customers with anything in the basket. Codes 2 to 7 list customers with at
    // least one order in state n - 1, so n = 3 asks for state 2.
    if (n == 1) {
        where += " AND EXISTS (SELECT 1 FROM sepet b WHERE b.carino = c.carino)";
    } else {
        where += " AND EXISTS (SELECT 1 FROM siparis o WHERE o.carino = c.carino"
                 " AND o.durum = ?)";
        params.push_back(n - 1);
    }
    return customerList(c.db, where, params);
}

std::string TusSonuclariVer(Call &c)
{
    std::string where;
    std::vector<DbValue> params;
    // The array is indexed by state number and slot 0 stays unused. An unknown user, or a state
    // outside 1 to 6, leaves the counts at 0, so the answer always has all six fields.
    int counts[7] = {0, 0, 0, 0, 0, 0, 0};
    if (visibleCustomers(c.db, c.session(0), where, params)) {
        for (const DbRow &r : c.db.query("SELECT o.durum, count(*) FROM siparis o JOIN cari c"
                                         " ON c.carino = o.carino WHERE "
                                             + where + " GROUP BY o.durum",
                                         params)
                                  .rows) {
            int st = int(r[0].toInt());
            if (st >= 1 && st <= 6)
                counts[st] = int(r[1].toInt());
        }
    }
    std::string out;
    appendObjectStart(out, "baglantiu.TTusSonuclari", 1);
    // The JSON keys are written in a fixed order that is not the state order: parts prepared is
    // state 4, prepared 5, shipped 6 and seen 3.
    out += "{\"FAlindi\":" + std::to_string(counts[1])
           + ",\"FOnaylandi\":" + std::to_string(counts[2])
           + ",\"FParcaliHazirlandi\":" + std::to_string(counts[4])
           + ",\"FSevkEdildi\":" + std::to_string(counts[6])
           + ",\"FHazirlandi\":" + std::to_string(counts[5])
           + ",\"FGoruldu\":" + std::to_string(counts[3]) + "}}";
    return out;
}

// Date arguments: from the start of the first day to the end of the second.
void dateRange(Call &c, size_t k, std::string &from, std::string &to)
{
    // Arguments k and k + 1 are day numbers. Only the first ten characters of each converted date
    // are kept, and the times are added so BETWEEN covers both whole days.
    from = dateFromDays(c.d(k)).substr(0, 10) + " 00:00:00";
    to = dateFromDays(c.d(k + 1)).substr(0, 10) + " 23:59:59";
}

std::string RaporAlinanSiparisler(Call &c)
{
    ResultSet rs;
    rs.add("SATICIADI", ColType::Text, 50);
    rs.add("IDNO", ColType::Double);
    rs.add("CARINO", ColType::Int);
    rs.add("TARIH", ColType::Date);
    rs.add("KUR", ColType::Text, 5);
    rs.add("KURTL", ColType::Double);
    rs.add("VERENIDNO", ColType::Int);
    rs.add("KARGO", ColType::Text, 50);
    rs.add("TESLIM", ColType::Text, 50);
    rs.add("VEREN", ColType::Text, 50);
    rs.add("CARIKOD", ColType::Text, 25);
    rs.add("CARIADI", ColType::Text, 100);
    rs.add("DURUM", ColType::Text, 100);
    rs.add("KARGOADI", ColType::Text, 50);
    rs.add("VERGI", ColType::Double);
    rs.add("NETTUTAR", ColType::Double);
    rs.add("TUTAR", ColType::Double);
    std::string where, from, to;
    std::vector<DbValue> params;
    dateRange(c, 1, from, to);
    if (!visibleCustomers(c.db, c.session(0), where, params))
        return resultTable(rs);
    // The visibility parameters come first and the two dates after them, matching the placeholders
    // of the where text and then BETWEEN.
    params.push_back(from);
    params.push_back(to);
    // Orders are filtered and grouped by the order date. The LEFT JOIN to lines together with
    // coalesce gives 0 totals for an order without lines, and the rows are grouped by salesperson
    // name and then by date.
    QueryResult q = c.db.query(
        "SELECT sa.adi, o.idno, o.carino, o.tarih, o.verenidno, k.adi, t.adi, o.veren,"
        " c.carikod, c.cariadi, o.durum, f.adi, coalesce(sum(l.vergitutari),0),"
        " coalesce(sum(l.nettutar),0), coalesce(sum(l.tutar),0)"
        " FROM siparis o JOIN cari c ON c.carino = o.carino"
        " LEFT JOIN satici sa ON sa.saticino = c.saticino"
        " LEFT JOIN siparis_satir l ON l.idno = o.idno LEFT JOIN teslim t ON t.id = o.teslimid"
        " LEFT JOIN kargo_tur k ON k.id = o.kargoid"
        " LEFT JOIN kargo_firma f ON f.sirano = o.kargofirma WHERE "
            + where + " AND o.tarih BETWEEN ? AND ? GROUP BY o.idno ORDER BY sa.adi, o.tarih",
        params);
    for (const DbRow &r : q.rows)
        rs.rows.push_back({r[0], r[1].toDouble(), r[2], r[3], "TL", 1.0, r[4], r[5], r[6], r[7],
                           r[8], r[9], orderStateName(int(r[10].toInt())), r[11],
                           round2(r[12].toDouble()), round2(r[13].toDouble()),
                           round2(r[14].toDouble())});
    return resultTable(rs);
}

std::string RaporEnCokSatilanStoklar(Call &c)
{
    ResultSet rs;
    rs.add("BARKOD", ColType::Text, 50);
    rs.add("KOD", ColType::Text, 50);
    rs.add("ADI", ColType::Text, 100);
    rs.add("DEPARTMAN", ColType::Text, 50);
    rs.add("MIKTAR", ColType::Double);
    rs.add("NETTUTAR", ColType::Double);
    rs.add("TLVERGI", ColType::Double);
    rs.add("TUTAR", ColType::Double);
    std::string where, from, to;
    std::vector<DbValue> params;
    dateRange(c, 1, from, to);
    if (!visibleCustomers(c.db, c.session(0), where, params))
        return resultTable(rs);
    params.push_back(from);
    params.push_back(to);
    // This report is filtered by the date on each line rather than by the order date. It keeps the
    // 200 stocks with the largest ordered quantity, and ties are ordered by stock code.
    QueryResult q = c.db.query(
        "SELECT s.barkod, s.kod, s.adi, s.anagrup, sum(l.miktar), sum(l.nettutar),"
        " sum(l.vergitutari), sum(l.tutar) FROM siparis_satir l"
        " JOIN cari c ON c.carino = l.carino JOIN stok s ON s.stokno = l.stokno WHERE "
            + where + " AND l.tarih BETWEEN ? AND ? GROUP BY l.stokno"
                      " ORDER BY sum(l.miktar) DESC, s.kod LIMIT 200",
        params);
    for (const DbRow &r : q.rows)
        rs.rows.push_back({r[0], r[1], r[2], r[3], r[4], round2(r[5].toDouble()),
                           round2(r[6].toDouble()), round2(r[7].toDouble())});
    return resultTable(rs);
}

std::string RaporGetir(Call &c)
{
    // Argument positions: 0 report number, 3 customer, 4 salesperson name, 5 and 6 the dates;
    // arguments 1 and 2 are not read here.
    const int raporno = c.i(0), carino = c.i(3);
    const std::string &satici = c.s(4);
    std::string from, to;
    dateRange(c, 5, from, to);
    PdfTable table;
    std::vector<std::pair<std::string, std::string>> facts;
    std::string title;
    // Report 6 with a customer is a statement for that customer. Report 6 without one lists all
    // customer balances, report 7 is the sales table, and any other number gives an empty stream.
    if (raporno == 6 && carino > 0) {
        title = "Cari Özeti";
        QueryResult q = c.db.query("SELECT carikod, cariadi, yetkili, il, vade FROM cari"
                                   " WHERE carino = ?",
                                   {carino});
        if (q.empty())
            return resultStream(std::string());
        facts = {{"Cari:", q.rows[0][0].toText() + " " + q.rows[0][1].toText()},
                 {"Yetkili:", q.rows[0][2].toText()},
                 {"Şehir:", q.rows[0][3].toText()},
                 {"Vade (Gün):", q.rows[0][4].toText()},
                 {"Satıcı:", satici},
                 {"Tarih:", from.substr(0, 10)}};
        table.headers = {"Tarih", "Tür", "Evrak", "Borç", "Alacak"};
        table.widths = {2, 3, 2, 2, 2};
        double b = 0;
        // The statement has no lower date bound: it covers every entry up to the end date, and b
        // keeps a running debit minus credit. For example, debits of 100 and credits of 30 give a
        // balance of 70.
        for (const DbRow &r : c.db.query("SELECT tarih, turadi, evrak, borc, alacak FROM ekstre"
                                         " WHERE carino = ? AND tarih <= ? ORDER BY tarih",
                                         {carino, to})
                                  .rows) {
            b += r[3].toDouble() - r[4].toDouble();
            table.rows.push_back({r[0].toText().substr(0, 10), r[1].toText(), r[2].toText(),
                                  turkishMoney(r[3].toDouble()), turkishMoney(r[4].toDouble())});
        }
        facts.push_back({"Bakiye:", turkishMoney(b) + " TL"});
    } else if (raporno == 6) {
        title = "Cari Toplu Alacak Vadeleri";
        facts = {{"Satıcı:", satici}, {"Tarih:", from.substr(0, 10)}};
        table.headers = {"Cari Kod", "Cari Adı", "Vade", "Bakiye"};
        table.widths = {2, 5, 1, 2};
        std::string sql = "SELECT c.carikod, c.cariadi, c.vade,"
                          " (SELECT coalesce(sum(borc - alacak),0) FROM ekstre e"
                          "  WHERE e.carino = c.carino AND e.tarih <= ?)"
                          " FROM cari c LEFT JOIN satici s ON s.saticino = c.saticino";
        std::vector<DbValue> p{to};
        // In this branch only "." means all salespeople; any other text, an empty one included,
        // filters by that exact salesperson name.
        if (satici != ".") {
            sql += " WHERE s.adi = ?";
            p.push_back(satici);
        }
        for (const DbRow &r : c.db.query(sql + " ORDER BY c.cariadi", p).rows)
            table.rows.push_back({r[0].toText(), r[1].toText(), r[2].toText(),
                                  turkishMoney(r[3].toDouble())});
    } else if (raporno == 7) {
        title = "Cari Alış Satış Tablosu (Satıcılı)";
        facts = {{"Satıcı:", satici},
                 {"Tarih aralığı:", from.substr(0, 10) + " - " + to.substr(0, 10)}};
        table.headers = {"Cari Kod", "Cari Adı", "Sipariş", "Net Tutar", "Vergi"};
        table.widths = {2, 5, 1, 2, 2};
        // The inner join to lines leaves out orders that have no lines. count(DISTINCT o.idno) is
        // needed because the join repeats each order once per line.
        std::string sql = "SELECT c.carikod, c.cariadi, count(DISTINCT o.idno),"
                          " coalesce(sum(l.nettutar),0), coalesce(sum(l.vergitutari),0)"
                          " FROM siparis o JOIN cari c ON c.carino = o.carino"
                          " LEFT JOIN satici s ON s.saticino = c.saticino"
                          " JOIN siparis_satir l ON l.idno = o.idno"
                          " WHERE o.tarih BETWEEN ? AND ?";
        std::vector<DbValue> p{from, to};
        // In this branch both "." and an empty name mean all salespeople.
        if (satici != "." && !satici.empty()) {
            sql += " AND s.adi = ?";
            p.push_back(satici);
        }
        for (const DbRow &r : c.db.query(sql + " GROUP BY c.carino ORDER BY c.cariadi", p).rows)
            table.rows.push_back({r[0].toText(), r[1].toText(), r[2].toText(),
                                  turkishMoney(r[3].toDouble()), turkishMoney(r[4].toDouble())});
    } else {
        return resultStream(std::string()); // no such report
    }
    return resultStream(renderPdf(title, facts, table));
}

} // namespace

void registerSalesMethods(MethodRegistry &r)
{
    r.add("CariAra", {{"bil", ArgType::Session}, {"aranan", ArgType::Text}}, CariAra);
    r.add("CariSepetVer", {{"bil", ArgType::Session}, {"n", ArgType::Int32}}, CariSepetVer);
    r.add("TusSonuclariVer", {{"bil", ArgType::Session}}, TusSonuclariVer);
    const std::vector<ArgSpec> range = {
        {"bilgi", ArgType::Session}, {"tarih1", ArgType::Double}, {"tarih2", ArgType::Double}};
    r.add("RaporAlinanSiparisler", range, RaporAlinanSiparisler);
    r.add("RaporEnCokSatilanStoklar", range, RaporEnCokSatilanStoklar);
    r.add("RaporGetir",
          {{"raporno", ArgType::Int32}, {"bolum", ArgType::Int32}, {"idno", ArgType::Int32},
           {"carino", ArgType::Int32}, {"saticiadi", ArgType::Text}, {"tarih1", ArgType::Double},
           {"tarih2", ArgType::Double}},
          RaporGetir);
}

} // namespace standin

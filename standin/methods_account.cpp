// Account statement, invoices, collections, virtual-POS receipts and balance texts.
#include "methodhelpers.h"

#include "pdfdocuments.h"
#include "pricing.h"

namespace standin {

namespace {

// Builds the statement from the customer's ekstre rows, ordered by tarih and then by idno so that
// rows on the same tarih keep a fixed order; a carino with no rows gets a table with no rows.
std::string CariEkstreVer(Call &c)
{
    ResultSet rs;
    rs.add("CARINO", ColType::Int);
    rs.add("TARIH", ColType::Date);
    rs.add("TURADI", ColType::Text, 50);
    rs.add("EVRAK", ColType::Text, 30);
    rs.add("BORC", ColType::Double);
    rs.add("ALACAK", ColType::Double);
    rs.add("KUR", ColType::Text, 5);
    rs.add("BAKIYE", ColType::Double);
    rs.add("D", ColType::Text, 1);
    rs.add("IDNO", ColType::Int);
    rs.add("ACIKLAMA", ColType::Text, 200);
    // Each pushed row must follow the column order above: the nine queried values fill every
    // position except BAKIYE and D, which are always sent as 0.0 and a single space.
    for (const DbRow &r : c.db.query("SELECT carino, tarih, turadi, evrak, borc, alacak, kur,"
                                     " idno, aciklama FROM ekstre WHERE carino = ?"
                                     " ORDER BY tarih, idno",
                                     {c.i(0)})
                              .rows)
        rs.rows.push_back({r[0], r[1], r[2], r[3], r[4], r[5], r[6], 0.0, " ", r[7], r[8]});
    return resultTable(rs);
}

// Argument 0 is the carino and argument 1 the invoice idno, but the placeholders run f.idno then
// e.carino, hence the order {c.i(1), c.i(0)}; an idno that belongs to another customer joins no
// ekstre row and gives an empty table.
std::string FaturaGetir(Call &c)
{
    QueryResult q = c.db.query(
        "SELECT s.oemno, s.adi, s.kod, s.marka, s.model, s.anagrup, s.birim, f.miktar,"
        " f.birimfiyat, f.ind1, f.ind2, f.kdv, f.masraf, s.ozelkod, s.barkod, e.tarih,"
        " e.turadi, e.evrak, e.vade, e.saticiadi, e.carino, s.ureticikodu, s.dpkod, s.pkod,"
        " f.id, c.carikod"
        " FROM fatura_satir f JOIN ekstre e ON e.idno = f.idno"
        " LEFT JOIN stok s ON s.stokno = f.stokno LEFT JOIN cari c ON c.carino = e.carino"
        " WHERE f.idno = ? AND e.carino = ? ORDER BY f.id", // the customer's own invoice
        {c.i(1), c.i(0)});
    ResultSet rs;
    // The seven text columns take query cells r[0] to r[6] in this order, so a change here must be
    // matched in the pushed row below.
    const char *textCols[] = {"OEMNO", "STOKADI", "FINISHKOD", "MARKA", "MODEL", "ANAGRUP",
                              "BIRIM"};
    for (const char *n : textCols)
        rs.add(n, ColType::Text, 100);
    // Five of these eleven numbers are computed per line by lineAmounts rather than stored; the
    // rest are copied from the query (rates, kdv, masraf).
    const char *numCols[] = {"STOKHAR_MIKTAR", "STOKHAR_TLBIRIMFIYATI", "STOKHAR_TLTUTAR",
                             "STOKHAR_INDIRIM1", "STOKHAR_INDIRIM2", "KDV",
                             "STOKHAR_TOPLAMINDIRIM", "STOKHAR_TOPLAMMASRAF",
                             "STOKHAR_NETTLBIRIMFIYATI", "STOKHAR_NETTLTUTAR", "STOKHAR_TLVERGI"};
    for (const char *n : numCols)
        rs.add(n, ColType::Double);
    rs.add("OZELKOD", ColType::Text, 50);
    rs.add("BARKOD", ColType::Text, 30);
    rs.add("STOKHAR_HAREKETTARIHI", ColType::Date);
    rs.add("STOKHAR_HAREKETTIPI2", ColType::Text, 50);
    rs.add("EVRAKNO", ColType::Text, 30);
    rs.add("IRSALIYEEVRAKNO", ColType::Text, 30);
    rs.add("STOKHAR_IRSTARIHI", ColType::Date);
    rs.add("SATIRACIKLMASI", ColType::Text, 100);
    rs.add("STOKHAR_SAAT", ColType::Text, 8);
    rs.add("STOKHAR_VADE", ColType::Int);
    rs.add("SIPARISEVRAKNO", ColType::Text, 30);
    rs.add("SIPARISTARIHI", ColType::Date);
    rs.add("IRSALIYETIP2", ColType::Text, 30);
    rs.add("STOKHAR_KURTL", ColType::Double);
    rs.add("SATICIADI", ColType::Text, 50);
    rs.add("STOKHAR_CARINO", ColType::Int);
    rs.add("KUR_KURSIMGE", ColType::Text, 5);
    rs.add("URETICIKODU", ColType::Text, 40);
    rs.add("DPKOD", ColType::Text, 20);
    rs.add("PKOD", ColType::Text, 20);
    rs.add("STOKCARIKOD", ColType::Text, 25);
    rs.add("IDNO", ColType::Int);
    // Each pushed row has 40 cells, one per column above; r[25] (carikod) fills STOKCARIKOD and
    // the line's own id r[24] fills IDNO.
    for (const DbRow &r : q.rows) {
        double miktar = r[7].toDouble(), fiyat = r[8].toDouble();
        // Invoice lines carry only ind1 and ind2, so the third and fourth rates are passed as 0;
        // masraf is shown as TOPLAMMASRAF but takes no part in the amounts.
        LineAmounts a = lineAmounts(fiyat, miktar, r[11].toDouble(), r[9].toDouble(),
                                    r[10].toDouble(), 0, 0);
        // The same tarih text fills the movement, delivery-note and order dates; when it is at
        // least 19 characters long, characters 11 to 18 become STOKHAR_SAAT, and a shorter text
        // gives an empty time.
        std::string tarih = r[15].toText();
        rs.rows.push_back({r[0], r[1], r[2], r[3], r[4], r[5], r[6], miktar, fiyat, a.tutar,
                           r[9], r[10], r[11], a.indirimTutar, r[12], a.netBirimFiyat,
                           a.netTutar, a.vergiTutari, r[13], r[14], tarih, r[16], r[17],
                           "I" + r[17].toText(), tarih, "", tarih.size() >= 19
                               ? tarih.substr(11, 8) : std::string(),
                           r[18], "", tarih, "Satış İrsaliyesi", 1.0, r[19], r[20], "TL", r[21],
                           r[22], r[23], r[25], r[24]});
    }
    return resultTable(rs);
}

// Adds up the line amounts of one invoice, rounding with round2 after every addition rather than
// once at the end; an invoice with no lines still answers one row of zeros.
std::string FaturaAltGetir(Call &c)
{
    double toplam = 0, indirim = 0, matrah = 0, kdv = 0;
    for (const DbRow &r : c.db.query("SELECT miktar, birimfiyat, ind1, ind2, kdv FROM"
                                     " fatura_satir WHERE idno = ?",
                                     {c.i(0)})
                              .rows) {
        LineAmounts a = lineAmounts(r[1].toDouble(), r[0].toDouble(), r[4].toDouble(),
                                    r[2].toDouble(), r[3].toDouble(), 0, 0);
        // Lines are computed with the same lineAmounts call and zero third and fourth rates as
        // FaturaGetir, so these totals match the sums of that method's columns.
        toplam = round2(toplam + a.tutar);
        indirim = round2(indirim + a.indirimTutar);
        matrah = round2(matrah + a.netTutar);
        kdv = round2(kdv + a.vergiTutari);
    }
    ResultSet rs;
    rs.add("TOPLAM", ColType::Double);
    rs.add("TOPLAMINDIRIM", ColType::Double);
    rs.add("MATRAH", ColType::Double);
    rs.add("KDVTUTAR", ColType::Double);
    rs.add("KDVDAHIL", ColType::Double);
    // KDVDAHIL is the rounded sum of the already rounded matrah and kdv; for example 100.10 and
    // 18.02 give 118.12.
    rs.rows.push_back({toplam, indirim, matrah, kdv, round2(matrah + kdv)});
    return resultTable(rs);
}

// Lists the lines of one collection in id order; every line is reported as TL with a rate of 1.0,
// so Döviz Tutar repeats Tutar (r[4]).
std::string Tahsilat(Call &c)
{
    ResultSet rs;
    rs.add("Tarih", ColType::Date);
    rs.add("Türü", ColType::Text, 30);
    rs.add("Cins", ColType::Text, 30);
    rs.add("Vade", ColType::Date);
    rs.add("Tutar", ColType::Double);
    rs.add("Açıklama", ColType::Text, 100);
    rs.add("EvrakNo", ColType::Text, 30);
    rs.add("Ref", ColType::Text, 30);
    rs.add("Saat", ColType::Text, 8);
    rs.add("Kur", ColType::Text, 5);
    rs.add("KurTL", ColType::Double);
    rs.add("Döviz Tutar", ColType::Double);
    for (const DbRow &r : c.db.query("SELECT tarih, turu, cins, vade, tutar, aciklama, evrakno,"
                                     " ref, saat FROM tahsilat_satir WHERE idno = ? ORDER BY id",
                                     {c.i(0)})
                              .rows)
        rs.rows.push_back({r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], "TL", 1.0,
                           r[4]});
    return resultTable(rs);
}

std::string SanalposSiranoVer(Call &c)
{
    // The DbValue(0) default makes the answer 0 when the query yields no value for that idno.
    return resultInt(
        c.db.scalar("SELECT sanalpos FROM ekstre WHERE idno = ?", {c.i(0)}, DbValue(0)).toInt());
}

// Renders a one-page receipt from the sanalpos row joined to its customer; with no matching sirano
// the answer is an empty stream, i.e. size 0.
std::string SAnalPosPdfVer(Call &c)
{
    QueryResult q = c.db.query("SELECT p.sirano, p.tarih, p.tutar, p.kartno, p.onaykodu,"
                               " c.carikod, c.cariadi FROM sanalpos p"
                               " JOIN cari c ON c.carino = p.carino WHERE p.sirano = ?",
                               {c.i(0)});
    if (q.empty())
        return resultStream(std::string());
    const DbRow &r = q.rows.front();
    // An empty PdfTable means the document holds only the label/value pairs below and no line
    // table.
    PdfTable none;
    std::string pdf = renderPdf("Sanal POS Ödeme Dekontu",
                                {{"İşlem No:", r[0].toText()},
                                 {"Tarih:", r[1].toText()},
                                 {"Cari Kod:", r[5].toText()},
                                 {"Cari Adı:", r[6].toText()},
                                 {"Kart No:", r[3].toText()},
                                 {"Onay Kodu:", r[4].toText()},
                                 {"Tutar:", turkishMoney(r[2].toDouble()) + " TL"},
                                 {"Açıklama:", "Cari hesaba sanal POS ile tahsilat"}},
                                none);
    return resultStream(pdf);
}

// Sums borc minus alacak over all of the customer's ekstre rows; coalesce turns the NULL sum of a
// customer without rows into 0.
double balanceOf(DbConnection &db, int carino)
{
    return db.scalar("SELECT coalesce(sum(borc - alacak), 0) FROM ekstre WHERE carino = ?",
                     {carino})
        .toDouble();
}

std::string CariDurumVer(Call &c)
{
    // An unknown customer gets an empty text, which the caller can tell apart from a known
    // customer whose balance is 0 and is therefore formatted by turkishMoney.
    if (!customerExists(c.db, c.i(0)))
        return resultText("");
    return resultText(turkishMoney(balanceOf(c.db, c.i(0))));
}

// Answers a warning only when the stored gecikmegun and the balance are both positive; for example
// gecikmegun 15 with a balance of 1250.5 gives "Vadesi 15 gün geçmiş " followed by
// turkishMoney(1250.5) and " TL bakiyeniz bulunmaktadır !".
std::string CariVadeGunGecmismiBul(Call &c)
{
    // A customer without a cari row falls back to gun 0 and so always gets an empty text.
    int gun = int(c.db.scalar("SELECT gecikmegun FROM cari WHERE carino = ?", {c.i(0)}, DbValue(0))
                      .toInt());
    double bakiye = balanceOf(c.db, c.i(0));
    if (gun <= 0 || bakiye <= 0)
        return resultText("");
    return resultText("Vadesi " + std::to_string(gun) + " gün geçmiş " + turkishMoney(bakiye)
                      + " TL bakiyeniz bulunmaktadır !");
}

} // namespace

// All of these are registered as MethodKind::Reads by default; the argument positions listed here
// are the indexes the methods read, so FaturaGetir finds carino at 0 and idnosu at 1.
void registerAccountMethods(MethodRegistry &r)
{
    r.add("CariEkstreVer", {{"carino", ArgType::Int32}}, CariEkstreVer);
    r.add("FaturaGetir", {{"carino", ArgType::Int32}, {"idnosu", ArgType::Int32}}, FaturaGetir);
    r.add("FaturaAltGetir", {{"idnosu", ArgType::Int32}}, FaturaAltGetir);
    r.add("Tahsilat", {{"idnosu", ArgType::Int32}}, Tahsilat);
    r.add("SanalposSiranoVer", {{"idnosu", ArgType::Int32}}, SanalposSiranoVer);
    r.add("SAnalPosPdfVer", {{"sirano", ArgType::Int32}}, SAnalPosPdfVer);
    r.add("CariDurumVer", {{"carino", ArgType::Int32}}, CariDurumVer);
    r.add("CariVadeGunGecmismiBul", {{"carino", ArgType::Int32}}, CariVadeGunGecmismiBul);
}

} // namespace standin

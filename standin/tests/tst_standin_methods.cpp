// Every remote method of the catalogue over real HTTP: the shape of the answer
// and the columns and fields the ordering client reads.
#include "standintestutil.h"

#include "methodhelpers.h"
#include "methodregistry.h"

#include <QTcpSocket>

#include <QtTest>

using namespace standin;
using namespace standintest;

// Runs on one server started with its default settings for all slots. Ids of seeded records found
// in initTestCase are kept as text, ready to be built into parameter strings.
class TestStandinMethods : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void catalogueIsComplete();
    void methodShapes_data();
    void methodShapes();
    void loginRecord();
    void searchFoldsTurkishLettersAndPricesPerCustomer();
    void searchSeesEveryChangeOfTheStocks();
    void documentsOfTheStatement();
    void webServerPaths();
    void answersKeepTheirBytes();
    void largeTablesLeaveInParts();

private:
    // Returns the query's first cell as text, on a connection from the pool.
    QString sql(const std::string &query);
    Server m_srv;
    QString m_invoice, m_collection, m_pos, m_order, m_picture;
};

QString TestStandinMethods::sql(const std::string &query)
{
    auto db = m_srv.server->context().pool.acquire();
    return QString::fromStdString(db->scalar(query).toText());
}

void TestStandinMethods::initTestCase()
{
    QVERIFY(m_srv.start());
    // An invoice entry of customer 1, identified by "Fatura" in its type name.
    m_invoice = sql("SELECT min(idno) FROM ekstre WHERE carino = 1 AND turadi LIKE '%Fatura%'");
    // A statement entry linked to a virtual POS record, used for the collection methods.
    m_collection = sql("SELECT min(idno) FROM ekstre WHERE sanalpos > 0");
    m_pos = sql("SELECT min(sirano) FROM sanalpos");
    // The smallest order of customer 1, and the smallest stock that has a picture.
    m_order = sql("SELECT min(idno) FROM siparis WHERE carino = 1");
    m_picture = sql("SELECT min(stokno) FROM stok WHERE resim = 1");
    // Checks that the invoice, collection and order ids were found before other slots use them.
    QVERIFY(!m_invoice.isEmpty() && !m_collection.isEmpty() && !m_order.isEmpty());
}

void TestStandinMethods::catalogueIsComplete()
{
    const std::vector<std::string> expected = {
        "AcilisEkranlarVer2", "AcilisReklamAdet", "AcilisREklamVer", "BakiyeDegistir",
        "BakiyeDuzenle", "BakiyeFiyatDegistir", "BakiyelerVer2", "BalonGetir", "BannerResimVer",
        "BannerResimVer2", "BannerResimVer3", "BuyukGetir", "CariAra", "CariDurumVer",
        "CariEkstreVer", "CariSepetVer", "CariVadeGunGecmismiBul", "FaturaAltGetir",
        "FaturaGetir", "KampanyaliVer2", "KargolarVer", "KargoVer", "KayanYaziGetir",
        "MailGonserCari", "MailGonserCariNormal", "MobilCariBilgisiGetir", "OncekiSiparisler",
        "RaporAlinanSiparisler", "RaporEnCokSatilanStoklar", "RaporGetir", "ResimVer5",
        "SAnalPosPdfVer", "SanalposSiranoVer", "SepetEkle2", "SepetGuncelle2",
        "SepetHepsiniSil", "SepetSatirSil", "SepetSayisi", "SepetSecimGuncelle", "SepetVer2",
        "SiparisAyrintisi2", "SiparisAytintisiDip", "SiparisKaydet", "StokAraGetirOrvan",
        "Tahsilat", "TeslimVer", "TumSiparislerVer", "TusSonuclariVer", "YenilerVer2"};
    // The catalogue must hold exactly these names, in std::sort byte order, in which uppercase
    // comes before lowercase. For example, "AcilisREklamVer" sorts before "AcilisReklamAdet"
    // because 'E' comes before 'e'.
    std::vector<std::string> names = catalogue().names();
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(names, sorted);
}

void TestStandinMethods::methodShapes_data()
{
    // kind says what the answer must look like: none, stream:<leading bytes>, int, text, null,
    // object:<type>, table or packet. names lists comma-separated fields or columns.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("params");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("names");
    // Three sessions: a dealer on customer 1, and the salesperson and the manager through the
    // three-argument form of session.
    const QString bayi = QString::fromStdString(session(Bayi, 1));
    const QString satici = QString::fromStdString(session(Satici, 0, 1));
    const QString mudur = QString::fromStdString(session(Mudur, 0, 2));
    // The stock fields shared by the stock packets; KampanyaliVer2 and YenilerVer2 add their own
    // fields after these.
    const QString stockFields =
        "STOK_STOKNO,BARKOD,ADI,FINISHKOD,MARKA,MODEL,KDV,FIYAT,IND1,IND2,IND3,IND4,K,Y,"
        "LISTEFIYAT1,KAMPFIYAT,NETFIYAT,KDVDAHIL,INDIRIMYAZI,DURUM,RESIM,KALAN,ALINANSIPARIS,"
        "VERILENSIPARIS,OEM1,OEM2,OEM3,OEM4,OEMNO,URETICIKODU,BARKOD_BARKODNO,DIGERADI,DPKOD,"
        "PKOD,BIRIM,ANAGRUP,OZELKOD";
    // The order line columns that BakiyelerVer2, SiparisAyrintisi2 and TumSiparislerVer must each
    // contain.
    const QString orderLine =
        "VERILISTARIHI,BARKOD,FINISHKOD,OEMNO,STOKADI,MIKTAR,BIRIMFIYAT,TUTAR,INDIRIMYAZI,"
        "NETBIRIMFIYAT,KDV,VERGITUTARI,NETTUTAR,VEREN,TESLIMEDILEN,KALAN,INDIRIMORANI1,"
        "INDIRIMTUTAR,IDNO,SIRANO,STOK_STOKNO,STOKHAR_NO,ILKFIYAT,ELDEKI,DURUM,ACIKLAMA,"
        "ALINANSIPARIS,VERILENSIPARIS";
    const QString customers = "CARINO,CARIKOD,CARIADI,SATICISI,TLBAKIYE,DURUM,SEPET,ALINDI,"
                              "ONAYLANDI,GORULDU,HAZIRLANDI,PARCALIHAZIRLANDI,VADE,INDIRIM,IL";
    // Sixteen JSON strings as mail parameters; the Normal variant adds a seventeenth that holds an
    // empty list item.
    const QString mail16 = "\"ID\",\"Konu\",\"F\",\"A1\",\"A2\",\"I\",\"S\",\"T\",\"F\",\"V\","
                           "\"N\",\"Y\",\"K\",\"S\",\"M\",\"K\"";
    // The tag names the data row. With names left empty, no column or field is checked.
    auto row = [](const char *tag, QString m, QString p, QString k, QString n = QString()) {
        QTest::newRow(tag) << m << p << k << n;
    };
    row("AcilisEkranlarVer2", "AcilisEkranlarVer2", "", "object:mobilstokunit.TAcilisEkranlariki",
        "FEkranlar");
    row("AcilisReklamAdet", "AcilisReklamAdet", "", "int");
    row("AcilisREklamVer", "AcilisREklamVer", "0", "object:mobilstokunit.TAcilisEkran",
        "FSiraNo,FResim,FBaslik,FArama");
    // An index past the last screen answers null rather than an error.
    row("AcilisREklamVer past end", "AcilisREklamVer", "99", "null");
    row("BakiyelerVer2", "BakiyelerVer2", "1", "table", orderLine);
    row("BakiyeDuzenle unknown line", "BakiyeDuzenle", bayi + ",1,1,999999,1,1,\"X\"", "int");
    row("BakiyeDegistir unknown line", "BakiyeDegistir", bayi + ",1,1,999999,1,1,\"X\"", "int");
    row("BakiyeFiyatDegistir unknown line", "BakiyeFiyatDegistir",
        mudur + ",0,1,999999,1,1,\"X\",10.5,5", "int");
    row("BalonGetir", "BalonGetir", bayi, "table", "");
    // "stream:" is followed by the bytes the stream must start with.
    row("BannerResimVer", "BannerResimVer", "", "stream:GIF89a");
    row("BannerResimVer2", "BannerResimVer2", "", "stream:GIF89a");
    row("BannerResimVer3", "BannerResimVer3", "", "stream:BM");
    row("BuyukGetir", "BuyukGetir", "\"DEMO-BAYI\"", "object:baglantiu.TSonucBilgisi",
        "FBILGISAYARID,FSaticiMail,FSirano,FCariAdi,FSIFRE,FSaticiNo,FCARINO,FAKTIF,"
        "FKullanicimail,FADI,FSaticiTelefon,Fcarikod,FVarmi,FSaticiAdi,FBilgiSayarAdi,FDisip,"
        "FIcip,FBilgisayarKullanici,FMusteriTipi,FVersion");
    row("CariAra", "CariAra", satici + ",\"\"", "table", customers);
    row("CariDurumVer", "CariDurumVer", "1", "text");
    row("CariEkstreVer", "CariEkstreVer", "1", "table",
        "CARINO,TARIH,TURADI,EVRAK,BORC,ALACAK,KUR,BAKIYE,D,IDNO,ACIKLAMA");
    row("CariSepetVer", "CariSepetVer", satici + ",1", "table", customers);
    row("CariVadeGunGecmismiBul", "CariVadeGunGecmismiBul", "1", "text");
    row("FaturaAltGetir", "FaturaAltGetir", m_invoice, "table",
        "TOPLAM,TOPLAMINDIRIM,MATRAH,KDVTUTAR,KDVDAHIL");
    row("FaturaGetir", "FaturaGetir", "1," + m_invoice, "table",
        "OEMNO,STOKADI,FINISHKOD,MARKA,MODEL,ANAGRUP,BIRIM,STOKHAR_MIKTAR,"
        "STOKHAR_TLBIRIMFIYATI,STOKHAR_TLTUTAR,STOKHAR_INDIRIM1,STOKHAR_INDIRIM2,KDV,"
        "STOKHAR_TOPLAMINDIRIM,STOKHAR_TOPLAMMASRAF,STOKHAR_NETTLBIRIMFIYATI,STOKHAR_NETTLTUTAR,"
        "STOKHAR_HAREKETTARIHI,STOKHAR_HAREKETTIPI2,SATICIADI,EVRAKNO,STOKHAR_VADE");
    row("KampanyaliVer2", "KampanyaliVer2", "1,3", "packet", stockFields + ",ESKIFIYAT,INDIRIM");
    row("KargolarVer", "KargolarVer", "1", "table", "ADI,UYARI,SIRANO");
    row("KargoVer", "KargoVer", "", "table", "");
    row("KayanYaziGetir", "KayanYaziGetir", "", "text");
    row("MailGonserCari", "MailGonserCari", mail16, "int");
    row("MailGonserCariNormal", "MailGonserCariNormal", mail16 + ",\"a,b,,c\"", "int");
    row("MobilCariBilgisiGetir", "MobilCariBilgisiGetir", "0,\"DEMO-BAYI\"",
        "object:mobilstokunit.TMobilCariBilgisi",
        "FBILGISAYARID,FSEHIR,FFAX1,FSATICIMAIL,FSATICIADI,FCARIADI,FEMAIL,FVERGIDAIRESI,"
        "FYETKILI,FAltGrup,FTEL2,FSIFRE,FGSM,FTEL1,FADRES2,FTLBORC,FTLALACAK,FADRES1,FULKE,"
        "FAnaGrup,FCARINO,FTLBAKIYE,FVERGINO,FMAIL,FOzelKod,FKULLANICIADI,FSATICITELEFON,"
        "FCARIKOD,FFAX2,FILCE");
    row("MobilCariBilgisiGetir unknown", "MobilCariBilgisiGetir", "0,\"NOPE\"", "null");
    // The same computer id gives a record for a user of that computer and null for a user of
    // another one.
    row("MobilCariBilgisiGetir this computer's user", "MobilCariBilgisiGetir",
        QString("%1,\"DEMO-BAYI\"").arg(Bayi), "object:mobilstokunit.TMobilCariBilgisi",
        "FBILGISAYARID,FSEHIR,FFAX1,FSATICIMAIL,FSATICIADI,FCARIADI,FEMAIL,FVERGIDAIRESI,"
        "FYETKILI,FAltGrup,FTEL2,FSIFRE,FGSM,FTEL1,FADRES2,FTLBORC,FTLALACAK,FADRES1,FULKE,"
        "FAnaGrup,FCARINO,FTLBAKIYE,FVERGINO,FMAIL,FOzelKod,FKULLANICIADI,FSATICITELEFON,"
        "FCARIKOD,FFAX2,FILCE");
    row("MobilCariBilgisiGetir user of another computer", "MobilCariBilgisiGetir",
        QString("%1,\"DEMO-BAYI\"").arg(Bayi4), "null");
    row("OncekiSiparisler", "OncekiSiparisler", "1", "table",
        "CARINO,IDNO,TARIH,KUR,KURTL,VERENIDNO,KARGO,TESLIM,VEREN,CARIKOD,CARIADI,VERGI,"
        "NETTUTAR,TUTAR,DURUM,KARGOADI,VERENINNOTU,ALANNOTU");
    row("RaporAlinanSiparisler", "RaporAlinanSiparisler", mudur + ",1,80000", "table",
        "SATICIADI,IDNO,CARINO,TARIH,KUR,KURTL,VERENIDNO,KARGO,TESLIM,VEREN,CARIKOD,CARIADI,"
        "DURUM,KARGOADI,VERGI,NETTUTAR,TUTAR");
    row("RaporEnCokSatilanStoklar", "RaporEnCokSatilanStoklar", mudur + ",1,80000", "table",
        "BARKOD,KOD,ADI,DEPARTMAN,MIKTAR,NETTUTAR,TLVERGI,TUTAR");
    row("RaporGetir cari ozeti", "RaporGetir", "6,6,4,1,\"AHMET YILMAZ\",45000,45000",
        "stream:%PDF");
    row("RaporGetir toplu", "RaporGetir", "6,6,4,0,\".\",45000,45000", "stream:%PDF");
    row("RaporGetir alis satis", "RaporGetir", "7,7,4,1,\"AHMET YILMAZ\",1,80000",
        "stream:%PDF");
    // An empty prefix demands an empty stream, for an unknown report and likewise for an unknown
    // picture.
    row("RaporGetir unknown", "RaporGetir", "99,99,4,1,\".\",1,2", "stream:");
    row("ResimVer5", "ResimVer5", m_picture, "stream:JPEG");
    row("ResimVer5 unknown", "ResimVer5", "0", "stream:");
    row("SAnalPosPdfVer", "SAnalPosPdfVer", m_pos, "stream:%PDF");
    row("SanalposSiranoVer", "SanalposSiranoVer", m_collection, "int");
    row("SepetSayisi", "SepetSayisi", satici, "int");
    // Even for an unknown line, the answer is an empty result array.
    row("SepetSecimGuncelle", "SepetSecimGuncelle", "999999,1", "none");
    row("SepetVer2", "SepetVer2", "1", "packet",
        "SIRANO,SEC,STOKNO,BARKOD,STOKADI,MARKA,FINISHKOD,MODEL,MIKTAR,BIRIMFIYAT,TUTAR,"
        "INDIRIMORANI1,INDIRIMORANI2,INDIRIMORANI3,INDIRIMORANI4,INDIRIMYAZI,INDIRIMTUTAR,"
        "NETBIRIMFIYAT,KDV,VERGITUTARI,NETTUTAR,DURUM,KALAN,VERILISTARIHI,VEREN,CARIADI");
    row("SiparisAyrintisi2", "SiparisAyrintisi2", "1," + m_order, "table", orderLine);
    row("SiparisAytintisiDip", "SiparisAytintisiDip", "0," + m_order,
        "object:baglantiu.TSiparisDipAyrinti",
        "FSizinMesaj,FDurumu,FVeren,FKargo,FBizimMesaj,FTeslimCinsi,FKargoCinsi,FSaticiNotu");
    row("SiparisAytintisiDip unknown", "SiparisAytintisiDip", "0,999999", "null");
    row("StokAraGetirOrvan", "StokAraGetirOrvan", "\"fren\"," + bayi, "packet", stockFields);
    row("Tahsilat", "Tahsilat", m_collection, "table",
        "Tarih,Türü,Cins,Vade,Tutar,Açıklama,EvrakNo,Ref,Saat,Kur,KurTL,Döviz Tutar");
    row("TeslimVer", "TeslimVer", "", "table", "");
    row("TumSiparislerVer", "TumSiparislerVer", "1,0", "table", orderLine);
    row("TusSonuclariVer", "TusSonuclariVer", satici, "object:baglantiu.TTusSonuclari",
        "FAlindi,FOnaylandi,FParcaliHazirlandi,FSevkEdildi,FHazirlandi,FGoruldu");
    row("YenilerVer2", "YenilerVer2", "1", "packet", stockFields + ",INDIRIM");
}

void TestStandinMethods::methodShapes()
{
    QFETCH(QString, method);
    QFETCH(QString, params);
    QFETCH(QString, kind);
    QFETCH(QString, names);
    HttpClient c = m_srv.client();
    ClientResponse r = c.call(method.toStdString(), params.toStdString());
    QVERIFY2(r.ok, r.error.c_str());
    QVERIFY2(r.status == 200, r.body.c_str());
    JsonValue res = result(r);
    QVERIFY(res.isArray());
    const auto &items = res.array();
    // SkipEmptyParts turns an empty names string into an empty list.
    QStringList wanted = names.split(',', Qt::SkipEmptyParts);

    if (kind == "none") {
        QCOMPARE(items.size(), size_t(0));
        return;
    }
    // mid(7) cuts off "stream:", which is 7 characters; "object:" is also 7 characters long.
    if (kind.startsWith("stream:")) {
        QCOMPARE(items.size(), size_t(2)); // out size, then the stream
        QVERIFY(items[0].isIntegerLiteral() && items[1].isArray());
        // The first item gives the size, and it must equal the number of bytes in the array.
        QCOMPARE(size_t(items[0].toInt64()), items[1].array().size());
        std::string bytes;
        for (const auto &b : items[1].array()) {
            // Each element is one byte, an integer from 0 to 255.
            QVERIFY(b.isIntegerLiteral() && b.toInt64() >= 0 && b.toInt64() <= 255);
            bytes += char(b.toInt64());
        }
        std::string magic = kind.mid(7).toLatin1().toStdString();
        // "JPEG" stands for the marker bytes FF D8 FF, which cannot be typed in the data row.
        if (magic == "JPEG")
            magic = "\xFF\xD8\xFF";
        QVERIFY(bytes.compare(0, magic.size(), magic) == 0);
        // A non-empty prefix also requires more than 1200 bytes; an empty prefix requires no bytes
        // at all.
        if (!magic.empty())
            QVERIFY(bytes.size() > 1200);
        else
            QVERIFY(bytes.empty());
        return;
    }
    // Every other kind answers with exactly one value.
    QCOMPARE(items.size(), size_t(1));
    const JsonValue &v = items[0];
    if (kind == "int") {
        QVERIFY(v.isIntegerLiteral());
    } else if (kind == "text") {
        QVERIFY(v.isString());
    } else if (kind == "null") {
        QVERIFY(v.isNull());
    } else if (kind.startsWith("object:")) {
        QVERIFY(v.isObject());
        QCOMPARE(QString::fromStdString(v.member("type")->toString()), kind.mid(7));
        // Objects carry a positive integer id besides their type.
        QVERIFY(v.member("id")->isIntegerLiteral() && v.member("id")->toInt64() > 0);
        const JsonValue *f = v.member("fields");
        QVERIFY(f && f->isObject());
        // The fields must match the list in count and in order.
        QCOMPARE(f->members().size(), size_t(wanted.size()));
        for (int k = 0; k < wanted.size(); ++k) // every field, in declared order
            QCOMPARE(QString::fromStdString(f->members()[size_t(k)].first), wanted[k]);
    } else if (kind == "table") {
        Table t = readTable(v);
        QVERIFY2(t.ok, "not a valid JSON table");
        for (const QString &n : wanted)
            QVERIFY2(std::count(t.columns.begin(), t.columns.end(), n.toStdString()) == 1,
                     qPrintable("missing column " + n));
    } else if (kind == "packet") {
        QVERIFY(v.isString());
        Packet p = readPacket(v.toString());
        QVERIFY2(p.ok, "not a valid data packet");
        // A packet must also have at least one row.
        QVERIFY(!p.rows.empty());
        for (const QString &n : wanted)
            QVERIFY2(p.types.count(n.toStdString()), qPrintable("missing field " + n));
    } else {
        QFAIL("unknown kind");
    }
}

void TestStandinMethods::loginRecord()
{
    HttpClient c = m_srv.client();
    struct Case
    {
        const char *id;
        bool known;
        int type;
        int aktif;
    } cases[] = {{"DEMO-BAYI", true, 3, 1},   {" demo-satici ", true, 1, 1},
                 {"DEMO-MUDUR", true, 2, 1},  {"DEMO-PASIF", true, 3, 0},
                 {"UNKNOWN-PC", false, 0, 0}, {"", false, 0, 0}};
    for (const Case &k : cases) {
        std::string arg;
        // appendJsonString writes the id as a JSON string parameter.
        appendJsonString(arg, k.id);
        JsonValue res = result(c.call("BuyukGetir", arg));
        const JsonValue *f = res.array().at(0).member("fields");
        QVERIFY(f);
        QCOMPARE(f->member("FVarmi")->toBool(), k.known);
        // Every answer, known or not, carries version 6.
        QCOMPARE(f->member("FVersion")->toInt64(), int64_t(6));
        QCOMPARE(f->member("FMusteriTipi")->toInt64(), int64_t(k.type));
        QCOMPARE(f->member("FAKTIF")->toInt64(), int64_t(k.aktif));
        if (k.known) {
            QVERIFY(!f->member("FADI")->toString().empty());
            // Every known record carries the password "1234".
            QCOMPARE(f->member("FSIFRE")->toString(), std::string("1234"));
        }
    }
}

void TestStandinMethods::searchFoldsTurkishLettersAndPricesPerCustomer()
{
    HttpClient c = m_srv.client();
    // Sends a search text with a dealer session for the given customer and parses the packet in
    // the first result element.
    auto search = [&](const std::string &text, int carino) {
        std::string arg;
        appendJsonString(arg, text);
        ClientResponse r = c.call("StokAraGetirOrvan", arg + "," + session(Bayi, carino));
        return readPacket(result(r).array().at(0).toString());
    };
    // The client turns ş into S, ı into I...; the server matches either way.
    Packet upper = search("DISKI", 1);
    Packet turkish = search("diski", 1);
    Packet dotted = search("DİSKİ", 1);
    QVERIFY(!upper.rows.empty());
    // The three spellings must find the same number of rows.
    QCOMPARE(turkish.rows.size(), upper.rows.size());
    QCOMPARE(dotted.rows.size(), upper.rows.size());
    Packet none = search("ZZQQXX", 1);
    // A search without matches still gives a valid packet with no rows.
    QVERIFY(none.ok && none.rows.empty());

    // Rows come in code order; every word of the text must match.
    Packet two = search("FREN ON", 1);
    QVERIFY(!two.rows.empty());
    for (size_t k = 1; k < two.rows.size(); ++k)
        QVERIFY(two.rows[k - 1].at("FINISHKOD") <= two.rows[k].at("FINISHKOD"));
    // Each word narrows the search, so two words never find more rows than one.
    QVERIFY(two.rows.size() <= search("FREN", 1).rows.size());

    // A search by OEM number typed without its blanks finds the stock.
    auto db = m_srv.server->context().pool.acquire();
    // Picks a stock whose OEM number contains a blank, then searches for it with the blanks
    // removed.
    QueryResult q = db->query("SELECT stokno, oem1 FROM stok WHERE oem1 LIKE '% %' LIMIT 1");
    QVERIFY(!q.empty());
    std::string oem = q.rows[0][1].toText();
    std::string compact;
    for (char ch : oem)
        if (ch != ' ')
            compact += ch;
    Packet byOem = search(compact, 1);
    bool found = false;
    for (const auto &row : byOem.rows)
        found = found || row.at("STOK_STOKNO") == q.rows[0][0].toText();
    QVERIFY(found);

    // Net and VAT-inclusive prices follow the chained discounts of the row.
    for (const auto &row : upper.rows) {
        // The same chained discounts as in the basket: each non-zero rate comes off what the
        // previous ones left.
        double fiyat = std::stod(row.at("FIYAT"));
        double x = fiyat;
        for (const char *f : {"IND1", "IND2", "IND3", "IND4"}) {
            double r = std::stod(row.at(f));
            if (r > 0)
                x -= x * r / 100;
        }
        QCOMPARE(std::stod(row.at("NETFIYAT")), std::round(x * 100) / 100);
        int durum = std::stoi(row.at("DURUM"));
        // DURUM must lie between 0 and 5.
        QVERIFY(durum >= 0 && durum <= 5);
    }
    // Customer 1 and customer 3 get different discounts for the same stocks.
    Packet other = search("DISKI", 3);
    QCOMPARE(other.rows.size(), upper.rows.size());
    bool differs = false;
    for (size_t k = 0; k < upper.rows.size(); ++k)
        differs = differs || upper.rows[k].at("NETFIYAT") != other.rows[k].at("NETFIYAT");
    QVERIFY(differs);
}

// The search answers from stocks held in memory; a price set, a stock added or
// one removed in the database (as the command line and hand edits do) shows in
// the very next search.
void TestStandinMethods::searchSeesEveryChangeOfTheStocks()
{
    // A separate server, so the stock edits below cannot change what m_srv's other slots find.
    Server srv;
    QVERIFY(srv.start(60, 2));
    HttpClient c = srv.client();
    auto search = [&] {
        ClientResponse r = c.call("StokAraGetirOrvan", "\"FREN\"," + session(Bayi, 1));
        return readPacket(result(r).array().at(0).toString());
    };
    const Packet before = search();
    QVERIFY(before.rows.size() >= 3);
    const std::string changed = before.rows[0].at("STOK_STOKNO");
    const std::string removed = before.rows[1].at("STOK_STOKNO");
    {
        auto db = srv.server->context().pool.acquire();
        // The database is edited directly: one stock's price changed, one stock deleted, and a new
        // stock added whose code '0-ILK' puts it first and whose arama column contains FREN.
        db->exec("UPDATE stok SET fiyat = 4321.5 WHERE stokno = ?", {std::stoi(changed)});
        db->exec("DELETE FROM stok WHERE stokno = ?", {std::stoi(removed)});
        db->exec("INSERT INTO stok (stokno, kod, adi, fiyat, kdv, kampanya, kampind, yeni,"
                 " resim, kalan, alinan, verilen, durum, arama) VALUES (900001, '0-ILK',"
                 " 'ÖN FREN DİSKİ', 10, 20, 0, 0, 0, 0, 1, 0, 0, 1, '0ILK|ONFRENDISKI')");
    }
    const Packet after = search();
    // One stock removed and one added keeps the row count.
    QCOMPARE(after.rows.size(), before.rows.size());
    QCOMPARE(after.rows[0].at("STOK_STOKNO"), std::string("900001"));
    QCOMPARE(after.rows[0].at("ADI"), std::string("ÖN FREN DİSKİ"));
    // The new stock takes position 0 and the changed one moves to 1, so the stock that was third
    // stays third. The new price shows as LISTEFIYAT1.
    QCOMPARE(after.rows[1].at("STOK_STOKNO"), changed);
    QCOMPARE(after.rows[1].at("LISTEFIYAT1"), std::string("4321.5"));
    QCOMPARE(after.rows[2].at("STOK_STOKNO"), before.rows[2].at("STOK_STOKNO"));
    for (const auto &row : after.rows)
        QVERIFY(row.at("STOK_STOKNO") != removed);
}

void TestStandinMethods::documentsOfTheStatement()
{
    HttpClient c = m_srv.client();
    Table st = readTable(result(c.call("CariEkstreVer", "1")).array().at(0));
    // Customer 1's statement must have rows, because each one is checked against its document
    // below.
    QVERIFY(st.ok && !st.rows.empty());
    int invoices = 0, collections = 0;
    for (const auto &row : st.rows) {
        std::string tur = row.at("TURADI").toString();
        std::string id = std::to_string(row.at("IDNO").toInt64());
        // An invoice must have lines and exactly one footer row. Its tax base must equal the sum
        // of the line net amounts within a cent.
        if (tur.find("Fatura") != std::string::npos) {
            ++invoices;
            Table lines = readTable(result(c.call("FaturaGetir", "1," + id)).array().at(0));
            Table alt = readTable(result(c.call("FaturaAltGetir", id)).array().at(0));
            QVERIFY(lines.ok && !lines.rows.empty());
            QVERIFY(alt.ok && alt.rows.size() == 1);
            double net = 0;
            for (const auto &l : lines.rows)
                net += l.at("STOKHAR_NETTLTUTAR").toDouble();
            QVERIFY(std::fabs(alt.rows[0].at("MATRAH").toDouble() - net) < 0.011);
        } else if (tur == "Tahsilat" || tur == "Tediye") {
            ++collections;
            // A collection or a payment must have exactly one detail row.
            Table t = readTable(result(c.call("Tahsilat", id)).array().at(0));
            QVERIFY(t.ok && t.rows.size() == 1);
            // The virtual POS record number; a positive number means a PDF receipt exists.
            int64_t pos = result(c.call("SanalposSiranoVer", id)).array().at(0).toInt64();
            if (pos > 0) {
                JsonValue pdf = result(c.call("SAnalPosPdfVer", std::to_string(pos)));
                // The first item of a stream answer is its size, so this checks for a receipt over
                // 1000 bytes.
                QVERIFY(pdf.array().at(0).toInt64() > 1000);
            }
        }
    }
    QVERIFY(invoices > 0 && collections > 0);
}

void TestStandinMethods::webServerPaths()
{
    // The web paths are served by a separate client from the remote methods.
    HttpClient w = m_srv.webClient();
    ClientResponse pic = w.get(("/resimgoster.ashx?id=" + m_picture).toStdString());
    QCOMPARE(pic.status, 200);
    // The picture must be JPEG, with at least 1200 bytes, that QImage can decode.
    QVERIFY(pic.body.size() >= 1200 && pic.body.compare(0, 2, "\xFF\xD8") == 0);
    QImage img;
    QVERIFY(img.loadFromData(QByteArray::fromStdString(pic.body), "JPG"));
    ClientResponse nopic = w.get("/resimgoster.ashx?id=abc");
    // A non-numeric id must not produce a picture of full size.
    QVERIFY(nopic.status != 200 || nopic.body.size() < 1200);

    // The query values are percent-encoded: %26, %20, %23 and %2C decode to &, a blank, # and a
    // comma. The firm name must come back HTML-escaped, with & written as &amp;.
    ClientResponse pos = w.get("/velankart.html?carino=5&sube=MERKEZ&firmasi=A%26B%20OTO%20%232"
                               "&bakiye=1.234%2C56");
    QCOMPARE(pos.status, 200);
    QVERIFY(pos.body.find("A&amp;B OTO #2") != std::string::npos);
    QVERIFY(pos.body.find("1.234,56") != std::string::npos);

    ClientResponse form = w.get("/formmailgonder.aspx?carino=0&kullanici=%20&id=PC-42");
    QCOMPARE(form.status, 200);
    QVERIFY(form.body.find("PC-42") != std::string::npos);
    // With gonder=1, the form stores one web request mail whose subject is the percent-encoded
    // UTF-8 firm name, decoded to 'Yıldız Oto'.
    ClientResponse sent = w.get("/formmailgonder.aspx?gonder=1&id=PC-42&firma=Y%C4%B1ld%C4%B1z"
                                "%20Oto");
    QCOMPARE(sent.status, 200);
    auto db = m_srv.server->context().pool.acquire();
    QCOMPARE(db->scalar("SELECT count(*) FROM giden_posta WHERE tur = 'web-istek'"
                        " AND bilgisayarid = 'PC-42' AND konu = 'Yıldız Oto'")
                 .toInt(),
             int64_t(1));

    QCOMPARE(w.get("/").status, 200);
    ClientResponse exe = w.get("/exe/OrvanSetup.exe");
    QCOMPARE(exe.status, 200);
    // The setup download must start with "#!" and contain "/silent".
    QVERIFY(exe.body.compare(0, 2, "#!") == 0 && exe.body.find("/silent") != std::string::npos);
    QCOMPARE(w.get("/nothing-here").status, 404);
    // A POST to the web server is refused with 405.
    QCOMPARE(w.raw("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n").status, 405);
}

// The order line tables and the stock search packet of a few rows with awkward
// contents (Turkish letters, quotes, backslashes, control characters, nulls from
// missing joins, a text that is no date) byte for byte as the wire carries them.
// The expected answers are in tests/fixtures/wire/standin-answers.txt; with
// ORVAN_WRITE_FIXTURES=1 the test writes the answers it gets there instead.
void TestStandinMethods::answersKeepTheirBytes()
{
    // A separate server, so the inserted rows do not change the answers of the shared server.
    Server srv;
    QVERIFY(srv.start(60, 2));
    {
        auto db = srv.server->context().pool.acquire();
        // Contains a double quote, angle brackets, an ampersand, Turkish letters, a backslash,
        // control bytes, a tab, a newline and multi-byte UTF-8 sequences given as escapes. It is
        // bound as a parameter, so SQL quoting cannot alter it.
        const char *awkward = "FREN \"ÖN\" <SOL> & ş\\ğ\x01\t\n İ \xF0\x9F\x98\x80 \xE2\x80\xA8 é";
        // A customer in group TESTGRUP; the brand discount below applies to that group's brand.
        db->exec("INSERT INTO cari (carino, carikod, cariadi, arama, vade, indirim, anagrup,"
                 " ozelkod) VALUES (900001, 'T-900001', 'ÇAĞ \"OTO\"', 'CAG OTO', 30, 12.5,"
                 " 'TESTGRUP', 'PEŞİN')");
        db->exec("INSERT INTO marka_iskonto (anagrup, marka, oran) VALUES ('TESTGRUP',"
                 " 'MARKA&<1>', 7.5)");
        db->exec("INSERT INTO stok (stokno, kod, barkod, adi, digeradi, oem1, oem2, oemno,"
                 " marka, model, anagrup, fiyat, kdv, kampanya, kampind, yeni, resim, kalan,"
                 " alinan, verilen, durum, arama) VALUES (900001, 'ZZT-1', '869\"1', ?, NULL,"
                 " '', 'A\\B', '0 986 494', 'MARKA&<1>', 'Ş/Ç', 'FREN', 1234.5, 20, 1, 12.5,"
                 " 1, 0, 0, 3.25, 0, 2, 'ZZTESTARAMA FREN')",
                 {awkward});
        db->exec("INSERT INTO stok (stokno, kod, barkod, adi, fiyat, kdv, kampanya, kampind,"
                 " yeni, resim, kalan, alinan, verilen, durum, arama) VALUES (900002, 'ZZT-2',"
                 " NULL, 'ÇİFT ŞAFT \\u0041', 0.1, 8, 0, 0, 0, 1, 5.5, 0, 1e21, 0,"
                 " 'ZZTESTARAMA SAFT')");
        db->exec("INSERT INTO ozel_fiyat (carino, stokno, fiyat) VALUES (900001, 900002,"
                 " 99.99)");
        db->exec("INSERT INTO siparis (idno, carino, tarih, verenidno, veren, teslimid, kargoid,"
                 " kargofirma, durum, aciklama) VALUES (900001, 900001, '2024-03-05 14:07:09',"
                 " 5, 'AYŞE', NULL, 1, NULL, 1, 'açıklama \"x\"')");
        // The template binds, in order: stokhar_no, sepetsirano, stokno, barkod, stokadi, miktar,
        // tutar, kalan, tarih, verenid and veren. The fixed values -0.0, 1e-7 and 123456789.125
        // test number formatting.
        const char *line =
            "INSERT INTO siparis_satir (stokhar_no, idno, carino, sepetsirano, stokno, barkod,"
            " stokadi, miktar, birimfiyat, ilkfiyat, kdv, ind1, ind2, ind3, ind4, tutar,"
            " indirimtutar, netbirimfiyat, nettutar, vergitutari, teslimedilen, kalan, tarih,"
            " verenid, veren) VALUES (?, 900001, 900001, ?, ?, ?, ?, ?, 1234.5, 1234.5, 20,"
            " 12.5, 7.5, 0, 2, ?, 0.1, -0.0, 1e-7, 123456789.125, 0, ?, ?, ?, ?)";
        // 2 × 1234.5 gives the amount 2469.
        db->exec(line, {900001, 11, 900001, "869\"1", awkward, 2.0, 2469.0, 2.0,
                        "2024-03-05 14:07:09", 5, "AYŞE"});
        // Stock 900003 gets no stok row here. The line's text fields and giver are NULL, and its
        // date 'dün' is no date; 0.5 × 1234.5 = 617.25.
        db->exec(line, {900002, 12, 900003, DbValue(), DbValue(), 0.5, 617.25, 0.0, "dün",
                        DbValue(), DbValue()});
    }
    HttpClient c = srv.client();
    const std::string mudur = session(Mudur, 900001, 2);
    // Both stocks share the arama word ZZTESTARAMA, so the lowercase search finds just the rows
    // inserted here.
    const std::vector<std::pair<std::string, std::string>> calls = {
        {"SiparisAyrintisi2", "900001,900001"},
        {"TumSiparislerVer", "900001,900001"},
        {"BakiyelerVer2", "900001"},
        {"StokAraGetirOrvan", "\"zztestarama\"," + mudur},
    };
    std::string got;
    for (const auto &call : calls) {
        ClientResponse r = c.call(call.first, call.second);
        QVERIFY2(r.ok && r.status == 200, r.body.c_str());
        // Each raw body follows a "=== method" header line, so a difference points to its method.
        got += "=== " + call.first + "\n" + r.body + "\n";
    }
    const QString path = QStringLiteral(ORVAN_FIXTURES) + "/wire/standin-answers.txt";
    QFile f(path);
    // In write mode the answers are written to the file and the slot returns without comparing.
    if (qEnvironmentVariableIsSet("ORVAN_WRITE_FIXTURES")) {
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(got));
        return;
    }
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The comparison is exact, byte for byte.
    QCOMPARE(got, f.readAll().toStdString());
}

// An order history of more than a few hundred lines leaves in parts, the head
// first: the same table, the connection still usable, an HTTP/1.0 client served
// without chunks, and a failure after the head cutting the answer short.
void TestStandinMethods::largeTablesLeaveInParts()
{
    Server srv;
    QVERIFY(srv.start(60, 2));
    const int lines = 1500;
    int carino = 0;
    {
        auto db = srv.server->context().pool.acquire();
        // The customer with the most order lines, so the fewest copies are needed.
        carino = int(db->scalar("SELECT carino FROM siparis_satir GROUP BY carino"
                                " ORDER BY count(*) DESC LIMIT 1").toInt());
        const int64_t have =
            db->scalar("SELECT count(*) FROM siparis_satir WHERE carino = ?", {carino}).toInt();
        // The customer's lines repeated with their dates moved, so the order of
        // the history is known: newest first, then by line number.
        db->exec("WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq"
                 " WHERE n < ?) INSERT INTO siparis_satir (idno, carino, sepetsirano, stokno,"
                 " barkod, stokadi, miktar, birimfiyat, ilkfiyat, kdv, ind1, ind2, ind3, ind4,"
                 " tutar, indirimtutar, netbirimfiyat, nettutar, vergitutari, teslimedilen,"
                 " kalan, tarih, verenid, veren) SELECT idno, carino, sepetsirano, stokno,"
                 " barkod, stokadi, miktar, birimfiyat, ilkfiyat, kdv, ind1, ind2, ind3, ind4,"
                 " tutar, indirimtutar, netbirimfiyat, nettutar, vergitutari, teslimedilen,"
                 " kalan, tarih, verenid, veren FROM siparis_satir, seq WHERE carino = ?",
                 {(lines + int(have) - 1) / int(have), carino});
    }
    const std::string params = std::to_string(carino) + ",0";
    HttpClient c = srv.client();
    ClientResponse big = c.call("TumSiparislerVer", params);
    QVERIFY2(big.ok && big.status == 200, big.error.c_str());
    // The answer must be sent in chunks, and the connection must stay open.
    QVERIFY(big.chunked && !big.closed);
    Table t = readTable(result(big).array().at(0));
    QVERIFY(t.ok);
    QVERIFY(t.rows.size() >= size_t(lines));

    // The same bytes as the table written whole, from the same rows.
    {
        auto db = srv.server->context().pool.acquire();
        ResultSet rs;
        addOrderLineColumns(rs);
        JsonTableWriter whole(rs.columns);
        // The rows are read in the same order the method uses: newest first, then by line number.
        db->forEachRow(std::string(kOrderLineSelect)
                           + " WHERE l.carino = ? ORDER BY l.tarih DESC, l.stokhar_no",
                       {carino}, [&](const DbCell *row, size_t) {
                           writeOrderLine(whole, row);
                           whole.endRow();
                       });
        // The expected body is the head followed by each part taken from takeColumns, inside the
        // result wrapper.
        std::string expected = "{\"result\":[" + whole.head();
        for (const std::string &col : whole.takeColumns())
            expected += col;
        QCOMPARE(big.body, expected + "]}");
    }
    // The connection serves the next call.
    ClientResponse next = c.call("KargoVer", "");
    // A small table on the same connection comes without chunks.
    QVERIFY(next.ok && next.status == 200 && !next.chunked);

    // HTTP/1.0 knows no chunks: the answer runs to the close of the connection.
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, srv.server->appPort());
    QVERIFY(raw.waitForConnected(5000));
    const std::string body = "{\"_parameters\":[" + params + "]}";
    // The method name is quoted and percent-encoded in the path, and the body carries the same
    // parameters.
    raw.write(QByteArray::fromStdString(
        "POST /datasnap/rest/TServerMethods1/%22TumSiparislerVer%22/ HTTP/1.0\r\n"
        "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
    QByteArray got;
    // Reads until the server closes the connection, then takes whatever bytes are left.
    while (raw.state() == QAbstractSocket::ConnectedState && raw.waitForReadyRead(10000))
        got += raw.readAll();
    got += raw.readAll();
    const qsizetype headEnd = got.indexOf("\r\n\r\n");
    QVERIFY(headEnd > 0);
    const QByteArray head = got.left(headEnd).toLower();
    QVERIFY(!head.contains("transfer-encoding") && head.contains("connection: close"));
    // The body after the head must be the same bytes as the chunked answer.
    QCOMPARE(got.mid(headEnd + 4).toStdString(), big.body);

    // A failure once the head has left: the answer is cut short, never completed.
    int rows = 0;
    // Throws on every thousandth row. With at least 1500 rows the first throw comes at row 1000,
    // after the head has already been sent.
    srv.server->context().faultHook = [&rows](const char *point) {
        if (std::string(point) == "table.row" && ++rows % 1000 == 0)
            throw StorageError("disk gone");
    };
    ClientResponse cut = srv.client().call("TumSiparislerVer", params);
    // Cleared right away, because the hook holds a reference to the local rows counter.
    srv.server->context().faultHook = nullptr;
    QVERIFY(!cut.ok); // (the client's one retry on a fresh connection is cut as well)
    // The server still serves a new connection afterwards.
    QCOMPARE(srv.client().call("KargoVer", "").status, 200);
}

QTEST_MAIN(TestStandinMethods)
#include "tst_standin_methods.moc"

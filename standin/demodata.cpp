#include "demodata.h"

#include "basketrevision.h"

#include "media.h"
#include "pricing.h"
#include "textfold.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace standin {

namespace {

// Basket line numbers are what clients toggle, change and delete lines by, so
// a number is never handed out twice: AUTOINCREMENT, not the largest key + 1,
// which would give a deleted or ordered line's number to the next line.
void createBasketTable(DbConnection &db, const std::string &name)
{
    // The table name is a parameter so the rebuild can create the new table beside the old one
    // before renaming it.
    db.exec("CREATE TABLE " + name
            + " (sirano INTEGER PRIMARY KEY AUTOINCREMENT, carino INTEGER NOT NULL,"
              " stokno INTEGER NOT NULL, barkod TEXT, stokadi TEXT, miktar REAL NOT NULL,"
              " birimfiyat REAL NOT NULL, kdv REAL NOT NULL, ind1 REAL NOT NULL,"
              " ind2 REAL NOT NULL, ind3 REAL NOT NULL, ind4 REAL NOT NULL, k INTEGER NOT NULL,"
              " sec INTEGER NOT NULL, verenid INTEGER NOT NULL, veren TEXT, tarih TEXT NOT NULL,"
              " tutar REAL NOT NULL, indirimtutar REAL NOT NULL, netbirimfiyat REAL NOT NULL,"
              " nettutar REAL NOT NULL, vergitutari REAL NOT NULL, aciklama TEXT)");
}

// Used on both sides of the copy in keepBasketNumbersUnique, so the columns match one for one; a
// column added to the basket table must be added here too.
const char *const kBasketColumnList =
    "sirano, carino, stokno, barkod, stokadi, miktar, birimfiyat, kdv, ind1, ind2, ind3,"
    " ind4, k, sec, verenid, veren, tarih, tutar, indirimtutar, netbirimfiyat, nettutar,"
    " vergitutari, aciklama";

// A database made before basket numbers were kept unique: the table is rebuilt
// with AUTOINCREMENT, its lines keep their numbers, and the counter starts after
// every number handed out so far that is still known (lines in the basket and
// lines that went into orders).
void keepBasketNumbersUnique(DbConnection &db)
{
    // The stored CREATE statement tells whether the table already counts with AUTOINCREMENT; when
    // it does, or when there is no sepet table, nothing changes, so the rebuild happens only once
    // per database.
    const std::string sql = db.scalar("SELECT sql FROM sqlite_master WHERE type = 'table'"
                                      " AND name = 'sepet'")
                                .toText();
    if (sql.empty() || sql.find("AUTOINCREMENT") != std::string::npos)
        return;
    inTransaction(db, [&] {
        createBasketTable(db, "sepet_yeni");
        db.exec(std::string("INSERT INTO sepet_yeni (") + kBasketColumnList + ") SELECT "
                + kBasketColumnList + " FROM sepet");
        db.exec("DROP TABLE sepet");
        db.exec("ALTER TABLE sepet_yeni RENAME TO sepet");
        // Dropping the old table dropped its index, so the index is made again on the renamed
        // table.
        db.exec("CREATE INDEX sepet_cari ON sepet(carino, stokno)");
        const int64_t last = db.scalar("SELECT max(coalesce((SELECT max(sirano) FROM sepet), 0),"
                                       " coalesce((SELECT max(sepetsirano) FROM siparis_satir),"
                                       " 0))")
                                 .toInt();
        // Deleting before inserting leaves exactly one counter row for sepet, holding last.
        db.exec("DELETE FROM sqlite_sequence WHERE name = 'sepet'");
        db.exec("INSERT INTO sqlite_sequence (name, seq) VALUES ('sepet', ?)", {last});
    });
}

// The order history and the open balances walk a customer's lines in this
// order, so their first rows come at once instead of after a sort of them all.
const char *const kOrderHistoryIndex =
    "CREATE INDEX IF NOT EXISTS siparis_satir_gecmis"
    " ON siparis_satir(carino, tarih DESC, stokhar_no)";

// Every change of the stock table moves the counter in stok_surum: the server
// keeps the stocks in memory for its searches and reads them again when it moved,
// whoever changed them (the server, the command line, a hand-made edit).
void countStockChanges(DbConnection &db)
{
    db.exec("CREATE TABLE IF NOT EXISTS stok_surum (surum INTEGER NOT NULL)");
    // The single counter row is added only when the table is empty, and each trigger uses IF NOT
    // EXISTS, so an upgrade can run this again without adding rows or triggers.
    db.exec("INSERT INTO stok_surum SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM stok_surum)");
    for (const char *change : {"INSERT", "UPDATE", "DELETE"}) {
        // SQLite triggers fire once per changed row, so one UPDATE of 100 stocks moves the counter
        // by 100.
        db.exec(std::string("CREATE TRIGGER IF NOT EXISTS stok_surum_") + change
                + " AFTER " + change + " ON stok BEGIN"
                  " UPDATE stok_surum SET surum = surum + 1; END");
    }
}

// Run in order by createSchema on a new database. sepet and the stock counter are made by their
// own functions, which the upgrade shares.
const char *kSchema[] = {
    "CREATE TABLE ayar (anahtar TEXT PRIMARY KEY, deger TEXT NOT NULL)",
    "CREATE TABLE satici (saticino INTEGER PRIMARY KEY, adi TEXT NOT NULL, telefon TEXT,"
    " mail TEXT)",
    "CREATE TABLE cari (carino INTEGER PRIMARY KEY, carikod TEXT NOT NULL UNIQUE,"
    " cariadi TEXT NOT NULL, arama TEXT NOT NULL, saticino INTEGER REFERENCES satici,"
    " yetkili TEXT, adres1 TEXT, adres2 TEXT, ilce TEXT, il TEXT, ulke TEXT, tel1 TEXT,"
    " tel2 TEXT, fax1 TEXT, fax2 TEXT, gsm TEXT, email TEXT, vergidairesi TEXT,"
    " vergino TEXT, ozelkod TEXT, anagrup TEXT, altgrup TEXT, vade INTEGER NOT NULL,"
    " indirim REAL NOT NULL, gecikmegun INTEGER NOT NULL DEFAULT 0,"
    " kod1 TEXT, kod2 TEXT, kod3 TEXT, kod4 TEXT, kod5 TEXT)",
    "CREATE TABLE kullanici (sirano INTEGER PRIMARY KEY, adi TEXT NOT NULL UNIQUE,"
    " sifre TEXT NOT NULL, aktif INTEGER NOT NULL, musteritipi INTEGER NOT NULL,"
    " carino INTEGER NOT NULL DEFAULT 0, saticino INTEGER NOT NULL DEFAULT 0, mail TEXT)",
    "CREATE TABLE bilgisayar (bilgisayarid TEXT PRIMARY KEY,"
    " kullanici INTEGER NOT NULL REFERENCES kullanici)",
    "CREATE TABLE stok (stokno INTEGER PRIMARY KEY, kod TEXT NOT NULL, barkod TEXT,"
    " adi TEXT NOT NULL, digeradi TEXT, oem1 TEXT, oem2 TEXT, oem3 TEXT, oem4 TEXT,"
    " oemno TEXT, ureticikodu TEXT, dpkod TEXT, pkod TEXT, birim TEXT, marka TEXT,"
    " model TEXT, anagrup TEXT, ozelkod TEXT, fiyat REAL NOT NULL, kdv REAL NOT NULL,"
    " kampanya INTEGER NOT NULL, kampind REAL NOT NULL, yeni INTEGER NOT NULL,"
    " resim INTEGER NOT NULL, kalan REAL NOT NULL, alinan REAL NOT NULL,"
    " verilen REAL NOT NULL, durum INTEGER NOT NULL, arama TEXT NOT NULL)",
    "CREATE INDEX stok_kod ON stok(kod)",
    // The order the stock search answers in (code, then search text): the server
    // reads its stocks into memory along this index.
    "CREATE INDEX stok_kod_arama ON stok(kod, arama)",
    "CREATE TABLE marka_iskonto (anagrup TEXT NOT NULL, marka TEXT NOT NULL,"
    " oran REAL NOT NULL, PRIMARY KEY (anagrup, marka))",
    "CREATE TABLE ozel_fiyat (carino INTEGER NOT NULL, stokno INTEGER NOT NULL,"
    " fiyat REAL NOT NULL, PRIMARY KEY (carino, stokno))",
    "CREATE TABLE teslim (id INTEGER PRIMARY KEY, adi TEXT NOT NULL)",
    "CREATE TABLE kargo_tur (id INTEGER PRIMARY KEY, adi TEXT NOT NULL)",
    "CREATE TABLE kargo_firma (sirano INTEGER PRIMARY KEY, tur INTEGER NOT NULL,"
    " adi TEXT NOT NULL, uyari TEXT)",
    "CREATE TABLE siparis (idno INTEGER PRIMARY KEY, carino INTEGER NOT NULL,"
    " tarih TEXT NOT NULL, verenidno INTEGER NOT NULL, veren TEXT, teslimid INTEGER,"
    " kargoid INTEGER, kargofirma INTEGER, durum INTEGER NOT NULL, aciklama TEXT,"
    " alannotu TEXT, saticinotu TEXT)",
    "CREATE INDEX siparis_cari ON siparis(carino)",
    "CREATE TABLE siparis_satir (stokhar_no INTEGER PRIMARY KEY,"
    " idno INTEGER NOT NULL REFERENCES siparis, carino INTEGER NOT NULL,"
    " sepetsirano INTEGER NOT NULL, stokno INTEGER NOT NULL, barkod TEXT, stokadi TEXT,"
    " miktar REAL NOT NULL, birimfiyat REAL NOT NULL, ilkfiyat REAL NOT NULL,"
    " kdv REAL NOT NULL, ind1 REAL NOT NULL, ind2 REAL NOT NULL, ind3 REAL NOT NULL,"
    " ind4 REAL NOT NULL, tutar REAL NOT NULL, indirimtutar REAL NOT NULL,"
    " netbirimfiyat REAL NOT NULL, nettutar REAL NOT NULL, vergitutari REAL NOT NULL,"
    " teslimedilen REAL NOT NULL, kalan REAL NOT NULL, tarih TEXT NOT NULL,"
    " verenid INTEGER, veren TEXT)",
    "CREATE INDEX siparis_satir_idno ON siparis_satir(idno)",
    "CREATE INDEX siparis_satir_cari ON siparis_satir(carino, stokno)",
    kOrderHistoryIndex,
    "CREATE TABLE ekstre (idno INTEGER PRIMARY KEY, carino INTEGER NOT NULL,"
    " tarih TEXT NOT NULL, turadi TEXT NOT NULL, evrak TEXT, borc REAL NOT NULL,"
    " alacak REAL NOT NULL, kur TEXT, aciklama TEXT, vade INTEGER NOT NULL DEFAULT 0,"
    " sanalpos INTEGER NOT NULL DEFAULT 0, saticiadi TEXT)",
    "CREATE INDEX ekstre_cari ON ekstre(carino, tarih)",
    "CREATE TABLE fatura_satir (id INTEGER PRIMARY KEY, idno INTEGER NOT NULL,"
    " stokno INTEGER NOT NULL, miktar REAL NOT NULL, birimfiyat REAL NOT NULL,"
    " ind1 REAL NOT NULL, ind2 REAL NOT NULL, kdv REAL NOT NULL, masraf REAL NOT NULL)",
    "CREATE INDEX fatura_satir_idno ON fatura_satir(idno)",
    "CREATE TABLE tahsilat_satir (id INTEGER PRIMARY KEY, idno INTEGER NOT NULL,"
    " tarih TEXT NOT NULL, turu TEXT, cins TEXT, vade TEXT, tutar REAL NOT NULL,"
    " aciklama TEXT, evrakno TEXT, ref TEXT, saat TEXT)",
    "CREATE INDEX tahsilat_satir_idno ON tahsilat_satir(idno)",
    "CREATE TABLE sanalpos (sirano INTEGER PRIMARY KEY, carino INTEGER NOT NULL,"
    " tarih TEXT NOT NULL, tutar REAL NOT NULL, kartno TEXT, onaykodu TEXT,"
    " ekstre_idno INTEGER NOT NULL)",
    "CREATE TABLE banner (no INTEGER PRIMARY KEY, veri BLOB NOT NULL)",
    "CREATE TABLE acilis_ekran (sirano INTEGER PRIMARY KEY, resim BLOB, baslik TEXT,"
    " arama TEXT)",
    "CREATE TABLE giden_posta (id INTEGER PRIMARY KEY, tur TEXT NOT NULL,"
    " bilgisayarid TEXT, baslik TEXT, konu TEXT, alanlar TEXT, tarih TEXT NOT NULL)",
};

// splitmix64: small, fast and the same everywhere.
class Rng
{
public:
    explicit Rng(uint64_t seed) : m_s(seed) {}
    uint64_t next()
    {
        uint64_t z = (m_s += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Inclusive at both ends: range(1, 6) takes next() modulo 6 and adds 1, giving 1 to 6.
    int range(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); }
    // The top 53 bits scaled by 2^-53 give a value in [0, 1) at full double precision.
    double real() { return double(next() >> 11) / double(1ULL << 53); }
    // True with probability p, since real() is below p that often.
    bool chance(double p) { return real() < p; }
    // N is deduced from the argument, so this takes a named array or a braced list such as {0, 5}.
    template <class T, size_t N>
    const T &pick(const T (&a)[N]) { return a[next() % N]; }

private:
    uint64_t m_s;
};

// Each entry pairs a part name with the main group (anagrup) that stocks of that part are stored
// under.
const char *kParts[][2] = {
    {"FREN BALATASI ÖN", "FREN"}, {"FREN BALATASI ARKA", "FREN"},
    {"FREN DİSKİ ÖN", "FREN"}, {"FREN KAMPANASI ARKA", "FREN"},
    {"FREN MERKEZİ", "FREN"}, {"ABS SENSÖRÜ ÖN", "ELEKTRİK"},
    {"YAĞ FİLTRESİ", "FİLTRE"}, {"HAVA FİLTRESİ", "FİLTRE"},
    {"POLEN FİLTRESİ", "FİLTRE"}, {"YAKIT FİLTRESİ", "FİLTRE"},
    {"TRİGER SETİ", "MOTOR"}, {"DEVİRDAİM POMPASI", "SOĞUTMA"},
    {"AMORTİSÖR ÖN SAĞ", "SÜSPANSİYON"}, {"AMORTİSÖR ARKA", "SÜSPANSİYON"},
    {"ROTİL ALT", "SÜSPANSİYON"}, {"ROT BAŞI", "SÜSPANSİYON"},
    {"SALINCAK ÖN ALT SOL", "SÜSPANSİYON"}, {"Z ROTU ÖN", "SÜSPANSİYON"},
    {"DEBRİYAJ SETİ", "ŞANZIMAN"}, {"DEBRİYAJ RULMANI", "ŞANZIMAN"},
    {"VOLAN", "ŞANZIMAN"}, {"BUJİ", "ELEKTRİK"}, {"ATEŞLEME BOBİNİ", "ELEKTRİK"},
    {"RADYATÖR", "SOĞUTMA"}, {"TERMOSTAT", "SOĞUTMA"}, {"V KAYIŞI", "MOTOR"},
    {"GERGİ RULMANI", "MOTOR"}, {"AKS KÖRÜĞÜ", "ŞANZIMAN"},
    {"TEKER RULMANI ÖN", "SÜSPANSİYON"}, {"SİLECEK SÜPÜRGESİ", "KAPORTA"},
    {"FAR AMPULÜ H7", "ELEKTRİK"}, {"MOTOR TAKOZU", "MOTOR"},
    {"EGZOZ CONTASI", "MOTOR"}, {"SİLİNDİR KAPAK CONTASI", "MOTOR"},
    {"KRANK KEÇESİ ÖN", "MOTOR"}, {"ŞARJ DİNAMOSU", "ELEKTRİK"},
    {"MARŞ MOTORU", "ELEKTRİK"}, {"KLİMA KOMPRESÖRÜ", "SOĞUTMA"},
    {"PARK SENSÖRÜ", "ELEKTRİK"}, {"ÇAMURLUK DAVLUMBAZI", "KAPORTA"},
    {"KAPI KOLU DIŞ", "KAPORTA"}, {"YAN AYNA CAMI SOL", "KAPORTA"},
    {"ENJEKTÖR", "MOTOR"}, {"TURBO HORTUMU", "MOTOR"}, {"KALORİFER MOTORU", "SOĞUTMA"},
    {"CAM KRİKOSU ÖN SOL", "KAPORTA"}, {"ÖN TAMPON", "KAPORTA"},
    {"STOP LAMBASI SAĞ", "ELEKTRİK"}, {"YAĞ POMPASI", "MOTOR"},
    {"EGR VALFİ", "MOTOR"}, {"GAZ KELEBEĞİ", "MOTOR"}, {"VİTES HALATI", "ŞANZIMAN"},
};

const char *kBrands[] = {"BOSCH", "MANN", "MAHLE", "SACHS", "TRW", "LEMFÖRDER", "VALEO",
                         "GATES", "CONTITECH", "NGK", "FEBI", "SKF", "FERODO", "DELPHI",
                         "HELLA", "MAGNETI MARELLI", "ELRING", "CORTECO", "DAYCO", "LUK"};

const char *kModels[] = {"FIAT DOBLO 1.3 MJET", "RENAULT CLIO IV 1.5 DCI", "FORD TRANSİT 2.2",
                         "VW GOLF VII 1.6 TDI", "TOYOTA COROLLA 1.6", "HYUNDAI ACCENT BLUE",
                         "OPEL ASTRA J 1.4", "PEUGEOT 301 1.6 HDI", "DACIA DUSTER 1.5",
                         "HONDA CIVIC 1.6 İ-VTEC", "BMW 3 SERİSİ E90", "MERCEDES SPRINTER",
                         "FIAT EGEA 1.3", "RENAULT MEGANE III", "CITROEN BERLINGO",
                         "FORD FOCUS III 1.6"};

const char *kFirmFirst[] = {"ÖZ", "YILDIZ", "ANADOLU", "BAŞKENT", "EGE", "MARMARA", "TOROS",
                            "KARADENİZ", "ÇUKUROVA", "GÜNEŞ", "DOĞAN", "ERCİYES", "AKDENİZ",
                            "UĞUR", "ŞİMŞEK", "KARDELEN"};
const char *kFirmLast[] = {"OTO YEDEK PARÇA", "OTOMOTİV LTD. ŞTİ.", "KARDEŞLER OTO",
                           "YEDEK PARÇA TİC.", "OTO SANAYİ", "MOTORLU ARAÇLAR"};
const char *kCities[][2] = {{"İSTANBUL", "KADIKÖY"}, {"ANKARA", "ÇANKAYA"},
                            {"İZMİR", "BORNOVA"},    {"BURSA", "NİLÜFER"},
                            {"KONYA", "SELÇUKLU"},   {"ADANA", "SEYHAN"},
                            {"KAYSERİ", "MELİKGAZİ"}, {"SAMSUN", "İLKADIM"},
                            {"ESKİŞEHİR", "ODUNPAZARI"}, {"TRABZON", "ORTAHİSAR"}};
const char *kPeople[] = {"ALİ VURAL", "HASAN ÇELİK", "ZEYNEP ARSLAN", "MUSTAFA KOÇ",
                         "EMİNE ÖZTÜRK", "HÜSEYİN AYDIN", "ELİF ŞEN", "İBRAHİM KURT"};

// A user's type decides below whether it is tied to a customer or a salesperson. PASIF is stored
// with aktif 0, and each user gets one computer row with the id given here.
const DemoUser kUsers[] = {
    {"BAYI", "1234", 3, "DEMO-BAYI", "bayi (kullanıcı tipi 3)"},
    {"BAYI4", "1234", 4, "DEMO-BAYI4", "bayi, kampanyasız (tip 4)"},
    {"BAYI0", "1234", 0, "DEMO-BAYI0", "bayi, standart görünüm (tip 0)"},
    {"SATICI", "1234", 1, "DEMO-SATICI", "satıcı (tip 1), kendi carileri"},
    {"MUDUR", "1234", 2, "DEMO-MUDUR", "satış müdürü (tip 2), tüm cariler, fiyat değiştirir"},
    {"PASIF", "1234", 3, "DEMO-PASIF", "pasif hesap (AKTIF 0): giriş reddedilir"},
};

// Dates are stored as text in this sortable form, for example "2024-03-05 09:00:00".
std::string dateText(const QDateTime &t)
{
    return t.toString("yyyy-MM-dd hh:mm:ss").toStdString();
}

// One of four layouts, each shown by the comment of its case. The letter set leaves out I, O and Q
// and has 23 entries, which matches range(0, 22).
std::string oem(Rng &r)
{
    static const char digits[] = "0123456789";
    static const char letters[] = "ABCDEFGHJKLMNPRSTUVWXYZ";
    std::string s;
    switch (r.range(0, 3)) {
    case 0: // 77362192
        for (int k = 0; k < 8; ++k)
            s += digits[r.range(0, 9)];
        break;
    case 1: // 1K0 615 301 AA
        s += digits[r.range(1, 9)];
        s += letters[r.range(0, 22)];
        s += digits[r.range(0, 9)];
        s += ' ';
        for (int k = 0; k < 3; ++k)
            s += digits[r.range(0, 9)];
        s += ' ';
        for (int k = 0; k < 3; ++k)
            s += digits[r.range(0, 9)];
        s += ' ';
        s += letters[r.range(0, 22)];
        s += letters[r.range(0, 22)];
        break;
    case 2: // 0 986 494 123
        s = "0 986 ";
        for (int k = 0; k < 3; ++k)
            s += digits[r.range(0, 9)];
        s += ' ';
        for (int k = 0; k < 3; ++k)
            s += digits[r.range(0, 9)];
        break;
    default: // 41060-4EA0A
        for (int k = 0; k < 5; ++k)
            s += digits[r.range(0, 9)];
        s += '-';
        s += digits[r.range(0, 9)];
        s += letters[r.range(0, 22)];
        s += letters[r.range(0, 22)];
        s += digits[r.range(0, 9)];
        s += letters[r.range(0, 22)];
    }
    return s;
}

// Twelve digits starting with 869, then a check digit. Digits at even positions weigh 1 and those
// at odd positions 3, and the check digit brings the sum up to a multiple of 10: a sum of 87 gives
// 3, a sum of 90 gives 0.
std::string ean13(Rng &r)
{
    std::string s = "869";
    for (int k = 0; k < 9; ++k)
        s += char('0' + r.range(0, 9));
    int sum = 0;
    for (int k = 0; k < 12; ++k)
        sum += (s[size_t(k)] - '0') * (k % 2 ? 3 : 1);
    s += char('0' + (10 - sum % 10) % 10);
    return s;
}

// Keeps what later sections need of each stock, so they do not read it back; stocks are pushed in
// number order, so stocks[n - 1] holds stokno n.
struct StockInfo
{
    int stokno;
    std::string kod, barkod, adi;
    double fiyat, kdv;
    int kampanya;
};

} // namespace

const DemoUser *demoUsers(int &count)
{
    // count receives the number of entries in kUsers.
    count = int(sizeof kUsers / sizeof kUsers[0]);
    return kUsers;
}

const char *orderStateName(int state)
{
    static const char *names[] = {"Bilinmiyor", "Alındı", "Onaylandı", "Görüldü",
                                  "Parçalı Hazırlandı", "Hazırlandı", "Sevk Edildi"};
    // States 1 to 6 map to their names; any other value, 0 included, gets the first name.
    return (state >= 1 && state <= 6) ? names[state] : names[0];
}

bool schemaExists(DbConnection &db)
{
    return db.scalar("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='ayar'")
               .toInt()
           > 0;
}

// The counter, the two indexes and the basket rebuild each skip work a database already has, so
// this can run at every start.
void upgradeSchema(DbConnection &db)
{
    countStockChanges(db);
    db.exec("CREATE INDEX IF NOT EXISTS stok_kod_arama ON stok(kod, arama)");
    db.exec(kOrderHistoryIndex);
    keepBasketNumbersUnique(db);
    createBasketRevisionTables(db);
}

void createSchema(DbConnection &db)
{
    for (const char *sql : kSchema)
        db.exec(sql);
    countStockChanges(db);
    // The basket table comes from the same function as in the rebuild, and its index is added here
    // just as the rebuild adds it, so new and upgraded databases match.
    createBasketTable(db, "sepet");
    db.exec("CREATE INDEX sepet_cari ON sepet(carino, stokno)");
    createBasketRevisionTables(db);
}

void fillDemoData(DbConnection &db, const DemoOptions &opt)
{
    Rng r(opt.seed);
    // "now" is today at 09:00, not the current moment; every generated date is an offset from it.
    const QDateTime now = QDateTime(QDate::currentDate(), QTime(9, 0));

    db.exec("INSERT INTO ayar VALUES ('version','6')");
    db.exec("INSERT INTO ayar VALUES ('kayanyazi',?)",
            {"<b>ORVAN OTOMOTİV</b> B2B sistemine hoş geldiniz ... Kış kampanyası başladı: "
             "<font color=\"red\">fren ve filtre ürünlerinde %20'ye varan indirim</font> ... "
             "Siparişleriniz 16:00'ya kadar aynı gün kargoda ..."});
    db.exec("INSERT INTO ayar VALUES ('firma','ORVAN OTOMOTİV SAN. VE TİC. A.Ş.')");

    // Salespeople.
    const char *sellers[][3] = {{"AHMET YILMAZ", "0532 111 22 33", "ahmet.yilmaz@orvan.example"},
                                {"MEHMET KAYA", "0533 222 33 44", "mehmet.kaya@orvan.example"},
                                {"AYŞE DEMİR", "0534 333 44 55", "ayse.demir@orvan.example"},
                                {"FATMA ŞAHİN", "0535 444 55 66", "fatma.sahin@orvan.example"}};
    for (int k = 0; k < 4; ++k)
        db.exec("INSERT INTO satici VALUES (?,?,?,?)",
                {k + 1, sellers[k][0], sellers[k][1], sellers[k][2]});

    // Delivery, cargo types and cargo firms.
    const char *teslim[] = {"Gel Al", "Kargo ile", "Servis ile"};
    for (int k = 0; k < 3; ++k)
        db.exec("INSERT INTO teslim VALUES (?,?)", {k + 1, teslim[k]});
    const char *turler[] = {"Alıcı Ödemeli", "Gönderici Ödemeli", "Anlaşmalı Kargo"};
    for (int k = 0; k < 3; ++k)
        db.exec("INSERT INTO kargo_tur VALUES (?,?)", {k + 1, turler[k]});
    const char *firmalar[][2] = {
        {"YURTİÇİ KARGO", "16:00'ya kadar teslim edilen paketler aynı gün çıkar."},
        {"ARAS KARGO", "Hafta sonu dağıtım yapılmaz."},
        {"MNG KARGO", "Desi başı ücret uygulanır."},
        {"SÜRAT KARGO", "Anlaşmalı tarifeyle gönderilir."},
        {"PTT KARGO", "Köy teslimatlarında 1 gün ek süre."},
        {"HOROZ LOJİSTİK", "Ağır parçalar (50 kg üzeri) için."}};
    // Each of the three cargo types skips the firms where k + tur is a multiple of 3, keeping four
    // of the six: type 1 skips k = 2 and 5. The firms are numbered 1 to 12 in insertion order, the
    // range that orders draw kargofirma from.
    int firmaNo = 1;
    for (int tur = 1; tur <= 3; ++tur) {
        for (int k = 0; k < 6; ++k) {
            if ((k + tur) % 3 == 0)
                continue;
            db.exec("INSERT INTO kargo_firma VALUES (?,?,?,?)",
                    {firmaNo++, tur, firmalar[k][0], firmalar[k][1]});
        }
    }

    // Stocks.
    const int nParts = int(sizeof kParts / sizeof kParts[0]);
    std::vector<StockInfo> stocks;
    stocks.reserve(size_t(opt.stocks));
    for (int n = 1; n <= opt.stocks; ++n) {
        const auto &part = kParts[r.next() % uint64_t(nParts)];
        std::string marka = r.pick(kBrands);
        std::string model = r.pick(kModels);
        std::string adi = std::string(part[0]) + " " + model;
        // The code is two brand letters, then 100000 plus n * 7 modulo 900000, then "-" and n
        // modulo 97: stock 3 gets the two letters followed by "100021-3".
        std::string kod = marka.substr(0, 2) + std::to_string(100000 + n * 7 % 900000)
                          + "-" + std::to_string(n % 97);
        std::string barkod = ean13(r);
        std::string o1 = oem(r), o2 = r.chance(0.7) ? oem(r) : "",
                    o3 = r.chance(0.4) ? oem(r) : "", o4 = r.chance(0.2) ? oem(r) : "";
        std::string oemno = o1;
        std::string uretici = marka.substr(0, 3) + "-" + std::to_string(r.range(1000, 99999));
        std::string digeradi = std::string(part[0]) + " (" + marka + ")";
        // real() raised to 2.2 pushes prices toward the low end of 20 to 4820, rounded to cents: a
        // draw of 0.5 gives about 1064.67.
        double fiyat = std::round((20 + std::pow(r.real(), 2.2) * 4800) * 100) / 100;
        double kdv = r.chance(0.9) ? 18 : 20;
        int kamp = r.chance(0.06) ? 1 : 0;
        double kampind = kamp ? double(r.range(1, 4) * 5) : 0;
        int yeni = r.chance(0.04) ? 1 : 0;
        int resim = r.chance(0.75) ? 1 : 0;
        double kalan = r.chance(0.65) ? r.range(1, 250) : 0;
        // A stock in hand has state 1. Otherwise the state is drawn from the list, where 0 appears
        // twice and so comes up twice as often.
        int durum = kalan > 0 ? 1 : r.pick({0, 2, 3, 4, 5, 0});
        double alinan = r.chance(0.3) ? r.range(1, 40) : 0;
        double verilen = r.chance(0.3) ? r.range(1, 100) : 0;
        // The search text joins the folded code, OEM numbers, barcode, maker code, name and brand
        // with '|', then appends each search term of the name.
        std::string arama = foldForSearch(kod) + "|" + foldForSearch(o1) + "|"
                            + foldForSearch(o2) + "|" + foldForSearch(o3) + "|"
                            + foldForSearch(o4) + "|" + barkod + "|" + foldForSearch(uretici)
                            + "|" + foldForSearch(adi) + "|" + foldForSearch(marka);
        for (const auto &w : searchTerms(adi))
            arama += "|" + w;
        // No column list is given, so the values follow the table's column order, with part[1]
        // landing in anagrup.
        db.exec("INSERT INTO stok VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
                "?,?,?,?)",
                {n, kod, barkod, adi, digeradi, o1, o2, o3, o4, oemno, uretici,
                 "DP" + std::to_string(n % 50), "P" + std::to_string(n % 9), "ADET", marka,
                 model, part[1], r.chance(0.1) ? "İTHAL" : "YERLİ", fiyat, kdv, kamp, kampind,
                 yeni, resim, kalan, alinan, verilen, durum, arama});
        stocks.push_back(StockInfo{n, kod, barkod, adi, fiyat, kdv, kamp});
    }

    // Brand discounts per customer group.
    for (const char *grup : {"A", "B", "C"}) {
        for (const char *marka : kBrands) {
            // 0 is two of the five choices, so about two brands in five get no discount row for a
            // group.
            int oran = r.pick({0, 0, 5, 10, 15});
            if (oran)
                db.exec("INSERT INTO marka_iskonto VALUES (?,?,?)", {grup, marka, oran});
        }
    }

    // Customers. The first few belong to the demo dealers.
    const int customers = std::min(200, 60 + opt.stocks / 1000);
    for (int c = 1; c <= customers; ++c) {
        std::string adi;
        if (c == 1)
            adi = "ÖZ KARDEŞLER OTO YEDEK PARÇA";
        else if (c == 5)
            adi = "A&B OTO #2 \"MERKEZ\"";
        else
            adi = std::string(r.pick(kFirmFirst)) + " " + r.pick(kFirmLast);
        const auto &city = r.pick(kCities);
        // Customers 1 to 3 belong to salesperson 1. The rest get 1 + c modulo 4, so customer 4
        // gets 1 and customer 5 gets 2.
        int satici = c <= 3 ? 1 : 1 + (c % 4);
        std::string kod = "120.01." + std::to_string(1000 + c);
        // c modulo 3 gives 1 → A, 2 → B, 0 → C, the groups the brand discounts were made for.
        std::string anagrup = c % 3 == 0 ? "C" : (c % 3 == 1 ? "A" : "B");
        db.exec("INSERT INTO cari (carino, carikod, cariadi, arama, saticino, yetkili, adres1,"
                " adres2, ilce, il, ulke, tel1, tel2, fax1, fax2, gsm, email, vergidairesi,"
                " vergino, ozelkod, anagrup, altgrup, vade, indirim, gecikmegun, kod1)"
                " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                {c, kod, adi, foldForSearch(kod) + "|" + foldForSearch(adi), satici,
                 r.pick(kPeople), "SANAYİ SİT. " + std::to_string(r.range(1, 40)) + ". BLOK",
                 "NO: " + std::to_string(r.range(1, 120)), city[1], city[0], "TÜRKİYE",
                 "0" + std::to_string(r.range(212, 488)) + " " + std::to_string(r.range(200, 999))
                     + " " + std::to_string(r.range(10, 99)) + " "
                     + std::to_string(r.range(10, 99)),
                 "", "0" + std::to_string(r.range(212, 488)) + " 555 00 00", "",
                 "05" + std::to_string(r.range(30, 59)) + " " + std::to_string(r.range(100, 999))
                     + " " + std::to_string(r.range(10, 99)) + " "
                     + std::to_string(r.range(10, 99)),
                 "info" + std::to_string(c) + "@bayi.example", std::string(city[0]) + " V.D.",
                 std::to_string(1000000000LL + int64_t(r.next() % 8999999999ULL)),
                 c % 7 == 0 ? "PEŞİN" : "VADELİ", anagrup, "OTO", r.pick({30, 45, 60, 90}),
                 double(r.pick({5, 10, 10, 15, 20, 25})), r.chance(0.25) ? r.range(3, 60) : 0,
                 "K" + std::to_string(c % 5)});
    }
    // Customer 1 has special prices on some stocks.
    for (int k = 0; k < 20 && k < int(stocks.size()); ++k) {
        const StockInfo &s = stocks[size_t(r.range(0, int(stocks.size()) - 1))];
        // The same stock can be drawn twice and the key is (carino, stokno); OR IGNORE keeps the
        // first price, so customer 1 may end with fewer than 20 special prices.
        db.exec("INSERT OR IGNORE INTO ozel_fiyat VALUES (1,?,?)",
                {s.stokno, round2(s.fiyat * 0.8)});
    }

    // Users and the computers they log in from.
    int userNo = 1;
    for (const DemoUser &u : kUsers) {
        int carino = 0, satici = 0;
        // Types 1 and 2 link to salespeople 1 and 2. Type 3 links to customer 1 (customer 4 for
        // PASIF), type 4 to customer 2 and any other type to customer 3. Users are numbered 1 to 6
        // in array order.
        if (u.type == 1)
            satici = 1;
        else if (u.type == 2)
            satici = 2;
        else
            carino = u.type == 3 ? (std::string(u.name) == "PASIF" ? 4 : 1)
                                 : (u.type == 4 ? 2 : 3);
        db.exec("INSERT INTO kullanici VALUES (?,?,?,?,?,?,?,?)",
                {userNo, u.name, u.password, std::string(u.name) == "PASIF" ? 0 : 1, u.type,
                 carino, satici, std::string(u.name) + "@bayi.example"});
        db.exec("INSERT INTO bilgisayar VALUES (?,?)", {u.computerId, userNo});
        ++userNo;
    }

    auto stockAt = [&](Rng &rr) -> const StockInfo & {
        return stocks[size_t(rr.range(0, int(stocks.size()) - 1))];
    };

    // Baskets.
    for (int c = 1; c <= customers; ++c) {
        // Customers 1 and 2 always get a basket and the others with a 35% chance; each basket has
        // 2 to 6 lines.
        if (c != 1 && c != 2 && !r.chance(0.35))
            continue;
        int lines = r.range(2, 6);
        for (int k = 0; k < lines; ++k) {
            const StockInfo &s = stockAt(r);
            double q = r.range(1, 12);
            double ind1 = 10, ind2 = r.pick({0, 5}), ind3 = s.kampanya ? 10 : 0;
            LineAmounts a = lineAmounts(s.fiyat, q, s.kdv, ind1, ind2, ind3, 0);
            // sirano is left out, so AUTOINCREMENT numbers the lines. The k column takes the
            // stock's campaign flag, and sec is 1 for every even line index.
            db.exec("INSERT INTO sepet (carino, stokno, barkod, stokadi, miktar, birimfiyat, kdv,"
                    " ind1, ind2, ind3, ind4, k, sec, verenid, veren, tarih, tutar, indirimtutar,"
                    " netbirimfiyat, nettutar, vergitutari, aciklama)"
                    " VALUES (?,?,?,?,?,?,?,?,?,?,0,?,?,?,?,?,?,?,?,?,?,'')",
                    {c, s.stokno, s.barkod, s.adi, q, s.fiyat, s.kdv, ind1, ind2, ind3,
                     s.kampanya, k % 2 == 0 ? 1 : 0, 1, "BAYI",
                     dateText(now.addSecs(-3600 * r.range(1, 72))), a.tutar, a.indirimTutar,
                     a.netBirimFiyat, a.netTutar, a.vergiTutari});
        }
    }

    // Orders, invoices and collections.
    int posNo = 5000;
    for (int c = 1; c <= customers; ++c) {
        double bakiye = r.range(0, 20000);
        // Each customer's statement opens with a carried-over balance of up to 20000, dated 150
        // days back.
        int64_t devir = db.scalar("INSERT INTO ekstre (carino, tarih, turadi, evrak, borc,"
                                  " alacak, kur, aciklama) VALUES (?,?,?,?,?,0,'TL',?)"
                                  " RETURNING idno",
                                  {c, dateText(now.addDays(-150)), "Devir", "DVR-" + std::to_string(c),
                                   bakiye, "Önceki dönemden devir"})
                             .toInt();
        (void)devir;
        int orders = r.range(3, 10);
        for (int o = 0; o < orders; ++o) {
            // A day 1 to 140 days back, at 09:00 plus up to 28000 seconds, so no later than about
            // 16:46.
            QDateTime when = now.addDays(-r.range(1, 140)).addSecs(r.range(0, 28000));
            // The first order of two customers in three is of the day, so that the
            // salespeople's reports of the day have rows for every salesperson.
            // Never later than the moment the data is made (before 9 o'clock the day
            // has less behind it), so an order saved afterwards is the newest.
            if (o == 0 && c % 3 != 0) {
                const QDateTime dayStart(QDate::currentDate(), QTime(0, 0));
                const QDateTime latest = QDateTime::currentDateTime().addSecs(-1);
                // The time is 09:00 plus 10 minutes per c modulo 40, kept between midnight and one
                // second before the current moment. For customer 7 that is 10:10, but a run at
                // 08:30 gives 08:29:59.
                when = std::max(dayStart, std::min(now.addSecs(600 * (c % 40)), latest));
            }
            int durum = r.range(1, 6);
            // Every customer's second order is delivered, so that every statement
            // has an invoice to open.
            if (o == 1)
                durum = 6;
            int64_t idno = db.scalar(
                                 "INSERT INTO siparis (carino, tarih, verenidno, veren, teslimid,"
                                 " kargoid, kargofirma, durum, aciklama, alannotu, saticinotu)"
                                 " VALUES (?,?,?,?,?,?,?,?,?,?,?) RETURNING idno",
                                 {c, dateText(when), 1, "BAYI", r.range(1, 3), r.range(1, 3),
                                  r.range(1, 12), durum,
                                  r.chance(0.5) ? "Acil lütfen.\r\nKargo ile gönderin." : "",
                                  r.chance(0.5) ? "Stoktan karşılandı." : "",
                                  r.chance(0.3) ? "Müşteri aranacak." : ""})
                                 .toInt();
            int lines = r.range(1, 6);
            double faturaToplam = 0;
            std::vector<std::array<double, 3>> faturaLines;
            for (int k = 0; k < lines; ++k) {
                const StockInfo &s = stockAt(r);
                double q = r.range(1, 20);
                double ind1 = 10, ind2 = r.pick({0, 5}), ind3 = 0;
                LineAmounts a = lineAmounts(s.fiyat, q, s.kdv, ind1, ind2, ind3, 0);
                // State 6 delivers the whole quantity, state 4 half rounded down and other states
                // nothing; 7 ordered in state 4 gives 3 delivered and 4 remaining.
                double teslim = durum == 6 ? q : (durum == 4 ? std::floor(q / 2) : 0);
                db.exec("INSERT INTO siparis_satir (idno, carino, sepetsirano, stokno, barkod,"
                        " stokadi, miktar, birimfiyat, ilkfiyat, kdv, ind1, ind2, ind3, ind4,"
                        " tutar, indirimtutar, netbirimfiyat, nettutar, vergitutari,"
                        " teslimedilen, kalan, tarih, verenid, veren)"
                        " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,0,?,?,?,?,?,?,?,?,1,'BAYI')",
                        {idno, c, int64_t(idno * 10 + k), s.stokno, s.barkod, s.adi, q, s.fiyat,
                         s.fiyat, s.kdv, ind1, ind2, ind3, a.tutar, a.indirimTutar,
                         a.netBirimFiyat, a.netTutar, a.vergiTutari, teslim, q - teslim,
                         dateText(when)});
                if (teslim > 0) {
                    // The invoice takes the delivered share of the line's total: a line total of
                    // 1000 with 3 of 7 delivered adds about 428.57.
                    faturaToplam += a.genelTutar * teslim / q;
                    // The stock number is kept as a double beside the quantity and price, and
                    // turned back into an index into stocks below.
                    faturaLines.push_back({double(s.stokno), teslim, s.fiyat});
                }
            }
            if (!faturaLines.empty()) {
                QDateTime fat = when.addDays(1);
                // The invoice is dated a day after the order with 60 days' term, and its seller
                // name comes from the salesperson list by c modulo 4.
                int64_t fidno = db.scalar(
                                      "INSERT INTO ekstre (carino, tarih, turadi, evrak, borc,"
                                      " alacak, kur, aciklama, vade, saticiadi)"
                                      " VALUES (?,?,'Satış Faturası',?,?,0,'TL',?,?,?)"
                                      " RETURNING idno",
                                      {c, dateText(fat), "F" + std::to_string(202400000 + idno),
                                       round2(faturaToplam),
                                       "Sipariş " + std::to_string(idno) + " faturası", 60,
                                       sellers[(c % 4)][0]})
                                      .toInt();
                for (const auto &fl : faturaLines) {
                    const StockInfo &s = stocks[size_t(fl[0]) - 1];
                    db.exec("INSERT INTO fatura_satir (idno, stokno, miktar, birimfiyat, ind1,"
                            " ind2, kdv, masraf) VALUES (?,?,?,?,10,?,?,0)",
                            {fidno, s.stokno, fl[1], fl[2], r.pick({0, 5}), s.kdv});
                }
            }
        }
        // Collections: some through the virtual POS.
        int collections = r.range(1, 4);
        for (int k = 0; k < collections; ++k) {
            QDateTime when = now.addDays(-r.range(1, 120));
            double tutar = round2(r.range(500, 15000) + r.range(0, 99) / 100.0);
            // The first collection of every customer came through the virtual POS,
            // so that every statement has a payment receipt to open.
            bool pos = r.chance(0.5) || k == 0;
            std::string tur = r.chance(0.85) ? "Tahsilat" : "Tediye";
            // A Tediye goes to borc and a Tahsilat to alacak. The sanalpos column gets posNo + 1,
            // the number the POS row below takes after ++posNo; the first is 5001.
            int64_t idno = db.scalar("INSERT INTO ekstre (carino, tarih, turadi, evrak, borc,"
                                     " alacak, kur, aciklama, sanalpos) VALUES (?,?,?,?,?,?,"
                                     "'TL',?,?) RETURNING idno",
                                     {c, dateText(when), tur, "T" + std::to_string(7000 + k + c * 10),
                                      tur == "Tediye" ? tutar : 0.0,
                                      tur == "Tediye" ? 0.0 : tutar,
                                      pos ? "Sanal POS ile ödeme" : "Nakit tahsilat",
                                      pos ? posNo + 1 : 0})
                               .toInt();
            db.exec("INSERT INTO tahsilat_satir (idno, tarih, turu, cins, vade, tutar, aciklama,"
                    " evrakno, ref, saat) VALUES (?,?,?,?,?,?,?,?,?,?)",
                    {idno, dateText(when), tur, pos ? "Kredi Kartı" : "Nakit",
                     when.date().toString("yyyy-MM-dd").toStdString(), tutar,
                     pos ? "Sanal POS tahsilatı" : "Kasa", "T" + std::to_string(7000 + k + c * 10),
                     "REF" + std::to_string(r.range(10000, 99999)),
                     when.time().toString("hh:mm:ss").toStdString()});
            if (pos) {
                ++posNo;
                db.exec("INSERT INTO sanalpos VALUES (?,?,?,?,?,?,?)",
                        {posNo, c, dateText(when), tutar,
                         "5400 01** **** " + std::to_string(r.range(1000, 9999)),
                         std::to_string(r.range(100000, 999999)), idno});
            }
        }
    }

    // Banners and the opening screens.
    db.exec("INSERT INTO banner VALUES (1, ?)", {DbValue::blob(headerBannerGif())});
    db.exec("INSERT INTO banner VALUES (2, ?)", {DbValue::blob(topBannerGif())});
    db.exec("INSERT INTO banner VALUES (3, ?)", {DbValue::blob(bottomBannerBmp())});
    const char *ekran[][3] = {
        {"KIŞ KAMPANYASI", "Fren ve filtrede %20'ye varan indirim", "#KAMPANYA#"},
        {"YENİ ÜRÜNLER", "Bu hafta stoklara giren parçalar", "#YENİ#"},
        {"FREN BALATASI", "Tüm markalar stokta", "BALATA"},
        {"İYİ BAYRAMLAR", "Orvan Otomotiv ailesi olarak bayramınızı kutlarız", ""}};
    for (int k = 0; k < 4; ++k) {
        db.exec("INSERT INTO acilis_ekran VALUES (?,?,?,?)",
                {k + 1, DbValue::blob(announcementJpeg(k, ekran[k][0], ekran[k][1])),
                 ekran[k][0], ekran[k][2]});
    }
}

} // namespace standin

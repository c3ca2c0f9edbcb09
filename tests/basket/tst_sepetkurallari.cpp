// The basket's rules without a window: the totals of the selected lines with
// their rounding and display thresholds, the order confirmation summary, the
// order checks in their order, and the columns that depend on the user type.

#include "basket/onaysipozeti.h"
#include "basket/sepetkolonlari.h"
#include "basket/sepettoplam.h"
#include "basket/siparisgonder.h"
#include "server/dataset/dataset.h"

#include <QtTest>

using namespace orvan;

namespace {

// Checks the basket's rule functions on hand-made data, with no window involved. sepetDoldur
// writes a list of Satir values into a DataSet with the five fields the totals read.
// SepetToplamHesapla sums that data set, and sepetToplamMetinleri turns the five sums into
// Turkish-formatted text. The other slots call the confirmation summary, the order check and the
// role and column functions directly and compare what they return. No slot shares state with
// another: each one builds its own data set or input.
struct Satir
{
    int sec;
    double tutar;
    double indirim;
    double vergi;
};

// Declares the fields in a fixed order, because the setters below address them by position 0 to 4;
// reordering the list would write the amounts into the wrong columns. SIRANO counts up from 1 in
// the order the lines are given.
void sepetDoldur(DataSet &ds, const QVector<Satir> &satirlar)
{
    ds.setFields({{QStringLiteral("SIRANO"), FieldType::Int32},
                  {QStringLiteral("SEC"), FieldType::Int32},
                  {QStringLiteral("TUTAR"), FieldType::Float},
                  {QStringLiteral("INDIRIMTUTAR"), FieldType::Float},
                  {QStringLiteral("VERGITUTARI"), FieldType::Float}});
    int sirano = 1;
    for (const Satir &s : satirlar) {
        // appendRecord returns the index of the new row, and every setter for that line uses it.
        const int row = ds.appendRecord();
        ds.setInt(row, 0, sirano++);
        ds.setInt(row, 1, s.sec);
        ds.setDouble(row, 2, s.tutar);
        ds.setDouble(row, 3, s.indirim);
        ds.setDouble(row, 4, s.vergi);
    }
}

} // namespace

class TstSepetKurallari : public QObject
{
    Q_OBJECT

private slots:
    void toplamlar_data();
    void toplamlar();
    void toplamlarKapaliSepet();
    void ozet();
    void kontroller_data();
    void kontroller();
    void rolKolonlari();
    void kolonDizisi();
};

void TstSepetKurallari::toplamlar_data()
{
    QTest::addColumn<QVector<Satir>>("satirlar");
    QTest::addColumn<QStringList>("metinler");   // T, I, N, V, G in Turkish format
    QTest::addColumn<bool>("indirimGorunur");
    QTest::addColumn<bool>("vergiGorunur");

    QTest::newRow("boş sepet") << QVector<Satir>{}
                               << QStringList{"0,00", "0,00", "0,00", "0,00", "0,00"}
                               << false << false;
    // Discount 0.5 + 0.5 = 1.00 does not show the discount, while tax 20 + 10 = 30 does. Net is
    // 150 − 1 = 149 and the grand total is 149 + 30 = 179.
    QTest::newRow("indirim tam 1,00 gizli")
        << QVector<Satir>{{1, 100, 0.5, 20}, {1, 50, 0.5, 10}}
        << QStringList{"150,00", "1,00", "149,00", "30,00", "179,00"} << false << true;
    // Discount 0.51 + 0.5 = 1.01 is shown, and tax of exactly 1.00 stays hidden, so both
    // thresholds lie strictly above one. Net is 150 − 1.01 = 148.99, plus 1.00 tax gives 149.99.
    QTest::newRow("indirim 1,01 görünür")
        << QVector<Satir>{{1, 100, 0.51, 0}, {1, 50, 0.5, 1}}
        << QStringList{"150,00", "1,01", "148,99", "1,00", "149,99"} << true << false;
    // Rounded after each addition: 0.13, 0.26, 0.39 (a plain sum rounds to 0.38).
    QTest::newRow("üç kez 0,125")
        << QVector<Satir>{{1, 0.125, 0, 0}, {1, 0.125, 0, 0}, {1, 0.125, 0, 0}}
        << QStringList{"0,39", "0,00", "0,39", "0,00", "0,39"} << false << false;
    // The lines with SEC 0 and SEC 2 are left out, so only SEC equal to 1 counts. 1000 + 234.56 =
    // 1234.56, less 100 gives 1134.56, plus 180 gives 1314.56, and the thousands get a dot
    // separator.
    QTest::newRow("seçilmeyenler sayılmaz")
        << QVector<Satir>{{1, 1000, 100, 180}, {0, 5000, 500, 900}, {2, 7, 7, 7},
                          {1, 234.56, 0, 0}}
        << QStringList{"1.234,56", "100,00", "1.134,56", "180,00", "1.314,56"} << true
        << true;
    QTest::newRow("hiçbiri seçili değil")
        << QVector<Satir>{{0, 10, 5, 2}}
        << QStringList{"0,00", "0,00", "0,00", "0,00", "0,00"} << false << false;
}

void TstSepetKurallari::toplamlar()
{
    QFETCH(QVector<Satir>, satirlar);
    QFETCH(QStringList, metinler);
    QFETCH(bool, indirimGorunur);
    QFETCH(bool, vergiGorunur);

    DataSet ds;
    sepetDoldur(ds, satirlar);
    // The locale is passed explicitly, so the comma decimals do not depend on the default locale
    // of the machine running the test.
    const SepetToplamlari t = SepetToplamHesapla(ds);
    const SepetToplamMetinleri m = sepetToplamMetinleri(t, QLocale(QLocale::Turkish,
                                                                   QLocale::Turkey));
    QCOMPARE((QStringList{m.toplam, m.indirim, m.araToplam, m.vergi, m.genelToplam}), metinler);
    QCOMPARE(t.indirimGorunur(), indirimGorunur);
    QCOMPARE(t.vergiGorunur(), vergiGorunur);
    // The walk leaves the cursor after the last line.
    QVERIFY(ds.eof());
}

// A data set that was never given fields still yields zero and two hidden thresholds, not a
// failure.
void TstSepetKurallari::toplamlarKapaliSepet()
{
    DataSet kapali;
    const SepetToplamlari t = SepetToplamHesapla(kapali);
    QCOMPARE(t.genelToplam, 0.0);
    QVERIFY(!t.indirimGorunur() && !t.vergiGorunur());
}

void TstSepetKurallari::ozet()
{
    OnaySipBilgisi b;
    b.kullanici = QStringLiteral("AHMET");
    b.cari = QStringLiteral("ÖZ KARDEŞLER OTO");
    b.teslim = QStringLiteral("Kargo ile");
    b.kargoTuru = QStringLiteral("Alıcı Ödemeli");
    b.tutar = QStringLiteral("1.234,56");
    b.kargoFirmasi = QStringLiteral("YURTİÇİ");
    b.aciklama = QStringLiteral("Acele\r\nikinci satır");
    // The note's own CRLF is kept as it is, so its second line appears with no caption.
    const QString beklenen = QStringLiteral("Kullanıcı: AHMET\r\n"
                                            "Cari     : ÖZ KARDEŞLER OTO\r\n"
                                            "Teslim   : Kargo ile\r\n"
                                            "Kargo    : Alıcı Ödemeli\r\n"
                                            "Tutar    : 1.234,56\r\n"
                                            "Kargo    : YURTİÇİ\r\n"
                                            "Açıklama : Acele\r\n"
                                            "ikinci satır");
    QCOMPARE(onaySipOzeti(b), beklenen);
    // Every caption is 11 characters wide, so the values line up.
    const QStringList satirlar = onaySipOzeti(b).split(QStringLiteral("\r\n"));
    // Only the seven captioned lines are checked; the eighth is the note's continuation. Each
    // caption is padded so that its colon sits at index 9, and the value starts two characters
    // later.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(satirlar.at(i).indexOf(QLatin1Char(':')) + 2, 11);

    // An empty note leaves the caption alone, with no line break at the end.
    b.aciklama.clear();
    QVERIFY(onaySipOzeti(b).endsWith(QStringLiteral("\r\nAçıklama : ")));
}

void TstSepetKurallari::kontroller_data()
{
    QTest::addColumn<bool>("secili");
    QTest::addColumn<int>("teslim");
    QTest::addColumn<int>("kargoTuru");
    QTest::addColumn<int>("firma");
    QTest::addColumn<QString>("mesaj");

    // With nothing selected the no-parts message wins even when every other choice is made, so
    // this check runs before all the others.
    QTest::newRow("seçili yok, hiçbir şey yok") << false << -1 << -1 << -1
                                                << "Gönderilecek Parça Yok ";
    QTest::newRow("seçili yok, hepsi seçili") << false << 1 << 0 << 2
                                              << "Gönderilecek Parça Yok ";
    QTest::newRow("teslim yok") << true << -1 << -1 << -1 << "Lütfen Teslim Durumu Seçiniz !";
    // The cargo type is checked before the firm: a firm is chosen here, yet the missing type is
    // reported.
    QTest::newRow("kargo türü yok") << true << 0 << -1 << 1 << "Lütfen Kargo Türünü Seçiniz !";
    // Firm index 0 is rejected just like -1, so the first entry never counts as a chosen firm.
    QTest::newRow("boş firma") << true << 0 << 0 << 0 << "Lütfen Kargo  Seçiniz !";
    QTest::newRow("firma seçilmemiş") << true << 0 << 0 << -1 << "Lütfen Kargo  Seçiniz !";
    QTest::newRow("tamam") << true << 1 << 2 << 1 << "";
}

void TstSepetKurallari::kontroller()
{
    QFETCH(bool, secili);
    QFETCH(int, teslim);
    QFETCH(int, kargoTuru);
    QFETCH(int, firma);
    QFETCH(QString, mesaj);
    const SiparisKontrolu k = siparisKontrolEt({secili, teslim, kargoTuru, firma});
    QCOMPARE(siparisKontrolMesaji(k), mesaj);
    // Ties the enum to the text: an empty message goes with Tamam and with no other result.
    QCOMPARE(k == SiparisKontrolu::Tamam, mesaj.isEmpty());
}

void TstSepetKurallari::rolKolonlari()
{
    // Returns the pair (visible, offered) for the named field. A field missing from the list reads
    // as (false, false), so an absent column counts as hidden.
    auto durumu = [](int tip, const QString &alan) {
        for (const SepetKolonDurumu &k : sepetRolKolonlari(tip)) {
            if (k.alan == alan)
                return std::make_pair(k.gorunur, k.sunulan);
        }
        return std::make_pair(false, false);
    };
    // For user types 0 to 4, DURUM is shown and offered for every type except 3, and KALAN is
    // shown only for types 1 and 2.
    for (int tip = 0; tip <= 4; ++tip) {
        QCOMPARE(durumu(tip, "DURUM").first, tip != 3);
        QCOMPARE(durumu(tip, "DURUM").second, tip != 3);
        QCOMPARE(durumu(tip, "KALAN").first, tip == 1 || tip == 2);
    }
}

void TstSepetKurallari::kolonDizisi()
{
    const QVector<GridColumn> k = sepetKolonlari(nullptr);
    // The selection column comes first and cannot be hidden through the menu.
    QCOMPARE(k.first().fieldName, QStringLiteral("SEC"));
    QCOMPARE(k.first().kind, GridCellKind::CheckBox);
    QVERIFY(!k.first().isOffered());
    QStringList gorunenler;
    // The weights are summed over the shown columns only. The 16 they add up to is the divisor
    // that kolonGenislikleri in the page tests uses for the grid width.
    int agirlik = 0;
    for (const GridColumn &c : k) {
        if (c.shown == GridShown::Yes) {
            gorunenler << c.headerText();
            agirlik += c.weight;
        }
    }
    QCOMPARE(gorunenler,
             (QStringList{"Seç", "Sipariş Tarihi", "Kod", "Stok Açıklama", "Miktar",
                          "Birim Fiyat", "Tutar", "İndirim Oran", "Net Fiyat", "Net Tutar",
                          "Veren", "Durum"}));
    QCOMPARE(agirlik, 16);
    // The list also holds columns that are not shown; the last one, INDIRIMORANI4, is not among
    // the captions above.
    QCOMPARE(k.last().fieldName, QStringLiteral("INDIRIMORANI4"));
}

// Runs without a GUI application, since nothing in these checks creates a widget.
QTEST_GUILESS_MAIN(TstSepetKurallari)
#include "tst_sepetkurallari.moc"

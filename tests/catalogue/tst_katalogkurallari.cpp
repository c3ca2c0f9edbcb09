// Rules of the catalogue without windows: the search box's key filter, the line
// arithmetic of the stock line dialog, the dialog's discount labels, the price
// cell text and colours, and JPEG decoding of bad input.

#include "catalogue/aramafiltresi.h"
#include "catalogue/fiyathucresi.h"
#include "widgets/jpegdecode.h"
#include "catalogue/satirhesapla.h"
#include "catalogue/stokresmi.h"
#include "katalogfixture.h"

#include <QtTest>

using namespace orvan;

class TestKatalogKurallari : public QObject
{
    Q_OBJECT

private slots:
    void anahtarFiltresi_data();
    void anahtarFiltresi();
    void aramaUzunlugu_data();
    void aramaUzunlugu();

    void satirHesapla_data();
    void satirHesapla();
    void indirimZinciriSifirVeEksiAtlar();
    void adetMetni();

    void indirimEtiketleri_data();
    void indirimEtiketleri();

    void fiyatHucresiMetni_data();
    void fiyatHucresiMetni();
    void fiyatHucresiZemini();

    void bozukJpegBosResimVerir_data();
    void bozukJpegBosResimVerir();
    void resimAdresi();
};

// Each row pairs one typed text with what the search box shows: every Turkish letter, lower or
// upper, becomes its plain ASCII capital, both the dotless ı and the plain i become I, and digits
// and signs pass through unchanged.
void TestKatalogKurallari::anahtarFiltresi_data()
{
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("kutuda");
    QTest::newRow("ğ") << "ğ" << "G";
    QTest::newRow("ü") << "ü" << "U";
    QTest::newRow("ş") << "ş" << "S";
    QTest::newRow("ö") << "ö" << "O";
    QTest::newRow("ç") << "ç" << "C";
    QTest::newRow("Ğ") << "Ğ" << "G";
    QTest::newRow("Ü") << "Ü" << "U";
    QTest::newRow("Ş") << "Ş" << "S";
    QTest::newRow("İ") << "İ" << "I";
    QTest::newRow("Ö") << "Ö" << "O";
    QTest::newRow("Ç") << "Ç" << "C";
    QTest::newRow("dotless ı") << "ı" << "I";
    QTest::newRow("plain i") << "i" << "I";
    QTest::newRow("digits and signs") << "0986-4.5/" << "0986-4.5/";
    // A mixed word checks that each letter is mapped and that the space is kept in place.
    QTest::newRow("word") << "şöğüçı balata" << "SOGUCI BALATA";
}

void TestKatalogKurallari::anahtarFiltresi()
{
    QFETCH(QString, yazilan);
    QFETCH(QString, kutuda);
    // The two functions are chained, and only the chained result is compared with the box's text.
    QCOMPARE(aramaKutusuMetni(aramaHarfleri(yazilan)), kutuda);
    // The filter alone keeps the case and the plain i.
    if (yazilan == QStringLiteral("i"))
        QCOMPARE(aramaHarfi(QLatin1Char('i')), QLatin1Char('i'));
}

// Every row fits a rule of at least three characters once the ends are trimmed: "  ab  " stays
// short, "  abc  " is enough, and the inner space of "a b" counts.
void TestKatalogKurallari::aramaUzunlugu_data()
{
    QTest::addColumn<QString>("metin");
    QTest::addColumn<bool>("yeterli");
    QTest::newRow("ab") << "ab" << false;
    QTest::newRow("spaced ab") << "  ab  " << false;
    QTest::newRow("abc") << "abc" << true;
    QTest::newRow("spaced abc") << "  abc  " << true;
    QTest::newRow("a b") << "a b" << true;
    // An empty text is never enough for a search.
    QTest::newRow("empty") << "" << false;
}

void TestKatalogKurallari::aramaUzunlugu()
{
    QFETCH(QString, metin);
    QFETCH(bool, yeterli);
    QCOMPARE(aramaYeterli(metin), yeterli);
}

// The columns give the inputs (list price, quantity, two discount rates, VAT rate) and then the
// five amounts SatirHesapla must return.
void TestKatalogKurallari::satirHesapla_data()
{
    QTest::addColumn<double>("fiyat");
    QTest::addColumn<int>("adet");
    QTest::addColumn<double>("ind1");
    QTest::addColumn<double>("ind2");
    QTest::addColumn<double>("kdv");
    QTest::addColumn<double>("indtutar");
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("netBirim");
    QTest::addColumn<double>("kdvDahil");
    QTest::addColumn<double>("genel");
    // Traced: 100 less 10 % gives 90, less 5 % gives 85.5 a unit; 85.5 × 2 = 171 net, and 200 −
    // 171 = 29 discount; 85.5 × 1.2 = 102.6 with VAT, × 2 = 205.2.
    QTest::newRow("worked example Q 2")
        << 100.0 << 2 << 10.0 << 5.0 << 20.0 << 29.0 << 171.0 << 85.5 << 102.6 << 205.2;
    QTest::newRow("Q 1") << 100.0 << 1 << 10.0 << 5.0 << 20.0 << 14.5 << 85.5 << 85.5 << 102.6
                         << 102.6;
    // Same unit amounts as above, times 3: 85.5 × 3 = 256.5 net, 300 − 256.5 = 43.5 discount,
    // 102.6 × 3 = 307.8.
    QTest::newRow("Q 3") << 100.0 << 3 << 10.0 << 5.0 << 20.0 << 43.5 << 256.5 << 85.5 << 102.6
                         << 307.8;
    // With quantity 0 the unit amounts are zero as well, not 85.5 and 102.6.
    QTest::newRow("Q 0 gives zero amounts")
        << 100.0 << 0 << 10.0 << 5.0 << 20.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    // 19.99 × 1.18 = 23.5882 rounds to 23.59, and 23.59 × 3 = 70.77; VAT on the net total instead
    // would give 70.76.
    QTest::newRow("no discount") << 19.99 << 3 << 0.0 << 0.0 << 18.0 << 0.0 << 59.97 << 19.99
                                 << 23.59 << 70.77;
    // VAT-inclusive unit rounded before the total: 9.63 × 1.2 = 11.556 → 11.56, × 3.
    QTest::newRow("rounded steps")
        << 10.0 << 3 << 3.7 << 0.0 << 20.0 << 1.11 << 28.89 << 9.63 << 11.56 << 34.68;
}

void TestKatalogKurallari::satirHesapla()
{
    QFETCH(double, fiyat);
    QFETCH(int, adet);
    QFETCH(double, ind1);
    QFETCH(double, ind2);
    QFETCH(double, kdv);
    QFETCH(double, indtutar);
    QFETCH(double, net);
    QFETCH(double, netBirim);
    QFETCH(double, kdvDahil);
    QFETCH(double, genel);
    // SatirHesapla takes four discount rates; the last two are zero in every row here.
    const SatirTutarlari t = SatirHesapla(fiyat, adet, {ind1, ind2, 0, 0}, kdv);
    QCOMPARE(t.indtutar + 1, indtutar + 1);   // fuzzy near zero too
    QCOMPARE(t.netTutar, net);
    QCOMPARE(t.netBirim, netBirim);
    QCOMPARE(t.kdvdahiltutar, kdvDahil);
    QCOMPARE(t.geneltutar, genel);
}

// IndirimHesapla applies the rates one after another, each to the price left by the one before it.
void TestKatalogKurallari::indirimZinciriSifirVeEksiAtlar()
{
    // 10, 0, −5, 20: only 10 and 20 apply, chained: 100 → 90 → 72.
    QCOMPARE(IndirimHesapla(100, {10, 0, -5, 20}), 72.0);
    // A single rate: 100 less 10 % is 90.
    QCOMPARE(IndirimHesapla(100, {10, 0, 0, 0}), 90.0);
    // All rates zero leave the price as it is.
    QCOMPARE(IndirimHesapla(100, {0, 0, 0, 0}), 100.0);
    // At quantity 1 with no VAT the discount amount is 100 − 72 = 28.
    const SatirTutarlari t = SatirHesapla(100, 1, {10, 0, -5, 20}, 0);
    QCOMPARE(t.indtutar, 28.0);
    QCOMPARE(t.netBirim, 72.0);
}

void TestKatalogKurallari::adetMetni()
{
    // The quantity the amounts are computed for is the one sent: read strictly in
    // the user's number format, nothing (0) for a text that is not sent.
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(adetDegeri(QStringLiteral("3"), tr), 3);
    // Under Turkish settings the dot is the group separator, so "1.000" is one thousand.
    QCOMPARE(adetDegeri(QStringLiteral("1.000"), tr), 1000);
    QCOMPARE(adetDegeri(QStringLiteral("1,000"), en), 1000);
    // Under Turkish settings the comma is the decimal sign, so "1,000" is no whole number and
    // gives 0, as "2,5" does below.
    QCOMPARE(adetDegeri(QStringLiteral("1,000"), tr), 0);
    QCOMPARE(adetDegeri(QString(), tr), 0);
    QCOMPARE(adetDegeri(QStringLiteral("2,5"), tr), 0);
}

// The source is stored as an int and cast back to SatirKaynagi in the test slot.
void TestKatalogKurallari::indirimEtiketleri_data()
{
    QTest::addColumn<int>("kaynak");
    QTest::addColumn<QVariant>("k");
    QTest::addColumn<QString>("indirim");
    QTest::addColumn<QString>("fiyat");
    const int sepet = int(SatirKaynagi::SepetSatiri);
    const int stok = int(SatirKaynagi::StokListesi);
    const int yeni = int(SatirKaynagi::YeniStoklar);
    const int kamp = int(SatirKaynagi::KampanyaliStoklar);
    const QString duz = QStringLiteral("Fiyat:");
    const QString kampF = QStringLiteral("Kampanyalı Fiyat:");
    // A basket line always gets the plain labels with the rate, whatever K holds.
    QTest::newRow("basket line") << sepet << QVariant(1) << "İndirim: %10+5" << duz;
    QTest::newRow("stock K 0") << stok << QVariant(0) << "İndirim: %10+5" << duz;
    // In the stock list only K 1 turns the labels into the campaign form.
    QTest::newRow("stock K 1") << stok << QVariant(1) << "Kampanyalı 10+5" << kampF;
    // In the stock list K −1 and an empty K give the bare label with no rate.
    QTest::newRow("stock K -1") << stok << QVariant(-1) << "İndirim:" << duz;
    QTest::newRow("stock K empty") << stok << QVariant() << "İndirim:" << duz;
    // New stocks show the rate in a spaced form; K 0 and an empty K act alike, while K 2 gives the
    // campaign labels.
    QTest::newRow("new K 0") << yeni << QVariant(0) << "İndirim:  % 10+5" << duz;
    QTest::newRow("new K empty") << yeni << QVariant() << "İndirim:  % 10+5" << duz;
    QTest::newRow("new K 2") << yeni << QVariant(2) << "Kampanyalı 10+5" << kampF;
    // The campaign source gives the campaign labels even when K is 0.
    QTest::newRow("campaign K 0") << kamp << QVariant(0) << "Kampanyalı 10+5" << kampF;
}

void TestKatalogKurallari::indirimEtiketleri()
{
    QFETCH(int, kaynak);
    QFETCH(QVariant, k);
    QFETCH(QString, indirim);
    QFETCH(QString, fiyat);
    // The call is qualified because inside the class the slot of the same name would hide the
    // namespace function.
    const IndirimEtiketleri e =
        orvan::indirimEtiketleri(SatirKaynagi(kaynak), k, QStringLiteral("10+5"));
    QCOMPARE(e.indirim, indirim);
    QCOMPARE(e.fiyat, fiyat);
}

// Amounts are shown in Turkish format with two decimals, and each line ends with CR LF; the
// campaign line appears only when the campaign price is above zero, as the rows with 0.0, −3.0 and
// 0.5 show.
void TestKatalogKurallari::fiyatHucresiMetni_data()
{
    QTest::addColumn<QVariant>("liste");
    QTest::addColumn<QVariant>("kamp");
    QTest::addColumn<QVariant>("net");
    QTest::addColumn<QString>("metin");
    QTest::newRow("no campaign")
        << QVariant(1234.5) << QVariant(0.0) << QVariant(987.6)
        << "Liste Fiyatı: 1.234,50\r\nNetFiyat: 987,60\r\n";
    QTest::newRow("negative campaign")
        << QVariant(1234.5) << QVariant(-3.0) << QVariant(987.6)
        << "Liste Fiyatı: 1.234,50\r\nNetFiyat: 987,60\r\n";
    QTest::newRow("campaign")
        << QVariant(1234.5) << QVariant(1100.0) << QVariant(987.6)
        << "Liste Fiyatı: 1.234,50\r\nKampanyalı Fiyat: 1.100,00\r\nNetFiyat: 987,60\r\n";
    // Empty prices keep their labels with nothing after them, and the campaign line is left out.
    QTest::newRow("empty prices")
        << QVariant() << QVariant() << QVariant()
        << "Liste Fiyatı: \r\nNetFiyat: \r\n";
    // 1234567.891 becomes 1.234.567,89, and a net price of 0 still prints as 0,00.
    QTest::newRow("millions") << QVariant(1234567.891) << QVariant(0.5) << QVariant(0.0)
                              << "Liste Fiyatı: 1.234.567,89\r\nKampanyalı Fiyat: 0,50\r\n"
                                 "NetFiyat: 0,00\r\n";
}

void TestKatalogKurallari::fiyatHucresiMetni()
{
    QFETCH(QVariant, liste);
    QFETCH(QVariant, kamp);
    QFETCH(QVariant, net);
    QFETCH(QString, metin);
    // The locale is passed in, so the separators expected above do not depend on the machine's
    // settings.
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    QCOMPARE(fiyatBilgisiMetni(liste, kamp, net, tr), metin);
}

void TestKatalogKurallari::fiyatHucresiZemini()
{
    // With false, 0 and 7 give different colours.
    QCOMPARE(fiyatBilgisiZemini(0, false), QColor(252, 246, 254));
    QCOMPARE(fiyatBilgisiZemini(7, false), QColor(244, 249, 255));
    // With true, 7 and 4 give the same colour.
    QCOMPARE(fiyatBilgisiZemini(7, true), QColor(210, 240, 249));
    QCOMPARE(fiyatBilgisiZemini(4, true), QColor(210, 240, 249));
}

void TestKatalogKurallari::bozukJpegBosResimVerir_data()
{
    QTest::addColumn<QByteArray>("veri");
    // The same generator's output decodes to 64 × 48 further down, so each row here is a damaged
    // copy of a readable picture.
    const QByteArray iyi = katalog::jpegBoyunda(1200);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << iyi.left(3);
    QTest::newRow("truncated") << iyi.left(200);
    QByteArray tam = iyi;   // without the padding after its end marker
    // Trailing zero bytes are removed first, so the 20 bytes cut below are picture data and not
    // padding.
    while (tam.endsWith('\0'))
        tam.chop(1);
    QTest::newRow("last bytes missing") << tam.left(tam.size() - 20);
    QByteArray bozuk = iyi;
    // Bytes 20 to 299 are overwritten with 0xFF; the 1200-byte source is long enough for this
    // range.
    for (int i = 20; i < 300; ++i)
        bozuk[i] = char(0xFF);
    QTest::newRow("garbled") << bozuk;
    // Only the eight signature bytes of a PNG, which is no JPEG at all.
    QTest::newRow("png is no jpeg") << QByteArray("\x89PNG\r\n\x1a\n", 8);
}

void TestKatalogKurallari::bozukJpegBosResimVerir()
{
    QFETCH(QByteArray, veri);
    // Nothing ends the program, and no picture comes of it: libjpeg would fill
    // the missing part of a truncated one with grey.
    QString neden;
    QVERIFY(jpegCoz(veri, &neden).isNull());
    // Every failure must also give a reason.
    QVERIFY(!neden.isEmpty());

    // The undamaged picture decodes, which shows the rows above fail because of their damage.
    const QImage iyi = jpegCoz(katalog::jpegBoyunda(1200));
    QCOMPARE(iyi.size(), QSize(64, 48));
}

void TestKatalogKurallari::resimAdresi()
{
    // The default address comes from the compile-time base, to which resimgoster.ashx and the id
    // are appended.
    QCOMPARE(stokResmiAdresi(1234).toString(),
             QStringLiteral(ORVAN_WEB_SERVER_BASE "resimgoster.ashx?id=1234"));
    // Set without a trailing slash, the address still gets exactly one slash before
    // resimgoster.ashx.
    setWebSunucuAdresi(QStringLiteral("http://127.0.0.1:5555"));
    QCOMPARE(stokResmiAdresi(7).toString(),
             QStringLiteral("http://127.0.0.1:5555/resimgoster.ashx?id=7"));
    // The address is cleared so it does not carry over into the next test.
    setWebSunucuAdresi(QString());
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// Q_OBJECT class is defined in this file.
QTEST_MAIN(TestKatalogKurallari)
#include "tst_katalogkurallari.moc"

// The plain rules of the account views: the order totals and their formats, the
// salesperson's note under our note, the statement's running balance and the
// kind of a statement row, the price dialog's preview and rate range, the
// balance dialog's number texts, and the virtual-POS address and target.

#include "account/bakiyekurallari.h"
#include "account/ekstrekurallari.h"
#include "account/sanalposadresi.h"
#include "account/siparistoplami.h"
#include "app/urlcoding.h"
#include "server/dataset/dataset.h"

#include <QtTest>

using namespace orvan;

namespace {

// Turkish locale passed to each formatter, so texts read with "." grouping and "," decimals.
const QLocale turkce(QLocale::Turkish, QLocale::Turkey);

using Satirlar = QVector<QPair<double, double>>;

// Order lines with TUTAR and INDIRIMTUTAR.
DataSet satirlar(const Satirlar &degerler)
{
    // Fields 0 and 1 are TUTAR and INDIRIMTUTAR, the indices setDouble writes by below.
    DataSet veri;
    veri.setFields({{QStringLiteral("TUTAR"), FieldType::Float},
                    {QStringLiteral("INDIRIMTUTAR"), FieldType::Float}});
    for (const auto &d : degerler) {
        const int satir = veri.appendRecord();
        veri.setDouble(satir, 0, d.first);
        veri.setDouble(satir, 1, d.second);
    }
    return veri;
}

} // namespace

class TstHesapKurallari : public QObject
{
    Q_OBJECT

private slots:
    void siparisToplami_data();
    void siparisToplami();
    void alaninNotu_data();
    void alaninNotu();
    void ekstreBakiyesi();
    void ekstreAlanlariEksik();
    void hareketTuru_data();
    void hareketTuru();
    void fiyatOnizlemesi_data();
    void fiyatOnizlemesi();
    void paraAlanlari();
    void genelSayi_data();
    void genelSayi();
    void sanalPosAdresiKurali();
    void sanalPosHedefiKurali_data();
    void sanalPosHedefiKurali();
};

void TstHesapKurallari::siparisToplami_data()
{
    QTest::addColumn<Satirlar>("satir");
    QTest::addColumn<QStringList>("metinler");   // Toplam, İndirim, Ara, Vergi, Genel

    // No lines give zero totals; the grand total keeps two integer digits, as "00,00".
    QTest::newRow("satırsız") << Satirlar{}
                              << QStringList{"0,00", "0,00", "0,00", "0,00", "00,00"};
    // 150 - 15 = 135; the 18 % tax is 24,30, and the grand total is 135 + 24,30 = 159,30.
    QTest::newRow("iki satır") << Satirlar{{100, 10}, {50, 5}}
                               << QStringList{"150,00", "15,00", "135,00", "24,30", "159,30"};
    // Rounded after every line: three lines of 0.125 make 0.39 (0.13 each
    // time), not 0.38 as one rounding at the end would.
    QTest::newRow("her satırda yuvarlanır")
        << Satirlar{{0.125, 0}, {0.125, 0}, {0.125, 0}}
        << QStringList{"0,39", "0,00", "0,39", "0,07", "00,46"};
    // 12345.675 rounds to 12.345,68 and the 0.004 discount to 0,00; the tax 12345.68 x 0.18 =
    // 2222.2224 rounds to 2.222,22, and adding gives 14.567,90. In the row above, 0,39 x 0.18 =
    // 0,0702 gives 0,07, so the grand total is 0,46.
    QTest::newRow("binlik ayraç")
        << Satirlar{{12345.675, 0.004}}
        << QStringList{"12.345,68", "0,00", "12.345,68", "2.222,22", "14.567,90"};
}

void TstHesapKurallari::siparisToplami()
{
    QFETCH(Satirlar, satir);
    QFETCH(QStringList, metinler);
    DataSet veri = satirlar(satir);
    // SepetHesapla sums the rounded lines into the totals; siparisToplamMetinleri turns them into
    // the five texts.
    const SiparisToplamlari t = SepetHesapla(veri);
    const SiparisToplamMetinleri m = siparisToplamMetinleri(t, turkce);
    QCOMPARE(QStringList({m.toplam, m.indirim, m.araToplam, m.vergi, m.genelToplam}), metinler);
    // The tax is a whole number of hundredths whenever the net total is.
    QCOMPARE(qRound64(t.vergi * 100) / 100.0, t.vergi);
}

void TstHesapKurallari::alaninNotu_data()
{
    QTest::addColumn<QString>("bizim");
    QTest::addColumn<QString>("satici");
    QTest::addColumn<QString>("beklenen");
    const QString cizgi(22, QLatin1Char('-'));
    // A seller's note that is empty or only whitespace leaves our note unchanged.
    QTest::newRow("not yok") << "Yarın çıkar" << "" << "Yarın çıkar";
    QTest::newRow("boşluklar") << "Yarın çıkar" << "  \t " << "Yarın çıkar";
    // Otherwise the text is our note, a newline, 22 dashes, the heading and the seller's note with
    // its spaces kept.
    QTest::newRow("not var") << "Yarın çıkar" << " Fiyat özel "
                             << "Yarın çıkar\n" + cizgi + "\nSatıcı Notu:\n Fiyat özel ";
    // With our note empty the text starts at the dashes, with no leading newline.
    QTest::newRow("bizim boş") << "" << "Ara" << cizgi + "\nSatıcı Notu:\nAra";
}

void TstHesapKurallari::alaninNotu()
{
    QFETCH(QString, bizim);
    QFETCH(QString, satici);
    QFETCH(QString, beklenen);
    QCOMPARE(alaninNotuMetni(bizim, satici), beklenen);
}

void TstHesapKurallari::ekstreBakiyesi()
{
    DataSet ekstre;
    ekstre.setFields({{QStringLiteral("BORC"), FieldType::Float},
                      {QStringLiteral("ALACAK"), FieldType::Float},
                      {QStringLiteral("BAKIYE"), FieldType::Float},
                      {QStringLiteral("D"), FieldType::String, 1}});
    // Each balance is the one before plus BORC less ALACAK: 100, 0, -30, then -29.9.
    const QVector<QPair<double, double>> hareketler = {{100, 0}, {0, 100}, {0, 30}, {0.1, 0}};
    for (const auto &h : hareketler) {
        const int satir = ekstre.appendRecord();
        ekstre.setDouble(satir, 0, h.first);
        ekstre.setDouble(satir, 1, h.second);
        ekstre.setDouble(satir, 2, 999);   // the server's value is overwritten
        // "X" in the mark, like 999 in the balance, shows that every row is rewritten.
        ekstre.setString(satir, 3, QStringLiteral("X"));
    }
    // The cursor stands on row 2 before the call and on row 0 after it.
    ekstre.setRecNo(2);
    EkstreBakiyeHesapla(ekstre);
    QCOMPARE(ekstre.asDouble(0, 2), 100.0);
    // A positive balance marks "B", zero " " and a negative one "A".
    QCOMPARE(ekstre.asString(0, 3), QStringLiteral("B"));
    QCOMPARE(ekstre.asDouble(1, 2), 0.0);
    QCOMPARE(ekstre.asString(1, 3), QStringLiteral(" "));
    QCOMPARE(ekstre.asDouble(2, 2), -30.0);
    QCOMPARE(ekstre.asString(2, 3), QStringLiteral("A"));
    // No rounding: −30 + 0.1 stays the double it is.
    QCOMPARE(ekstre.asDouble(3, 2), -30.0 + 0.1);
    QCOMPARE(ekstre.recNo(), 0);

    // The mark follows the balance as shown, in cents: 10,10 + 20,20 − 30,30
    // leaves a binary remainder that is a settled account, shown "0,00".
    DataSet kapanan;
    kapanan.setFields({{QStringLiteral("BORC"), FieldType::Float},
                       {QStringLiteral("ALACAK"), FieldType::Float},
                       {QStringLiteral("BAKIYE"), FieldType::Float},
                       {QStringLiteral("D"), FieldType::String, 1}});
    for (const auto &h : QVector<QPair<double, double>>{{10.10, 0}, {20.20, 0}, {0, 30.30}}) {
        const int satir = kapanan.appendRecord();
        kapanan.setDouble(satir, 0, h.first);
        kapanan.setDouble(satir, 1, h.second);
    }
    EkstreBakiyeHesapla(kapanan);
    QVERIFY(kapanan.asDouble(2, 2) != 0.0);   // the remainder the mark must not see
    QCOMPARE(kapanan.asString(2, 3), QStringLiteral(" "));
    // The mark rounds to cents first: -0.004 is 0,00 and stays blank, while -0.006 is -0,01 and
    // marks "A".
    QCOMPARE(bakiyeIsareti(-0.004), QStringLiteral(" "));
    QCOMPARE(bakiyeIsareti(-0.006), QStringLiteral("A"));
    QCOMPARE(bakiyeIsareti(0.006), QStringLiteral("B"));
}

void TstHesapKurallari::ekstreAlanlariEksik()
{
    // Without BAKIYE and D fields there is nowhere to write the result.
    DataSet ekstre;
    ekstre.setFields({{QStringLiteral("BORC"), FieldType::Float},
                      {QStringLiteral("ALACAK"), FieldType::Float}});
    ekstre.setDouble(ekstre.appendRecord(), 0, 5);
    EkstreBakiyeHesapla(ekstre);   // nothing to write into: left as it is
    QCOMPARE(ekstre.asDouble(0, 0), 5.0);
    DataSet kapali;
    // An empty DataSet with no fields is not opened by the call.
    EkstreBakiyeHesapla(kapali);
    QVERIFY(!kapali.isActive());
}

void TstHesapKurallari::hareketTuru_data()
{
    QTest::addColumn<QString>("turAdi");
    QTest::addColumn<int>("tur");
    // Only "Tahsilat" and "Tediye" exactly, with the same case and no trailing space, open a
    // collection.
    QTest::newRow("Tahsilat") << "Tahsilat" << int(HareketTahsilat);
    QTest::newRow("Tediye") << "Tediye" << int(HareketTahsilat);
    QTest::newRow("küçük harf") << "tahsilat" << int(HareketBilinmiyor);
    QTest::newRow("büyük harf") << "TAHSİLAT" << int(HareketBilinmiyor);
    QTest::newRow("ile başlayan") << "Tahsilat Makbuzu" << int(HareketBilinmiyor);
    QTest::newRow("sonda boşluk") << "Tediye " << int(HareketBilinmiyor);
    // Any name that contains "Fatura" with that case is an invoice, even one that starts with
    // "Tahsilat".
    QTest::newRow("Faturası") << "Satış Faturası" << int(HareketFatura);
    QTest::newRow("Fatura ortada") << "İade Fatura Kaydı" << int(HareketFatura);
    QTest::newRow("Fatura ve Tahsilat") << "Tahsilat Fatura" << int(HareketFatura);
    QTest::newRow("fatura küçük") << "satış faturası" << int(HareketBilinmiyor);
    // Other names, the empty one included, are of unknown kind.
    QTest::newRow("devir") << "Devir" << int(HareketBilinmiyor);
    QTest::newRow("boş") << "" << int(HareketBilinmiyor);
}

void TstHesapKurallari::hareketTuru()
{
    QFETCH(QString, turAdi);
    QFETCH(int, tur);
    QCOMPARE(HareketTuru(turAdi), tur);
}

void TstHesapKurallari::fiyatOnizlemesi_data()
{
    QTest::addColumn<double>("fiyat");
    QTest::addColumn<double>("oran");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("kdvDahil");
    // The net is the price less the rate, so 100 less 10 % = 90; adding 18 % tax gives 90 x 1.18 =
    // 106,20.
    QTest::newRow("100 %10") << 100.0 << 10.0 << "90,00" << "106,20";
    QTest::newRow("100 %0") << 100.0 << 0.0 << "100,00" << "118,00";
    // Below ten the text keeps two integer digits, "05,00".
    QTest::newRow("5 %0") << 5.0 << 0.0 << "05,00" << "05,90";
    // A negative rate counts as no discount.
    QTest::newRow("eksi oran") << 100.0 << -5.0 << "100,00" << "118,00";
    QTest::newRow("binlik") << 10000.0 << 0.0 << "10.000,00" << "11.800,00";
}

void TstHesapKurallari::fiyatOnizlemesi()
{
    QFETCH(double, fiyat);
    QFETCH(double, oran);
    QFETCH(QString, net);
    QFETCH(QString, kdvDahil);
    const FiyatOnizlemesi o = NetHesapla(fiyat, oran, turkce);
    QCOMPARE(o.netMetni, net);
    QCOMPARE(o.kdvDahilMetni, kdvDahil);
}

void TstHesapKurallari::paraAlanlari()
{
    // The rate field takes 0 to 100; outside, the nearer bound.
    QCOMPARE(indirimOraniSiniri(150), 100.0);
    QCOMPARE(indirimOraniSiniri(-3), 0.0);
    QCOMPARE(indirimOraniSiniri(12.5), 12.5);

    // The money text adds " TL" to the grouped amount and keeps the minus sign.
    QCOMPARE(paraAlaniMetni(1234.5, turkce), QStringLiteral("1.234,50 TL"));
    QCOMPARE(paraAlaniMetni(-5, turkce), QStringLiteral("-5,00 TL"));
}

void TstHesapKurallari::genelSayi_data()
{
    QTest::addColumn<double>("deger");
    QTest::addColumn<QString>("metin");
    // Plain numbers drop trailing zeros and take no grouping, as in "12345".
    QTest::newRow("tam") << 12.0 << "12";
    QTest::newRow("kesir") << 2.5 << "2,5";
    QTest::newRow("binlik ayraçsız") << 12345.0 << "12345";
    QTest::newRow("sıfır") << 0.0 << "0";
}

void TstHesapKurallari::genelSayi()
{
    QFETCH(double, deger);
    QFETCH(QString, metin);
    QCOMPARE(genelSayiMetni(deger, turkce), metin);
}

void TstHesapKurallari::sanalPosAdresiKurali()
{
    // The raw address is the base, the page and a query holding the name and balance unencoded,
    // with sube always MERKEZ.
    const QString adres = sanalPosAdresi(QStringLiteral("http://web.example/"), 17,
                                         QStringLiteral("ÖZ KARDEŞLER OTO"),
                                         QStringLiteral("1.234,50"));
    QCOMPARE(adres, QStringLiteral("http://web.example/velankart.html?carino=17&sube=MERKEZ"
                                   "&firmasi=ÖZ KARDEŞLER OTO&bakiye=1.234,50"));
    // UrlKodla encodes the name's "Ö", "Ş" and spaces as UTF-8 bytes, and leaves "?", "&", "=" and
    // the balance's "." and "," as they are.
    QCOMPARE(UrlKodla(adres),
             QStringLiteral("http://web.example/velankart.html?carino=17&sube=MERKEZ"
                            "&firmasi=%C3%96Z%20KARDE%C5%9ELER%20OTO&bakiye=1.234,50"));
    // Each value encoded on its own gives the same address for such a name...
    QCOMPARE(sanalPosAdresiKodlu(QStringLiteral("http://web.example/"), 17,
                                 QStringLiteral("ÖZ KARDEŞLER OTO"), QStringLiteral("1.234,50")),
             UrlKodla(adres));
    // ...and keeps an "&" or "#" of the name inside its value, so that the balance
    // still arrives.
    QCOMPARE(sanalPosAdresiKodlu(QStringLiteral("http://web.example/"), 3,
                                 QStringLiteral("A&B OTO #2"), QStringLiteral("-5,00")),
             QStringLiteral("http://web.example/velankart.html?carino=3&sube=MERKEZ"
                            "&firmasi=A%26B%20OTO%20%232&bakiye=-5,00"));
    // The base's scheme stays: card data never leaves an https base in clear text.
    QVERIFY(sanalPosAdresi(QStringLiteral("https://web.example"), 1, {}, QStringLiteral("0"))
                .startsWith(QStringLiteral("https://web.example/velankart.html?")));
    // A base given without its trailing slash, as in the check above, still gets one before the
    // page name, and the encoded form keeps https as well.
    QVERIFY(sanalPosAdresiKodlu(QStringLiteral("https://web.example/"), 1, {},
                                QStringLiteral("0"))
                .startsWith(QStringLiteral("https://web.example/velankart.html?")));
}

void TstHesapKurallari::sanalPosHedefiKurali_data()
{
    QTest::addColumn<int>("surum");
    QTest::addColumn<QString>("chrome");
    QTest::addColumn<int>("hedef");
    const QString yol = QStringLiteral("/usr/bin/chromium");
    // Version 588 and above opens the embedded view, with or without a browser path, as the 0x300
    // row shows.
    QTest::newRow("gömülü") << 588 << yol << int(SanalPosHedefi::Gomulu);
    QTest::newRow("gömülü, tarayıcı yok")
        << 0x300 << QString() << int(SanalPosHedefi::Gomulu);
    // Below 588, a browser path starts the external browser, for 11 and 587 alike.
    QTest::newRow("sürüm 11, Chrome") << 11 << yol << int(SanalPosHedefi::Harici);
    QTest::newRow("sürüm 587, Chrome") << 587 << yol << int(SanalPosHedefi::Harici);
    // A path of whitespace only counts as none and leaves no target.
    QTest::newRow("boşluk yol") << 11 << QStringLiteral("   ") << int(SanalPosHedefi::Yok);
    QTest::newRow("hiçbiri") << 0 << QString() << int(SanalPosHedefi::Yok);
}

void TstHesapKurallari::sanalPosHedefiKurali()
{
    QFETCH(int, surum);
    QFETCH(QString, chrome);
    QFETCH(int, hedef);
    QCOMPARE(int(sanalPosHedefi(surum, chrome)), hedef);
}

QTEST_GUILESS_MAIN(TstHesapKurallari)
#include "tst_hesapkurallari.moc"

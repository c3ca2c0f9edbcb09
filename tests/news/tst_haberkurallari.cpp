// The rules of the news part without windows: the comma-text form of a mail,
// the lines of a memo, the download's progress line and message, and where an
// announcement leads; the hexadecimal picture text on a real JPEG.

#include "app/hexpicture.h"
#include "widgets/jpegdecode.h"
#include "fakeanapencere.h"
#include "news/atlamakurali.h"
#include "news/guncellemekurallari.h"
#include "news/virgullumetin.h"

#include <QFile>
#include <QtTest>

using namespace orvan;
using namespace orvan::test;

// Tests the news rules that need no window, each through its plain function; only the jump test
// uses a fake main window, and only to record what would be shown or searched.
class TestHaberKurallari : public QObject
{
    Q_OBJECT

private slots:
    void virgulluMetin_data();
    void virgulluMetin();
    void memoSatirlari_data();
    void memoSatirlari();
    void ilerlemeMetni_data();
    void ilerlemeMetni();
    void guncellemeMesaji();
    void kurulumAdresiVeYolu();
    void atlama_data();
    void atlama();
    void hexResimGercekJpeg();
};

// Each row gives the memo lines and the one comma text expected for them. A field is quoted when
// it has a space, tab, comma or quote, and an inner quote is doubled: "12\" JANT" becomes
// "\"12\"\" JANT\"". An empty line gives an empty field between two commas.
void TestHaberKurallari::virgulluMetin_data()
{
    QTest::addColumn<QStringList>("satirlar");
    QTest::addColumn<QString>("beklenen");
    QTest::newRow("düz kelimeler") << QStringList{"FREN", "BALATA"} << "FREN,BALATA";
    QTest::newRow("boşluklu satır") << QStringList{"MERHABA", "İKİ KELİME"}
                                    << "MERHABA,\"İKİ KELİME\"";
    QTest::newRow("tırnak") << QStringList{"12\" JANT"} << "\"12\"\" JANT\"";
    QTest::newRow("virgül") << QStringList{"A,B", "C"} << "\"A,B\",C";
    QTest::newRow("boş satır") << QStringList{"A", "", "B"} << "A,,B";
    QTest::newRow("sekme") << QStringList{"A\tB"} << "\"A\tB\"";
    // Turkish letters alone do not make a field quoted.
    QTest::newRow("Türkçe harfler tırnaksız") << QStringList{"ŞİŞLİ", "ÇÖĞÜ"} << "ŞİŞLİ,ÇÖĞÜ";
    // A single leading space is enough to quote the whole field.
    QTest::newRow("baştaki boşluk") << QStringList{" A"} << "\" A\"";
}

void TestHaberKurallari::virgulluMetin()
{
    QFETCH(QStringList, satirlar);
    QFETCH(QString, beklenen);
    QCOMPARE(orvan::virgulluMetin(satirlar), beklenen);
}

void TestHaberKurallari::memoSatirlari_data()
{
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QStringList>("beklenen");
    // Only the last empty piece after a final line end is dropped: "a\n\n" still keeps one empty
    // line. CRLF counts as a single break, and empty text gives no lines at all.
    QTest::newRow("üç satır, ortası boş") << "a\n\nb c" << QStringList{"a", "", "b c"};
    QTest::newRow("sondaki satır sonu") << "a\nb\n" << QStringList{"a", "b"};
    QTest::newRow("iki boş satır sonda") << "a\n\n" << QStringList{"a", ""};
    QTest::newRow("CRLF") << "a\r\nb" << QStringList{"a", "b"};
    QTest::newRow("boş") << "" << QStringList{};
}

void TestHaberKurallari::memoSatirlari()
{
    QFETCH(QString, metin);
    QFETCH(QStringList, beklenen);
    QCOMPARE(orvan::memoSatirlari(metin), beklenen);
}

void TestHaberKurallari::ilerlemeMetni_data()
{
    QTest::addColumn<qint64>("okunan");
    QTest::addColumn<qint64>("toplam");
    QTest::addColumn<QString>("beklenen");
    // One Mb is 1048576 bytes. In the first row, 2.5 Mb of 10 Mb is 25%, written with the Turkish
    // decimal comma and two decimals.
    const qint64 mb = 1024 * 1024;
    QTest::newRow("çeyrek") << qint64(5 * mb / 2) << qint64(10 * mb)
                            << "Bilgi: %25,00  İndirilen: 2,50/10,00 Mb";
    // 1500 Mb is written as "1500,00", with no thousands separator even in the Turkish locale.
    QTest::newRow("binlik ayırıcı yok") << qint64(1500 * mb) << qint64(3000 * mb)
                                        << "Bilgi: %50,00  İndirilen: 1500,00/3000,00 Mb";
    // 1234 of 1234 bytes is 100%. Yet 1234/1048576 is about 0.0012 Mb, which rounds to "0,00".
    QTest::newRow("bitti") << qint64(1234) << qint64(1234)
                           << "Bilgi: %100,00  İndirilen: 0,00/0,00 Mb";
    // A negative (unknown) total or a zero total must give a null string and no line.
    QTest::newRow("boy bilinmiyor") << qint64(100) << qint64(-1) << QString();
    QTest::newRow("boy sıfır") << qint64(0) << qint64(0) << QString();
}

void TestHaberKurallari::ilerlemeMetni()
{
    QFETCH(qint64, okunan);
    QFETCH(qint64, toplam);
    QFETCH(QString, beklenen);
    // The locale is passed explicitly, so the decimal comma in the expectations does not depend on
    // the machine running the test.
    QCOMPARE(orvan::ilerlemeMetni(okunan, toplam, QLocale(QLocale::Turkish, QLocale::Turkey)),
             beklenen);
}

void TestHaberKurallari::guncellemeMesaji()
{
    // The lines are joined by CRLF. The number before the dash follows the argument, while the
    // "-6" stays the same for 5 and for 7.
    const QString yedi = orvan::guncellemeMesaji(7);
    QCOMPARE(yedi, QStringLiteral("Orvan Otomotiv B2B Programının\r\nYeni versiyonu "
                                  "indirilecektir\r\nLütfen Bekleyiniz...!\r\nVersion: 7-6"));
    QVERIFY(orvan::guncellemeMesaji(5).endsWith(QStringLiteral("\r\nVersion: 5-6")));
}

void TestHaberKurallari::kurulumAdresiVeYolu()
{
    // The setup path is joined with exactly one slash, whether or not the base address ends in
    // one.
    QCOMPARE(kurulumAdresi(QStringLiteral("http://127.0.0.1:8080")),
             QStringLiteral("http://127.0.0.1:8080/exe/OrvanSetup.exe"));
    QCOMPARE(kurulumAdresi(QStringLiteral("http://indir.example/")),
             QStringLiteral("http://indir.example/exe/OrvanSetup.exe"));

    // A temporary folder stands in as the user's data folder, so the expected path is known. The
    // variable is removed afterwards so that later tests do not see it.
    QTemporaryDir veri;
    qputenv("XDG_DATA_HOME", veri.path().toUtf8());
    // A folder of its own under the user's data folder.
    QCOMPARE(kurulumDosyasiYolu(),
             veri.filePath(QStringLiteral("Orvan/guncelleme/OrvanSetup.exe")));
    qunsetenv("XDG_DATA_HOME");
}

void TestHaberKurallari::atlama_data()
{
    QTest::addColumn<QString>("arama");
    QTest::addColumn<int>("hedef");
    QTest::addColumn<int>("sayfa");     // -1: no page change
    QTest::addColumn<QString>("aranan");   // empty: no search
    // -1 in the page column means no page is expected to be shown.
    const int yok = -1;
    // Only the exact keyword picks a page, and then no search is made.
    QTest::newRow("kampanya") << "#KAMPANYA#" << int(Atlama::Kampanya)
                              << int(Sayfa::KampanyaliStoklar) << QString();
    QTest::newRow("yeni") << "#YENİ#" << int(Atlama::Yeni) << int(Sayfa::YeniStoklar)
                          << QString();
    // A leading space makes the text miss the keyword, so the untrimmed text is searched as typed.
    QTest::newRow("baştaki boşlukla yeni, arama olur")
        << " #YENİ#" << int(Atlama::Arama) << yok << " #YENİ#";
    QTest::newRow("noktalı i ile değil") << "#YENI#" << int(Atlama::Arama) << yok << "#YENI#";
    QTest::newRow("küçük harf kampanya") << "#kampanya#" << int(Atlama::Arama) << yok
                                         << "#kampanya#";
    // A part number keeps its inner and trailing spaces when it is searched.
    QTest::newRow("parça no") << "0 986 494 123 " << int(Atlama::Arama) << yok
                              << "0 986 494 123 ";
    // Empty text or text of only blanks gives Yok: nothing is shown, nothing is searched, and
    // atlamaUygula returns false.
    QTest::newRow("boş") << "" << int(Atlama::Yok) << yok << QString();
    QTest::newRow("boşluklar") << "   " << int(Atlama::Yok) << yok << QString();
}

void TestHaberKurallari::atlama()
{
    QFETCH(QString, arama);
    QFETCH(int, hedef);
    QFETCH(int, sayfa);
    QFETCH(QString, aranan);
    // atlamaHedefi only classifies the text. atlamaUygula acts on the window and returns true
    // whenever the target is not Yok.
    QCOMPARE(int(atlamaHedefi(arama)), hedef);

    FakeAnaPencere ana;
    QCOMPARE(atlamaUygula(ana, arama), hedef != int(Atlama::Yok));
    // The list of shown pages is empty exactly when the row expects no page; otherwise its first
    // entry must be that page.
    QCOMPARE(ana.gosterilenSayfalar.isEmpty(), sayfa < 0);
    if (sayfa >= 0)
        QCOMPARE(int(ana.gosterilenSayfalar.value(0)), sayfa);
    QCOMPARE(ana.aramalar, aranan.isEmpty() ? QStringList() : QStringList{aranan});

    // A page the role layout hides is not opened by a jump; a search still runs.
    FakeAnaPencere kisitli;
    // Only the stock list page is allowed here. The campaign and new-stock jumps then open nothing
    // and return false, while the searches match the unrestricted run.
    const SayfaAcikMi yalnizAramaSayfasi = [](Sayfa s) { return s == Sayfa::StokListesi; };
    QCOMPARE(atlamaUygula(kisitli, arama, yalnizAramaSayfasi), !aranan.isEmpty());
    QVERIFY(kisitli.gosterilenSayfalar.isEmpty());
    QCOMPARE(kisitli.aramalar, ana.aramalar);
}

void TestHaberKurallari::hexResimGercekJpeg()
{
    // NEWS_TEST_DATA is a folder path set when the test is built.
    QFile dosya(QStringLiteral(NEWS_TEST_DATA "/duyuru.jpg"));
    QVERIFY(dosya.open(QIODevice::ReadOnly));
    const QByteArray jpeg = dosya.readAll();
    // The server writes upper-case digits; lower-case ones read the same.
    for (const QByteArray &hex : {jpeg.toHex().toUpper(), jpeg.toHex()}) {
        // Reset on each pass, so the upper-case run cannot leave a true behind for the lower-case
        // one.
        bool tamam = false;
        // The decoded bytes must equal the file byte for byte, and success is reported through the
        // pointer.
        const QByteArray bayt = HexResimCoz(QString::fromLatin1(hex), &tamam);
        QVERIFY(tamam);
        QCOMPARE(bayt, jpeg);
        const QImage resim = jpegCoz(bayt);
        // The image decoder must read those bytes as the 48×32 test picture.
        QCOMPARE(resim.size(), QSize(48, 32));
    }
}

QTEST_MAIN(TestHaberKurallari)
#include "tst_haberkurallari.moc"

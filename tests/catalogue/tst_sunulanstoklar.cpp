// The new and campaign stock pages against a recording fake server: loading on
// every show, captions, a failed load keeping rows and caption, column widths
// by screen width, the double click, and the role layout.

#include "app/mesajkutusu.h"
#include "app/sayfayukleme.h"
#include "catalogue/kampanyalistoklarsayfasi.h"
#include "catalogue/stokayrintidialog.h"
#include "catalogue/stokkolonlari.h"
#include "catalogue/yenistoklarsayfasi.h"
#include "fakeanapencere.h"
#include "katalogfixture.h"
#include "recordingserver.h"
#include "server/await.h"
#include "server/baglan.h"
#include "widgets/grid.h"
#include "widgets/gridtableview.h"

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

using namespace orvan;
using namespace orvan::test;

namespace {

// Simulates one showing of the page. The spy is made before sayfaGosterildi, then waits up to ten
// seconds for SayfaYukleme::bitti; the tests rely on every showing starting a fresh load.
bool yukle(SunulanStoklarSayfasi &sayfa)
{
    QSignalSpy bitti(sayfa.yukleme(), &SayfaYukleme::bitti);
    sayfa.sayfaGosterildi();
    return bitti.wait(10000);
}

} // namespace

// Covers both offered-stock pages; each slot starts its own server, window and page.
class TestSunulanStoklar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void kolonlar();
    void herGosteristeYeniden();
    void kampanyaliBosListe();
    void basarisizYuklemeOncekiniKorur();
    void genisliklerEkranaGore();
    void ciftTiklamaSepetSatiriniAcar();
    void rolDuzeni();

private:
    // The text of every message box raised in the current test, filled by the responder installed
    // in init.
    QStringList m_mesajlar;
    // The text of every general error report; a failing server call lands here rather than in
    // m_mesajlar.
    QStringList m_genelHatalar;
};

void TestSunulanStoklar::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    setBaglanWait([](int) {});
}

void TestSunulanStoklar::init()
{
    m_mesajlar.clear();
    m_genelHatalar.clear();
    setMesajKutusuResponder([this](const MesajKutusuIstek &istek) {
        m_mesajlar << istek.metin;
        return int(SonucTamam);
    });
    // Reports are collected instead of being shown, so basarisizYuklemeOncekiniKorur can tell the
    // two failure paths apart.
    setGeneralErrorReport([this](const QString &m) { m_genelHatalar << m; });
}

void TestSunulanStoklar::cleanup()
{
    setMesajKutusuResponder({});
    setGeneralErrorReport({});
    // The dialog responder is reset because it captures test locals by reference.
    Tstokayarinti::setYanitlayici({});
}

void TestSunulanStoklar::kolonlar()
{
    // ortak and orta are the blocks shared by both lists. The campaign list puts RESIM between
    // them, and each list adds its own price columns at the end.
    const QStringList ortak = {
        "FINISHKOD|Kod|2|yes", "OEM1|Oem1|2|yes", "OEM2|Oem2|2|yes", "OEM3|Oem3|2|yes",
        "BARKOD|Barkod|2|user", "ADI|Açıklama|3|yes", "OEM4|Oem4|2|user",
        "STOK_STOKNO||1|no"};
    const QStringList orta = {
        "URETICIKODU|Üretici Kod|2|user", "BARKOD_BARKODNO||1|no", "DIGERADI|Diğer Adı|3|user",
        "DPKOD||2|no", "OEMNO|Oem No|2|user", "BIRIM|Birim|1|yes", "MARKA|Marka|2|yes",
        "MODEL|Model|2|user", "ANAGRUP|Ana Grup|2|user", "OZELKOD|Özel Kod|2|user",
        "KALAN||1|no", "PKOD||1|no", "KDV||1|user", "ALINANSIPARIS||1|no",
        "VERILENSIPARIS||1|no"};
    QStringList yeni = ortak + orta;
    yeni << "FIYAT|Liste Fiyatı2|2|user" << "K|Kampanyalı|1|yes"
         << "LISTEFIYAT1|Liste Fiyatı|2|yes" << "KAMPFIYAT|Kampanyalı Fiyatı|2|yes"
         << "INDIRIMYAZI|Indirim Oran|2|yes" << "INDIRIM|İndirim Oran|1|no"
         << "NETFIYAT|Net Fiyatı|2|yes" << "KDVDAHIL|KDV Dahil Fiyat|2|user";
    QCOMPARE(katalog::kolonOzeti(yeniStokKolonlari()), yeni);

    QStringList kamp = ortak;
    kamp << "RESIM|Resim|1|yes";
    kamp << orta;
    kamp << "ESKIFIYAT|Liste Fiyatı|2|yes" << "FIYAT|Kampanyalı Fiyatı|2|yes"
         << "Y|Yeni|1|yes" << "K|Kampanyalı|1|yes" << "INDIRIM|İndirim Oran|1|no"
         << "INDIRIMYAZI|İndirim Oran|2|yes" << "NETFIYAT|Net Fiyatı|2|yes"
         << "KDVDAHIL|KDV Dahil Fiyat|2|user" << "DURUM|Durum|1|yes";
    QCOMPARE(katalog::kolonOzeti(kampanyaliStokKolonlari()), kamp);
    // Only the campaign list wraps its labels.
    QVERIFY(!yeniStokKolonlari().at(5).wordWrap);
    QVERIFY(kampanyaliStokKolonlari().at(5).wordWrap);
}

void TestSunulanStoklar::herGosteristeYeniden()
{
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    sunucu.setResult(QStringLiteral("YenilerVer2"),
                     QJsonArray{QString::fromUtf8(katalog::stokPaketi(katalog::ornekStoklar(3)))});
    FakeAnaPencere ana(sunucu.port());
    YeniStoklarSayfasi sayfa(&ana);
    sayfa.show();
    QVERIFY(yukle(sayfa));
    QCOMPARE(ana.sayfaBasligi(Sayfa::YeniStoklar), QStringLiteral("3=Yeni Stoklar"));
    QCOMPARE(sayfa.grid()->viewModel()->rowCount(), 3);
    QVERIFY(sayfa.grid()->isEnabled());

    sunucu.setResult(QStringLiteral("YenilerVer2"),
                     QJsonArray{QString::fromUtf8(katalog::stokPaketi(katalog::ornekStoklar(5)))});
    QVERIFY(yukle(sayfa));
    const auto cagrilar = sunucu.calls(QStringLiteral("YenilerVer2"));
    // Two showings made two calls, so loading is not cached; the first call sends only the
    // session's 12.
    QCOMPARE(cagrilar.size(), 2);
    QCOMPARE(cagrilar.at(0).parameters, QJsonArray{12});
    QCOMPARE(ana.sayfaBasligi(Sayfa::YeniStoklar), QStringLiteral("5=Yeni Stoklar"));
    QCOMPARE(sayfa.grid()->footerText(QStringLiteral("OEM1")), QStringLiteral("5"));
    QVERIFY(m_mesajlar.isEmpty());
}

void TestSunulanStoklar::kampanyaliBosListe()
{
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    sunucu.setResult(QStringLiteral("KampanyaliVer2"),
                     QJsonArray{QString::fromUtf8(katalog::stokPaketi({}))});
    FakeAnaPencere ana(sunucu.port());
    // Customer type 2 is sent as the second parameter, giving the parameters [12, 2] checked
    // below.
    ana.sbilgi().setMusteriTipi(2);
    KampanyaliStoklarSayfasi sayfa(&ana);
    sayfa.show();
    QVERIFY(yukle(sayfa));
    // The empty campaign list still gets a count in its caption: "0=Kampanyalı".
    QCOMPARE(ana.sayfaBasligi(Sayfa::KampanyaliStoklar), QStringLiteral("0=Kampanyalı"));
    QCOMPARE(sayfa.grid()->viewModel()->rowCount(), 0);
    QCOMPARE(sunucu.calls(QStringLiteral("KampanyaliVer2")).at(0).parameters,
             (QJsonArray{12, 2}));
}

void TestSunulanStoklar::basarisizYuklemeOncekiniKorur()
{
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    sunucu.setResult(QStringLiteral("YenilerVer2"),
                     QJsonArray{QString::fromUtf8(katalog::stokPaketi(katalog::ornekStoklar(3)))});
    FakeAnaPencere ana(sunucu.port());
    YeniStoklarSayfasi sayfa(&ana);
    sayfa.show();
    QVERIFY(yukle(sayfa));

    // An error of the call itself reaches the general error report.
    sunucu.setError(QStringLiteral("YenilerVer2"), QStringLiteral("sorgu zaman aşımı"));
    QVERIFY(yukle(sayfa));
    // QTRY_COMPARE is used because the report may arrive after bitti has already fired.
    QTRY_COMPARE(m_genelHatalar, QStringList{QStringLiteral("sorgu zaman aşımı")});
    QCOMPARE(sayfa.grid()->viewModel()->rowCount(), 3);
    QCOMPARE(ana.sayfaBasligi(Sayfa::YeniStoklar), QStringLiteral("3=Yeni Stoklar"));

    // No server: the connection message, rows and caption kept, grid usable.
    sunucu.stop();
    QVERIFY(yukle(sayfa));
    QCOMPARE(m_mesajlar,
             QStringList{QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")});
    QCOMPARE(sayfa.grid()->viewModel()->rowCount(), 3);
    QCOMPARE(ana.sayfaBasligi(Sayfa::YeniStoklar), QStringLiteral("3=Yeni Stoklar"));
    QVERIFY(sayfa.grid()->isEnabled());
}

void TestSunulanStoklar::genisliklerEkranaGore()
{
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    sunucu.setResult(QStringLiteral("KampanyaliVer2"),
                     QJsonArray{QString::fromUtf8(katalog::stokPaketi(katalog::ornekStoklar(3)))});
    FakeAnaPencere ana(sunucu.port());
    KampanyaliStoklarSayfasi sayfa(&ana);
    sayfa.resize(1400, 600);
    sayfa.show();
    // The screen-width hook is set before the load, so the load lays out columns for a 1920-wide
    // screen.
    sayfa.ekranGenisligi = [] { return 1920; };
    QVERIFY(yukle(sayfa));
    Grid *g = sayfa.grid();
    // Visible weights: Kod to Açıklama 11, Resim 1, Birim 1, Marka 2, the two
    // prices 4, Yeni 1, Kampanyalı 1, İndirim Oran 2, Net Fiyatı 2, Durum 1: 26.
    const int u = (g->width() - 30) / 26;
    QCOMPARE(g->columnWidth(QStringLiteral("ADI")), 3 * u);
    QCOMPARE(g->columnWidth(QStringLiteral("DURUM")), u);

    // On a 1024-wide screen the columns are fitted to their content rather than weighted, so ADI
    // no longer gets 3u and DURUM stays under 80.
    sayfa.ekranGenisligi = [] { return 1024; };
    QVERIFY(yukle(sayfa));
    QVERIFY(g->columnWidth(QStringLiteral("ADI")) != 3 * u);   // fitted to content
    QVERIFY(g->columnWidth(QStringLiteral("DURUM")) < 80);
}

void TestSunulanStoklar::ciftTiklamaSepetSatiriniAcar()
{
    RecordingServer sunucu;
    QVERIFY(sunucu.start());
    sunucu.setResult(QStringLiteral("YenilerVer2"),
                     QJsonArray{QString::fromUtf8(katalog::stokPaketi(katalog::ornekStoklar(3)))});
    sunucu.setResult(QStringLiteral("SepetGuncelle2"), QJsonArray{1});
    FakeAnaPencere ana(sunucu.port());
    ana.sepetYukleyici = [&] { katalog::sepetDoldur(ana.sepetVerisi(), {{77, 1003, 2, 50}}); };
    YeniStoklarSayfasi sayfa(&ana);
    sayfa.show();
    QVERIFY(yukle(sayfa));

    QString ad;
    Tstokayarinti::setYanitlayici([&](Tstokayarinti &d) {
        ad = d.baslikEtiketi(QStringLiteral("adi"))->text();
        return int(QDialog::Accepted);
    });
    Grid *g = sayfa.grid();
    const int satir = g->viewModel()->rowOfRecord(2);
    const QRect hucre = g->view()->visualRect(g->viewModel()->index(satir, 0));
    QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, hucre.center());
    QTest::mouseDClick(g->view()->viewport(), Qt::LeftButton, {}, hucre.center());
    QCOMPARE(ad, QStringLiteral("FILTRE"));
    const auto guncelle = sunucu.calls(QStringLiteral("SepetGuncelle2"));
    QCOMPARE(guncelle.size(), 1);
    QCOMPARE(guncelle.at(0).parameters.at(10).toInt(), 77);
    // Opening the dialog this way must make no ResimVer5 call.
    QVERIFY(sunucu.calls(QStringLiteral("ResimVer5")).isEmpty());
}

void TestSunulanStoklar::rolDuzeni()
{
    // No server is needed here; only the grid layout and the visibility rule are checked.
    FakeAnaPencere ana;
    YeniStoklarSayfasi yeni(&ana);
    yeni.rolDuzeniUygula(4);
    QVERIFY(!yeni.grid()->isColumnVisible(QStringLiteral("K")));
    QVERIFY(!yeni.grid()->isColumnVisible(QStringLiteral("KAMPFIYAT")));
    QVERIFY(!yeni.grid()->chooserColumns().contains(QStringLiteral("Kampanyalı Fiyatı")));
    // kampanyaSayfasiGorunur hides the campaign page from role 4 but keeps it for role 3.
    QVERIFY(!kampanyaSayfasiGorunur(4));
    QVERIFY(kampanyaSayfasiGorunur(3));

    KampanyaliStoklarSayfasi kamp(&ana);
    // Role 1 shows the KALAN and VERILENSIPARIS columns on the campaign page.
    kamp.rolDuzeniUygula(1);
    QVERIFY(kamp.grid()->isColumnVisible(QStringLiteral("KALAN")));
    QVERIFY(kamp.grid()->isColumnVisible(QStringLiteral("VERILENSIPARIS")));
}

QTEST_MAIN(TestSunulanStoklar)
#include "tst_sunulanstoklar.moc"

// The stock list page against a recording fake server: the search from the
// search box (length check, text sent as typed, captions, failure), "Temizle",
// the wide and narrow layouts, and the double click that opens the stock line
// dialog for adding or for the stock's basket line. Also keeps screenshots of
// the list in both layouts.

#include "app/mesajkutusu.h"
#include "catalogue/stokayrintidialog.h"
#include "catalogue/stokkolonlari.h"
#include "catalogue/stoklistesisayfasi.h"
#include "fakeanapencere.h"
#include "katalogfixture.h"
#include "recordingserver.h"
#include "server/baglan.h"
#include "widgets/grid.h"
#include "widgets/gridtableview.h"

#include <QDir>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

using namespace orvan;
using namespace orvan::test;

namespace {

// One test scene: a started recording server, a fake main window built on its port, and a shown
// stock list page wired to its own Ara and Temizle buttons. Members are destroyed in reverse order
// of declaration, so the page goes before the window and the window before the server.
struct Sahne
{
    RecordingServer sunucu;
    std::unique_ptr<FakeAnaPencere> ana;
    std::unique_ptr<StokListesiSayfasi> sayfa;
    QPushButton ara{QStringLiteral("Ara")};
    QPushButton temizle{QStringLiteral("Temizle")};

    Sahne()
    {
        // The window is built from sunucu.port() on the next line, so the server has to be started
        // first.
        sunucu.start();
        ana = std::make_unique<FakeAnaPencere>(sunucu.port());
        sayfa = std::make_unique<StokListesiSayfasi>(ana.get());
        // The page does not own these buttons; the tests click them directly to drive the search
        // and the clearing.
        sayfa->aramaDugmeleriniBagla(&ara, &temizle);
        // 1000 wide is below the 1153 that genislikDuzeniDegistirir finds for the wide layout, so
        // every scene starts in the narrow layout.
        sayfa->resize(1000, 600);
        sayfa->show();
    }

    // The search box belongs to the main window, not to the page, so every typed search goes
    // through the window.
    QLineEdit *kutu() { return ana->aramaKutusu(); }

    // Makes later StokAraGetirOrvan calls answer with these stocks, packed into one string inside
    // the result array; an empty vector still gives a packet, just one with no rows.
    void sonucVer(const QVector<katalog::Stok> &stoklar)
    {
        sunucu.setResult(QStringLiteral("StokAraGetirOrvan"),
                         QJsonArray{QString::fromUtf8(katalog::stokPaketi(stoklar))});
    }

    // Types the text, presses Return, and waits up to ten seconds for aramaBitti. The spy exists
    // before the key press, and its count is checked before waiting, so a search that finishes
    // inside keyClick still counts as done. Returns false only on timeout.
    bool ara_(const QString &metin)
    {
        QSignalSpy bitti(sayfa.get(), &StokListesiSayfasi::aramaBitti);
        kutu()->setText(metin);
        QTest::keyClick(kutu(), Qt::Key_Return);
        return bitti.count() > 0 || bitti.wait(10000);
    }
};

} // namespace

// Each slot builds its own Sahne, so no server, window or page carries over from one test to the
// next.
class TestStokListesi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void kolonlarSiraylaAgirliklariyla();
    void kisaMetinUyarirVeGondermez_data();
    void kisaMetinUyarirVeGondermez();
    void metinKirpilmadanOturumKopyasiylaGider();
    void tusFiltresiKutuyaYazar();
    void bosSonucSifirBaslik();
    void basarisizAramaListeyiBosaltir();
    void sunucuYokkenIlkArama();
    void temizleListeyiVeKutuyuBosaltir();
    void genislikDuzeniDegistirir();
    void ciftTiklamaSepettekiSatiriAcar();
    void ciftTiklamaYeniStokEkler();
    void ekranGoruntuleri();

private:
    // The text of every message box raised during the current test, in order; init empties it and
    // installs the responder that fills it.
    QStringList m_mesajlar;
};

void TestStokListesi::initTestCase()
{
    // The Turkish locale gives the money format checked in metinKirpilmadanOturumKopyasiylaGider,
    // where 1235.5 shows as "1.235,50".
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // The wait hook of the connection code gets a callback that ignores its argument, so the
    // failure tests need no real waiting.
    setBaglanWait([](int) {});
    // Created once, so that both grab().save calls in ekranGoruntuleri have a folder to write to.
    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
}

void TestStokListesi::init()
{
    m_mesajlar.clear();
    // Every message box is answered with SonucTamam without being shown, and its text is kept, so
    // the tests can compare the exact messages.
    setMesajKutusuResponder([this](const MesajKutusuIstek &istek) {
        m_mesajlar << istek.metin;
        return int(SonucTamam);
    });
}

void TestStokListesi::cleanup()
{
    // Both responders are reset because their lambdas capture this or test locals by reference;
    // left installed, they would point at dead frames in the next test.
    setMesajKutusuResponder({});
    Tstokayarinti::setYanitlayici({});
}

void TestStokListesi::kolonlarSiraylaAgirliklariyla()
{
    // Each entry reads field|caption|weight|visibility. The ten entries marked yes weigh
    // 1+2+2+2+3+1+2+2+2+2 = 19, which is the divisor used in the width test.
    QStringList beklenen = {
        "DURUM|Durum|1|yes", "FINISHKOD|Kod|2|yes", "OEM1|Oem1|2|yes", "OEM2|Oem2|2|yes",
        "OEM3|Oem3|2|user", "BARKOD|Barkod|2|user", "ADI|Açıklama|3|yes",
        "OEM4|Oem4|2|user", "STOK_STOKNO||1|no", "URETICIKODU|Üretici Kod|2|user",
        "RESIM|Resim|1|yes", "BARKOD_BARKODNO||1|no", "DIGERADI|Diğer Adı|3|user",
        "DPKOD||2|no", "OEMNO|Oem No|2|user", "BIRIM|Birim|1|user", "MARKA|Marka|2|yes",
        "MODEL|Model|2|user", "ANAGRUP|Ana Grup|2|user", "OZELKOD|Özel Kod|2|user",
        "KALAN||1|no", "PKOD| |1|no", "KDV||1|user", "ALINANSIPARIS||1|no",
        "VERILENSIPARIS||1|no", "LISTEFIYAT1|Liste Fiyatı|2|yes",
        "KAMPFIYAT|Kampanyalı Fiyat|2|user", "FIYAT|Liste Fiyatı|2|user", "Y|Yeni|1|user",
        "K|Kampanyalı|1|user", "INDIRIMYAZI|İndirim Oran|2|yes", "NETFIYAT|Net Fiyatı|2|yes",
        "KDVDAHIL|KDV Dahil Fiyat|3|user", "|Fiyat Bilgisi|2|no"};
    // The comparison is of the whole list, so any change to column order, caption, weight or
    // visibility fails it.
    QCOMPARE(katalog::kolonOzeti(stokKolonlari()), beklenen);

    // Role layout: salespeople get the quantities, type 4 loses the campaign.
    Sahne s;
    Grid *g = s.sayfa->grid();
    // Role 2 shows KALAN and offers ALINANSIPARIS in the column chooser.
    s.sayfa->rolDuzeniUygula(2);
    QVERIFY(g->isColumnVisible(QStringLiteral("KALAN")));
    QVERIFY(g->chooserColumns().contains(QStringLiteral("ALINANSIPARIS")));
    // A second, fresh scene, so role 4 starts from the default layout rather than from what role 2
    // left behind.
    Sahne d;
    d.sayfa->rolDuzeniUygula(4);
    QVERIFY(!d.sayfa->grid()->chooserColumns().contains(QStringLiteral("Kampanyalı Fiyat")));
    QVERIFY(!d.sayfa->grid()->chooserColumns().contains(QStringLiteral("Kampanyalı")));
    QVERIFY(!d.sayfa->grid()->isColumnVisible(QStringLiteral("KALAN")));
}

void TestStokListesi::kisaMetinUyarirVeGondermez_data()
{
    QTest::addColumn<QString>("metin");
    // The padded row has six characters but still only two letters once trimmed; it must be
    // refused as well, so the length is counted on the trimmed text.
    QTest::newRow("ab") << "ab";
    QTest::newRow("spaced ab") << "  ab  ";
}

void TestStokListesi::kisaMetinUyarirVeGondermez()
{
    QFETCH(QString, metin);
    Sahne s;
    s.kutu()->setText(metin);
    // The search is started with the Ara button here, not with Return, which covers the path wired
    // by aramaDugmeleriniBagla.
    s.ara.click();
    QCOMPARE(m_mesajlar, QStringList{QStringLiteral("Lütfen en az 3 harf giriniz !")});
    // A short wait lets a wrongly sent call reach the server before the check that no call was
    // made.
    QTest::qWait(50);
    QVERIFY(s.sunucu.calls().isEmpty());
    QVERIFY(s.kutu()->isEnabled());
    // The refused search must not leave the page in the searching state, or the next search would
    // be blocked.
    QVERIFY(!s.sayfa->aramada());
}

void TestStokListesi::metinKirpilmadanOturumKopyasiylaGider()
{
    Sahne s;
    s.sonucVer(katalog::ornekStoklar(3));
    // "  ABC  " has three letters after trimming, so it passes the length check; the check below
    // shows that the untrimmed text is what gets sent.
    QVERIFY(s.ara_(QStringLiteral("  ABC  ")));

    const QVector<RecordedCall> cagrilar = s.sunucu.calls(QStringLiteral("StokAraGetirOrvan"));
    QCOMPARE(cagrilar.size(), 1);
    QCOMPARE(cagrilar.at(0).parameters.at(0).toString(), QStringLiteral("  ABC  "));
    // The second parameter is the session object, serialised with a type name and fields; FCARINO
    // is expected as 12.
    const QJsonObject oturum = cagrilar.at(0).parameters.at(1).toObject();
    QCOMPARE(oturum.value(QStringLiteral("type")).toString(),
             QStringLiteral("baglantiu.TSonucBilgisi"));
    QCOMPARE(oturum.value(QStringLiteral("fields")).toObject().value("FCARINO").toInt(), 12);

    // The caption carries the record count, so three rows give "3=Stok Listesi".
    QCOMPARE(s.ana->sayfaBasligi(Sayfa::StokListesi), QStringLiteral("3=Stok Listesi"));
    QCOMPARE(s.sayfa->stok().recordCount(), 3);
    // The OEM1 footer shows the row count.
    QCOMPARE(s.sayfa->grid()->footerText(QStringLiteral("OEM1")), QStringLiteral("3"));
    QVERIFY(s.kutu()->isEnabled());
    QVERIFY(s.ara.isEnabled());
    // The page must clear the window's busy flag once the search ends.
    QVERIFY(!s.ana->mesgulMu(Sayfa::StokListesi));
    QVERIFY(s.ana->gosterilenSayfalar.contains(Sayfa::StokListesi));
    // Prices carry the money format after the load.
    const int liste = s.sayfa->stok().fieldIndex(QStringLiteral("LISTEFIYAT1"));
    QCOMPARE(s.sayfa->stok().displayText(0, liste), QStringLiteral("1.235,50"));
}

// Each key is sent with Key_unknown, so only the event text carries the letter. The filter turns
// the nine letters into "SOGUCIIIA": ş, ö, ğ, ü and ç lose their marks, and ı, i and İ all become
// I.
void TestStokListesi::tusFiltresiKutuyaYazar()
{
    Sahne s;
    s.kutu()->setFocus();
    for (const QString &harf : {QStringLiteral("ş"), QStringLiteral("ö"), QStringLiteral("ğ"),
                                QStringLiteral("ü"), QStringLiteral("ç"), QStringLiteral("ı"),
                                QStringLiteral("i"), QStringLiteral("İ"), QStringLiteral("a")}) {
        QKeyEvent bas(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, harf);
        QCoreApplication::sendEvent(s.kutu(), &bas);
        QKeyEvent birak(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, harf);
        QCoreApplication::sendEvent(s.kutu(), &birak);
    }
    QCOMPARE(s.kutu()->text(), QStringLiteral("SOGUCIIIA"));

    // A letter committed by an input method (dead key, compose) is filtered too.
    QInputMethodEvent giris;
    giris.setCommitString(QStringLiteral("ş"));
    QCoreApplication::sendEvent(s.kutu(), &giris);
    QCOMPARE(s.kutu()->text(), QStringLiteral("SOGUCIIIAS"));
}

// An empty result is not an error: the caption shows 0, and no message box is raised.
void TestStokListesi::bosSonucSifirBaslik()
{
    Sahne s;
    s.sonucVer({});
    QVERIFY(s.ara_(QStringLiteral("XYZ123")));
    QCOMPARE(s.ana->sayfaBasligi(Sayfa::StokListesi), QStringLiteral("0=Stok Listesi"));
    QCOMPARE(s.sayfa->grid()->viewModel()->rowCount(), 0);
    QVERIFY(m_mesajlar.isEmpty());
}

// A failed search clears the rows of the earlier good one and drops the count from the caption.
// The new stocks page does the opposite in basarisizYuklemeOncekiniKorur.
void TestStokListesi::basarisizAramaListeyiBosaltir()
{
    Sahne s;
    s.sonucVer(katalog::ornekStoklar(5));
    QVERIFY(s.ara_(QStringLiteral("FREN")));
    QCOMPARE(s.sayfa->grid()->viewModel()->rowCount(), 5);

    // The server's own error text is not shown; the user gets only the generic connection message.
    s.sunucu.setError(QStringLiteral("StokAraGetirOrvan"), QStringLiteral("disk dolu"));
    QVERIFY(s.ara_(QStringLiteral("BALATA")));
    QCOMPARE(m_mesajlar,
             QStringList{QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")});
    QCOMPARE(s.sayfa->stok().recordCount(), 0);
    QCOMPARE(s.sayfa->grid()->viewModel()->rowCount(), 0);
    QCOMPARE(s.ana->sayfaBasligi(Sayfa::StokListesi), QStringLiteral("Stok Listesi"));
    QVERIFY(s.kutu()->isEnabled());

    // A packet that is no data packet fails the same way.
    s.sunucu.setResult(QStringLiteral("StokAraGetirOrvan"), QJsonArray{"<DATAPACKET"});
    // The message list is cleared first, so exactly the one message from this second failure is
    // counted.
    m_mesajlar.clear();
    QVERIFY(s.ara_(QStringLiteral("BALATA")));
    QCOMPARE(m_mesajlar.size(), 1);
}

void TestStokListesi::sunucuYokkenIlkArama()
{
    Sahne s;
    const quint16 port = s.sunucu.port();
    // The server is stopped before any search, and the connection settings get its now closed
    // port, so the very first search fails to connect.
    s.sunucu.stop();
    s.ana->bagc().setPort(QString::number(port));
    QVERIFY(s.ara_(QStringLiteral("FREN")));
    QCOMPARE(m_mesajlar.size(), 1);
    QCOMPARE(s.sayfa->grid()->viewModel()->rowCount(), 0);
    // After the failed connection the grid must stay enabled and hold no rows.
    QVERIFY(s.sayfa->grid()->isEnabled());
    QCOMPARE(s.ana->sayfaBasligi(Sayfa::StokListesi), QStringLiteral("Stok Listesi"));
}

void TestStokListesi::temizleListeyiVeKutuyuBosaltir()
{
    Sahne s;
    s.sonucVer(katalog::ornekStoklar(4));
    QVERIFY(s.ara_(QStringLiteral("FREN")));
    // A column filter is set so the test can check that Temizle removes it along with the records
    // and the search text.
    s.sayfa->grid()->setColumnFilter(QStringLiteral("MARKA"), {QStringLiteral("BOSCH")});
    s.temizle.click();
    QCOMPARE(s.sayfa->stok().recordCount(), 0);
    QCOMPARE(s.sayfa->grid()->viewModel()->rowCount(), 0);
    QVERIFY(s.sayfa->grid()->columnFilter(QStringLiteral("MARKA")).isEmpty());
    QCOMPARE(s.kutu()->text(), QString());
    QCOMPARE(s.ana->sayfaBasligi(Sayfa::StokListesi), QStringLiteral("Stok Listesi"));
}

void TestStokListesi::genislikDuzeniDegistirir()
{
    Sahne s;
    s.sonucVer(katalog::ornekStoklar(3));
    QVERIFY(s.ara_(QStringLiteral("FREN")));
    Grid *g = s.sayfa->grid();
    const QString fiyatBilgisi = QStringLiteral("Fiyat Bilgisi");

    // QTRY is used because the layout changes only once the resize has been handled by the event
    // loop.
    s.sayfa->resize(1300, 700);
    QTRY_VERIFY(s.sayfa->genisDuzende());
    QVERIFY(g->isColumnVisible(QStringLiteral("NETFIYAT")));
    QVERIFY(g->isColumnVisible(QStringLiteral("LISTEFIYAT1")));
    QVERIFY(!g->isColumnVisible(fiyatBilgisi));
    QVERIFY(!g->isColumnVisible(QStringLiteral("KDVDAHIL")));
    // The wide layout uses 60-pixel rows. With a grid 1300 wide, (1300 − 30) / 19 = 66 by integer
    // division, so ADI gets 3 × 66 = 198.
    QCOMPARE(g->rowHeight(), 60);
    // Visible weights: 1+2+2+2+3+1+2+2+2+2 = 19; U = (1300 − 30) / 19 = 66.
    QCOMPARE(g->columnWidth(QStringLiteral("ADI")), 3 * ((g->width() - 30) / 19));

    // At 1100 the three price columns are hidden and the single Fiyat Bilgisi column is shown at
    // 150 pixels, with 100-pixel rows.
    s.sayfa->resize(1100, 700);
    QTRY_VERIFY(!s.sayfa->genisDuzende());
    QVERIFY(!g->isColumnVisible(QStringLiteral("NETFIYAT")));
    QVERIFY(!g->isColumnVisible(QStringLiteral("LISTEFIYAT1")));
    QVERIFY(!g->isColumnVisible(QStringLiteral("KAMPFIYAT")));
    QVERIFY(g->isColumnVisible(fiyatBilgisi));
    QCOMPARE(g->columnWidth(fiyatBilgisi), 150);
    QCOMPARE(g->rowHeight(), 100);
    // The vertical header is checked too, so the view's real row height is confirmed, not only the
    // grid's setting.
    QCOMPARE(g->view()->verticalHeader()->sectionSize(0), 100);

    // 1153 gives the wide layout and 1152 the narrow one, which pins the switch point between
    // them.
    s.sayfa->resize(1153, 700);
    QTRY_VERIFY(s.sayfa->genisDuzende());
    s.sayfa->resize(1152, 700);
    QTRY_VERIFY(!s.sayfa->genisDuzende());
}

void TestStokListesi::ciftTiklamaSepettekiSatiriAcar()
{
    Sahne s;
    s.sonucVer(katalog::ornekStoklar(3));
    // A result is also set for SepetEkle2, so a wrong add would succeed and be recorded instead of
    // failing unseen.
    s.sunucu.setResult(QStringLiteral("SepetGuncelle2"), QJsonArray{1});
    s.sunucu.setResult(QStringLiteral("SepetEkle2"), QJsonArray{1});
    QVERIFY(s.ara_(QStringLiteral("FREN")));
    // The basket is loaded on the first double click.
    s.ana->sepetYukleyici = [&] {
        katalog::sepetDoldur(s.ana->sepetVerisi(), {{55, 1002, 4, 250}});
    };

    QString acilanBaslik;
    double gosterilenFiyat = 0;
    // The dialog is never shown: the responder records its caption and unit price, sets the
    // quantity to 6, and accepts.
    Tstokayarinti::setYanitlayici([&](Tstokayarinti &d) {
        acilanBaslik = d.baslikEtiketi(QStringLiteral("adi"))->text();
        gosterilenFiyat = d.birimFiyat();
        d.adet()->setValue(6);
        return int(QDialog::Accepted);
    });
    Grid *g = s.sayfa->grid();
    // Record 1 is mapped to its view row because the view's order need not match the record order.
    const int satir = g->viewModel()->rowOfRecord(1);   // stock 1002
    const QRect hucre = g->view()->visualRect(g->viewModel()->index(satir, 6));
    // The single click selects the row first, so the double click acts on that record.
    QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, hucre.center());
    QTest::mouseDClick(g->view()->viewport(), Qt::LeftButton, {}, hucre.center());

    QCOMPARE(acilanBaslik, QStringLiteral("FILTRE"));   // the basket line's name
    QCOMPARE(gosterilenFiyat, 250.0);
    QVERIFY(s.sunucu.calls(QStringLiteral("SepetEkle2")).isEmpty());
    const auto guncelle = s.sunucu.calls(QStringLiteral("SepetGuncelle2"));
    QCOMPARE(guncelle.size(), 1);
    // An update of an existing line sends stock number 0; the line is found by its basket number
    // 55 in parameter 10.
    QCOMPARE(guncelle.at(0).parameters.at(2).toInt(), 0);        // stokno
    QCOMPARE(guncelle.at(0).parameters.at(5).toDouble(), 6.0);   // miktar
    QCOMPARE(guncelle.at(0).parameters.at(10).toInt(), 55);      // _sepetsirano
    // One load before (not loaded yet), one after the accepted change.
    QCOMPARE(s.ana->sepetYuklemeSayisi, 2);
}

// Here the basket is filled directly and its version is set to the session's customer, so the page
// needs no load before opening the dialog.
void TestStokListesi::ciftTiklamaYeniStokEkler()
{
    Sahne s;
    s.sonucVer(katalog::ornekStoklar(4));
    s.sunucu.setResult(QStringLiteral("SepetEkle2"), QJsonArray{1});
    QVERIFY(s.ara_(QStringLiteral("FREN")));
    katalog::sepetDoldur(s.ana->sepetVerisi(), {{55, 1002, 4, 250}});
    // Loaded for the session's customer, as the basket tab leaves it.
    s.ana->sepetSurumu() = {QByteArray(), s.ana->sbilgi().CARINO(), true};

    IndirimEtiketleri etiketler;
    Tstokayarinti::setYanitlayici([&](Tstokayarinti &d) {
        etiketler = {d.indirimoran()->text(), d.fiyatEtiketi()->text()};
        return int(QDialog::Accepted);
    });
    Grid *g = s.sayfa->grid();
    // Stock 1004 has no basket line (the basket holds only 1002), so the dialog adds a new line
    // rather than editing one.
    g->setFocusedRecord(3);   // stock 1004, a campaign row (K = 1)
    // The add action is called directly here rather than through a mouse double click.
    s.sayfa->sepeteEkleTikla();

    QCOMPARE(etiketler.indirim, QStringLiteral("Kampanyalı 10+5"));
    QCOMPARE(etiketler.fiyat, QStringLiteral("Kampanyalı Fiyat:"));
    const auto ekle = s.sunucu.calls(QStringLiteral("SepetEkle2"));
    QCOMPARE(ekle.size(), 1);
    QCOMPARE(ekle.at(0).parameters.at(2).toInt(), 1004);
    QCOMPARE(ekle.at(0).parameters.at(5).toDouble(), 1.0);
    // No load happens before the dialog because the basket version already matches; the single
    // load counted follows the accepted add.
    QCOMPARE(s.ana->sepetYuklemeSayisi, 1);   // the basket was loaded already

    // No focused row: nothing.
    g->view()->setCurrentIndex(QModelIndex());
    s.sunucu.clearCalls();
    s.sayfa->sepeteEkleTikla();
    QVERIFY(s.sunucu.calls().isEmpty());
}

void TestStokListesi::ekranGoruntuleri()
{
    Sahne s;
    QVector<katalog::Stok> stoklar = katalog::ornekStoklar(12);
    // A long name and a campaign price give the screenshots a wrapped label and a campaign row to
    // show.
    stoklar[1].adi = QStringLiteral("DEBRİYAJ SETİ BASKI BALATA RULMAN KOMPLE");
    stoklar[2].kampFiyat = 1099.9;
    s.sonucVer(stoklar);
    s.sayfa->resize(1400, 700);
    QVERIFY(s.ara_(QStringLiteral("FREN")));
    // Row 2 is focused so that the highlight appears in both screenshots.
    s.sayfa->grid()->setFocusedRecord(2);
    // The short wait lets pending painting finish before the page is grabbed.
    QTest::qWait(50);
    QVERIFY(s.sayfa->grab().save(QStringLiteral(ORVAN_ARTIFACTS "/stoklistesi-genis.png")));

    s.sayfa->resize(1000, 700);
    QTRY_VERIFY(!s.sayfa->genisDuzende());
    QTest::qWait(50);
    QVERIFY(s.sayfa->grab().save(QStringLiteral(ORVAN_ARTIFACTS "/stoklistesi-dar.png")));
}

QTEST_MAIN(TestStokListesi)
#include "tst_stoklistesi.moc"

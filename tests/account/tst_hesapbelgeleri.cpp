// The account's document windows and pages against a recording fake server: the
// order detail (lines, footer with the salesperson's note, totals), the previous
// orders' menu, the statement's rows opening an invoice or a collection, the
// collection's payment receipt (saved only whole, opened by the desktop or by
// the client's own viewer), the order history and the virtual-POS page.

#include "account/ayrintifatura.h"
#include "account/ayrintisiparis.h"
#include "account/ayrintitahsilat.h"
#include "account/cariekstresayfasi.h"
#include "account/modalgosterim.h"
#include "account/oncekisiparislersayfasi.h"
#include "account/sanalpossayfasi.h"
#include "account/siparisaltpaneli.h"
#include "account/tumsiparisler.h"
#include "app/documentsfolder.h"
#include "app/kabukac.h"
#include "app/mesajkutusu.h"
#include "app/pencereyukleme.h"
#include "app/sayfayukleme.h"
#include "fakeanapencere.h"
#include "hesapfixture.h"
#include "recordingserver.h"
#include "server/await.h"
#include "server/baglan.h"
#include "widgets/grid.h"
#include "widgets/pdfgoruntuleyici.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvan;
using namespace orvan::test;

namespace {

// Turns each byte into an integer from 0 to 255 in a JSON array, the form in which the fake server
// sends a file's bytes; the uchar cast keeps bytes of 0x80 and above from turning negative.
QJsonArray baytlar(const QByteArray &veri)
{
    QJsonArray dizi;
    for (const char c : veri)
        dizi.append(int(uchar(c)));
    return dizi;
}

// Builds a one-page PDF in memory that holds one line of text. The writer and painter live in the
// inner block, so the painter ends and the writer finishes the document before the bytes are
// returned.
QByteArray ornekPdf()
{
    QByteArray veri;
    QBuffer tampon(&veri);
    tampon.open(QIODevice::WriteOnly);
    {
        QPdfWriter yazici(&tampon);
        QPainter ressam(&yazici);
        ressam.drawText(200, 200, QStringLiteral("Sanal POS Ödeme Dekontu"));
    }
    return veri;
}

// Four statement rows of customer 12, each with a server balance of 0 that the page recomputes: an
// invoice with debt 100, a "Tahsilat" and a lowercase "tahsilat" with credits 100 and 30, and a
// "Tediye" with credit 1. Their IDNO values 41 to 44 are what the detail calls are asked with.
QJsonValue ekstreTablosu()
{
    return RecordingServer::table(
        {"CARINO", "TURADI", "EVRAK", "BORC", "ALACAK", "BAKIYE", "D", "IDNO"},
        {6, 26, 26, 7, 7, 7, 26, 6},
        {QJsonArray{12, "Satış Faturası", "F-1", 100.0, 0.0, 0.0, " ", 41},
         QJsonArray{12, "Tahsilat", "T-1", 0.0, 100.0, 0.0, " ", 42},
         QJsonArray{12, "tahsilat", "T-2", 0.0, 30.0, 0.0, " ", 43},
         QJsonArray{12, "Tediye", "T-3", 0.0, 1.0, 0.0, " ", 44}});
}

// Returns the first visible top-level PDF viewer, or null when none is open; cleanup deletes these
// viewers, so one test never finds the viewer of another.
PdfGoruntuleyici *acikGoruntuleyici()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *g = qobject_cast<PdfGoruntuleyici *>(w); g && g->isVisible())
            return g;
    }
    return nullptr;
}

} // namespace

class TstHesapBelgeleri : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void siparisAyrintisi();
    void sunucuYokkenAyrintiBosAcilir();
    void oncekiSiparislerMenusu();
    void ekstreBelgeleriAcar();
    void bozukFaturaToplamlari_data();
    void bozukFaturaToplamlari();
    void tahsilatPdfDugmesi_data();
    void tahsilatPdfDugmesi();
    void pdfBoyuTutmazsaKaydedilmez_data();
    void pdfBoyuTutmazsaKaydedilmez();
    void kabukAcamazsaGoruntuleyici();
    void tumSiparisler();
    void tumSiparislerArayuzuDondurmaz();
    void sanalPos_data();
    void sanalPos();

private:
    // The tests set its answers per call name and read back the parameters of each call it
    // received; init clears those records before every test.
    RecordingServer m_sunucu;
    // Set as the documents folder in initTestCase, so saved payment receipts land here and go away
    // with it.
    QTemporaryDir m_belgeler;
    // Texts of connection messages and message boxes, in the order they came.
    QStringList m_mesajlar;
    // General error reports; cleanup fails the test while any is left, so a test that expects one
    // clears the list itself.
    QStringList m_hatalar;
    // Addresses handed to the shell opener.
    QList<QUrl> m_acilanlar;
    // What the shell opener reports back; false acts as a desktop that cannot open the file.
    bool m_kabukAcar = true;
};

void TstHesapBelgeleri::initTestCase()
{
    // Turkish locale, so numbers read as in the assertions, with "." grouping and "," decimals,
    // e.g. 1234.5 as "1.234,50".
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QVERIFY(m_sunucu.start());
    QVERIFY(m_belgeler.isValid());
    setBelgelerKlasoruOverride(m_belgeler.path());
    // The connection wait hook does nothing, and connection messages are recorded rather than
    // shown.
    setBaglanWait([](int) {});
    setBaglanMessage([this](const QString &metin) { m_mesajlar << metin; });
    // Message boxes never block: each text is recorded and answered with SonucTamam.
    setMesajKutusuResponder([this](const MesajKutusuIstek &istek) {
        m_mesajlar << istek.metin;
        return int(SonucTamam);
    });
    setGeneralErrorReport([this](const QString &t) { m_hatalar << t; });
    // The shell opener records the address and returns m_kabukAcar, so a test can have the desktop
    // fail to open a receipt.
    setKabukAcici([this](const QUrl &adres) {
        m_acilanlar << adres;
        return m_kabukAcar;
    });
}

void TstHesapBelgeleri::init()
{
    // Resets what the previous test recorded and lets the shell succeed again.
    m_sunucu.clearCalls();
    m_mesajlar.clear();
    m_hatalar.clear();
    m_acilanlar.clear();
    m_kabukAcar = true;
}

void TstHesapBelgeleri::cleanup()
{
    // A finished test's modal hook captures its locals by reference; clearing it keeps later
    // windows from reaching them. Viewers left open are then deleted, and any unconsumed error
    // report fails the test with all texts joined by "|".
    setModalGosterici({});
    for (QWidget *w : QApplication::topLevelWidgets())
        delete qobject_cast<PdfGoruntuleyici *>(w);
    QVERIFY2(m_hatalar.isEmpty(), qPrintable(m_hatalar.join('|')));
}

void TstHesapBelgeleri::siparisAyrintisi()
{
    // Order lines for customer 12, order 301; the footer answer carries "Fiyat özel", which shows
    // below as the seller's note.
    m_sunucu.setResult(QStringLiteral("SiparisAyrintisi2"),
                       QJsonArray{acikSatirTablosu(ikiAcikSatir())});
    dipleriYanitla(m_sunucu, QStringLiteral("Fiyat özel"));
    QStringList metinler;
    int satirlar = -1;
    QRect boyut;
    // Called with each window that would be shown modal: it reads the order detail's title,
    // totals, footer texts, line count and size, and returns 0 as the dialog's result.
    setModalGosterici([&](QDialog &d) {
        auto *p = qobject_cast<Tayrinti_siparis *>(&d);
        if (!p)
            return 0;
        SiparisAltPaneli *a = p->alt();
        metinler = QStringList{p->windowTitle(), a->aratoplaml->text(), a->indiriml->text(),
                               a->nettutarl->text(), a->vergil->text(), a->geneltoplaml->text(),
                               a->_sipdurun->text(), a->_kargo->text(), a->_bizim->toPlainText()};
        satirlar = p->cxGrid2()->model()->rowCount();
        boyut = QRect(0, 0, p->width(), p->height());
        return 0;
    });
    FakeAnaPencere ana(m_sunucu.port());
    // Opens order 301 of customer 12 with no parent window.
    siparisAyrintisiniAc(nullptr, ana.bagc(), 12, 301);

    // The lines are asked for with the customer and the order, the footer with 0 and the order.
    QCOMPARE(m_sunucu.calls(QStringLiteral("SiparisAyrintisi2")).first().parameters,
             (QJsonArray{12, 301}));
    QCOMPARE(m_sunucu.calls(QStringLiteral("SiparisAytintisiDip")).first().parameters,
             (QJsonArray{0, 301}));
    QCOMPARE(satirlar, 2);
    // Our note comes first, then a line of 22 dashes, the heading and the seller's note, as
    // alaninNotuMetni builds it.
    const QString notlar = QStringLiteral("Not 301\n----------------------\nSatıcı Notu:\n"
                                          "Fiyat özel");
    // 150,00 less the 15,00 discount gives 135,00; its 18 % tax, 24,30, makes a grand total of
    // 159,30.
    QCOMPARE(metinler, (QStringList{"Sipariş Ayrıntısı", "150,00", "15,00", "135,00", "24,30",
                                    "159,30", "Durum 301", "A&B KARGO", notlar}));
    // The window takes the primary screen's size less 100 pixels in width and 150 in height.
    const QRect ekran = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(boyut, QRect(0, 0, ekran.width() - 100, ekran.height() - 150));
}

void TstHesapBelgeleri::sunucuYokkenAyrintiBosAcilir()
{
    // Each of the two loads reports the connection failure and is skipped; the
    // window still opens, with zero totals.
    RecordingServer kapali;
    // A server started and stopped at once leaves a port that nothing listens on.
    QVERIFY(kapali.start());
    const quint16 port = kapali.port();
    kapali.stop();
    QStringList toplamlar;
    setModalGosterici([&toplamlar](QDialog &d) {
        if (auto *p = qobject_cast<Tayrinti_siparis *>(&d))
            toplamlar = QStringList{p->alt()->aratoplaml->text(), p->alt()->geneltoplaml->text()};
        return 0;
    });
    FakeAnaPencere ana(port);
    siparisAyrintisiniAc(nullptr, ana.bagc(), 12, 301);
    // With no lines every total stays zero; the grand total text keeps two integer digits,
    // "00,00".
    QCOMPARE(toplamlar, (QStringList{"0,00", "00,00"}));
    QCOMPARE(m_mesajlar, (QStringList{baglantiKurulamiyorMesaji(), baglantiKurulamiyorMesaji()}));
}

void TstHesapBelgeleri::oncekiSiparislerMenusu()
{
    m_sunucu.setResult(QStringLiteral("OncekiSiparisler"),
                       QJsonArray{RecordingServer::table(
                           {"IDNO", "TUTAR", "VERENINNOTU", "ALANNOTU"}, {6, 7, 26, 26},
                           {QJsonArray{301, 1234.5, "Acele", "Tamam"}})});
    m_sunucu.setResult(QStringLiteral("TumSiparislerVer"),
                       QJsonArray{acikSatirTablosu(ikiAcikSatir())});
    FakeAnaPencere ana(m_sunucu.port());
    OncekiSiparislerSayfasi sayfa(&ana);
    sayfa.resize(1200, 600);
    sayfa.show();

    // An empty list opens nothing.
    int pencereler = 0;
    // Counts every window shown; S1Click runs here before sayfaGosterildi has loaded any rows.
    setModalGosterici([&pencereler](QDialog &) { return ++pencereler, 0; });
    sayfa.S1Click();
    QCOMPARE(pencereler, 0);

    // sayfaGosterildi starts the load; bitti carries false when it ends here, and the test waits
    // up to ten seconds for it.
    QSignalSpy bitti(sayfa.yukleme(), &SayfaYukleme::bitti);
    sayfa.sayfaGosterildi();
    QVERIFY(bitti.wait(10000));
    QCOMPARE(bitti.first().first().toBool(), false);
    // The previous orders are asked for by customer number alone.
    QCOMPARE(m_sunucu.calls(QStringLiteral("OncekiSiparisler")).first().parameters,
             QJsonArray{12});
    QCOMPARE(sayfa.grid()->model()->rowCount(), 1);
    // The amount 1234.5 shows grouped as "1.234,50"; both note columns are 200 wide.
    QCOMPARE(sayfa.ONCEKILER().displayText(0, 1), QStringLiteral("1.234,50"));
    QCOMPARE(sayfa.grid()->columnWidth(QStringLiteral("VERENINNOTU")), 200);
    QCOMPARE(sayfa.grid()->columnWidth(QStringLiteral("ALANNOTU")), 200);

    // "Tüm Siparişler": the order history of every stock (stock number 0).
    sayfa.T1Click();
    // T1Click opens exactly one window.
    QCOMPARE(pencereler, 1);
    QCOMPARE(m_sunucu.calls(QStringLiteral("TumSiparislerVer")).first().parameters,
             (QJsonArray{12, 0}));
}

void TstHesapBelgeleri::ekstreBelgeleriAcar()
{
    m_sunucu.setResult(QStringLiteral("CariEkstreVer"), QJsonArray{ekstreTablosu()});
    m_sunucu.setResult(QStringLiteral("FaturaGetir"),
                       QJsonArray{RecordingServer::table(
                           {"OEMNO", "STOKHAR_MIKTAR", "STOKHAR_HAREKETTIPI2", "EVRAKNO",
                            "SATICIADI", "STOKHAR_VADE"},
                           {26, 7, 26, 26, 26, 6},
                           {QJsonArray{"OEM-1", 2.0, "Satış Faturası", "F-1", "AHMET", 30}})});
    m_sunucu.setResult(QStringLiteral("FaturaAltGetir"),
                       QJsonArray{RecordingServer::table(
                           {"TOPLAM", "TOPLAMINDIRIM", "MATRAH", "KDVTUTAR", "KDVDAHIL"},
                           {7, 7, 7, 7, 7}, {QJsonArray{1000.0, 100.0, 900.0, 162.0, 1062.0}})});
    m_sunucu.setResult(QStringLiteral("Tahsilat"),
                       QJsonArray{RecordingServer::table({"Tarih", "Tutar"}, {26, 7},
                                                         {QJsonArray{"01.02.2026", 100.0}})});
    // Serial 0 means no virtual-POS payment, so the collection windows have no PDF button.
    m_sunucu.setResult(QStringLiteral("SanalposSiranoVer"), QJsonArray{0});

    FakeAnaPencere ana(m_sunucu.port());
    CariEkstreSayfasi sayfa(&ana);
    sayfa.show();
    QSignalSpy bitti(sayfa.yukleme(), &SayfaYukleme::bitti);
    sayfa.sayfaGosterildi();
    QVERIFY(bitti.wait(10000));
    // The page writes BAKIYE and the mark D itself: 100 gives "B", 100 - 100 = 0 gives " ", and 0
    // - 30 = -30 gives "A".
    const DataSet &ekstre = sayfa.EKSTRE();
    const int d = ekstre.fieldIndex(QStringLiteral("D"));
    QCOMPARE(ekstre.asString(0, d), QStringLiteral("B"));
    QCOMPARE(ekstre.asString(1, d), QStringLiteral(" "));
    QCOMPARE(ekstre.asString(2, d), QStringLiteral("A"));
    QCOMPARE(ekstre.displayText(2, ekstre.fieldIndex(QStringLiteral("BAKIYE"))),
             QStringLiteral("-30,00"));
    // Only the first row has debt, so the BORC footer is 100,00.
    QCOMPARE(sayfa.grid()->footerText(QStringLiteral("BORC")), QStringLiteral("100,00"));

    QStringList acilanlar;
    // Records each detail window: for an invoice its kind, seller, due days, grand total and
    // discount; for a collection its serial, with " PDF" when its button shows.
    setModalGosterici([&acilanlar](QDialog &pencere) {
        if (auto *f = qobject_cast<Tayrinti_fatura *>(&pencere)) {
            acilanlar << QStringLiteral("fatura ") + f->_evrakcinsi->text() + '/'
                    + f->_saticiadi->text() + '/' + f->_vadegun->text() + '/'
                    + f->geneltoplaml->text() + '/' + f->indiriml->text();
        } else if (auto *t = qobject_cast<Tayrinti_tahsilat *>(&pencere)) {
            acilanlar << QStringLiteral("tahsilat ") + QString::number(t->sirano)
                    + (t->belgeyaz()->isHidden() ? "" : " PDF");
        }
        return 0;
    });
    // Opens the four rows in turn; the lowercase "tahsilat" is of unknown kind and opens nothing,
    // so three windows show.
    for (int satir = 0; satir < 4; ++satir) {
        QVERIFY(sayfa.grid()->setFocusedRecord(satir));
        sayfa.H1Click();
    }
    // The invoice shows KDVDAHIL 1062 as its grand total and TOPLAMINDIRIM 100 as its discount;
    // STOKHAR_VADE gives the 30 due days.
    QCOMPARE(acilanlar, (QStringList{"fatura Satış Faturası/AHMET/30/1.062,00/100,00",
                                     "tahsilat 0", "tahsilat 0"}));
    // The invoice lines are asked for with the customer and the row's IDNO 41, the totals with the
    // IDNO alone.
    QCOMPARE(m_sunucu.calls(QStringLiteral("FaturaGetir")).first().parameters,
             (QJsonArray{12, 41}));
    QCOMPARE(m_sunucu.calls(QStringLiteral("FaturaAltGetir")).first().parameters,
             QJsonArray{41});
    // Only rows 42 and 44 load a collection, the "Tediye" row last.
    QCOMPARE(m_sunucu.calls(QStringLiteral("Tahsilat")).size(), 2);
    QCOMPARE(m_sunucu.calls(QStringLiteral("Tahsilat")).last().parameters, QJsonArray{44});
}

void TstHesapBelgeleri::bozukFaturaToplamlari_data()
{
    QTest::addColumn<QJsonValue>("toplamlar");
    // Three malformed totals: no KDVDAHIL column, a null discount, and a table without rows.
    QTest::newRow("KDVDAHIL yok") << RecordingServer::table(
        {"TOPLAM", "TOPLAMINDIRIM", "MATRAH", "KDVTUTAR"}, {7, 7, 7, 7},
        {QJsonArray{1000.0, 100.0, 900.0, 162.0}});
    QTest::newRow("TOPLAMINDIRIM boş") << RecordingServer::table(
        {"TOPLAM", "TOPLAMINDIRIM", "MATRAH", "KDVTUTAR", "KDVDAHIL"}, {7, 7, 7, 7, 7},
        {QJsonArray{1000.0, QJsonValue(), 900.0, 162.0, 1062.0}});
    QTest::newRow("kayıt yok") << RecordingServer::table(
        {"TOPLAM", "TOPLAMINDIRIM", "MATRAH", "KDVTUTAR", "KDVDAHIL"}, {7, 7, 7, 7, 7}, {});
}

void TstHesapBelgeleri::bozukFaturaToplamlari()
{
    // Invoice totals the server did not send are a malformed answer: the message
    // every malformed answer gets, and no window with "0,00" in it.
    QFETCH(QJsonValue, toplamlar);
    m_sunucu.setResult(QStringLiteral("FaturaGetir"),
                       QJsonArray{RecordingServer::table({"OEMNO", "STOKHAR_MIKTAR"}, {26, 7},
                                                         {QJsonArray{"OEM-1", 2.0}})});
    m_sunucu.setResult(QStringLiteral("FaturaAltGetir"), QJsonArray{toplamlar});
    FakeAnaPencere ana(m_sunucu.port());
    int pencereler = 0;
    setModalGosterici([&pencereler](QDialog &) { return ++pencereler, 0; });
    // Opens invoice 41 directly, with no statement page.
    FaturaAc(ana, 41);
    QCOMPARE(pencereler, 0);
    QCOMPARE(m_hatalar.size(), 1);
    QVERIFY2(m_hatalar.first().startsWith(QStringLiteral("Sunucu cevabı beklenen biçimde değil")),
             qPrintable(m_hatalar.first()));
    // The expected report is consumed here so that cleanup does not fail the test.
    m_hatalar.clear();
}

void TstHesapBelgeleri::tahsilatPdfDugmesi_data()
{
    QTest::addColumn<int>("sirano");
    QTest::addColumn<bool>("dugme");
    // Only a positive serial shows the PDF button; 0 and -4 hide it. The window keeps the serial
    // as given.
    QTest::newRow("sanal POS yok") << 0 << false;
    QTest::newRow("eksi") << -4 << false;
    QTest::newRow("sanal POS") << 1234 << true;
}

void TstHesapBelgeleri::tahsilatPdfDugmesi()
{
    QFETCH(int, sirano);
    QFETCH(bool, dugme);
    m_sunucu.setResult(QStringLiteral("Tahsilat"),
                       QJsonArray{RecordingServer::table({"Tarih", "Tutar", "Döviz Tutar"},
                                                         {26, 7, 7},
                                                         {QJsonArray{"01.02", 5.5, 5.5}})});
    m_sunucu.setResult(QStringLiteral("SanalposSiranoVer"), QJsonArray{sirano});
    bool goruldu = false;
    bool pdfGorunur = false;
    int saklanan = -1;
    QString tutar;
    setModalGosterici([&](QDialog &d) {
        auto *t = qobject_cast<Tayrinti_tahsilat *>(&d);
        goruldu = t;
        pdfGorunur = !t->belgeyaz()->isHidden();
        saklanan = t->sirano;
        // Column 1 is the amount 5.5, shown as "5,50".
        tutar = t->TAH.displayText(0, 1);
        return 0;
    });
    FakeAnaPencere ana(m_sunucu.port());
    TahsilatAc(ana, 42);
    QVERIFY(goruldu);
    QCOMPARE(pdfGorunur, dugme);
    QCOMPARE(saklanan, sirano);
    QCOMPARE(tutar, QStringLiteral("5,50"));
    // The serial is asked for with the collection's IDNO 42.
    QCOMPARE(m_sunucu.calls(QStringLiteral("SanalposSiranoVer")).first().parameters,
             QJsonArray{42});
}

void TstHesapBelgeleri::pdfBoyuTutmazsaKaydedilmez_data()
{
    QTest::addColumn<int>("fark");      // announced size less the bytes sent
    QTest::addColumn<bool>("kaydedilir");
    // A file is saved only when the announced size equals the byte count; a size one byte short or
    // one byte over leaves no file.
    QTest::newRow("tam") << 0 << true;
    QTest::newRow("eksik geldi") << 1 << false;
    QTest::newRow("fazla geldi") << -1 << false;
}

void TstHesapBelgeleri::pdfBoyuTutmazsaKaydedilmez()
{
    QFETCH(int, fark);
    QFETCH(bool, kaydedilir);
    QByteArray pdf = ornekPdf();
    // Pads with spaces to a multiple of 1024: a 1300-byte PDF has 276 bytes over, gets 2048 - 276
    // = 1772 spaces and reaches 3072.
    pdf.append(QByteArray(2048 - pdf.size() % 1024, ' '));   // a whole number of blocks
    QCOMPARE(pdf.size() % 1024, 0);
    // The answer is the announced size followed by the bytes; fark moves the size away from the
    // real count.
    m_sunucu.setResult(QStringLiteral("SAnalPosPdfVer"),
                       QJsonArray{qint64(pdf.size() + fark), baytlar(pdf)});

    // The receipt's path is built from the serial inside the documents folder, and
    // sanalPosBelgeYolu gives the same one.
    const QString yol = m_belgeler.filePath(QStringLiteral("sanalposodeme1234.pdf"));
    QCOMPARE(sanalPosBelgeYolu(1234), yol);
    // An earlier download of the same receipt is replaced, or gone on a failure.
    QFile eski(yol);
    QVERIFY(eski.open(QIODevice::WriteOnly));
    eski.write("eski");
    eski.close();

    FakeAnaPencere ana(m_sunucu.port());
    // The window is built bare: the connection and serial are set by hand and the button's click
    // is called directly.
    Tayrinti_tahsilat pencere;
    pencere.con = &ana.bagc();
    pencere.sirano = 1234;
    pencere.belgeyazClick();

    QCOMPARE(m_sunucu.calls(QStringLiteral("SAnalPosPdfVer")).first().parameters,
             QJsonArray{1234});
    // On success the saved bytes equal the sent ones and the shell is asked to open the file's
    // URL; on failure nothing is opened.
    QCOMPARE(QFile::exists(yol), kaydedilir);
    if (kaydedilir) {
        QFile kayit(yol);
        QVERIFY(kayit.open(QIODevice::ReadOnly));
        QCOMPARE(kayit.readAll(), pdf);
        QCOMPARE(m_acilanlar, QList<QUrl>{QUrl::fromLocalFile(yol)});
    } else {
        QVERIFY(m_acilanlar.isEmpty());
    }
    // Either way the download leaves the connection closed.
    QVERIFY(!ana.bagc().isOpen());
}

void TstHesapBelgeleri::kabukAcamazsaGoruntuleyici()
{
    const QByteArray pdf = ornekPdf();
    m_sunucu.setResult(QStringLiteral("SAnalPosPdfVer"),
                       QJsonArray{qint64(pdf.size()), baytlar(pdf)});
    m_kabukAcar = false;   // a desktop without a PDF viewer
    FakeAnaPencere ana(m_sunucu.port());
    Tayrinti_tahsilat pencere;
    pencere.con = &ana.bagc();
    pencere.sirano = 77;
    pencere.belgeyazClick();
    // The shell is still tried once; when it fails, the client's own viewer opens the receipt, a
    // one-page document.
    QCOMPARE(m_acilanlar.size(), 1);
    PdfGoruntuleyici *goruntuleyici = acikGoruntuleyici();
    QVERIFY(goruntuleyici);
    QCOMPARE(goruntuleyici->belge()->pageCount(), 1);
}

void TstHesapBelgeleri::tumSiparisler()
{
    m_sunucu.setResult(QStringLiteral("TumSiparislerVer"),
                       QJsonArray{acikSatirTablosu(ikiAcikSatir())});
    FakeAnaPencere ana(m_sunucu.port());
    // Customer type 1 is the case in which the ELDEKI and INDIRIMORANI1 columns show.
    ana.sbilgi().setMusteriTipi(1);
    QString baslik;
    int satirlar = -1;
    bool eldeki = false;
    bool oranGorunur = false;
    setModalGosterici([&](QDialog &d) {
        auto *t = qobject_cast<Ttumsiparisler *>(&d);
        baslik = t->windowTitle();
        satirlar = t->cxGrid1()->model()->rowCount();
        eldeki = t->cxGrid1()->isColumnVisible(QStringLiteral("ELDEKI"));
        oranGorunur = t->cxGrid1()->isColumnVisible(QStringLiteral("INDIRIMORANI1"));
        return 0;
    });
    TumSiparislerAc(ana, 501);
    // The history is asked for with the customer and the given stock, 501.
    QCOMPARE(m_sunucu.calls(QStringLiteral("TumSiparislerVer")).first().parameters,
             (QJsonArray{12, 501}));
    QCOMPARE(baslik, QStringLiteral("Sipariş Hareketleri"));
    QCOMPARE(satirlar, 2);
    QVERIFY(eldeki);
    QVERIFY(oranGorunur);

    // An error of the call reaches the general error report; no window.
    m_sunucu.setError(QStringLiteral("TumSiparislerVer"), QStringLiteral("Zaman aşımı"));
    satirlar = -1;
    // satirlar goes back to -1, so any window that filled it would show.
    TumSiparislerAc(ana, 0);
    QCOMPARE(satirlar, -1);
    QCOMPARE(m_hatalar.size(), 1);
    m_hatalar.clear();
}

void TstHesapBelgeleri::tumSiparislerArayuzuDondurmaz()
{
    // The server holds its answer until the UI thread has handled an event posted
    // during the load: a load on the UI thread would not see it. Meanwhile the
    // main window is busy and the order history is not shown yet; it shows with
    // its rows afterwards. A customer switched during the load drops the result.
    FakeAnaPencere ana(m_sunucu.port());
    // Released by the posted event; the handler waits on it for up to ten seconds before
    // answering.
    QSemaphore islendi;
    bool islendiMi = false;
    bool mesgul = false;
    bool gosterildi = false;
    bool carinoDegissin = false;
    int satirlar = -1;
    // The handler runs while the load waits for its answer: it posts work to the UI thread and
    // blocks until that work has run.
    m_sunucu.setHandler(QStringLiteral("TumSiparislerVer"), [&](const QJsonArray &) {
        QMetaObject::invokeMethod(qApp, [&] {
            // True only if the event ran before the history window was shown.
            islendiMi = !gosterildi;
            QWidget *modal = QApplication::activeModalWidget();
            // Busy means the window load is marked as running, a modal widget owned by the main
            // window is up, and the main window shows the busy cursor.
            mesgul = pencereYuklemesiSuruyor() && modal && modal->parentWidget() == ana.pencere()
                     && ana.pencere()->cursor().shape() == Qt::BusyCursor;
            if (carinoDegissin)
                ana.sbilgi().setCARINO(13);
            islendi.release();
        }, Qt::QueuedConnection);
        islendi.tryAcquire(1, 10000);
        return QJsonArray{acikSatirTablosu(ikiAcikSatir())};
    });
    setModalGosterici([&](QDialog &d) {
        gosterildi = true;
        if (auto *t = qobject_cast<Ttumsiparisler *>(&d))
            satirlar = t->cxGrid1()->model()->rowCount();
        return 0;
    });
    TumSiparislerAc(ana, 0);
    QVERIFY(islendiMi);
    QVERIFY(mesgul);
    QCOMPARE(satirlar, 2);
    // The busy modal is gone once the load has ended.
    QVERIFY(!QApplication::activeModalWidget());

    carinoDegissin = true;
    gosterildi = false;
    TumSiparislerAc(ana, 0);
    // The call is still made, but its result for customer 12 is dropped and no window shows.
    QCOMPARE(m_sunucu.calls(QStringLiteral("TumSiparislerVer")).size(), 2);
    QVERIFY(!gosterildi);
}

void TstHesapBelgeleri::sanalPos_data()
{
    QTest::addColumn<QString>("bakiye");
    QTest::addColumn<int>("surum");
    QTest::addColumn<QString>("chrome");
    QTest::addColumn<QString>("gomulu");
    QTest::addColumn<QString>("harici");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<bool>("stokListesine");

    const QString ham = QStringLiteral("http://127.0.0.1:8080/velankart.html?carino=12"
                                       "&sube=MERKEZ&firmasi=ÖZ OTO&bakiye=1.234,50");
    // The name's "Ö" and spaces are percent-encoded; the rest of the address stays as it is.
    const QString kodlu = QStringLiteral("http://127.0.0.1:8080/velankart.html?carino=12"
                                         "&sube=MERKEZ&firmasi=%C3%96Z%20OTO&bakiye=1.234,50");
    // The embedded view requests the encoded address too; the page keeps it as built.
    QTest::newRow("gömülü") << "1.234,50" << 600 << "/usr/bin/chromium" << kodlu << "" << ""
                            << false;
    // Version 11 with a browser path starts that program with the encoded address.
    QTest::newRow("Chrome") << "1.234,50" << 11 << "/opt/chrome" << ""
                            << "/opt/chrome " + kodlu << "" << false;
    // No version and no path: only the update message shows.
    QTest::newRow("tarayıcı yok")
        << "1.234,50" << 0 << "" << "" << ""
        << "Sisteminiz Güvenli Değil\r\nÖdeme Alamıyoruz !\r\nLütfen Windows'u güncelleyiniz"
        << false;
    // An empty balance shows the connection error and moves to the stock list, whatever the
    // version.
    QTest::newRow("bakiye boş") << "" << 600 << "" << "" << ""
                                << "Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !"
                                << true;
}

void TstHesapBelgeleri::sanalPos()
{
    QFETCH(QString, bakiye);
    QFETCH(int, surum);
    QFETCH(QString, chrome);
    QFETCH(QString, gomulu);
    QFETCH(QString, harici);
    QFETCH(QString, mesaj);
    QFETCH(bool, stokListesine);
    // The balance comes from CariDurumVer, asked with customer 12.
    m_sunucu.setResult(QStringLiteral("CariDurumVer"), QJsonArray{bakiye});
    FakeAnaPencere ana(m_sunucu.port());
    ana.sbilgi().setCariAdi(QStringLiteral("ÖZ OTO"));
    SanalPosSayfasi sayfa(&ana);
    QString gomuluAdres;
    QString hariciAdres;
    // The page's hooks take the version and browser path from the row, and record what the
    // embedded view or the started program would have opened.
    sayfa.tarayiciSurumu = [surum] { return surum; };
    sayfa.chromeYolu = [chrome] { return chrome; };
    sayfa.gomuluAc = [&gomuluAdres](const QString &adres) { gomuluAdres = adres; };
    sayfa.hariciBaslat = [&hariciAdres](const QString &program, const QString &adres) {
        hariciAdres = program + ' ' + adres;
        return true;
    };
    sayfa.sayfaGosterildi();
    QCOMPARE(m_sunucu.calls(QStringLiteral("CariDurumVer")).first().parameters, QJsonArray{12});
    QCOMPARE(gomuluAdres, gomulu);
    if (!gomulu.isEmpty())
        QCOMPARE(sayfa.sonAdres(), QUrl::fromPercentEncoding(gomulu.toUtf8()));
    QCOMPARE(hariciAdres, harici);
    QCOMPARE(m_mesajlar, mesaj.isEmpty() ? QStringList() : QStringList{mesaj});
    // Only the empty balance sends the main window to the stock list.
    QCOMPARE(ana.gosterilenSayfalar.contains(Sayfa::StokListesi), stokListesine);
}

QTEST_MAIN(TstHesapBelgeleri)
#include "tst_hesapbelgeleri.moc"

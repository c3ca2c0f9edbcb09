// The customer selection against a recording fake server: the counts, the
// search and the lists with the info panel, choosing, "Vazgeç", the balances
// entry, the PDF reports with their arguments and files, the date picker, and
// "Başka Cari Seç" of the main window.

#include "app/documentsfolder.h"
#include "app/kabukac.h"
#include "app/processend.h"
#include "fakeanapencere.h"
#include "recordingserver.h"
#include "sales/carisecimi.h"
#include "sales/seccari.h"
#include "sales/tarihsec.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/tdatetime.h"
#include "widgets/buyukharfedit.h"
#include "widgets/grid.h"
#include "widgets/gridtableview.h"
#include "widgets/gridviewmodel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDateEdit>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace orvan;
using namespace orvan::test;

namespace {

// Column names and their type codes for the fake customer table, in matching order. The codes are
// passed to RecordingServer::table exactly as given.
const QStringList cariAlanlari = {"CARINO", "CARIKOD", "CARIADI", "SATICISI", "TLBAKIYE",
                                  "DURUM",  "SEPET",   "IL",      "ILCE",     "EMAIL"};
const QVector<int> cariTurleri = {6, 26, 26, 26, 7, 26, 6, 26, 26, 26};

QJsonValue cariTablosu(const QVector<QJsonArray> &satirlar)
{
    return RecordingServer::table(cariAlanlari, cariTurleri, satirlar);
}

// Three customers; the second has no customer number.
QJsonValue ucCari()
{
    // Row 0 is CARINO 12 with balance 1234.5 "B". Row 1 has CARINO 0, an empty DURUM and a null
    // EMAIL. Row 2 is CARINO 15 under another salesperson, with a negative balance. The tests
    // below choose these rows by index.
    return cariTablosu({
        QJsonArray{12, "120.01.1012", "YILDIZ YEDEK PARÇA", "AHMET YILMAZ", 1234.5, "B", 3,
                   "ANKARA", "ÇANKAYA", "yildiz@bayi.example"},
        QJsonArray{0, "120.01.0000", "TANIMSIZ CARİ", "AHMET YILMAZ", 0, "", 0, "İZMİR",
                   "BORNOVA", QJsonValue()},
        QJsonArray{15, "120.01.1015", "A&B OTO #2", "MEHMET KAYA", -20, "A", 0, "BURSA",
                   "NİLÜFER", ""},
    });
}

QJsonObject tusSonuclari(int alindi, int onaylandi, int goruldu, int parcali, int hazir,
                         int sevk)
{
    // The server's answer for TusSonuclariVer, as the serialized TTusSonuclari object with one
    // count per state field.
    return QJsonObject{{"type", "baglantiu.TTusSonuclari"},
                       {"id", 1},
                       {"fields", QJsonObject{{"FAlindi", alindi},
                                              {"FOnaylandi", onaylandi},
                                              {"FParcaliHazirlandi", parcali},
                                              {"FSevkEdildi", sevk},
                                              {"FHazirlandi", hazir},
                                              {"FGoruldu", goruldu}}}};
}

QJsonArray akis(const QByteArray &baytlar)
{
    QJsonArray a;
    // Each byte is stored as 0–255 through uchar, so bytes above 127 do not turn negative where
    // char is signed.
    for (char c : baytlar)
        a.append(int(uchar(c)));
    return a;
}

QJsonObject oturumAlanlari(const RecordedCall &cagri, int sira = 0)
{
    // Returns the "fields" object of the call's parameter at sira, i.e. the copy of the session
    // record sent with the call.
    return cagri.parameters.at(sira).toObject().value("fields").toObject();
}

const QByteArray pdfBaytlari = "%PDF-1.4\n% rapor\n1 0 obj <<>> endobj\n%%EOF\n";

} // namespace

// init gives each test a fresh recording server, fake main window and documents folder. The hooks
// set once in initTestCase gather errors, opened addresses and process-end calls into the members
// below.
class TstSecCari : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void acilisSayilariBosListe();
    void sepetSayisiBasligi_data();
    void sepetSayisiBasligi();
    void aramaMetni_data();
    void aramaMetni();
    void listeVeBilgiPaneli();
    void durumDugmeleri_data();
    void durumDugmeleri();
    void sunucuHatasiListeyiKorur();
    void secim_data();
    void secim();
    void vazgecSureciBitirir();
    void escapeBirSeyYapmaz();
    void pencereCalismaAlanindan();
    void aciciSecimSonucu();
    void bakiyeleriGoster();
    void raporlar_data();
    void raporlar();
    void raporIstenmez_data();
    void raporIstenmez();
    void raporGelmez_data();
    void raporGelmez();
    void eskiDosyaYeniRaporSanilmaz();
    void tarihSecPenceresi_data();
    void tarihSecPenceresi();
    void baskaCariSec();
    void ekranGoruntusu();

private:
    std::unique_ptr<Tseccari> pencere();
    void listele(Tseccari &p);

    std::unique_ptr<RecordingServer> m_sunucu;
    std::unique_ptr<FakeAnaPencere> m_baglam;
    std::unique_ptr<QTemporaryDir> m_belgeler;
    QStringList m_genelHatalar;
    QList<QUrl> m_acilanlar;
    // Counts calls to the process-end hook, so "Vazgeç" can be checked without the test process
    // ending.
    int m_surecBitti = 0;
};

void TstSecCari::initTestCase()
{
    // The Turkish default locale is what makes the balance and money texts read like "1.234,50 B".
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    setBaglanWait([](int) {});
    setGeneralErrorReport([this](const QString &t) { m_genelHatalar << t; });
    setKabukAcici([this](const QUrl &adres) {
        m_acilanlar << adres;
        return true;
    });
    setSurecBitirici([this] { ++m_surecBitti; });
}

void TstSecCari::init()
{
    m_sunucu = std::make_unique<RecordingServer>();
    QVERIFY(m_sunucu->start());
    m_baglam = std::make_unique<FakeAnaPencere>(m_sunucu->port());
    // The session starts as a manager (type 2, ADI MUDUR) with an older customer. The canned
    // answers give basket 4, state counts 3, 0, 5, 7, 11, 13, three customers for both lists, and
    // a report of known bytes.
    m_baglam->sbilgi().setMusteriTipi(2);
    m_baglam->sbilgi().setADI(QStringLiteral("MUDUR"));
    m_baglam->sbilgi().setSaticiAdi(QStringLiteral("MEHMET KAYA"));
    m_baglam->sbilgi().setCariAdi(QStringLiteral("ESKİ CARİ"));
    m_baglam->sbilgi().setcarikod(QStringLiteral("120.01.0001"));
    m_sunucu->setResult("SepetSayisi", QJsonArray{4});
    m_sunucu->setResult("TusSonuclariVer", QJsonArray{tusSonuclari(3, 0, 5, 7, 11, 13)});
    m_sunucu->setResult("CariAra", QJsonArray{ucCari()});
    m_sunucu->setResult("CariSepetVer", QJsonArray{ucCari()});
    // RaporGetir answers with the byte count first, then the bytes. raporGelmez changes the count
    // or the bytes to test mismatches.
    m_sunucu->setResult("RaporGetir", QJsonArray{pdfBaytlari.size(), akis(pdfBaytlari)});
    m_belgeler = std::make_unique<QTemporaryDir>();
    setBelgelerKlasoruOverride(m_belgeler->path());
    m_genelHatalar.clear();
    m_acilanlar.clear();
    m_surecBitti = 0;
}

void TstSecCari::cleanup()
{
    // The override is cleared first, then the window is dropped before the server it is connected
    // to.
    setBelgelerKlasoruOverride(QString());
    m_baglam.reset();
    m_sunucu.reset();
}

std::unique_ptr<Tseccari> TstSecCari::pencere()
{
    auto p = std::make_unique<Tseccari>(m_baglam->bagc(), m_baglam->sbilgi());
    // The model tester is parented to the window, so it checks the grid's view model for the
    // window's whole life and reports any breach as a test failure.
    new QAbstractItemModelTester(p->grid()->viewModel(),
                                 QAbstractItemModelTester::FailureReportingMode::QtTest, p.get());
    return p;
}

void TstSecCari::listele(Tseccari &p)
{
    p.CariAraListele();
    // A helper used by most tests: lists with an empty search and expects all three fake
    // customers.
    QCOMPARE(p.CARILER().recordCount(), 3);
}

void TstSecCari::acilisSayilariBosListe()
{
    auto p = pencere();
    p->SepetSayisiYaz();
    p->TusSonuclari();
    p->show();

    QStringList basliklar;
    for (int i = 0; i < 8; ++i)
        basliklar << p->dugme(i)->text();
    // Button 0 ("Tüm Carileri Listeler") carries no count, button 1 the basket, and buttons 2–7
    // the six state counts in server order.
    QCOMPARE(basliklar, (QStringList{"", "4", "3", "0", "5", "7", "11", "13"}));
    QCOMPARE(p->dugme(1)->objectName(), QStringLiteral("sepettus"));
    QCOMPARE(p->dugme(1)->toolTip(),
             QStringLiteral("Sipariş sepetinde \r\nstok olan carileri listeler."));
    QCOMPARE(p->dugme(5)->toolTip(), QStringLiteral("Eksik Hazırlanan siparişler"));
    QCOMPARE(p->windowTitle(), QStringLiteral("Cari Seçimi"));

    // No list is asked for until the user searches; the panel is hidden.
    QCOMPARE(p->grid()->viewModel()->rowCount(), 0);
    QVERIFY(!p->GroupBox1()->isVisible());
    QCOMPARE(m_sunucu->calls("CariAra").size(), 0);
    QCOMPARE(m_sunucu->calls("CariSepetVer").size(), 0);
    // Both counts carry a copy of the session record.
    QCOMPARE(oturumAlanlari(m_sunucu->calls("SepetSayisi").at(0)).value("FSirano").toInt(), 7);
    QCOMPARE(oturumAlanlari(m_sunucu->calls("TusSonuclariVer").at(0)).value("FCARINO").toInt(),
             12);
}

void TstSecCari::sepetSayisiBasligi_data()
{
    QTest::addColumn<int>("sayi");
    QTest::addColumn<QString>("baslik");
    QTest::newRow("sifir") << 0 << "";
    QTest::newRow("eksi") << -1 << "";
    QTest::newRow("bir") << 1 << "1";
}

void TstSecCari::sepetSayisiBasligi()
{
    QFETCH(int, sayi);
    QFETCH(QString, baslik);
    // The caption is set to "eski" first, so an empty expected caption proves the old text was
    // overwritten and not just left blank.
    m_sunucu->setResult("SepetSayisi", QJsonArray{sayi});
    auto p = pencere();
    p->dugme(1)->setText(QStringLiteral("eski"));
    p->SepetSayisiYaz();
    QCOMPARE(p->dugme(1)->text(), baslik);
}

void TstSecCari::aramaMetni_data()
{
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<bool>("tumu");   // "Tüm Carileri Listeler" instead of Enter
    QTest::addColumn<QString>("gonderilen");
    QTest::newRow("noktasiz i ve bosluk") << QString::fromUtf8("  ıŞIK OTO ") << false
                                          << QString::fromUtf8("iŞIK OTO");
    QTest::newRow("bos kutu") << "" << false << "";
    QTest::newRow("tum cariler kutuyu bosaltir") << "YILDIZ" << true << "";
}

void TstSecCari::aramaMetni()
{
    QFETCH(QString, kutu);
    QFETCH(bool, tumu);
    QFETCH(QString, gonderilen);
    auto p = pencere();
    p->show();
    QVERIFY(QTest::qWaitForWindowActive(p.get()));
    QVERIFY(p->NEdit1()->hasFocus());   // the search box has the focus at start
    p->NEdit1()->setText(kutu);
    if (tumu)
        p->dugme(0)->click();
    else
        QTest::keyClick(p->NEdit1(), Qt::Key_Return);

    const QVector<RecordedCall> cagrilar = m_sunucu->calls("CariAra");
    QCOMPARE(cagrilar.size(), 1);
    // Parameter 0 is the session record and parameter 1 the search text after cariAramaMetni. With
    // "tumu" the box text is ignored and "" is sent.
    QCOMPARE(cagrilar.at(0).parameters.at(1).toString(), gonderilen);
    QCOMPARE(oturumAlanlari(cagrilar.at(0)).value("FCARINO").toInt(), 12);
    // Enter searches and does not close the window; the box is selected and focused.
    QVERIFY(p->isVisible());
    QCOMPARE(p->result(), 0);
    QCOMPARE(p->NEdit1()->selectedText(), p->NEdit1()->text());
    QVERIFY(p->NEdit1()->hasFocus());
    QCOMPARE(p->CARILER().recordCount(), 3);
}

void TstSecCari::listeVeBilgiPaneli()
{
    auto p = pencere();
    p->show();
    listele(*p);

    // The first row is focused and fills the panel.
    QCOMPARE(p->grid()->focusedRecord(), 0);
    QVERIFY(p->GroupBox1()->isVisible());
    QCOMPARE(p->degerEtiketi("cariadi")->text(), QStringLiteral("YILDIZ YEDEK PARÇA"));
    QCOMPARE(p->degerEtiketi("ilce")->text(), QStringLiteral("ÇANKAYA/ANKARA"));
    QCOMPARE(p->degerEtiketi("bakiye")->text(), QStringLiteral("1.234,50 B"));
    QCOMPARE(p->degerEtiketi("yetkili")->text(), QString());   // not in the result
    // The CARIKOD footer shows the record count, 3.
    QCOMPARE(p->grid()->footerText("CARIKOD"), QStringLiteral("3"));
    // Floating-point fields get the money format.
    QCOMPARE(p->CARILER().displayText(2, p->CARILER().fieldIndex("TLBAKIYE")),
             QStringLiteral("-20,00"));

    // Every focus change refills the panel; an empty DURUM leaves the blank.
    p->grid()->setFocusedRecord(1);
    // Row 1 has DURUM "" and balance 0, so the balance reads "0,00 " with its trailing space.
    QCOMPARE(p->degerEtiketi("cariadi")->text(), QStringLiteral("TANIMSIZ CARİ"));
    QCOMPARE(p->degerEtiketi("bakiye")->text(), QStringLiteral("0,00 "));
    QCOMPARE(p->degerEtiketi("email")->text(), QString());   // null

    // A result without rows leaves nothing focused and hides the panel.
    m_sunucu->setResult("CariAra", QJsonArray{cariTablosu({})});
    // After an empty result the focused record is −1 and the panel hides again.
    p->CariAraListele();
    QCOMPARE(p->grid()->focusedRecord(), -1);
    QVERIFY(!p->GroupBox1()->isVisible());
}

void TstSecCari::durumDugmeleri_data()
{
    QTest::addColumn<int>("dugme");
    QTest::addColumn<int>("kod");
    QTest::addColumn<bool>("kutuyaDoner");
    // Button n sends list code n. Only the basket button (1) brings the focus back to the search
    // box; the state buttons leave it on the grid.
    QTest::newRow("sepet") << 1 << 1 << true;
    QTest::newRow("alindi") << 2 << 2 << false;
    QTest::newRow("onaylandi") << 3 << 3 << false;
    QTest::newRow("goruldu") << 4 << 4 << false;
    QTest::newRow("parcali hazirlandi") << 5 << 5 << false;
    QTest::newRow("hazirlandi") << 6 << 6 << false;
    QTest::newRow("sevk edildi") << 7 << 7 << false;
}

void TstSecCari::durumDugmeleri()
{
    QFETCH(int, dugme);
    QFETCH(int, kod);
    QFETCH(bool, kutuyaDoner);
    auto p = pencere();
    p->show();
    QVERIFY(QTest::qWaitForWindowActive(p.get()));
    // Text in the box and focus on the grid before the click, so the focus check shows where each
    // button leaves it.
    p->NEdit1()->setText(QStringLiteral("ABC"));
    p->grid()->view()->setFocus();
    p->dugme(dugme)->click();

    const QVector<RecordedCall> cagrilar = m_sunucu->calls("CariSepetVer");
    QCOMPARE(cagrilar.size(), 1);
    QCOMPARE(cagrilar.at(0).parameters.at(1).toInt(), kod);
    QCOMPARE(p->CARILER().recordCount(), 3);
    QVERIFY(p->GroupBox1()->isVisible());
    QCOMPARE(p->NEdit1()->hasFocus(), kutuyaDoner);
    // Listing does not refresh the counts.
    QCOMPARE(m_sunucu->calls("TusSonuclariVer").size(), 0);
}

void TstSecCari::sunucuHatasiListeyiKorur()
{
    auto p = pencere();
    listele(*p);
    p->dugme(3)->setText(QStringLiteral("9"));
    // Both failures reach the general error report in call order. Neither the list nor the counter
    // caption "9" is cleared by a failed call.
    m_sunucu->setError("CariSepetVer", QStringLiteral("Liste alınamadı"));
    m_sunucu->setError("TusSonuclariVer", QStringLiteral("Sayılar alınamadı"));
    p->CariSepetListele(2);
    p->TusSonuclari();
    QCOMPARE(m_genelHatalar, (QStringList{"Liste alınamadı", "Sayılar alınamadı"}));
    QCOMPARE(p->CARILER().recordCount(), 3);
    QCOMPARE(p->dugme(3)->text(), QStringLiteral("9"));

    // An unreachable server: the error report, no crash, the list as it was.
    m_sunucu->stop();
    // With the server stopped the search still reports one error and keeps the three rows instead
    // of emptying the grid.
    m_genelHatalar.clear();
    p->CariAraListele();
    QCOMPARE(m_genelHatalar.size(), 1);
    QCOMPARE(p->CARILER().recordCount(), 3);
}

void TstSecCari::secim_data()
{
    QTest::addColumn<int>("satir");
    QTest::addColumn<bool>("ciftTik");
    QTest::addColumn<bool>("secildi");
    // Rows 0 and 2 have nonzero CARINO and are chosen. Row 1 has CARINO 0 and is refused both by
    // "Seç" and by a double-click, so the window stays open and the session keeps CARINO 12 and
    // "ESKİ CARİ".
    QTest::newRow("sec dugmesi") << 0 << false << true;
    QTest::newRow("cift tik") << 2 << true << true;
    QTest::newRow("carino sifir, cift tik") << 1 << true << false;
    QTest::newRow("carino sifir, sec") << 1 << false << false;
}

void TstSecCari::secim()
{
    QFETCH(int, satir);
    QFETCH(bool, ciftTik);
    QFETCH(bool, secildi);
    auto p = pencere();
    p->show();
    listele(*p);
    QVERIFY(p->grid()->setFocusedRecord(satir));
    if (ciftTik) {
        // The grid's double-click signal is emitted directly, so no mouse position has to be
        // found.
        emit p->grid()->rowDoubleClicked(satir);
    } else {
        p->Button1()->click();
    }

    const TSonucBilgisi &b = m_baglam->sbilgi();
    if (!secildi) {
        QVERIFY(p->isVisible());
        QCOMPARE(b.CARINO(), 12);
        QCOMPARE(b.CariAdi(), QStringLiteral("ESKİ CARİ"));
        return;
    }
    QVERIFY(!p->isVisible());
    QCOMPARE(p->result(), 1);
    const DataSet &c = p->CARILER();
    // The session takes CARINO, carikod and CariAdi from columns 0, 1 and 2 of the chosen row.
    QCOMPARE(b.CARINO(), int(c.asInt(satir, 0)));
    QCOMPARE(b.carikod(), c.asString(satir, 1));
    QCOMPARE(b.CariAdi(), c.asString(satir, 2));
    // Nothing else of the session changes.
    QCOMPARE(b.SaticiAdi(), QStringLiteral("MEHMET KAYA"));
    QCOMPARE(b.ADI(), QStringLiteral("MUDUR"));
}

void TstSecCari::vazgecSureciBitirir()
{
    auto p = pencere();
    listele(*p);
    // "Vazgeç" goes through the process-end hook exactly once and leaves the session's customer
    // untouched.
    p->Button2()->click();
    QCOMPARE(m_surecBitti, 1);
    QCOMPARE(m_baglam->sbilgi().CARINO(), 12);
}

void TstSecCari::escapeBirSeyYapmaz()
{
    // Only "Seç", "Vazgeç" and the close button end the window; Escape, wherever
    // the focus is, leaves it open and the program running.
    auto p = pencere();
    p->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.get()));
    listele(*p);
    for (QWidget *hedef : {static_cast<QWidget *>(p->NEdit1()), static_cast<QWidget *>(p->grid()),
                           static_cast<QWidget *>(p.get())}) {
        QTest::keyClick(hedef, Qt::Key_Escape);
        QVERIFY(p->isVisible());
        QCOMPARE(p->result(), 0);
    }
    QCOMPARE(m_surecBitti, 0);
    p->close();
    QVERIFY(!p->isVisible());
    // Closing by the window's own button gives Rejected, unlike the ignored Escape.
    QCOMPARE(p->result(), int(QDialog::Rejected));
}

void TstSecCari::pencereCalismaAlanindan()
{
    auto p = pencere();
    p->show();
    // The window fills the screen's work area less 100 pixels each way, placed 50 pixels in from
    // the top-left, but never below its minimum size hint.
    const QRect alan = p->screen()->availableGeometry();
    // (A work area narrower than the eight buttons leaves the window at its minimum.)
    QCOMPARE(p->size(),
             QSize(alan.width() - 100, alan.height() - 100).expandedTo(p->minimumSizeHint()));
    QCOMPARE(p->pos(), alan.topLeft() + QPoint(50, 50));
}

void TstSecCari::aciciSecimSonucu()
{
    // The opener loads both counts before the window shows, then waits for it.
    bool sayilarHazir = false;
    // cariSecimiGoster runs the dialog modally. The zero-delay timer fires inside that modal loop,
    // so the lambda finds the open dialog and drives it. By then both counts are already filled.
    QTimer::singleShot(0, this, [&] {
        auto *p = qobject_cast<Tseccari *>(QApplication::activeModalWidget());
        QVERIFY(p);
        sayilarHazir = p->dugme(1)->text() == "4" && p->dugme(7)->text() == "13";
        p->CariAraListele();
        p->grid()->setFocusedRecord(2);
        p->CariSec();
    });
    // Choosing row 2 makes the call return true and the session take CARINO 15.
    QVERIFY(cariSecimiGoster(nullptr, m_baglam->bagc(), m_baglam->sbilgi(), {}));
    QVERIFY(sayilarHazir);
    QCOMPARE(m_baglam->sbilgi().CARINO(), 15);

    // Closed without a choice: false, the session as it was.
    QTimer::singleShot(0, this, [] { QApplication::activeModalWidget()->close(); });
    // The session keeps 15 from the previous choice.
    QVERIFY(!cariSecimiGoster(nullptr, m_baglam->bagc(), m_baglam->sbilgi(), {}));
    QCOMPARE(m_baglam->sbilgi().CARINO(), 15);
}

void TstSecCari::bakiyeleriGoster()
{
    auto p = pencere();
    int cagri = 0;
    int gelenCari = -1;
    int oturumCarisi = -1;
    ServerConnection *gelenBaglanti = nullptr;
    // The balances entry is replaced by this hook, which records its owner, connection and
    // customer number.
    p->bakiyeleriGosterIslemi = [&](QWidget *sahip, ServerConnection &baglanti,
                                    const TSonucBilgisi &bilgi, int cariNo) {
        ++cagri;
        QCOMPARE(sahip, p.get());
        gelenBaglanti = &baglanti;
        gelenCari = cariNo;
        oturumCarisi = bilgi.CARINO();
    };
    QAction *b1 = p->findChild<QAction *>("B1");
    QVERIFY(b1);
    // With no row focused, "B1" does not call the hook at all.
    b1->trigger();   // nothing focused: nothing happens
    QCOMPARE(cagri, 0);

    listele(*p);
    p->grid()->setFocusedRecord(2);
    b1->trigger();
    QCOMPARE(cagri, 1);
    // With row 2 focused the hook gets CARINO 15 and the window's own connection. The session
    // still holds 12 and "ESKİ CARİ", since showing balances is not a choice.
    QCOMPARE(gelenCari, 15);
    QCOMPARE(gelenBaglanti, &m_baglam->bagc());
    QCOMPARE(oturumCarisi, 12);
    QCOMPARE(m_baglam->sbilgi().CARINO(), 12);
    QCOMPARE(m_baglam->sbilgi().CariAdi(), QStringLiteral("ESKİ CARİ"));
}

void TstSecCari::raporlar_data()
{
    QTest::addColumn<QString>("eylem");
    QTest::addColumn<int>("musteriTipi");
    QTest::addColumn<int>("raporno");
    QTest::addColumn<int>("carino");
    QTest::addColumn<QString>("satici");
    QTest::addColumn<bool>("ikiTarih");
    QTest::addColumn<QString>("dosya");
    // Files are named by raporno plus carino: 6 + 15 gives rapor21, 7 + 15 gives rapor22, and the
    // bulk report's 6 + 0 gives rapor6. The bulk report sends "." for a manager and the session
    // ADI "MUDUR" for a salesperson.
    QTest::newRow("cari ozeti") << "C1" << 2 << 6 << 15 << "MEHMET KAYA" << false
                                << "rapor21.pdf";
    QTest::newRow("alis satis") << "CariAlSatTablosuSatcl1" << 2 << 7 << 15 << "MEHMET KAYA"
                                << true << "rapor22.pdf";
    QTest::newRow("toplu alacak, mudur")
        << "CariTopluAlacakVadeleri1" << 2 << 6 << 0 << "." << false << "rapor6.pdf";
    QTest::newRow("toplu alacak, satici")
        << "CariTopluAlacakVadeleri1" << 1 << 6 << 0 << "MUDUR" << false << "rapor6.pdf";
}

void TstSecCari::raporlar()
{
    QFETCH(QString, eylem);
    QFETCH(int, musteriTipi);
    QFETCH(int, raporno);
    QFETCH(int, carino);
    QFETCH(QString, satici);
    QFETCH(bool, ikiTarih);
    QFETCH(QString, dosya);
    m_baglam->sbilgi().setMusteriTipi(musteriTipi);
    auto p = pencere();
    listele(*p);
    p->grid()->setFocusedRecord(2);
    // The first date after the second: sent as chosen.
    const QDate ilk(2026, 3, 31);
    const QDate son(2026, 1, 2);
    // Starts as the opposite of the expected value, so the check fails if the date prompt is never
    // called.
    bool sorulanIki = !ikiTarih;
    p->tarihSorucu = [&](QWidget *, bool iki, QDate &t1, QDate &t2) {
        sorulanIki = iki;
        t1 = ilk;
        t2 = iki ? son : ilk;
        return true;
    };
    // An old file is written under the expected name first, so the read-back proves it was
    // replaced with the server's bytes.
    const QString yol = m_belgeler->filePath(dosya);
    {
        QFile eski(yol);
        QVERIFY(eski.open(QIODevice::WriteOnly));
        eski.write("eski rapor");
    }
    p->findChild<QAction *>(eylem)->trigger();

    QCOMPARE(sorulanIki, ikiTarih);
    const QVector<RecordedCall> cagrilar = m_sunucu->calls("RaporGetir");
    QCOMPARE(cagrilar.size(), 1);
    const QJsonArray a = cagrilar.at(0).parameters;
    // Seven parameters: raporno twice, the session's Sirano, the customer number, the salesperson,
    // then the two dates as day counts.
    QCOMPARE(a.size(), 7);
    QCOMPARE(a.at(0).toInt(), raporno);
    QCOMPARE(a.at(1).toInt(), raporno);
    QCOMPARE(a.at(2).toInt(), 7);   // the session's Sirano
    QCOMPARE(a.at(3).toInt(), carino);
    QCOMPARE(a.at(4).toString(), satici);
    QCOMPARE(a.at(5).toDouble(), toTDateTime(ilk));
    QCOMPARE(a.at(6).toDouble(), toTDateTime(ikiTarih ? son : ilk));

    QFile kayit(yol);
    QVERIFY(kayit.open(QIODevice::ReadOnly));
    QCOMPARE(kayit.readAll(), pdfBaytlari);
    QCOMPARE(m_acilanlar, (QList<QUrl>{QUrl::fromLocalFile(yol)}));
    QVERIFY(m_genelHatalar.isEmpty());
}

void TstSecCari::raporIstenmez_data()
{
    QTest::addColumn<QString>("eylem");
    QTest::addColumn<int>("satir");      // -1: an empty list
    QTest::addColumn<bool>("tarihSorulur");
    QTest::newRow("ozet, carino sifir") << "C1" << 1 << false;
    // No report is asked when the focused CARINO is 0, when the list is empty, or when the date
    // prompt is closed. On CARINO 0 or an empty list the summary stops before the prompt. The bulk
    // report needs no row, so it always asks for dates.
    QTest::newRow("alis satis, carino sifir") << "CariAlSatTablosuSatcl1" << 1 << false;
    QTest::newRow("ozet, bos liste") << "C1" << -1 << false;
    QTest::newRow("ozet, tarih penceresi kapandi") << "C1" << 0 << true;
    QTest::newRow("toplu alacak, tarih penceresi kapandi")
        << "CariTopluAlacakVadeleri1" << -1 << true;
}

void TstSecCari::raporIstenmez()
{
    QFETCH(QString, eylem);
    QFETCH(int, satir);
    QFETCH(bool, tarihSorulur);
    auto p = pencere();
    if (satir >= 0) {
        listele(*p);
        p->grid()->setFocusedRecord(satir);
    }
    int soruldu = 0;
    p->tarihSorucu = [&](QWidget *, bool, QDate &, QDate &) {
        ++soruldu;
        return false;   // closed with the title-bar button
    };
    p->findChild<QAction *>(eylem)->trigger();
    QCOMPARE(soruldu, tarihSorulur ? 1 : 0);
    QCOMPARE(m_sunucu->calls("RaporGetir").size(), 0);
    QVERIFY(m_acilanlar.isEmpty());
}

void TstSecCari::raporGelmez_data()
{
    QTest::addColumn<int>("boy");
    QTest::addColumn<QByteArray>("baytlar");
    QTest::addColumn<bool>("hata");
    QTest::newRow("boy sifir") << 0 << QByteArray() << false;
    // The declared length is five bytes more than what arrives, so the bytes are incomplete.
    QTest::newRow("eksik gelen") << int(pdfBaytlari.size()) + 5 << pdfBaytlari << false;
    QTest::newRow("sunucu hatasi") << 0 << QByteArray() << true;
}

void TstSecCari::raporGelmez()
{
    QFETCH(int, boy);
    QFETCH(QByteArray, baytlar);
    QFETCH(bool, hata);
    if (hata)
        m_sunucu->setError("RaporGetir", QStringLiteral("Rapor hazırlanamadı"));
    else
        m_sunucu->setResult("RaporGetir", QJsonArray{boy, akis(baytlar)});
    // The old file of that name is gone, nothing new is written or opened, and no
    // message is shown.
    const QString yol = m_belgeler->filePath("rapor6.pdf");
    {
        QFile eski(yol);
        QVERIFY(eski.open(QIODevice::WriteOnly));
        eski.write("eski rapor");
    }
    auto p = pencere();
    p->tarihSorucu = [](QWidget *, bool, QDate &t1, QDate &t2) {
        t1 = t2 = QDate(2026, 5, 1);
        return true;
    };
    // The bulk receivables report needs no focused row, so no listing happens first.
    p->CariTopluAlacakVadeleri1Click();
    QCOMPARE(m_sunucu->calls("RaporGetir").size(), 1);
    // The old file is removed even when no new report comes, so a stale PDF is never left under
    // the name.
    QVERIFY(!QFile::exists(yol));
    QVERIFY(m_acilanlar.isEmpty());
    QVERIFY(m_genelHatalar.isEmpty());
}

void TstSecCari::eskiDosyaYeniRaporSanilmaz()
{
    // Something that stands under the report's name and cannot be replaced (here
    // a folder with content) is not opened as if it were the report asked for.
    const QString yol = m_belgeler->filePath("rapor6.pdf");
    // A folder with a file inside stands at the report path, so it can neither be removed nor
    // overwritten by a file.
    QVERIFY(QDir().mkpath(yol));
    QFile icinde(yol + "/baska.pdf");
    QVERIFY(icinde.open(QIODevice::WriteOnly));
    icinde.close();
    auto p = pencere();
    p->tarihSorucu = [](QWidget *, bool, QDate &t1, QDate &t2) {
        t1 = t2 = QDate(2026, 5, 1);
        return true;
    };
    p->CariTopluAlacakVadeleri1Click();
    QCOMPARE(m_sunucu->calls("RaporGetir").size(), 1);
    QVERIFY(m_acilanlar.isEmpty());
    QVERIFY(m_genelHatalar.isEmpty());
}

void TstSecCari::tarihSecPenceresi_data()
{
    QTest::addColumn<bool>("ikiTarih");
    QTest::addColumn<bool>("sec");
    QTest::newRow("tek tarih, sec") << false << true;
    QTest::newRow("iki tarih, sec") << true << true;
    QTest::newRow("kapatildi") << true << false;
}

void TstSecCari::tarihSecPenceresi()
{
    QFETCH(bool, ikiTarih);
    QFETCH(bool, sec);
    bool ikinciGorunur = !ikiTarih;
    QString baslik;
    // tarihSor runs the date dialog modally, and this zero-delay timer fires inside its loop.
    // Picker 2 is set earlier than picker 1 to show the dates come back as chosen, not reordered.
    QTimer::singleShot(0, this, [&] {
        auto *p = qobject_cast<Ttarihsec *>(QApplication::activeModalWidget());
        QVERIFY(p);
        baslik = p->windowTitle();
        // The second picker and its label both count; either one visible with a single date fails
        // the check.
        ikinciGorunur = p->DateTimePicker2()->isVisible() && p->Label2()->isVisible();
        QCOMPARE(p->DateTimePicker1()->date(), QDate::currentDate());
        p->DateTimePicker1()->setDate(QDate(2026, 4, 10));
        p->DateTimePicker2()->setDate(QDate(2026, 2, 1));
        if (sec)
            p->Button1()->click();
        else
            p->close();
    });
    QDate t1;
    QDate t2;
    QCOMPARE(tarihSor(nullptr, ikiTarih, t1, t2), sec);
    QCOMPARE(baslik, QStringLiteral("Tarih Seç"));
    QCOMPARE(ikinciGorunur, ikiTarih);
    if (!sec)
        return;
    QCOMPARE(t1, QDate(2026, 4, 10));
    // With one date, the second output repeats the first.
    QCOMPARE(t2, ikiTarih ? QDate(2026, 2, 1) : QDate(2026, 4, 10));
}

void TstSecCari::baskaCariSec()
{
    FakeAnaPencere &ana = *m_baglam;
    QStringList adimlar;
    DataSet stok;
    stok.setFields({{QStringLiteral("ADI"), FieldType::String, 20, 0, {}}});
    stok.setString(stok.appendRecord(), 0, QStringLiteral("FREN BALATASI"));
    Grid stokGrid;
    stokGrid.setColumns({GridColumn::text("ADI", "Adı", 1)});
    stokGrid.attach(&stok);
    ana.aramaKutusu()->setText(QStringLiteral("BALATA"));
    // The basket loader records the session's CARINO at the moment it runs, which proves it runs
    // after the choice wrote 15.
    ana.sepetYukleyici = [&] { adimlar << "sepet:" + QString::number(ana.sbilgi().CARINO()); };

    BaskaCariSecAdimlari a;
    a.secimPenceresi = [&] {
        adimlar << "secim";
        ana.sbilgi().setCARINO(15);
        ana.sbilgi().setCariAdi(QStringLiteral("A&B OTO #2"));
    };
    a.basligiYenile = [&] { adimlar << "baslik:" + ana.sbilgi().CariAdi(); };
    a.stokListesiniBosalt = [&] {
        adimlar << "stok";
        acikListeyiBosalt(stokGrid, stok);
    };
    BaskaCariSec(ana, a);

    // BaskaCariSec runs the choice, the title refresh, the basket reload and the stock-list
    // emptying in this order.
    QCOMPARE(adimlar, (QStringList{"secim", "baslik:A&B OTO #2", "sepet:15", "stok"}));
    QVERIFY(stok.isActive());
    // The emptied stock list stays active with no rows, and the grid follows it. The stock page
    // title shows the count 0, the page is brought forward, and the search text is selected for a
    // new search.
    QCOMPARE(stok.recordCount(), 0);
    QCOMPARE(stokGrid.viewModel()->rowCount(), 0);
    QCOMPARE(ana.sayfaBasligi(Sayfa::StokListesi), QStringLiteral("0=Stok Listesi"));
    QCOMPARE(ana.gosterilenSayfalar, (QList<Sayfa>{Sayfa::StokListesi}));
    QCOMPARE(ana.aramaKutusu()->selectedText(), QStringLiteral("BALATA"));

    // A stock list that was never filled stays closed.
    DataSet kapali;
    // acikListeyiBosalt leaves an inactive dataset inactive instead of opening it empty.
    acikListeyiBosalt(stokGrid, kapali);
    QVERIFY(!kapali.isActive());
}

void TstSecCari::ekranGoruntusu()
{
    auto p = pencere();
    p->SepetSayisiYaz();
    p->TusSonuclari();
    // The window is resized both before and after showing. It is listed with "OTO" in the box,
    // given 50 ms, and grabbed into the folder named by ORVAN_ARTIFACTS.
    p->resize(1400, 700);
    p->show();
    p->resize(1400, 700);
    p->NEdit1()->setText(QStringLiteral("OTO"));
    listele(*p);
    QTest::qWait(50);
    QDir().mkpath(ORVAN_ARTIFACTS);
    QVERIFY(p->grab().save(QStringLiteral(ORVAN_ARTIFACTS "/seccari.png")));
}

QTEST_MAIN(TstSecCari)
#include "tst_seccari.moc"

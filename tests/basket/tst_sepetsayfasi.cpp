// The basket tab against a recording fake server: loading, totals and caption,
// selection calls, line deletion, the delivery and cargo choices, the order
// checks and the order call, the overdue warning, the role layout and widths.

#include "sepetpaketi.h"

#include "app/mesajkutusu.h"
#include "app/theme.h"
#include "app/sepetsurumu.h"
#include "basket/onaysip.h"
#include "basket/secenekgrubu.h"
#include "basket/sepetsayfasi.h"
#include "basket/siparisgonder.h"
#include "fakeanapencere.h"
#include "recordingserver.h"
#include "server/await.h"
#include "server/baglan.h"
#include "widgets/grid.h"
#include "widgets/gridexport.h"
#include "widgets/gridtableview.h"
#include "widgets/gridviewmodel.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <thread>

using namespace orvan;
using namespace orvan::test;
using sepetpaketi::Satir;

namespace {

// Drives the real basket page SepetSayfasi against a RecordingServer, which answers remote calls
// from handlers or fixed results and records every call with its parameters, and against a
// FakeAnaPencere context that the page is built on. Before each test, init creates a fresh server,
// context and page, and sepetSunucusu installs handlers that read and change m_sepetSatirlari, so
// deletions and orders change what the next SepetVer2 load returns. initTestCase sends message
// boxes, connection messages, general errors and order confirmations into member lists; the
// answers to questions and confirmations come from m_soruYaniti and m_onayYaniti. Each test then
// checks the recorded calls, those lists, labels, grid state or focus.
QJsonValue tablo(const QVector<QPair<int, QString>> &satirlar)
{
    QVector<QJsonArray> rows;
    for (const auto &s : satirlar)
        rows.append(QJsonArray{s.first, s.second});
    // Builds a table with the columns ID and ADI, the shape in which the delivery and cargo-type
    // choices are served.
    return RecordingServer::table({"ID", "ADI"}, {6, 26}, rows);
}

// Three firms, each with its number, name and note. The third has an empty note and an ampersand
// in its name, which kargoFirmalari expects the combo to show exactly as sent.
QJsonValue firmalar()
{
    return RecordingServer::table(
        {"SIRANO", "ADI", "UYARI"}, {6, 26, 26},
        {QJsonArray{31, "YURTİÇİ", "Ertesi gün teslim"},
         QJsonArray{32, "ARAS", "Cumartesi dağıtım yok"},
         QJsonArray{33, "A&B NAKLİYAT", ""}});
}

QVector<Satir> ucSatir()
{
    return {{11, 1, "ABC123", "FILTRE", 2, 1000, 100, 180, 900},
            {12, 0, "XYZ9", "BALATA ÖN", 3, 5000, 0, 1000, 5000},
            {13, 1, "K-77", "SİLECEK", 1, 234.56, 0, 0, 234.56}};
}

} // namespace

class TstSepetSayfasi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void yuklemeBaslikToplamlarAltlik();
    void bosSepet();
    void yuklemeBaglantiYok();
    void secimDegistirme_data();
    void secimDegistirme();
    void ciftTiklamaSatiriAcar();
    void hepsiniSecVeKaldir();
    void secimSunucuyaUlasmadi_data();
    void secimSunucuyaUlasmadi();
    void satirSil();
    void satirSilHayir();
    void hepsiniSil();
    void teslimSecenekleri_data();
    void teslimSecenekleri();
    void kargoFirmalari();
    void secimsizSiparisReddedilir();
    void bosKargoFirmasi();
    void klavyeIleSiparisPaneli();
    void siparisGonder();
    void onayHayir();
    void sunucuReddeder();
    void sepetBaskaYerdeDegisti();
    void bozukSepetGonderilmez();
    void filtreGizliSecilenleriSoyler();
    void enterGonderir();
    void bakiyeUyarisi_data();
    void bakiyeUyarisi();
    void bakiyeUyarisiSayfaGittiktenSonra();
    void rolDuzeni();
    void kolonGenislikleri();
    void excelKaydet();
    void onayPenceresi();
    void basiliTutulanTusOnaylamaz();
    void siparisPaneliOkunur_data();
    void siparisPaneliOkunur();

private:
    void sepetSunucusu();
    void yukle();
    void siparisPaneliHazirla();
    int mesajSayisi(const QString &metin) const;

    std::unique_ptr<RecordingServer> m_sunucu;
    std::unique_ptr<FakeAnaPencere> m_baglam;
    std::unique_ptr<SepetSayfasi> m_sayfa;
    // The basket as the fake server holds it; the handlers read it and change it.
    QVector<Satir> m_sepetSatirlari;
    // Every message box request, in the order the page asked for them.
    QList<MesajKutusuIstek> m_mesajlar;
    QStringList m_baglanMesajlari;
    QStringList m_genelHatalar;
    // The answer given to question boxes; every other box type gets SonucTamam.
    int m_soruYaniti = SonucEvet;
    // The summaries the page asked to have confirmed.
    QStringList m_ozetler;
    // The answer given to the confirmation: 1 confirms and 2 refuses, matching what onayPenceresi
    // gets from the Evet and Hayır buttons.
    int m_onayYaniti = 1;
};

void TstSepetSayfasi::initTestCase()
{
    // Makes the page's money texts use comma decimals and dot thousands on any machine.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Installs an empty wait hook, so nothing is waited for whenever the connection code calls it.
    setBaglanWait([](int) {});
    setBaglanMessage([this](const QString &t) { m_baglanMesajlari << t; });
    setGeneralErrorReport([this](const QString &t) { m_genelHatalar << t; });
    // These hooks stay installed for the whole run, which is why init resets the answers and lists
    // they use before each test.
    setMesajKutusuResponder([this](const MesajKutusuIstek &istek) {
        m_mesajlar << istek;
        return istek.tip == MesajTipi::Soru ? m_soruYaniti : int(SonucTamam);
    });
    setOnaySipResponder([this](const QString &ozet) {
        m_ozetler << ozet;
        return m_onayYaniti;
    });
}

void TstSepetSayfasi::init()
{
    m_sunucu = std::make_unique<RecordingServer>();
    // A failed start returns from init, and Qt Test then skips the test function.
    QVERIFY(m_sunucu->start());
    m_baglam = std::make_unique<FakeAnaPencere>(m_sunucu->port());
    m_baglam->sbilgi().setADI(QStringLiteral("AHMET"));
    m_baglam->sbilgi().setCariAdi(QStringLiteral("ÖZ KARDEŞLER OTO"));
    m_sayfa = std::make_unique<SepetSayfasi>(m_baglam.get());
    // Pins the screen width, so the column layout does not depend on the machine;
    // kolonGenislikleri replaces this value.
    m_sayfa->ekranGenisligi = [] { return 1920; };
    m_sayfa->resize(1400, 800);
    m_sayfa->show();
    // Lets the context ask the page to reload its basket.
    m_baglam->sepetYukleyici = [this] { m_sayfa->SepetYukle(); };
    m_sepetSatirlari = ucSatir();
    m_mesajlar.clear();
    m_baglanMesajlari.clear();
    m_genelHatalar.clear();
    m_ozetler.clear();
    m_soruYaniti = SonucEvet;
    m_onayYaniti = 1;
    // Installed after m_sepetSatirlari is reset, so the first load of each test returns the three
    // standard lines.
    sepetSunucusu();
}

// The page is built on m_baglam, so it is destroyed first, then the context, then the server it
// connects to.
void TstSepetSayfasi::cleanup()
{
    m_sayfa.reset();
    m_baglam.reset();
    m_sunucu.reset();
}

void TstSepetSayfasi::sepetSunucusu()
{
    // The basket on the server: deletions and orders change what the next load returns.
    m_sunucu->setHandler("SepetVer2", [this](const QJsonArray &) {
        return QJsonArray{sepetpaketi::paket(m_sepetSatirlari)};
    });
    m_sunucu->setHandler("SepetSatirSil", [this](const QJsonArray &p) {
        // Parameter 1 is the line number, as satirSil checks; the line with that number leaves the
        // basket.
        for (int i = 0; i < m_sepetSatirlari.size(); ++i) {
            if (m_sepetSatirlari.at(i).sirano == p.at(1).toInt())
                m_sepetSatirlari.remove(i);
        }
        return QJsonArray{1};
    });
    m_sunucu->setHandler("SepetHepsiniSil", [this](const QJsonArray &) {
        m_sepetSatirlari.clear();
        return QJsonArray{1};
    });
    m_sunucu->setResult("TeslimVer",
                        QJsonArray{tablo({{1, "Gel Al"}, {2, "Kargo ile"}, {3, "Servis"}})});
    m_sunucu->setResult("KargoVer",
                        QJsonArray{tablo({{7, "Gönderici Ödemeli"}, {8, "Alıcı Ödemeli"}})});
    m_sunucu->setResult("KargolarVer", QJsonArray{firmalar()});
    m_sunucu->setResult("SiparisKaydet", QJsonArray{true});
    // An empty string by default, meaning no overdue warning for the tests that do not set one.
    m_sunucu->setResult("CariVadeGunGecmismiBul", QJsonArray{QString()});
}

// A failed comparison here returns from yukle only; the failure is still recorded, but the calling
// test keeps running.
void TstSepetSayfasi::yukle()
{
    m_sayfa->SepetYukle();
    QCOMPARE(m_sayfa->sepet().recordCount(), m_sepetSatirlari.size());
}

int TstSepetSayfasi::mesajSayisi(const QString &metin) const
{
    int n = 0;
    // Counts exact matches of the whole text, so a slightly different message is not counted.
    for (const MesajKutusuIstek &m : m_mesajlar)
        n += m.metin == metin ? 1 : 0;
    return n;
}

// Loads both choice groups and clicks the second cargo type. That click asks KargolarVer for that
// type's firms, and the combo then holds one blank entry plus the three firms, four in all.
void TstSepetSayfasi::siparisPaneliHazirla()
{
    m_sayfa->TeslimKargoYukle();
    QCOMPARE(m_sayfa->boxkargo()->sayi(), 2);
    m_sayfa->boxkargo()->dugme(1)->click();   // "Alıcı Ödemeli", identifier 8
    QCOMPARE(m_sayfa->kargocombo()->count(), 4);
}

// --- loading and totals -------------------------------------------------------------

void TstSepetSayfasi::yuklemeBaslikToplamlarAltlik()
{
    // Both the source model and the view model are checked for consistency through the resets a
    // load causes.
    QAbstractItemModelTester tester(m_sayfa->grid()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester viewTester(m_sayfa->grid()->viewModel(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
    yukle();
    // The tab caption is the line count, an equals sign, then the tab name.
    QCOMPARE(m_baglam->sayfaBasligi(Sayfa::Sepet), QStringLiteral("3=Sepet"));
    const QJsonArray p = m_sunucu->calls("SepetVer2").value(0).parameters;
    // The load sends the single value 12 from the context; the same 12 reappears in the order call
    // in siparisGonder.
    QCOMPARE(p, QJsonArray{12});

    // The panel adds up the selected lines 11 and 13 only.
    auto metin = [this](const char *ad) {
        return m_sayfa->findChild<QLabel *>(QString::fromLatin1(ad))->text();
    };
    QCOMPARE(metin("aratoplaml"), QStringLiteral("1.234,56"));
    QCOMPARE(metin("indiriml"), QStringLiteral("100,00"));
    QCOMPARE(metin("nettutarl"), QStringLiteral("1.134,56"));
    QCOMPARE(metin("vergil"), QStringLiteral("180,00"));
    QCOMPARE(metin("geneltoplaml"), QStringLiteral("1.314,56"));
    // A discount of 100 is above the display threshold, so its label is shown.
    QVERIFY(!m_sayfa->findChild<QLabel *>("indiriml")->isHidden());

    // The footer counts and sums every line, selected or not.
    Grid *g = m_sayfa->grid();
    // The date column's footer counts the lines, while the quantity and net columns show sums.
    QCOMPARE(g->footerText("VERILISTARIHI"), QStringLiteral("3"));
    QCOMPARE(g->footerText("MIKTAR"), QStringLiteral("6,00"));
    QCOMPARE(g->footerText("NETTUTAR"), QStringLiteral("6.134,56"));
    // Floating-point fields show the money format.
    QCOMPARE(m_sayfa->sepet().displayText(1, m_sayfa->sepet().fieldIndex("TUTAR")),
             QStringLiteral("5.000,00"));
}

void TstSepetSayfasi::bosSepet()
{
    // With no lines the caption reads 0, the three totals read zero, and the discount and tax
    // labels are hidden since zero is below both thresholds.
    m_sepetSatirlari.clear();
    yukle();
    QCOMPARE(m_baglam->sayfaBasligi(Sayfa::Sepet), QStringLiteral("0=Sepet"));
    for (const char *ad : {"aratoplaml", "nettutarl", "geneltoplaml"})
        QCOMPARE(m_sayfa->findChild<QLabel *>(ad)->text(), QStringLiteral("0,00"));
    QVERIFY(m_sayfa->findChild<QLabel *>("indiriml")->isHidden());
    QVERIFY(m_sayfa->findChild<QLabel *>("vergil")->isHidden());
}

void TstSepetSayfasi::yuklemeBaglantiYok()
{
    yukle();
    // Destroying the server makes the next load unable to connect.
    m_sunucu.reset();   // the server goes away
    m_sayfa->SepetYukle();
    QCOMPARE(m_baglanMesajlari,
             QStringList{QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")});
    // The failed load leaves the previously loaded rows in place.
    QCOMPARE(m_sayfa->sepet().recordCount(), 3);   // the basket shown stays as it was
    // The caption history holds only the first load's entry, so the failed load set no caption.
    QCOMPARE(m_baglam->baslikGecmisi, QStringList{QStringLiteral("3=Sepet")});
}

// --- selection ----------------------------------------------------------------------

void TstSepetSayfasi::secimDegistirme_data()
{
    QTest::addColumn<int>("kayit");
    QTest::addColumn<int>("sirano");
    QTest::addColumn<int>("yeniSecim");
    QTest::addColumn<QString>("genelToplam");

    QTest::newRow("seçili satır kalkar") << 0 << 11 << 0 << "234,56";
    QTest::newRow("seçilmemiş satır seçilir") << 1 << 12 << 1 << "7.314,56";
}

void TstSepetSayfasi::secimDegistirme()
{
    QFETCH(int, kayit);
    QFETCH(int, sirano);
    QFETCH(int, yeniSecim);
    QFETCH(QString, genelToplam);

    yukle();
    m_sayfa->show();
    Grid *g = m_sayfa->grid();
    // The view row can differ from the record index, so the row is read back from the view's
    // current index before moving to the SEC column.
    QVERIFY(g->setFocusedRecord(kayit));
    const QModelIndex secHucresi =
        g->viewModel()->index(g->view()->currentIndex().row(), g->columnIndex("SEC"));
    g->view()->setCurrentIndex(secHucresi);
    int acilan = -1;
    // Records any line the page opens; -1 means no line was opened.
    m_sayfa->sepetSatiriAcici = [&acilan](int s) { acilan = s; };

    // The menu entry with the "Seç" column focused toggles, like the double click.
    m_sayfa->satirDegistirEylemi()->trigger();
    QCOMPARE(acilan, -1);
    const QVector<RecordedCall> c = m_sunucu->calls("SepetSecimGuncelle");
    QCOMPARE(c.size(), 1);
    // The call carries the line number and the new selection value.
    QCOMPARE(c.at(0).parameters, (QJsonArray{sirano, yeniSecim}));
    QCOMPARE(m_sayfa->sepet().asInt(kayit, m_sayfa->sepet().fieldIndex("SEC")), yeniSecim);
    QCOMPARE(m_sayfa->geneltoplaml()->text(), genelToplam);
    // The source model's check state must follow the data set, so the tick in the grid changes
    // too.
    QCOMPARE(g->model()->data(g->model()->index(kayit, g->columnIndex("SEC")),
                              Qt::CheckStateRole)
                 .toInt(),
             yeniSecim == 1 ? int(Qt::Checked) : int(Qt::Unchecked));

    // A double click on the same cell toggles back.
    const QRect r = g->view()->visualRect(g->view()->currentIndex());
    QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(g->view()->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(m_sunucu->calls("SepetSecimGuncelle").size(), 2);
    QCOMPARE(m_sunucu->calls("SepetSecimGuncelle").at(1).parameters,
             (QJsonArray{sirano, 1 - yeniSecim}));
    QVERIFY(m_sunucu->calls("SepetVer2").size() == 1);   // no reload for a selection
}

void TstSepetSayfasi::ciftTiklamaSatiriAcar()
{
    yukle();
    Grid *g = m_sayfa->grid();
    m_sayfa->show();
    int acilan = -1;
    m_sayfa->sepetSatiriAcici = [&acilan](int s) { acilan = s; };
    const QModelIndex hucre = g->viewModel()->index(2, g->columnIndex("STOKADI"));
    const QRect r = g->view()->visualRect(hucre);
    QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(g->view()->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(acilan, 13);
    QVERIFY(m_sunucu->calls("SepetSecimGuncelle").isEmpty());

    // Nothing happens on an empty basket.
    acilan = -1;
    m_sepetSatirlari.clear();
    yukle();
    // On an empty basket there is no focused line to open.
    m_sayfa->SatirDegistir();
    QCOMPARE(acilan, -1);
}

void TstSepetSayfasi::hepsiniSecVeKaldir()
{
    yukle();
    // Puts text in the search box, to see what Hepsini Seç does with it.
    m_baglam->aramaKutusu()->setText(QStringLiteral("FREN"));
    m_sayfa->findChild<QPushButton *>("Button4")->click();
    QVector<RecordedCall> c = m_sunucu->calls("SepetSecimGuncelle");
    QCOMPARE(c.size(), 3);
    QCOMPARE(c.at(0).parameters, (QJsonArray{11, 1}));
    QCOMPARE(c.at(1).parameters, (QJsonArray{12, 1}));
    QCOMPARE(c.at(2).parameters, (QJsonArray{13, 1}));
    // With all three lines selected: 1.314,56 + 5.000,00 + 1.000,00 = 7.314,56.
    QCOMPARE(m_sayfa->geneltoplaml()->text(), QStringLiteral("7.314,56"));
    // After the click the search text is left selected.
    QCOMPARE(m_baglam->aramaKutusu()->selectedText(), QStringLiteral("FREN"));

    m_sunucu->clearCalls();
    m_sayfa->findChild<QPushButton *>("Button5")->click();
    c = m_sunucu->calls("SepetSecimGuncelle");
    QCOMPARE(c.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(c.at(i).parameters, (QJsonArray{11 + i, 0}));
    QCOMPARE(m_sayfa->geneltoplaml()->text(), QStringLiteral("0,00"));
    // The totals are recomputed from the local data; the basket is not loaded again.
    QVERIFY(m_sunucu->calls("SepetVer2").isEmpty());
}

void TstSepetSayfasi::secimSunucuyaUlasmadi_data()
{
    // 0 toggles line 11, 1 is "Hepsini Seç", 2 "Seçimleri Kaldır".
    QTest::addColumn<int>("eylem");
    QTest::addColumn<bool>("sunucuYok");    // no server at all, or the call fails
    QTest::newRow("satır, çağrı hata verir") << 0 << false;
    QTest::newRow("satır, sunucu yok") << 0 << true;
    QTest::newRow("Hepsini Seç, sunucu yok") << 1 << true;
    QTest::newRow("Seçimleri Kaldır, çağrı hata verir") << 2 << false;
}

void TstSepetSayfasi::secimSunucuyaUlasmadi()
{
    QFETCH(int, eylem);
    QFETCH(bool, sunucuYok);

    yukle();
    Grid *g = m_sayfa->grid();
    QVERIFY(g->setFocusedRecord(0));
    g->view()->setCurrentIndex(
        g->viewModel()->index(g->view()->currentIndex().row(), g->columnIndex("SEC")));
    // Either removes the server entirely or makes only the selection call fail.
    if (sunucuYok)
        m_sunucu.reset();
    else
        m_sunucu->setError("SepetSecimGuncelle", QStringLiteral("bağlantı koptu"));

    if (eylem == 0)
        m_sayfa->satirDegistirEylemi()->trigger();
    else
        m_sayfa->findChild<QPushButton *>(eylem == 1 ? "Button4" : "Button5")->click();

    // The ticks and the totals stay with what the server holds (lines 11 and 13).
    const DataSet &sepet = m_sayfa->sepet();
    const int sec = sepet.fieldIndex("SEC");
    QCOMPARE((QVector<int>{int(sepet.asInt(0, sec)), int(sepet.asInt(1, sec)),
                           int(sepet.asInt(2, sec))}),
             (QVector<int>{1, 0, 1}));
    QCOMPARE(g->model()->data(g->model()->index(0, g->columnIndex("SEC")), Qt::CheckStateRole)
                 .toInt(),
             int(Qt::Checked));
    QCOMPARE(m_sayfa->geneltoplaml()->text(), QStringLiteral("1.314,56"));
    // Said once, whatever the number of lines; the server is not tried line by line.
    QCOMPARE(mesajSayisi(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!")), 1);
    // The single message is of the Hata type, and the connection-message hook stays unused.
    QCOMPARE(m_mesajlar.size(), 1);
    QCOMPARE(m_mesajlar.at(0).tip, MesajTipi::Hata);
    QVERIFY(m_baglanMesajlari.isEmpty());
    if (!sunucuYok)
        QCOMPARE(m_sunucu->calls("SepetSecimGuncelle").size(), 1);
}

// --- deleting lines ------------------------------------------------------------------

void TstSepetSayfasi::satirSil()
{
    yukle();
    QVERIFY(m_sayfa->grid()->setFocusedRecord(0));
    m_sayfa->satirSilEylemi()->trigger();

    // A question first, then an information message once the line is gone.
    QCOMPARE(m_mesajlar.size(), 2);
    const MesajKutusuIstek &soru = m_mesajlar.at(0);
    QCOMPARE(soru.metin, QStringLiteral("Satırı silmek istiyor musunuz "));
    QCOMPARE(soru.tip, MesajTipi::Soru);
    QCOMPARE(soru.dugmeler, MesajDugmeleri(DugmeEvet | DugmeHayir));
    // Hayır is the default button, so confirming takes a deliberate choice.
    QCOMPARE(soru.varsayilan, DugmeHayir);
    QCOMPARE(m_mesajlar.at(1).metin, QStringLiteral("Satır silindi !"));
    QCOMPARE(m_mesajlar.at(1).tip, MesajTipi::Bilgi);

    const QVector<RecordedCall> c = m_sunucu->calls("SepetSatirSil");
    QCOMPARE(c.size(), 1);
    // The first parameter is an object whose type is baglantiu.TSonucBilgisi, the second is the
    // line number, and the third is the code and name joined by a hyphen.
    QCOMPARE(c.at(0).parameters.at(0).toObject().value("type").toString(),
             QStringLiteral("baglantiu.TSonucBilgisi"));
    QCOMPARE(c.at(0).parameters.at(1).toInt(), 11);
    QCOMPARE(c.at(0).parameters.at(2).toString(), QStringLiteral("ABC123-FILTRE"));
    // Reloaded: the line is gone and the caption follows.
    QCOMPARE(m_sayfa->sepet().recordCount(), 2);
    QCOMPARE(m_baglam->sayfaBasligi(Sayfa::Sepet), QStringLiteral("2=Sepet"));
}

void TstSepetSayfasi::satirSilHayir()
{
    yukle();
    QVERIFY(m_sayfa->grid()->setFocusedRecord(1));
    // Both Hayır and Vazgeç cancel. Each round asks twice, so two rounds give four questions, no
    // delete calls and no reload.
    for (int yanit : {int(SonucHayir), int(SonucVazgec)}) {
        m_soruYaniti = yanit;
        m_sayfa->SatirSil();
        m_soruYaniti = yanit;
        m_sayfa->HepsiniSil();
    }
    QCOMPARE(m_mesajlar.size(), 4);
    QVERIFY(m_sunucu->calls("SepetSatirSil").isEmpty());
    QVERIFY(m_sunucu->calls("SepetHepsiniSil").isEmpty());
    QCOMPARE(m_sunucu->calls("SepetVer2").size(), 1);
    QCOMPARE(m_sayfa->sepet().recordCount(), 3);
}

void TstSepetSayfasi::hepsiniSil()
{
    // Not loaded yet, then loaded and empty: no question, no call.
    m_sayfa->HepsiniSil();
    m_sepetSatirlari.clear();
    yukle();
    // The action behaves like the method call above: nothing to delete, so nothing is asked.
    m_sayfa->hepsiniSilEylemi()->trigger();
    QVERIFY(m_mesajlar.isEmpty());
    QVERIFY(m_sunucu->calls("SepetHepsiniSil").isEmpty());

    m_sepetSatirlari = ucSatir();
    yukle();
    m_sayfa->hepsiniSilEylemi()->trigger();
    // A question, then a confirmation after deleting. The reload shows an empty basket and the
    // caption drops to 0.
    QCOMPARE(m_mesajlar.size(), 2);
    QCOMPARE(m_mesajlar.at(0).metin, QStringLiteral("Tüm Sepeti Silmek İstiyor musunuz "));
    QCOMPARE(m_mesajlar.at(0).varsayilan, DugmeHayir);
    QCOMPARE(m_mesajlar.at(1).metin, QStringLiteral("Sepet Silindi !"));
    QCOMPARE(m_sunucu->calls("SepetHepsiniSil").size(), 1);
    QCOMPARE(m_sayfa->sepet().recordCount(), 0);
    QCOMPARE(m_baglam->sayfaBasligi(Sayfa::Sepet), QStringLiteral("0=Sepet"));
}

// --- delivery and cargo ----------------------------------------------------------------

void TstSepetSayfasi::teslimSecenekleri_data()
{
    QTest::addColumn<int>("sayi");
    QTest::addColumn<int>("secili");
    // The preselected delivery option is -1 with no options, the only one when there is one, and
    // the second when there are two or more.
    QTest::newRow("hiç") << 0 << -1;
    QTest::newRow("bir") << 1 << 0;
    QTest::newRow("iki") << 2 << 1;
    QTest::newRow("üç") << 3 << 1;
    QTest::newRow("beş") << 5 << 1;
}

void TstSepetSayfasi::teslimSecenekleri()
{
    QFETCH(int, sayi);
    QFETCH(int, secili);
    QVector<QPair<int, QString>> satirlar;
    for (int i = 0; i < sayi; ++i)
        satirlar.append({10 + i, QStringLiteral("Seçenek %1").arg(i)});
    m_sunucu->setResult("TeslimVer", QJsonArray{tablo(satirlar)});
    // Shown twice: the lists are rebuilt, not appended to.
    m_sayfa->TeslimKargoYukle();
    m_sayfa->TeslimKargoYukle();
    QCOMPARE(m_sayfa->teslimbox()->sayi(), sayi);
    QCOMPARE(m_sayfa->teslimbox()->secili(), secili);
    if (sayi == 5) {
        // The fifth option does not fit under the others: it opens a second column.
        QRadioButton *ilk = m_sayfa->teslimbox()->dugme(0);
        QRadioButton *besinci = m_sayfa->teslimbox()->dugme(4);
        // The layout is redone in a later event loop pass, so visibility is polled.
        QTRY_VERIFY(besinci->isVisible());
        QCOMPARE(besinci->y(), ilk->y());
        // The fifth option sits level with the first and starts to the right of the first's
        // middle, that is, in a second column.
        QVERIFY(besinci->x() > ilk->x() + ilk->width() / 2);
    }
    // The cargo types come from KargoVer, and none of them is preselected.
    QCOMPARE(m_sayfa->boxkargo()->sayi(), 2);
    QCOMPARE(m_sayfa->boxkargo()->secili(), -1);
    QCOMPARE(m_sayfa->boxkargo()->metin(1), QStringLiteral("Alıcı Ödemeli"));
}

void TstSepetSayfasi::kargoFirmalari()
{
    siparisPaneliHazirla();
    // The firms are requested with the identifier of the clicked cargo type, 8.
    QCOMPARE(m_sunucu->calls("KargolarVer").value(0).parameters, QJsonArray{8});
    QComboBox *combo = m_sayfa->kargocombo();
    // The first entry is a single space, the blank choice that the order check rejects.
    QCOMPARE(combo->itemText(0), QStringLiteral(" "));
    QCOMPARE(combo->itemText(3), QStringLiteral("A&B NAKLİYAT"));
    // No firm is chosen until the user picks one.
    QCOMPARE(combo->currentIndex(), -1);
    combo->setCurrentIndex(2);
    // Choosing the second firm shows that firm's note from the UYARI column.
    QCOMPARE(m_sayfa->uyarikargo()->text(), QStringLiteral("Cumartesi dağıtım yok"));
    combo->setCurrentIndex(0);
    // The blank entry clears the note.
    QCOMPARE(m_sayfa->uyarikargo()->text(), QString());
    combo->setCurrentIndex(1);
    // Another click on a cargo type clears the note and reloads the firms.
    m_sayfa->boxkargo()->dugme(0)->click();
    QCOMPARE(m_sayfa->uyarikargo()->text(), QString());
    // The firms are requested again with the first type's identifier, 7, and the firm choice is
    // reset.
    QCOMPARE(m_sunucu->calls("KargolarVer").value(1).parameters, QJsonArray{7});
    QCOMPARE(combo->currentIndex(), -1);
}

// --- sending the order -------------------------------------------------------------------

void TstSepetSayfasi::secimsizSiparisReddedilir()
{
    // With every line deselected, the order stops at the first check.
    for (Satir &s : m_sepetSatirlari)
        s.sec = 0;
    yukle();
    siparisPaneliHazirla();
    m_sayfa->kargocombo()->setCurrentIndex(1);
    m_sayfa->findChild<QPushButton *>("Button1")->click();
    // Only the no-parts warning appears: no confirmation is asked and no order call is made.
    QCOMPARE(m_mesajlar.size(), 1);
    QCOMPARE(m_mesajlar.at(0).metin, QStringLiteral("Gönderilecek Parça Yok "));
    QCOMPARE(m_mesajlar.at(0).tip, MesajTipi::Uyari);
    QVERIFY(m_ozetler.isEmpty());
    QVERIFY(m_sunucu->calls("SiparisKaydet").isEmpty());
}

void TstSepetSayfasi::bosKargoFirmasi()
{
    yukle();
    siparisPaneliHazirla();
    m_sayfa->show();
    // Focus can only move inside the active window.
    QApplication::setActiveWindow(m_sayfa.get());
    m_sayfa->aciklamagir()->setFocus();
    // Picks the blank entry, so the firm check fails.
    m_sayfa->kargocombo()->setCurrentIndex(0);
    m_sayfa->Gonder();
    QCOMPARE(m_mesajlar.size(), 1);
    QCOMPARE(m_mesajlar.at(0).metin, QStringLiteral("Lütfen Kargo  Seçiniz !"));
    QTRY_VERIFY(m_sayfa->kargocombo()->hasFocus());
    QVERIFY(m_sunucu->calls("SiparisKaydet").isEmpty());

    // Without a cargo type the earlier check speaks first.
    m_mesajlar.clear();
    // Clearing the cargo type makes its check report before the firm check.
    m_sayfa->boxkargo()->setSecili(-1);
    m_sayfa->Gonder();
    QCOMPARE(m_mesajlar.value(0).metin, QStringLiteral("Lütfen Kargo Türünü Seçiniz !"));
    // Each warning puts the focus in the field it names.
    QTRY_COMPARE(QApplication::focusWidget(), m_sayfa->boxkargo()->dugme(0));
    m_mesajlar.clear();
    // Clearing the delivery option makes its check report before both cargo checks.
    m_sayfa->teslimbox()->setSecili(-1);
    m_sayfa->Gonder();
    QCOMPARE(m_mesajlar.value(0).metin, QStringLiteral("Lütfen Teslim Durumu Seçiniz !"));
    QTRY_COMPARE(QApplication::focusWidget(), m_sayfa->teslimbox()->dugme(0));
}

void TstSepetSayfasi::klavyeIleSiparisPaneli()
{
    yukle();
    siparisPaneliHazirla();
    m_sayfa->show();
    QApplication::setActiveWindow(m_sayfa.get());
    QTRY_VERIFY(m_sayfa->boxkargo()->dugme(1)->isVisible());
    Grid *g = m_sayfa->grid();

    // Space ticks the focused line as a double click on "Seç" does.
    QVERIFY(g->setFocusedRecord(1));
    g->view()->setFocus();
    QTest::keyClick(g->view(), Qt::Key_Space);
    QCOMPARE(m_sunucu->calls("SepetSecimGuncelle").value(0).parameters, (QJsonArray{12, 1}));

    // Tab walks the page as the eye reads it and leaves the note for "Gönder".
    QList<QWidget *> sira;
    // Presses Tab up to 12 times, recording each newly focused widget, and stops once Gönder has
    // the focus.
    for (int i = 0; i < 12 && QApplication::focusWidget() != m_sayfa->findChild<QPushButton *>(
                                                                  QStringLiteral("Button1"));
         ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        sira.append(QApplication::focusWidget());
    }
    auto yeri = [&sira](QWidget *w) { return sira.indexOf(w); };
    auto dugme = [this](const char *ad) {
        return m_sayfa->findChild<QPushButton *>(QString::fromLatin1(ad));
    };
    // Finds the first step whose widget lies inside the group, that is, any of its radio buttons.
    auto grubun = [&sira](SecenekGrubu *grup) {
        for (int i = 0; i < sira.size(); ++i) {
            if (sira.at(i) && grup->isAncestorOf(sira.at(i)))
                return i;
        }
        return -1;
    };
    const QList<int> yerler = {yeri(dugme("Button4")), yeri(dugme("Button5")),
                               grubun(m_sayfa->teslimbox()), grubun(m_sayfa->boxkargo()),
                               yeri(m_sayfa->kargocombo()), yeri(m_sayfa->aciklamagir()),
                               yeri(dugme("Button1"))};
    // Every widget must have been reached, in non-decreasing order; the message prints the
    // positions.
    QVERIFY2(!yerler.contains(-1) && std::is_sorted(yerler.begin(), yerler.end()),
             qPrintable(QDebug::toString(yerler)));
    // Tab moved the focus out of the note and typed nothing into it.
    QVERIFY(m_sayfa->aciklamagir()->toPlainText().isEmpty());

    // Back from another tab the cargo choices are as they were; a cargo type
    // the server no longer offers takes its firm with it.
    m_sayfa->kargocombo()->setCurrentIndex(2);
    m_sayfa->TeslimKargoYukle();
    QCOMPARE(m_sayfa->boxkargo()->secili(), 1);
    QCOMPARE(m_sayfa->kargocombo()->currentText(), QStringLiteral("ARAS"));
    QCOMPARE(m_sayfa->teslimbox()->secili(), 1);
    // The server now offers only type 7, so the chosen type 8 disappears and leaves no type chosen
    // and no firms.
    m_sunucu->setResult("KargoVer", QJsonArray{tablo({{7, "Gönderici Ödemeli"}})});
    m_sayfa->TeslimKargoYukle();
    QCOMPARE(m_sayfa->boxkargo()->secili(), -1);
    QCOMPARE(m_sayfa->kargocombo()->count(), 0);
}

void TstSepetSayfasi::siparisGonder()
{
    yukle();
    siparisPaneliHazirla();
    m_sayfa->kargocombo()->setCurrentIndex(2);   // ARAS, SIRANO 32
    m_sayfa->aciklamagir()->setPlainText(QStringLiteral("Acele lütfen\nikinci satır"));
    m_sepetSatirlari.remove(0);   // what the server keeps after the order
    m_sepetSatirlari.remove(1);
    m_sayfa->findChild<QPushButton *>("Button1")->click();

    QCOMPARE(m_ozetler.size(), 1);
    QCOMPARE(m_ozetler.at(0), QStringLiteral("Kullanıcı: AHMET\r\n"
                                             "Cari     : ÖZ KARDEŞLER OTO\r\n"
                                             "Teslim   : Kargo ile\r\n"
                                             "Kargo    : Alıcı Ödemeli\r\n"
                                             "Tutar    : 1.314,56\r\n"
                                             "Kargo    : ARAS\r\n"
                                             "Açıklama : Acele lütfen\r\n"
                                             "ikinci satır"));
    const QVector<RecordedCall> c = m_sunucu->calls("SiparisKaydet");
    QCOMPARE(c.size(), 1);
    const QJsonArray p = c.at(0).parameters;
    QCOMPARE(p.size(), 7);
    // Reads the fields of the object sent as the first parameter.
    const QJsonObject bb = p.at(0).toObject().value("fields").toObject();
    QCOMPARE(bb.value("FCARINO").toInt(), 12);
    QCOMPARE(bb.value("FSirano").toInt(), 7);
    QCOMPARE(p.at(1).toInt(), 12);     // _carino
    QCOMPARE(p.at(2).toInt(), 2);      // _teslim: the second option, preselected
    QCOMPARE(p.at(3).toInt(), 8);      // _kargo
    // The note's line feed is sent as CRLF.
    QCOMPARE(p.at(4).toString(), QStringLiteral("Acele lütfen\r\nikinci satır"));
    QCOMPARE(p.at(5).toInt(), 7);      // _verenid
    QCOMPARE(p.at(6).toInt(), 32);     // _kargoyeni
    QCOMPARE(m_mesajlar.size(), 1);
    QCOMPARE(m_mesajlar.at(0).metin, QStringLiteral("Siparişiniz Gönderildi !"));
    QCOMPARE(m_mesajlar.at(0).tip, MesajTipi::Bilgi);
    // Reloaded, note cleared.
    QCOMPARE(m_sayfa->sepet().recordCount(), 1);
    QCOMPARE(m_baglam->sayfaBasligi(Sayfa::Sepet), QStringLiteral("1=Sepet"));
    QVERIFY(m_sayfa->aciklamagir()->toPlainText().isEmpty());
}

void TstSepetSayfasi::onayHayir()
{
    yukle();
    siparisPaneliHazirla();
    m_sayfa->kargocombo()->setCurrentIndex(1);
    m_sayfa->aciklamagir()->setPlainText(QStringLiteral("not"));
    // 2 refuses the confirmation: no order call, no message, and the note is kept.
    m_onayYaniti = 2;
    m_sayfa->Gonder();
    QCOMPARE(m_ozetler.size(), 1);
    QVERIFY(m_sunucu->calls("SiparisKaydet").isEmpty());
    QVERIFY(m_mesajlar.isEmpty());
    QCOMPARE(m_sayfa->aciklamagir()->toPlainText(), QStringLiteral("not"));
}

void TstSepetSayfasi::sunucuReddeder()
{
    yukle();
    siparisPaneliHazirla();
    m_sayfa->kargocombo()->setCurrentIndex(1);
    m_sayfa->aciklamagir()->setPlainText(QStringLiteral("not"));
    // A false answer is treated as a refused order.
    m_sunucu->setResult("SiparisKaydet", QJsonArray{false});
    m_sayfa->Gonder();
    QCOMPARE(m_mesajlar.size(), 1);
    QCOMPARE(m_mesajlar.at(0).metin, QStringLiteral("Sipariş Göndermede Hata"));
    QCOMPARE(m_mesajlar.at(0).tip, MesajTipi::Hata);
    // The basket is loaded again after every outcome: it shows what the server
    // holds; the note stays for the next try.
    QCOMPARE(m_sunucu->calls("SepetVer2").size(), 2);
    QCOMPARE(m_sayfa->aciklamagir()->toPlainText(), QStringLiteral("not"));

    // An error answer of the call goes to the general error report, is not
    // sent again (the server answered), and the basket is reloaded.
    m_mesajlar.clear();
    // This time the call itself returns an error.
    m_sunucu->setError("SiparisKaydet", QStringLiteral("veritabanı kilitli"));
    m_sayfa->Gonder();
    QCOMPARE(m_genelHatalar, QStringList{QStringLiteral("veritabanı kilitli")});
    QVERIFY(m_mesajlar.isEmpty());
    QCOMPARE(m_sunucu->calls("SiparisKaydet").size(), 2);
    QCOMPARE(m_sunucu->calls("SepetVer2").size(), 3);
    // The context's connection is not left open after the failed call.
    QVERIFY(!m_baglam->bagc().isOpen());
}

void TstSepetSayfasi::sepetBaskaYerdeDegisti()
{
    // The server refuses the order: the basket changed since it was loaded. The
    // order is not sent again; the basket is loaded and shown with the message.
    yukle();
    siparisPaneliHazirla();
    m_sayfa->kargocombo()->setCurrentIndex(1);
    // The error comes with the status code 412.
    m_sunucu->setError("SiparisKaydet", QStringLiteral("Sepet başka bir yerden değiştirildi."),
                       412);
    // The server gains a fourth line in the meantime, so the reload after the refusal shows four.
    m_sepetSatirlari.append({14, 1, "YENI1", "YAĞ FİLTRESİ", 1, 300, 0, 60, 300});
    m_sayfa->Gonder();
    QCOMPARE(m_sunucu->calls("SiparisKaydet").size(), 1);
    QCOMPARE(m_sunucu->calls("SepetVer2").size(), 2);
    QCOMPARE(m_sayfa->sepet().recordCount(), 4);
    QCOMPARE(m_mesajlar.size(), 1);
    // The text comes from sepetDegistiMesaji and is shown as a warning; nothing goes to the
    // general error report.
    QCOMPARE(m_mesajlar.at(0).metin, sepetDegistiMesaji());
    QCOMPARE(m_mesajlar.at(0).tip, MesajTipi::Uyari);
    QVERIFY(m_genelHatalar.isEmpty());
}

void TstSepetSayfasi::bozukSepetGonderilmez()
{
    // A basket whose lines lack an amount the totals add up is malformed: it is
    // reported, nothing of it is shown or summed, and no order leaves until a
    // good load (the lines of an earlier good load stay in view meanwhile).
    siparisPaneliHazirla();
    m_sayfa->kargocombo()->setCurrentIndex(1);
    // The basket's packet with one amount field renamed: a line without it.
    auto alanSiz = [this](const QString &alan) {
        m_sunucu->setHandler("SepetVer2", [this, alan](const QJsonArray &) {
            QString paket = sepetpaketi::paket(m_sepetSatirlari);
            paket.replace(alan, alan + QStringLiteral("_YOK"));
            return QJsonArray{paket};
        });
        m_sayfa->SepetYukle();
    };
    alanSiz(QStringLiteral("INDIRIMTUTAR"));
    // One general error, naming the missing field.
    QCOMPARE(m_genelHatalar.size(), 1);
    QVERIFY2(m_genelHatalar.at(0).contains(QStringLiteral("INDIRIMTUTAR")),
             qPrintable(m_genelHatalar.at(0)));
    // No earlier good load exists, so nothing is shown.
    QCOMPARE(m_sayfa->sepet().recordCount(), 0);
    m_sayfa->Gonder();
    QCOMPARE(m_mesajlar.size(), 1);
    QCOMPARE(m_mesajlar.at(0).metin, QStringLiteral("Gönderilecek Parça Yok "));

    // Restores the normal handlers, so the next load is good.
    sepetSunucusu();
    yukle();
    const QString toplam = m_sayfa->geneltoplaml()->text();
    // The tax field is missing this time. The rows and the grand total from the earlier good load
    // stay in view.
    alanSiz(QStringLiteral("VERGITUTARI"));
    QCOMPARE(m_genelHatalar.size(), 2);
    QCOMPARE(m_sayfa->sepet().recordCount(), 3);
    QCOMPARE(m_sayfa->geneltoplaml()->text(), toplam);
    m_mesajlar.clear();
    m_sayfa->Gonder();
    m_sayfa->HepsiniSil();
    // Between them, the order and delete-all attempts raise one message, the load-failed text, and
    // make no server call.
    QCOMPARE(m_mesajlar.size(), 1);
    QCOMPARE(m_mesajlar.at(0).metin, sepetYuklenemediMesaji());
    QVERIFY(m_sunucu->calls("SiparisKaydet").isEmpty());
    QVERIFY(m_sunucu->calls("SepetHepsiniSil").isEmpty());

    // After another good load the order goes out again.
    sepetSunucusu();
    yukle();
    m_sayfa->Gonder();
    QCOMPARE(m_sunucu->calls("SiparisKaydet").size(), 1);
}

void TstSepetSayfasi::filtreGizliSecilenleriSoyler()
{
    // Lines 11 and 13 are selected; a filter on the name leaves only line 11 in
    // view. The confirmation says that one selected line is hidden (it goes too).
    yukle();
    siparisPaneliHazirla();
    m_sayfa->kargocombo()->setCurrentIndex(1);
    m_sayfa->Gonder();
    QCOMPARE(m_ozetler.size(), 1);
    QVERIFY(!m_ozetler.at(0).contains(QStringLiteral("Filtre")));
    m_sayfa->grid()->setColumnFilter(QStringLiteral("STOKADI"), {QStringLiteral("FILTRE")});
    QCOMPARE(m_sayfa->grid()->viewModel()->rowCount(), 1);
    // The filter is still in place after this reload, as the summary line below shows.
    yukle();
    siparisPaneliHazirla();
    m_sayfa->kargocombo()->setCurrentIndex(1);
    m_sayfa->Gonder();
    QCOMPARE(m_ozetler.size(), 2);
    // One line hidden by the filter is still selected, so the summary gains a line saying it is
    // included.
    const QString filtreSatiri = QStringLiteral("\r\nFiltre   : 1 gizli seçili satır dahil");
    QVERIFY2(m_ozetler.at(1).endsWith(filtreSatiri), qPrintable(m_ozetler.at(1)));
}

void TstSepetSayfasi::enterGonderir()
{
    // With nothing selected, a press of Gönder shows the no-parts warning, which is how the steps
    // below detect that Gönder was pressed.
    for (Satir &s : m_sepetSatirlari)
        s.sec = 0;
    yukle();
    m_sayfa->show();
    QApplication::setActiveWindow(m_sayfa.get());
    // Enter in the note makes a new line; Enter on a line opens it, as a double
    // click does, and leaves "Gönder" alone; elsewhere Enter presses "Gönder".
    m_sayfa->aciklamagir()->setFocus();
    QTest::keyClick(m_sayfa->aciklamagir(), Qt::Key_Return);
    QVERIFY(m_mesajlar.isEmpty());
    QCOMPARE(m_sayfa->aciklamagir()->toPlainText(), QStringLiteral("\n"));
    int acilan = -1;
    m_sayfa->sepetSatiriAcici = [&acilan](int s) { acilan = s; };
    m_sayfa->grid()->setFocusedRecord(1);
    m_sayfa->grid()->view()->setCurrentIndex(m_sayfa->grid()->viewModel()->index(
        m_sayfa->grid()->view()->currentIndex().row(), m_sayfa->grid()->columnIndex("MIKTAR")));
    QTest::keyClick(m_sayfa->grid()->view(), Qt::Key_Return);
    QCOMPARE(acilan, 12);
    QVERIFY(m_mesajlar.isEmpty());
    // Enter in the combo presses Gönder.
    QTest::keyClick(m_sayfa->kargocombo(), Qt::Key_Return);
    QCOMPARE(m_mesajlar.value(0).metin, QStringLiteral("Gönderilecek Parça Yok "));

    // Enter on another button presses that button, not "Gönder".
    m_mesajlar.clear();
    auto *hepsiniSec = m_sayfa->findChild<QPushButton *>(QStringLiteral("Button4"));
    hepsiniSec->setFocus();
    QTest::keyClick(hepsiniSec, Qt::Key_Return);
    QVERIFY(m_mesajlar.isEmpty());
    // Hepsini Seç makes one call per line.
    QCOMPARE(m_sunucu->calls("SepetSecimGuncelle").size(), m_sepetSatirlari.size());

    // Enter on a chosen cargo type presses "Gönder" too: the type is not clicked
    // again, so the firms are not reloaded and the chosen firm stays.
    siparisPaneliHazirla();
    m_sayfa->kargocombo()->setCurrentIndex(2);
    // Refuses the confirmation, so the Enter press below sends no order.
    m_onayYaniti = 2;
    QRadioButton *tur = m_sayfa->boxkargo()->dugme(1);
    QTRY_VERIFY(tur->isVisible());   // new items are shown by the next event loop pass
    tur->setFocus();
    QCOMPARE(QApplication::focusWidget(), tur);
    QTest::keyClick(tur, Qt::Key_Return);
    QVERIFY(m_mesajlar.isEmpty());
    QCOMPARE(m_ozetler.size(), 1);
    QVERIFY(m_ozetler.at(0).contains(QStringLiteral("Kargo    : ARAS")));
    // Still only the first request for firms, so the second firm stays chosen.
    QCOMPARE(m_sunucu->calls("KargolarVer").size(), 1);
    QCOMPARE(m_sayfa->kargocombo()->currentIndex(), 2);
    QVERIFY(m_sunucu->calls("SiparisKaydet").isEmpty());
}

// --- overdue warning -------------------------------------------------------------------

void TstSepetSayfasi::bakiyeUyarisi_data()
{
    QTest::addColumn<bool>("hata");
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QString>("beklenen");
    QTest::newRow("uyarı") << false << "Vadesi 30 gün geçmiş 12.500,00 TL bakiyeniz var"
                           << "Vadesi 30 gün geçmiş 12.500,00 TL bakiyeniz var";
    QTest::newRow("boş") << false << "" << "";
    QTest::newRow("çağrı hatası") << true << "" << "";
}

void TstSepetSayfasi::bakiyeUyarisi()
{
    QFETCH(bool, hata);
    QFETCH(QString, metin);
    QFETCH(QString, beklenen);
    // Starts from a stale text, so the check can see it replaced, even by an empty string.
    m_sayfa->lbluyarbakiye()->setText(QStringLiteral("eski"));
    if (hata)
        m_sunucu->setError("CariVadeGunGecmismiBul", QStringLiteral("hata"));
    else
        m_sunucu->setResult("CariVadeGunGecmismiBul", QJsonArray{metin});
    QSignalSpy yazildi(m_sayfa.get(), &SepetSayfasi::bakiyeUyarisiYazildi);
    m_sayfa->sayfaGosterildi();
    // Accepts a signal caught while waiting or one already emitted before the wait began.
    QVERIFY(yazildi.wait(5000) || yazildi.size() == 1);
    QCOMPARE(m_sayfa->lbluyarbakiye()->text(), beklenen);
    QCOMPARE(m_sunucu->calls("CariVadeGunGecmismiBul").value(0).parameters, QJsonArray{12});
    // The show handler also loaded the basket and the choices.
    QCOMPARE(m_sayfa->sepet().recordCount(), 3);
    QCOMPARE(m_sayfa->teslimbox()->sayi(), 3);
    // Even when the call fails, nothing goes to the general error report.
    QVERIFY(m_genelHatalar.isEmpty());
}

void TstSepetSayfasi::bakiyeUyarisiSayfaGittiktenSonra()
{
    // The answer comes after the page is gone: dropped without harm. A second page
    // created at once gets only its own answer.
    std::atomic<int> cagrilar{0};
    // The first call sleeps 300 ms before answering; later calls answer at once.
    m_sunucu->setHandler("CariVadeGunGecmismiBul", [&cagrilar](const QJsonArray &) {
        if (cagrilar++ == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return QJsonArray{QStringLiteral("geç uyarı")};
    });
    m_sayfa->CariBakiyeUyariBak();
    // Waits until the first call has reached the server.
    QTRY_COMPARE(cagrilar.load(), 1);
    // Destroys the page while its answer is still pending.
    m_sayfa.reset();
    // Waits past the 300 ms sleep, so the late answer arrives with no page to receive it.
    QTest::qWait(600);
    auto ikinci = std::make_unique<SepetSayfasi>(m_baglam.get());
    QSignalSpy yazildi(ikinci.get(), &SepetSayfasi::bakiyeUyarisiYazildi);
    ikinci->CariBakiyeUyariBak();
    QVERIFY(yazildi.wait(5000));
    // The second page gets exactly one signal and its own text, so the late answer did not reach
    // it.
    QCOMPARE(yazildi.size(), 1);
    QCOMPARE(ikinci->lbluyarbakiye()->text(), QStringLiteral("geç uyarı"));
}

// --- role, widths, export ------------------------------------------------------------------

void TstSepetSayfasi::rolDuzeni()
{
    Grid *g = m_sayfa->grid();
    // Type 3 hides DURUM and KALAN and takes them out of the chooser. Seç is never offered, and
    // Barkod stays offered.
    m_sayfa->rolDuzeniUygula(3);
    QVERIFY(!g->isColumnVisible("DURUM"));
    QVERIFY(!g->chooserColumns().contains("Durum"));
    QVERIFY(!g->isColumnVisible("KALAN"));
    QVERIFY(!g->chooserColumns().contains("Kalan"));
    QVERIFY(!g->chooserColumns().contains("Seç"));
    QVERIFY(g->chooserColumns().contains("Barkod"));

    // Type 1 shows both columns and offers KALAN again.
    m_sayfa->rolDuzeniUygula(1);
    QVERIFY(g->isColumnVisible("DURUM"));
    QVERIFY(g->isColumnVisible("KALAN"));
    QVERIFY(g->chooserColumns().contains("Kalan"));
}

void TstSepetSayfasi::kolonGenislikleri()
{
    yukle();
    m_sayfa->show();
    Grid *g = m_sayfa->grid();
    // Wide screen: weight × truncate((width − 30) / 16) for the visible columns.
    m_sayfa->ekranGenisligi = [] { return 1153; };
    m_sayfa->SepetKolonlariDuzenle();
    const int birim = (g->width() - 30) / 16;
    QCOMPARE(g->columnWidth("SEC"), birim);
    QCOMPARE(g->columnWidth("STOKADI"), 3 * birim);
    QCOMPARE(g->columnWidth("FINISHKOD"), 2 * birim);

    // 1152 pixels or less: the columns fit their content instead.
    m_sayfa->ekranGenisligi = [] { return 1152; };
    m_sayfa->SepetKolonlariDuzenle();
    QVERIFY(g->columnWidth("STOKADI") != 3 * birim);
    QVERIFY(g->columnWidth("STOKADI") < 3 * birim);
}

void TstSepetSayfasi::excelKaydet()
{
    yukle();
    QTemporaryDir dir;
    QString sorulanFiltre;
    // Replaces the save-file dialog and records the filter it was asked with.
    setSaveFileAsker([&](QWidget *, const QString &filtre) {
        sorulanFiltre = filtre;
        return dir.filePath(QStringLiteral("sepet.xlsx"));
    });
    m_sayfa->findChild<QPushButton *>("Button2")->click();
    // Removes the hook again, so later tests do not reuse it.
    setSaveFileAsker({});
    QCOMPARE(sorulanFiltre, QStringLiteral("Excel (*.xls*)"));
    // The file is looked for as sepet.xls, not under the sepet.xlsx name returned above.
    QFileInfo dosya(dir.filePath(QStringLiteral("sepet.xls")));
    QVERIFY(dosya.exists());
    // More than 512 bytes, so something beyond an empty file was written.
    QVERIFY(dosya.size() > 512);
}

void TstSepetSayfasi::basiliTutulanTusOnaylamaz()
{
    // Enter held down on the basket: its auto-repeats reach the confirmation
    // window and answer nothing; a fresh press confirms.
    TONAYSIP w;
    w.setOzet(QStringLiteral("Tutar    : 1,00"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Sends the keys both to the window and to the Evet button.
    for (QWidget *hedef : {static_cast<QWidget *>(&w), static_cast<QWidget *>(w.evetDugmesi())}) {
        for (int tus : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Space)}) {
            // The final true marks the press and release as auto-repeats.
            QKeyEvent basma(QEvent::KeyPress, tus, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(hedef, &basma);
            QKeyEvent birakma(QEvent::KeyRelease, tus, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(hedef, &birakma);
        }
    }
    QVERIFY(w.isVisible());
    // Result 0 means the window was neither accepted nor refused.
    QCOMPARE(w.result(), 0);
    w.evetDugmesi()->setFocus();
    // A real press on the button, which is not an auto-repeat, confirms with 1.
    QTest::keyClick(w.evetDugmesi(), Qt::Key_Return);
    QCOMPARE(w.result(), 1);
}

void TstSepetSayfasi::onayPenceresi()
{
    const QString ozet = QStringLiteral("Kullanıcı: AHMET\r\nAçıklama : a\r\nb");
    // Evet gives 1, Hayır gives 2, and closing the window gives 0.
    for (int dugme = 0; dugme < 3; ++dugme) {
        TONAYSIP w;
        w.setOzet(ozet);
        QCOMPARE(w.windowTitle(), QStringLiteral("Sipariş Onay"));
        QCOMPARE(w.size(), QSize(527, 334));
        QVERIFY(QFontInfo(w.Label2()->font()).fixedPitch());
        QVERIFY(w.Label2()->font().bold());
        // The label shows CRLF as plain line feeds, while ozet() still returns the text exactly as
        // given.
        QCOMPARE(w.Label2()->text(), QStringLiteral("Kullanıcı: AHMET\nAçıklama : a\nb"));
        QCOMPARE(w.ozet(), ozet);
        // The zero-delay timer runs once exec() has started its event loop.
        QTimer::singleShot(0, &w, [&w, dugme] {
            if (dugme == 0)
                w.evetDugmesi()->click();
            else if (dugme == 1)
                w.hayirDugmesi()->click();
            else
                w.reject();   // closing the window
        });
        QCOMPARE(w.exec(), dugme == 0 ? 1 : (dugme == 1 ? 2 : 0));
    }
    // Closing without a button counts as "Hayır" for the caller.
    setOnaySipResponder({});
    QTimer::singleShot(0, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    // siparisOnayiSor turns a close into 2.
    QCOMPARE(siparisOnayiSor(nullptr, ozet), 2);
    // Restores the responder that initTestCase installed, for the tests that follow.
    setOnaySipResponder([this](const QString &o) {
        m_ozetler << o;
        return m_onayYaniti;
    });
}

void TstSepetSayfasi::siparisPaneliOkunur_data()
{
    QTest::addColumn<QSize>("ekran");
    QTest::newRow("1366x768") << QSize(1366, 768);
    QTest::newRow("1600x900") << QSize(1600, 900);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

void TstSepetSayfasi::siparisPaneliOkunur()
{
    QFETCH(QSize, ekran);
    // Long names as a wholesaler's server may send them, in the program's look.
    applyTheme(*qApp);
    m_sunucu->setResult("TeslimVer",
                        QJsonArray{tablo({{1, "ALICI TESLİM EDECEK"},
                                          {2, "KARGO İLE GÖNDERİLECEK"},
                                          {3, "SERVİS ARACI İLE"}})});
    m_sunucu->setResult("KargoVer", QJsonArray{tablo({{7, "GÖNDERİCİ ÖDEMELİ"},
                                                      {8, "ALICI ÖDEMELİ"},
                                                      {9, "ANLAŞMALI KARGO (CARİ)"},
                                                      {10, "KAPIDA ÖDEMELİ"}})});
    m_sunucu->setResult(
        "KargolarVer",
        QJsonArray{RecordingServer::table(
            {"SIRANO", "ADI", "UYARI"}, {6, 26, 26},
            {QJsonArray{31, "YURTİÇİ KARGO", "16:00'ya kadar verilen paketler aynı gün çıkar."},
             QJsonArray{32, "HOROZ LOJİSTİK KARGO HİZMETLERİ", "Ağır parçalar için."}})});

    // The basket tab takes the window's width below the header, search and tabs.
    QWidget pencere;
    // The page is owned by m_sayfa, so it is taken out of the local window before that window is
    // destroyed; otherwise the window would delete it as a child.
    const auto sayfayiGeriAl = qScopeGuard([this] { m_sayfa->setParent(nullptr); });
    auto *duzen = new QVBoxLayout(&pencere);
    duzen->setContentsMargins(0, 0, 0, 0);
    m_sayfa->setParent(&pencere);
    duzen->addWidget(m_sayfa.get());
    // Leaves 230 pixels of the screen height for the parts above the tab.
    pencere.resize(ekran.width(), ekran.height() - 230);
    pencere.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pencere));
    yukle();
    m_sayfa->TeslimKargoYukle();
    // Picks the third cargo type and then the second firm, so the long names are shown.
    m_sayfa->boxkargo()->dugme(2)->click();
    m_sayfa->kargocombo()->setCurrentIndex(2);
    m_sayfa->aciklamagir()->setPlainText(QStringLiteral("Öğleden önce gelsin."));
    QTest::qWait(50);   // new items shown, layouts redone

    QWidget *panel = m_sayfa->findChild<QWidget *>(QStringLiteral("Panel4"));
    // A widget counts as readable when it is visible, at least as wide as its size hint, and lies
    // wholly inside the panel.
    auto okunur = [panel](QWidget *w) {
        const QRect r(w->mapTo(panel, QPoint(0, 0)), w->size());
        return w->isVisible() && w->width() >= w->sizeHint().width()
               && panel->rect().contains(r);
    };
    QCOMPARE(m_sayfa->teslimbox()->sayi(), 3);
    QCOMPARE(m_sayfa->boxkargo()->sayi(), 4);   // as many as one column holds
    for (SecenekGrubu *grup : {m_sayfa->teslimbox(), m_sayfa->boxkargo()}) {
        for (int i = 0; i < grup->sayi(); ++i)
            QVERIFY2(okunur(grup->dugme(i)), qPrintable(grup->metin(i)));
    }
    QComboBox *combo = m_sayfa->kargocombo();
    QVERIFY2(okunur(combo), qPrintable(QStringLiteral("%1 < %2").arg(combo->width())
                                           .arg(combo->sizeHint().width())));
    QVERIFY(okunur(m_sayfa->findChild<QPushButton *>(QStringLiteral("Button1"))));
    QVERIFY(okunur(m_sayfa->geneltoplaml()));

    // The selection strip: both captions in full beside their pictures.
    QWidget *serit = m_sayfa->findChild<QWidget *>(QStringLiteral("panelsec"));
    for (const char *ad : {"Button4", "Button5"}) {
        auto *dugme = m_sayfa->findChild<QPushButton *>(QLatin1String(ad));
        const QRect r(dugme->mapTo(serit, QPoint(0, 0)), dugme->size());
        // Each button must also be at least 150 pixels wide.
        QVERIFY2(dugme->isVisible() && dugme->width() >= dugme->sizeHint().width()
                     && dugme->width() >= 150 && serit->rect().contains(r),
                 qPrintable(QStringLiteral("%1: %2 < %3").arg(dugme->text())
                                .arg(dugme->width()).arg(dugme->sizeHint().width())));
    }

    // Creates the artifacts folder and saves pictures of the strip and the window for each screen
    // size.
    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
    QVERIFY(serit->grab().save(QStringLiteral(ORVAN_ARTIFACTS "/basket-strip-%1.png")
                                   .arg(ekran.width())));
    QVERIFY(pencere.grab().save(QStringLiteral(ORVAN_ARTIFACTS "/basket-%1x%2.png")
                                    .arg(ekran.width())
                                    .arg(ekran.height())));
}

// A full application object is needed here, since these tests create widgets.
QTEST_MAIN(TstSepetSayfasi)
#include "tst_sepetsayfasi.moc"

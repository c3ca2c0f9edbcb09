// One order end to end against the stand-in server: a demo dealer's basket is
// emptied, three stocks are added, two of them selected on the basket tab and
// sent as an order. The server must then hold an order of exactly those two
// lines, and the basket must keep the third. A picture of the tab with its
// totals is kept in the artifacts folder.

#include "app/mesajkutusu.h"
#include "basket/onaysip.h"
#include "basket/sepetcagrilari.h"
#include "basket/secenekgrubu.h"
#include "basket/sepetsayfasi.h"
#include "fakeanapencere.h"
#include "standinprocess.h"
#include "server/await.h"
#include "server/baglan.h"
#include "server/dataset/dataset.h"
#include "server/servermethods.h"
#include "widgets/grid.h"
#include "widgets/gridtableview.h"
#include "widgets/gridviewmodel.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace orvan;
using namespace orvan::test;

class TstSepetStandin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void ikiSatirlikSiparis();
    void baskaIstemcininEklediSatirSorulmadanGitmez();
    void ayniAnahtarBirKezKaydeder();

private:
    // The demo dealer's session, as the login gets it for its bound computer, and
    // at least three stocks it can order.
    void oturumVeStoklar(FakeAnaPencere &baglam, DataSet &stoklar);
    // SepetEkle2 for a stock row, as the stock line dialog sends it (no revision,
    // like another workstation); returns the stock number.
    int stokEkle(FakeAnaPencere &baglam, const DataSet &stoklar, int row, double miktar);

    StandinProcess m_standin;
    quint16 m_port = 0;
};

void TstSepetStandin::initTestCase()
{
    if (!StandinProcess::available())
        QSKIP("the stand-in server is not built in this build folder (target orvan-standin)");
    const QString hata = m_standin.start();
    QVERIFY2(hata.isEmpty(), qPrintable(hata));
    m_port = m_standin.port();

    setBaglanWait([](int) {});
    setGeneralErrorReport([](const QString &t) { QFAIL(qPrintable(t)); });
}

void TstSepetStandin::cleanupTestCase()
{
    m_standin.stop();
}

void TstSepetStandin::oturumVeStoklar(FakeAnaPencere &baglam, DataSet &stoklar)
{
    ServerConnection &bagc = baglam.bagc();
    BaglantiKapatici kapat(bagc);

    // The demo dealer's session, as the login gets it for its bound computer.
    StandinProcess::demoLogin(bagc, QStringLiteral("DEMO-BAYI"));
    bagc.open();
    {
        TServerMethods1Client proxy(bagc);
        const TSonucBilgisi *oturum = proxy.BuyukGetir(QStringLiteral("DEMO-BAYI"));
        QVERIFY(oturum);
        baglam.sbilgi().Kopyala(*oturum);
    }
    const qint32 carino = baglam.sbilgi().CARINO();
    QVERIFY(carino > 0);
    {
        TServerMethods1Client proxy(bagc);
        assignDataPacket(proxy.YenilerVer2(carino), stoklar);
    }
    if (stoklar.recordCount() < 3) {
        TServerMethods1Client proxy(bagc);
        auto k = std::make_unique<TSonucBilgisi>();
        k->Kopyala(baglam.sbilgi());
        assignDataPacket(proxy.StokAraGetirOrvan(QStringLiteral("A"), std::move(k)), stoklar);
    }
    QVERIFY(stoklar.recordCount() >= 3);
}

int TstSepetStandin::stokEkle(FakeAnaPencere &baglam, const DataSet &stoklar, int row,
                              double miktar)
{
    auto alan = [&stoklar, row](const char *ad) {
        return stoklar.value(row, stoklar.fieldIndex(QString::fromLatin1(ad)));
    };
    ServerConnection &bagc = baglam.bagc();
    BaglantiKapatici kapat(bagc);
    bagc.open();
    TServerMethods1Client proxy(bagc);
    const int stokno = alan("STOK_STOKNO").toInt();
    const qint32 sonuc = proxy.SepetEkle2(
        baglam.sbilgi().kopyasi(), baglam.sbilgi().CARINO(), stokno,
        alan("BARKOD").toString(), alan("ADI").toString(), miktar,
        double(alan("KDV").toInt()), alan("FIYAT").toDouble(), alan("IND1").toDouble(),
        baglam.sbilgi().Sirano(), alan("K").toInt(), alan("IND2").toDouble(),
        alan("IND3").toDouble(), alan("IND4").toDouble());
    return sonuc == 1 ? stokno : 0;
}

void TstSepetStandin::ikiSatirlikSiparis()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    FakeAnaPencere baglam(m_port);

    DataSet stoklar;
    oturumVeStoklar(baglam, stoklar);
    const qint32 carino = baglam.sbilgi().CARINO();

    QStringList mesajlar;
    setMesajKutusuResponder([&mesajlar](const MesajKutusuIstek &istek) {
        mesajlar << istek.metin;
        return istek.tip == MesajTipi::Soru ? int(SonucEvet) : int(SonucTamam);
    });
    QString ozet;
    setOnaySipResponder([&ozet](const QString &o) {
        ozet = o;
        return 1;
    });

    SepetSayfasi sayfa(&baglam);
    baglam.sepetYukleyici = [&sayfa] { sayfa.SepetYukle(); };
    sayfa.rolDuzeniUygula(baglam.sbilgi().MusteriTipi());
    sayfa.resize(1500, 820);
    sayfa.show();

    // Start from an empty basket.
    sayfa.SepetYukle();
    sayfa.HepsiniSil();
    QCOMPARE(sayfa.sepet().recordCount(), 0);

    // Add three stocks the way the stock line dialog does.
    QVector<int> stokNolari;
    for (int row = 0; row < 3; ++row)
        stokNolari << stokEkle(baglam, stoklar, row, row + 2);

    // The basket tab: load, clear the selection, select the first two lines.
    mesajlar.clear();
    sayfa.sayfaGosterildi();
    DataSet &sepet = sayfa.sepet();
    QCOMPARE(sepet.recordCount(), 3);
    QCOMPARE(baglam.sayfaBasligi(Sayfa::Sepet), QStringLiteral("3=Sepet"));
    sayfa.SecimleriKaldir();
    QCOMPARE(sayfa.geneltoplaml()->text(), QStringLiteral("0,00"));
    Grid *g = sayfa.grid();
    const int stokAlani = sepet.fieldIndex(QStringLiteral("STOKNO"));
    for (int row = 0; row < sepet.recordCount(); ++row) {
        const int stokno = int(sepet.asInt(row, stokAlani));
        if (stokno == stokNolari.at(2))
            continue;
        QVERIFY(g->setFocusedRecord(row));
        const QModelIndex hucre =
            g->viewModel()->index(g->view()->currentIndex().row(), g->columnIndex("SEC"));
        const QRect r = g->view()->visualRect(hucre);
        QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g->view()->viewport(), Qt::LeftButton, {}, r.center());
    }
    QVERIFY(sayfa.geneltoplaml()->text() != QStringLiteral("0,00"));

    // Delivery, cargo type, cargo firm and a note.
    QVERIFY(sayfa.teslimbox()->sayi() >= 1);
    QVERIFY(sayfa.teslimbox()->secili() >= 0);
    QVERIFY(sayfa.boxkargo()->sayi() >= 1);
    sayfa.boxkargo()->dugme(0)->click();
    QVERIFY(sayfa.kargocombo()->count() >= 2);
    sayfa.kargocombo()->setCurrentIndex(1);
    sayfa.aciklamagir()->setPlainText(QStringLiteral("Uçtan uca deneme\nikinci satır"));
    QTest::qWait(50);

    // A picture of the tab with its totals.
    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
    const QString resim = QStringLiteral(ORVAN_ARTIFACTS "/sepet_sekmesi.png");
    QVERIFY(sayfa.grab().save(resim));
    const QString genelToplam = sayfa.geneltoplaml()->text();

    mesajlar.clear();
    sayfa.findChild<QPushButton *>("Button1")->click();
    QVERIFY(ozet.contains(QStringLiteral("Tutar    : ") + genelToplam + QStringLiteral("\r\n")));
    QCOMPARE(mesajlar, QStringList{QStringLiteral("Siparişiniz Gönderildi !")});

    // The basket keeps the third stock; the note is cleared.
    QCOMPARE(sepet.recordCount(), 1);
    QCOMPARE(int(sepet.asInt(0, stokAlani)), stokNolari.at(2));
    QCOMPARE(baglam.sayfaBasligi(Sayfa::Sepet), QStringLiteral("1=Sepet"));
    QVERIFY(sayfa.aciklamagir()->toPlainText().isEmpty());

    // The server holds the order with exactly the two selected stocks.
    DataSet siparisler;
    DataSet satirlar;
    ServerConnection &bagc = baglam.bagc();
    bagc.open();
    {
        TServerMethods1Client proxy(bagc);
        const TableReader *okuyucu = proxy.OncekiSiparisler(carino);
        QVERIFY(okuyucu);
        copyReader(*okuyucu, siparisler);
    }
    QVERIFY(siparisler.recordCount() >= 1);
    // Newest first.
    const int idno = int(siparisler.asInt(0, siparisler.fieldIndex(QStringLiteral("IDNO"))));
    QCOMPARE(siparisler.asString(0, siparisler.fieldIndex(QStringLiteral("VERENINNOTU"))),
             QStringLiteral("Uçtan uca deneme\r\nikinci satır"));
    {
        TServerMethods1Client proxy(bagc);
        const TableReader *okuyucu = proxy.SiparisAyrintisi2(carino, idno);
        QVERIFY(okuyucu);
        copyReader(*okuyucu, satirlar);
    }
    bagc.close();
    QCOMPARE(satirlar.recordCount(), 2);
    QList<int> siparisStoklari;
    for (int row = 0; row < satirlar.recordCount(); ++row)
        siparisStoklari << int(satirlar.asInt(row, satirlar.fieldIndex(QStringLiteral("STOKNO"))));
    std::sort(siparisStoklari.begin(), siparisStoklari.end());
    QList<int> beklenen{stokNolari.at(0), stokNolari.at(1)};
    std::sort(beklenen.begin(), beklenen.end());
    QCOMPARE(siparisStoklari, beklenen);

    setMesajKutusuResponder({});
    setOnaySipResponder({});
}

void TstSepetStandin::baskaIstemcininEklediSatirSorulmadanGitmez()
{
    // Two workstations on one customer. While the first shows its basket, the
    // second adds a line (stored selected). The first one's "Gönder" is refused
    // (412): its basket is loaded again and shown with a message, and nothing
    // is saved. Sent again, the order holds exactly the lines and the total the
    // user confirmed the second time.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    FakeAnaPencere birinci(m_port);
    FakeAnaPencere ikinci(m_port);
    DataSet stoklar;
    oturumVeStoklar(birinci, stoklar);
    ikinci.sbilgi().Kopyala(birinci.sbilgi());
    const qint32 carino = birinci.sbilgi().CARINO();

    QStringList mesajlar;
    setMesajKutusuResponder([&mesajlar](const MesajKutusuIstek &istek) {
        mesajlar << istek.metin;
        return istek.tip == MesajTipi::Soru ? int(SonucEvet) : int(SonucTamam);
    });
    QStringList ozetler;
    setOnaySipResponder([&ozetler](const QString &o) {
        ozetler << o;
        return 1;
    });

    SepetSayfasi sayfa(&birinci);
    birinci.sepetYukleyici = [&sayfa] { sayfa.SepetYukle(); };
    sayfa.rolDuzeniUygula(birinci.sbilgi().MusteriTipi());
    sayfa.resize(1500, 820);
    sayfa.show();
    sayfa.SepetYukle();
    sayfa.HepsiniSil();
    const int ilk = stokEkle(ikinci, stoklar, 0, 2);
    QVERIFY(ilk > 0);
    sayfa.sayfaGosterildi();
    QCOMPARE(sayfa.sepet().recordCount(), 1);
    sayfa.boxkargo()->dugme(0)->click();
    sayfa.kargocombo()->setCurrentIndex(1);
    const QString gorulen = sayfa.geneltoplaml()->text();
    auto siparisSayisi = [&] {
        DataSet siparisler;
        ServerConnection &bagc = ikinci.bagc();
        BaglantiKapatici kapat(bagc);
        bagc.open();
        TServerMethods1Client proxy(bagc);
        copyReader(*proxy.OncekiSiparisler(carino), siparisler);
        return siparisler;
    };
    const int oncekiSiparis = siparisSayisi().recordCount();

    // The other workstation adds a line while this basket is on screen.
    const int ikinciStok = stokEkle(ikinci, stoklar, 1, 3);
    QVERIFY(ikinciStok > 0);
    mesajlar.clear();
    sayfa.findChild<QPushButton *>("Button1")->click();
    QCOMPARE(ozetler.size(), 1);
    QVERIFY(ozetler.at(0).contains(QStringLiteral("Tutar    : ") + gorulen + "\r\n"));
    QCOMPARE(mesajlar, QStringList{sepetDegistiMesaji()});
    QCOMPARE(sayfa.sepet().recordCount(), 2);
    QCOMPARE(siparisSayisi().recordCount(), oncekiSiparis);
    const QString yeniToplam = sayfa.geneltoplaml()->text();
    QVERIFY(yeniToplam != gorulen);
    QDir().mkpath(QStringLiteral(ORVAN_ARTIFACTS));
    {
        // The message as the user sees it, over the reloaded basket.
        QMessageBox kutu(QMessageBox::Warning, QStringLiteral("Uyarı"), sepetDegistiMesaji(),
                         QMessageBox::Ok, &sayfa);
        kutu.show();
        QVERIFY(QTest::qWaitForWindowExposed(&kutu));
        kutu.move(sayfa.mapToGlobal(QPoint(sayfa.width() / 2 - kutu.width() / 2, 200)));
        QImage resim = sayfa.grab().toImage();
        QPainter boya(&resim);
        boya.drawPixmap(sayfa.mapFromGlobal(kutu.pos()), kutu.grab());
        boya.end();
        QVERIFY(resim.save(QStringLiteral(ORVAN_ARTIFACTS "/sepet_baska_yerde_degisti.png")));
    }

    // Sent again: the order is what the user confirmed this time.
    mesajlar.clear();
    sayfa.findChild<QPushButton *>("Button1")->click();
    QCOMPARE(ozetler.size(), 2);
    QVERIFY(ozetler.at(1).contains(QStringLiteral("Tutar    : ") + yeniToplam + "\r\n"));
    QCOMPARE(mesajlar, QStringList{QStringLiteral("Siparişiniz Gönderildi !")});
    const DataSet siparisler = siparisSayisi();
    QCOMPARE(siparisler.recordCount(), oncekiSiparis + 1);
    const int idno = int(siparisler.asInt(0, siparisler.fieldIndex(QStringLiteral("IDNO"))));
    DataSet satirlar;
    {
        ServerConnection &bagc = ikinci.bagc();
        BaglantiKapatici kapat(bagc);
        bagc.open();
        TServerMethods1Client proxy(bagc);
        copyReader(*proxy.SiparisAyrintisi2(carino, idno), satirlar);
    }
    QList<int> stoklarSiparis;
    double genel = 0;
    for (int row = 0; row < satirlar.recordCount(); ++row) {
        stoklarSiparis << int(satirlar.asInt(row, satirlar.fieldIndex("STOKNO")));
        genel += satirlar.asDouble(row, satirlar.fieldIndex("TUTAR"))
                 - satirlar.asDouble(row, satirlar.fieldIndex("INDIRIMTUTAR"))
                 + satirlar.asDouble(row, satirlar.fieldIndex("VERGITUTARI"));
    }
    std::sort(stoklarSiparis.begin(), stoklarSiparis.end());
    QList<int> beklenen{ilk, ikinciStok};
    std::sort(beklenen.begin(), beklenen.end());
    QCOMPARE(stoklarSiparis, beklenen);
    QCOMPARE(QLocale().toString(genel, 'f', 2), yeniToplam);
    QCOMPARE(sayfa.sepet().recordCount(), 0);

    setMesajKutusuResponder({});
    setOnaySipResponder({});
}

void TstSepetStandin::ayniAnahtarBirKezKaydeder()
{
    // The same order key twice: the second answer is the first one, and one
    // order is saved. A changed basket refuses a key it has not seen (412).
    FakeAnaPencere baglam(m_port);
    DataSet stoklar;
    oturumVeStoklar(baglam, stoklar);
    const qint32 carino = baglam.sbilgi().CARINO();
    ServerConnection &bagc = baglam.bagc();
    SepetSurumu surum;
    auto sepetiOku = [&] {
        DataSet sepet;
        QVERIFY(sepetVerisiAl(bagc, carino, sepet, &surum));
        QVERIFY(surum.etiket.startsWith('"'));
    };
    QVERIFY(stokEkle(baglam, stoklar, 2, 1) > 0);
    sepetiOku();
    const QByteArray gorulen = surum.etiket;

    DataSet kargo;
    QVERIFY(kargoFirmalariAl(bagc, 1, kargo));
    SiparisSecimleri secim;
    secim.teslim = 1;
    secim.kargoTuru = 1;
    secim.kargoFirmasi = int(kargo.asInt(0, kargo.fieldIndex("SIRANO")));
    secim.aciklama = QStringLiteral("anahtar denemesi");
    const QByteArray anahtar = siparisAnahtariUret();
    QCOMPARE(anahtar.size(), 32);
    QVERIFY(anahtar != siparisAnahtariUret());
    QCOMPARE(int(SiparisGonder(bagc, baglam.sbilgi(), secim, surum, anahtar)),
             int(SiparisSonucu::Kaydedildi));
    // Sent again with the key, on the revision the first one saw: the same answer,
    // nothing saved (the basket, emptied by the order, has moved on meanwhile).
    QCOMPARE(int(SiparisGonder(bagc, baglam.sbilgi(), secim, surum, anahtar)),
             int(SiparisSonucu::Kaydedildi));
    DataSet siparisler;
    {
        BaglantiKapatici kapat(bagc);
        bagc.open();
        TServerMethods1Client proxy(bagc);
        copyReader(*proxy.OncekiSiparisler(carino), siparisler);
    }
    int bununla = 0;
    for (int row = 0; row < siparisler.recordCount(); ++row)
        bununla += siparisler.asString(row, siparisler.fieldIndex("VERENINNOTU"))
                       == secim.aciklama;
    QCOMPARE(bununla, 1);

    // A new key on the old revision: refused, nothing saved.
    QVERIFY(stokEkle(baglam, stoklar, 2, 1) > 0);
    QCOMPARE(int(SiparisGonder(bagc, baglam.sbilgi(), secim, surum, siparisAnahtariUret())),
             int(SiparisSonucu::SepetDegisti));
    sepetiOku();
    QVERIFY(surum.etiket != gorulen);
}

QTEST_MAIN(TstSepetStandin)
#include "tst_sepet_standin.moc"

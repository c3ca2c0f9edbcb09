// One order end to end against the stand-in server: a demo dealer's basket is
// emptied, three stocks are added, two of them selected on the basket tab and
// sent as an order. The server must then hold an order of exactly those two
// lines, and the basket must keep the third. A picture of the tab with its
// totals is kept in the artifacts folder.

#include "app/mesajkutusu.h"
#include "basket/onaysip.h"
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

private:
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

void TstSepetStandin::ikiSatirlikSiparis()
{
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    FakeAnaPencere baglam(m_port);
    ServerConnection &bagc = baglam.bagc();

    // The demo dealer's session, as the login gets it for its bound computer.
    StandinProcess::demoLogin(bagc, QStringLiteral("DEMO-BAYI"));
    bagc.open();
    {
        TServerMethods1Client proxy(bagc);
        const TSonucBilgisi *oturum = proxy.BuyukGetir(QStringLiteral("DEMO-BAYI"));
        QVERIFY(oturum);
        baglam.sbilgi().Kopyala(*oturum);
    }
    QVERIFY(baglam.sbilgi().CARINO() > 0);
    const qint32 carino = baglam.sbilgi().CARINO();

    // Three stocks from the new-stock list.
    DataSet stoklar;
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
    bagc.close();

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
    auto alan = [&stoklar](int row, const char *ad) {
        return stoklar.value(row, stoklar.fieldIndex(QString::fromLatin1(ad)));
    };
    QVector<int> stokNolari;
    bagc.open();
    for (int row = 0; row < 3; ++row) {
        TServerMethods1Client proxy(bagc);
        auto k = std::make_unique<TSonucBilgisi>();
        k->Kopyala(baglam.sbilgi());
        const int stokno = alan(row, "STOK_STOKNO").toInt();
        stokNolari << stokno;
        const qint32 sonuc = proxy.SepetEkle2(
            std::move(k), carino, stokno, alan(row, "BARKOD").toString(),
            alan(row, "ADI").toString(), double(row + 2), double(alan(row, "KDV").toInt()),
            alan(row, "FIYAT").toDouble(), alan(row, "IND1").toDouble(),
            baglam.sbilgi().Sirano(), alan(row, "K").toInt(), alan(row, "IND2").toDouble(),
            alan(row, "IND3").toDouble(), alan(row, "IND4").toDouble());
        QCOMPARE(sonuc, 1);
    }
    bagc.close();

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

QTEST_MAIN(TstSepetStandin)
#include "tst_sepet_standin.moc"
